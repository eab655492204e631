/*
 * Input runs from handleMessage through toForms and handleKey to the form handler, which exists
 * only between init and shutdown; without it, input counts as not handled, and ticks and frames do
 * nothing. The message cases depend on one another through flags: a key down can mark the
 * character message after it to be dropped, and a composition marks its placeholder for removal.
 * Volume keys are dealt with here and never reach the forms.
 */
#include "framework/kvf_ui.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/kv_input_extras.h"
#include "core/kv_system.h"
#include "core/kv_window.h"
#include "framework/kvf_form_handler.h"

namespace {
enum : uint32_t { kMsgKeyDown = 256, kMsgKeyUp = 257, kMsgChar = 258, kMsgEndComposition = 270, kMsgComposition = 271 };
}

CKVFUI::CKVFUI(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kKVFTypeUI, this);
  m_startTime = KVGetTicks();
  m_platform = KVGetPlatform();
}

CKVFUI::~CKVFUI() { shutdown(); }

KVStatus CKVFUI::init() {
  if (m_formHandler) return kKVOk;
  m_formHandler = new (std::nothrow) CKVFFormHandler(this);
  if (!m_formHandler) return KVF_FAIL("kvf_ui", kKVErrNoMemory);
  return kKVOk;
}

KVStatus CKVFUI::shutdown() {
  if (m_formHandler) {
    // Forms close while m_formHandler is still set, so code they run can reach the handler through
    // getFormHandler. The pointer is cleared before the delete, which also makes the destructor's
    // second shutdown harmless.
    m_formHandler->closeAllForms();
    CKVFFormHandler* h = m_formHandler;
    m_formHandler = nullptr;
    delete h;
  }
  return kKVOk;
}

void CKVFUI::update() {
  if (m_formHandler) m_formHandler->tickForms();
}

void CKVFUI::draw() {
  if (m_formHandler) m_formHandler->drawForms();
}

void CKVFUI::notifyActive(int32_t flag) {
  if (m_formHandler) m_formHandler->setAllActive(flag);
}

int32_t CKVFUI::handlePen(int32_t action, int32_t x, int32_t y) {
  return m_formHandler ? m_formHandler->sendPen(action, x, y) : kKVNotHandled;
}

int32_t CKVFUI::handleKey(uint32_t code, uint32_t argument, uint8_t isVirtual) {
  return m_formHandler ? m_formHandler->sendKey(code, argument, isVirtual) : kKVNotHandled;
}

void CKVFUI::stepVolume(int32_t step) {
  KVCloseInputMethod();
  // Only the low 16 bits of the volume are read. The clamp stops a step at the ends: 60000 + 16384
  // becomes 65535, and 10000 - 16384 becomes 0.
  int32_t v = int32_t(KVGetWaveOutVolume(0) & 0xFFFF) + step;
  v = std::clamp(v, 0, 0xFFFF);
  (void)KVSetWaveOutVolume(0, uint32_t(v));  // the volume stays as it was when refused
  KVRestoreInputMethod();
}

int32_t CKVFUI::handleMessage(const KVMessage& m) {
  if (m.message < 256 || m.message > 271) return kKVNotHandled;
  const uint32_t code = m.first;
  switch (m.message) {
    case kMsgKeyDown:
      if (code == 115) {
        // The End key closes the program at once, whatever is open.
        KVCloseWindow();
        return kKVNotHandled;
      }
      if (isPocketPC() && code == 134) {
        m_swallowChar = 1;
        return kKVNotHandled;
      }
      if (code == 13) {
        // The forms get this key now, as a virtual key; the flag drops the character 13 that
        // follows, which would otherwise reach them a second time.
        m_swallowChar = 1;
        return toForms(13, 1);
      }
      if (code == 112 || code == 113) {
        // Character codes 112 and 113 are also the letters p and q, so the flag tells the
        // character case to drop one that comes from a soft key.
        m_softKeyDown = 1;
        return kKVNotHandled;  // the soft keys act on key up
      }
      if (code >= 37 && code <= 40) return toForms(code, 1);
      // Claimed here but acted on at release, so holding the key down changes the volume by one
      // step only.
      if (code == 117 || code == 118) return kKVHandled;  // acting on key up
      return kKVNotHandled;
    case kMsgKeyUp:
      if (code == 112 || code == 113) return toForms(code, 1);
      if (code == 117) {
        stepVolume(0x4000);
        return kKVHandled;
      }
      if (code == 118) {
        stepVolume(-0x4000);
        return kKVHandled;
      }
      return kKVNotHandled;
    case kMsgChar:
      if (m_swallowChar && code == 13) {
        m_swallowChar = 0;
        return kKVNotHandled;
      }
      if (isSmartPhone() && m_swallowChar) {
        m_swallowChar = 0;
        return kKVNotHandled;
      }
      if (m_softKeyDown && (code == 112 || code == 113)) {
        m_softKeyDown = 0;
        return kKVNotHandled;
      }
      if ((m_platform & 0xFF00) == 0x400 && (m_platform & 0xFF) >= 5 && m_composing) {
        toForms(8, 0);  // removes the provisional character of the composition
        m_composing = 0;
      }
      return toForms(code, 0);
    case kMsgEndComposition: {
      // m_composition holds at most 99 characters and a terminator. A text of one character is not
      // sent from here.
      size_t n = 0;
      while (n < 99 && m_composition[n]) ++n;
      if (n >= 2 && m_formHandler) {
        m_formHandler->sendText(nullptr);
        m_formHandler->sendText(m_composition);
      }
      return kKVNotHandled;
    }
    case kMsgComposition: {
      if (!(m.second & 8)) return kKVNotHandled;
      const int32_t bytes = KVGetCompositionLength();
      if (bytes < 0) return kKVNotHandled;
      // The length is in bytes: 6 bytes give 3 characters plus a zeroed element that ends the
      // text.
      std::vector<KVChar> buffer(size_t(bytes) / 2 + 1, 0);
      KVGetCompositionString(buffer.data(), uint32_t(buffer.size() - 1));
      size_t n = 0;
      while (n < 99 && n < buffer.size() && buffer[n]) {
        m_composition[n] = buffer[n];
        ++n;
      }
      m_composition[n] = 0;
      // The placeholder is sent once per composition; later updates only replace the text.
      if (!m_composing) {
        toForms(32, 0);  // holds the place of the character being composed
        m_composing = 1;
      }
      if (m_formHandler) m_formHandler->sendText(m_composition);
      return kKVNotHandled;
    }
    default:
      return kKVNotHandled;
  }
}
