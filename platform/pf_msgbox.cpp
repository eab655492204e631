#include "platform/pf_msgbox.h"

#include "platform/pf_backend_impl.h"
#include "platform/pf_window.h"

namespace pf {

int32_t messageBox(uintptr_t owner, const char16_t* text, const char16_t* caption, uint32_t style) {
  detail::Backend* b = detail::backend();
  if (!b) return 0;
  // A modal box disables its owner while it is up and enables it again when
  // it closes, as on the handheld; the owner restarts its timer on enabling.
  const bool owned = owner != 0 && owner == mainWindow();
  if (owned) sendMessage(owner, kMsgEnable, 0, 0);
  int32_t answer = b->messageBox(text ? text : u"", caption ? caption : u"", style);
  if (owned) sendMessage(owner, kMsgEnable, 1, 0);
  return answer;
}

}  // namespace pf
