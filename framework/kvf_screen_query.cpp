/*
 * Answers the platform's questions about the running application's forms through three registered
 * functions. Nothing is kept between questions: each walks from the application through its UI to
 * the form handler again, and a missing link on the way becomes false, -1 or kNoGadget.
 * gadgetCentre() takes a form by id, while the other two look at the top form.
 */
#include "framework/kvf_screen_query.h"

#include <string>

#include "core/kv_screen.h"
#include "core/kv_screen_query.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_application.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_list.h"
#include "framework/kvf_ui.h"

namespace {

CKVFFormHandler* forms() {
  CKVFApplication* app = KVFGetApplication();
  return app && app->ui ? app->ui->getFormHandler() : nullptr;
}

CKVFGadget* gadgetOf(CKVFForm* form, int32_t gadget) {
  // Checked before the narrowing to 16 bits, where 65536 would turn into gadget 0.
  if (!form || gadget < 0 || gadget > 0xFFFF) return nullptr;
  CKVFGadgetHandler* gadgets = form->getGadgetHandler();
  return gadgets ? gadgets->getGadget(uint16_t(gadget)) : nullptr;
}

// The inverse of KVDisplayToLogical, rounded to the nearest device pixel.
int32_t toDisplay(int32_t logical, int32_t offset) {
  const KVScreen& s = KVGetScreen();
  // Adding half a unit before the division rounds: at one and a half times kKVScaleOne, 101
  // becomes 152 rather than 151. The offset comes off afterwards, as it is in device pixels.
  const int32_t scaled = s.scaled && s.scale > 0 ? (logical * s.scale + kKVScaleOne / 2) / kKVScaleOne : logical;
  return scaled - offset;
}

bool gadgetCentre(int32_t formId, int32_t gadgetId, int32_t* x, int32_t* y) {
  CKVFFormHandler* handler = forms();
  if (!handler || formId < 0 || formId > 0xFFFF) return false;
  CKVFForm* form = handler->findForm(uint16_t(formId));
  CKVFGadget* gadget = gadgetOf(form, gadgetId);
  // A missing form also ends here, because gadgetOf() answers null for it, so form can be used
  // below.
  if (!gadget) return false;
  // Gadget rectangles are relative to the content area: content at 10, gadget at 20 and width 31
  // give a logical centre of 45.
  const KVRect& content = form->getContentRect();
  const KVRect& r = gadget->rect();
  *x = toDisplay(content.x + r.x + r.width / 2, KVGetScreen().offsetX);
  *y = toDisplay(content.y + r.y + r.height / 2, KVGetScreen().offsetY);
  return true;
}

int32_t topForm() {
  CKVFFormHandler* handler = forms();
  CKVFForm* top = handler ? handler->getTopForm() : nullptr;
  return top ? int32_t(top->getFormId()) : -1;
}

// A list reads as its lines (one item a line); a gadget without words
// (a picture, a slider) reads as nothing at all, not as "".
KVGadgetText gadgetText(int32_t gadgetId, std::u16string* text) {
  CKVFFormHandler* handler = forms();
  CKVFGadget* gadget = gadgetOf(handler ? handler->getTopForm() : nullptr, gadgetId);
  if (!gadget) return KVGadgetText::kNoGadget;
  // Cleared only once the gadget is found: kNoText leaves an empty string, kNoGadget the caller's
  // old one.
  text->clear();
  if (auto* list = dynamic_cast<CKVFGadgetList*>(gadget)) {
    for (uint16_t n = 0; n < list->itemCount(); ++n) {
      CKVFGadget* item = list->getItemGadgetAt(n);
      const char16_t* line = item ? item->getText() : nullptr;
      // The break is added even for an item without text, so line n stays item n.
      if (n > 0) *text += u'\n';
      if (line) *text += line;
    }
    return KVGadgetText::kText;
  }
  const char16_t* shown = gadget->getText();
  if (!shown) return KVGadgetText::kNoText;
  *text = shown;
  return KVGadgetText::kText;
}

}  // namespace

void KVFInstallScreenQuery() {
  KVScreenQuery query;
  query.gadgetCentre = gadgetCentre;
  query.topForm = topForm;
  query.gadgetText = gadgetText;
  KVSetScreenQuery(query);
}
