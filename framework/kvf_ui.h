// Between the application and the form handler: passes on the tick, the
// frame, pen, keys and activation, and translates the window's key and
// input-method messages into the framework's key and text events.
#pragma once
#include <cstdint>
#include "core/kv_app_hooks.h"
#include "core/kv_types.h"
#include "framework/kvf_object.h"

class CKVFFormHandler;

class CKVFUI : public CKVFObject {
 public:
  explicit CKVFUI(CKVFObject* parent);
  ~CKVFUI() override;

  [[nodiscard]] KVStatus init();
  // Teardown: nothing is left to undo when it fails; callers need not check.
  KVStatus shutdown();
  void update();
  void draw();
  void notifyActive(int32_t flag);
  int32_t handlePen(int32_t action, int32_t x, int32_t y);
  int32_t handleKey(uint32_t code, uint32_t argument, uint8_t isVirtual);
  // 1 consumed, 2 not.
  int32_t handleMessage(const KVMessage& message);

  CKVFFormHandler* getFormHandler() const { return m_formHandler; }
  uint32_t getPlatform() const { return m_platform; }
  void setPlatform(uint32_t platform) { m_platform = platform; }

 private:
  bool isPocketPC() const { return (m_platform & 0xFF00) == 0x300; }
  bool isSmartPhone() const { return (m_platform & 0xFF00) == 0x400; }
  int32_t toForms(uint32_t code, uint8_t isVirtual) { return handleKey(code, 0, isVirtual); }
  void stepVolume(int32_t step);

  uint8_t m_swallowChar = 0;
  uint8_t m_softKeyDown = 0;
  uint32_t m_startTime = 0;
  uint32_t m_platform = 0;
  char16_t m_composition[100] = {};
  uint8_t m_composing = 0;
  CKVFFormHandler* m_formHandler = nullptr;
};
