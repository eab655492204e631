// The controls service: owns the core's hardware-key manager, started with
// the application's default-keys function, and offers what a key
// configuration screen needs (key names, assignment, reserved keys).
#pragma once
#include <cstdint>
#include "core/kv_controls.h"
#include "framework/kvf_object.h"

// The application's default-keys function handed to the manager at init
// (the game installs its own; none gives the manager's built-in defaults).
void KVFSetAppDefaultKeys(KVDefaultKeysFn function);
KVDefaultKeysFn KVFGetAppDefaultKeys();

class CKVFControls : public CKVFObject {
 public:
  explicit CKVFControls(CKVFObject* parent = nullptr);
  ~CKVFControls() override;

  [[nodiscard]] KVStatus init(uint8_t keyQueriesAllowed);
  // Teardown: nothing is left to undo when it fails; callers need not check.
  KVStatus shutdown();
  void onKeyEvent(uint32_t virtualKey, uint32_t parameter, int32_t down);
  // Once per frame: the manager polls the key state into its button mask.
  [[nodiscard]] KVStatus poll();
  KVButtonMask getButtonMask() const { return m_manager ? m_manager->current() : 0; }
  KVButtonMask getPreviousButtonMask() const { return m_manager ? m_manager->previous() : 0; }
  void clearKeyStates();
  uint8_t getKeyState(uint32_t virtualKey) const;
  static bool isReservedKey(uint32_t virtualKey);
  int32_t assignKey(uint8_t button, uint8_t virtualKey, int32_t exclusive);
  // buffer holds at least 100 characters.
  void getKeyName(char16_t* buffer, uint8_t button);
  // buffer holds at least 5 * 19 + 4 + 1 characters.
  void getControlKeysText(char16_t* buffer, uint8_t button);

  KVWindowsControlsManager* getManager() const { return m_manager; }

 private:
  KVWindowsControlsManager* m_manager = nullptr;
  uint8_t m_keyQueriesAllowed = 0;
};
