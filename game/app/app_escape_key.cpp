// The desktop's Escape key. It stands for the handheld's Back key, which
// reaches the program but which no screen acts on; a desktop player expects
// it to leave what is on top. On its release it closes an open menu (as the
// soft keys do), else presses the left soft key where that key says Back
// (the title menu, the game menu, the port menu), else presses the OK of the
// game's message box. Anywhere else it does nothing, so it never opens a
// menu or leaves a screen that has no Back.
#include "core/kv_window.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_menu_handler.h"
#include "framework/kvf_menu_quick.h"
#include "framework/kvf_ui.h"
#include "game/app/app_application.h"
#include "game/model/app_ids.h"
#include "game/screens/tasks/app_form_game_ok.h"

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
  if (top->getFormId() == kAppFormGameOk) {
    GadgetEvent ok;
    ok.gadgetId = CAppGameOkForm::kOkGadget;
    ok.kind = kGadgetEventButton;
    top->onGadgetEvent(ok);
    return kKVHandled;
  }
  return answer;
}
