// The desktop's Escape key. It stands for the handheld's Back key, which
// reaches the program but which no screen acts on; a desktop player expects
// it to leave what is on top. On its release it closes an open menu (as the
// soft keys do), else presses the left soft key where that key says Back
// (the title menu, the game menu, the port menu), else presses the answer of
// the box on top that changes nothing (the box names it: Stay, Cancel, Keep,
// Say nothing, or a notice's one OK). Anywhere else it does nothing, so it
// never opens a menu, answers a box that must be answered, or leaves a full
// screen.
#include "core/kv_window.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_menu_handler.h"
#include "framework/kvf_menu_quick.h"
#include "framework/kvf_ui.h"
#include "game/app/app_application.h"
#include "game/screens/common/app_escape_answer.h"

namespace {

constexpr uint32_t kLeftSoftKey = 112;
constexpr uint16_t kBackLabel = 6263;  // the soft-key buttons' "Back"

}  // namespace

int32_t CAppApplication::handleMessage(const KVMessage& message) {
  const int32_t answer = CKVFApplication::handleMessage(message);
  if (message.message != kKVMsgKeyUp || message.first != kKVVkEscape || !ui) return answer;
  CKVFForm* top = ui->getFormHandler() ? ui->getFormHandler()->getTopForm() : nullptr;
  if (!top || top->isClosing()) return answer;
  CKVFMenuHandler* menus = top->getMenuHandler();
  const auto* quick = menus ? dynamic_cast<const CKVFMenuQuick*>(menus->getRootMenu()) : nullptr;
  if ((menus && menus->isOpen()) ||
      (quick && quick->button(0).isPresent() == 1 && quick->button(0).label() == kBackLabel)) {
    ui->handleKey(kLeftSoftKey, 0, 1);
    return kKVHandled;
  }
  const auto* box = dynamic_cast<const CAppEscapeAnswer*>(top);
  const uint16_t stay = box ? box->escapeAnswer() : 0;
  if (stay && top->getGadget(stay)) {
    GadgetEvent press;
    press.gadgetId = stay;
    press.kind = kGadgetEventButton;
    top->onGadgetEvent(press);
    return kKVHandled;
  }
  return answer;
}
