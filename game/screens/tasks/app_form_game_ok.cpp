/*
 * Shows a title and a message in a box centred vertically on the screen, and closes it on OK. Both
 * texts live in the form's own buffers, which serialize saves and restores; after a read it goes
 * through setMessage again, so a restored box is filled and placed like a new one.
 */
#include "game/screens/tasks/app_form_game_ok.h"

#include "framework/kvf_graphics.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/ui/app_screen_support.h"

CAppGameOkForm::CAppGameOkForm() { setName("frmOK"); }

CAppGameOkForm::~CAppGameOkForm() = default;

void CAppGameOkForm::setMessage(const char16_t* title, const char16_t* message) {
  if (title) {
    // The buffers are bounded: a longer text is cut, never overrun.
    if (title != m_title) KVFWStrCopy(m_title, kTextSize, title);
    setTitle(m_title);
  }
  // A null message empties the text, whereas a null title leaves the old one. The pointer test
  // skips copying a buffer onto itself when serialize passes the form's own texts.
  if (message != m_message) KVFWStrCopy(m_message, kTextSize, message ? message : u"");
  setGadgetText(kMessageGadget, m_message);
  const int32_t screenH = getGraphics() ? getGraphics()->screenHeight() : 0;
  const KVRect& frame = getFrameRect();
  // moveBy takes a distance, so the current top is subtracted: a screen of 320 and a frame of 120
  // at y 40 give 100 - 40 = 60.
  const int32_t dy = (screenH - frame.height) / 2 - frame.y;
  moveBy(0, dy, true);
}

KVStatus CAppGameOkForm::serialize(KVFStream& stream) {
  KVStatus st = KVFSerializeWChars(stream, kTextSize, m_title);
  if (st >= 0) st = KVFSerializeWChars(stream, kTextSize, m_message);
  if (st < 0) return KVF_FAIL("app_form_game_ok", st);
  if (KVFStreamReads(stream)) {
    // A stored text always ends inside its buffer.
    m_title[kTextSize - 1] = 0;
    m_message[kTextSize - 1] = 0;
    setMessage(m_title, m_message);
  }
  return kKVOk;
}

int32_t CAppGameOkForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.gadgetId != kOkGadget) return kKVNotHandled;
  markClosing();
  return kKVHandled;
}

int32_t CAppGameOkForm::onFormEvent(const FormEvent&) { return kKVHandled; }

int32_t CAppGameOkForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }
