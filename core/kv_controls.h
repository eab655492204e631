// The controls manager: maps the device's 256 virtual keys to up to 32
// logical buttons, polls the key state once per frame into a button mask of
// this frame and the previous one, and keeps the key map as the saved
// preferences block 'CM' (exactly the 256 bytes of the map).
#pragma once
#include <cstdint>
#include "core/kv_types.h"

struct KVStartupParameters;
class KVControlsManager;

using KVButtonMask = uint32_t;

// The application's default-keys function: maps keys through the manager;
// answers 2 when it wants the manager's built-in defaults.
using KVDefaultKeysFn = int32_t (*)(KVControlsManager* manager);

enum : uint8_t {
  kKVKeyUp = 0,
  kKVKeyPressed = 2,   // key-down message since the last poll
  kKVKeyDown = 3,
  kKVKeyHeldAtStart = 4,  // ignored until released
};
constexpr uint8_t kKVNoButton = 255;

class KVControlsManager {
 public:
  virtual ~KVControlsManager() = default;
  [[nodiscard]] virtual KVStatus init(const KVStartupParameters* startup, KVDefaultKeysFn defaultKeys);
  // Teardown: nothing is left to undo when it fails; callers need not check.
  virtual KVStatus shutdown();
  [[nodiscard]] virtual KVStatus setDefaultMapping();
  [[nodiscard]] virtual KVStatus loadMapping() = 0;
  [[nodiscard]] virtual KVStatus saveMapping() = 0;
  [[nodiscard]] virtual KVStatus poll() = 0;
  virtual void updateControlStatus(KVButtonMask mask);
  virtual int32_t isAvailable() = 0;
  virtual int32_t reserved() { return 0; }
  virtual uint8_t getDefaultKey(uint32_t index) = 0;
  virtual void assignKey(uint8_t key, uint8_t button) = 0;
  virtual void assignKeyExclusive(uint8_t button, uint8_t key, int32_t exclusive) = 0;
  virtual uint8_t getKeyForButton(uint8_t button) = 0;
  virtual uint32_t getKeysForButton(uint8_t button, uint32_t max, uint16_t* keys) = 0;
  virtual uint8_t getKeyState(uint32_t key) = 0;
  virtual int32_t openInput(int32_t value) { return value; }
  virtual int32_t closeInput(int32_t value) { return value; }
  virtual uint32_t detectDevice() = 0;

  KVButtonMask current() const { return m_current; }
  KVButtonMask previous() const { return m_previous; }
  uint32_t deviceKind() const { return m_deviceKind; }

 protected:
  KVButtonMask m_current = 0;
  KVButtonMask m_previous = 0;
  uint32_t m_deviceKind = 4;  // 5 on SmartPhone platforms, 4 on others
  KVDefaultKeysFn m_defaultKeys = nullptr;
};

class KVWindowsControlsManager : public KVControlsManager {
 public:
  [[nodiscard]] KVStatus init(const KVStartupParameters* startup, KVDefaultKeysFn defaultKeys) override;
  // Teardown: nothing is left to undo when it fails; callers need not check.
  KVStatus shutdown() override;
  [[nodiscard]] KVStatus setDefaultMapping() override;
  // -1 when there is no stored map of 256 bytes (the defaults stay).
  [[nodiscard]] KVStatus loadMapping() override;
  [[nodiscard]] KVStatus saveMapping() override;
  [[nodiscard]] KVStatus poll() override;
  int32_t isAvailable() override { return 1; }
  uint8_t getDefaultKey(uint32_t index) override;
  void assignKey(uint8_t key, uint8_t button) override;
  void assignKeyExclusive(uint8_t button, uint8_t key, int32_t exclusive) override;
  uint8_t getKeyForButton(uint8_t button) override;
  uint32_t getKeysForButton(uint8_t button, uint32_t max, uint16_t* keys) override;
  uint8_t getKeyState(uint32_t key) override;
  int32_t openInput(int32_t value) override;
  int32_t closeInput(int32_t value) override;
  uint32_t detectDevice() override;

  void onKeyDown(uint32_t key, uint32_t parameter, int32_t down);
  void snapshotKeys();
  void clearKeyStates();

  const uint8_t* keyMap() const { return m_keyMap; }
  bool inputOpen() const { return m_inputOpen; }
  void setPhoneKeyMatching(bool flag) { m_phoneKeyMatching = flag ? 1 : 0; }

 private:
  uint8_t m_keyMap[256] = {};
  uint8_t m_keyStates[256] = {};
  uint8_t m_phoneKeyMatching = 0;
  bool m_inputOpen = false;
};

// The phone keypad's twin keys come from the handheld's registry; this
// platform has no phone keypad, so there are none.
int32_t KVHasPhoneKeyMatch();
uint8_t KVGetPhoneKeyForChar(uint8_t key);
uint32_t KVParseHexValue(const char16_t* text);
