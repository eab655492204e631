// What a headless script may ask about the screen by the screen's own names
// (form and gadget ids), so that one script serves every display mode. The
// layer that owns the forms registers the answers; the script runner asks.
// Unset answers say "nothing there".
#pragma once
#include <cstdint>
#include <string>

namespace pf {

// What a gadget has to read: none such on the form, a text (a list's lines
// one a line), or nothing of words (a picture, a slider).
enum class GadgetText { kNoGadget, kText, kNoText };

struct ScreenQuery {
  // The centre of gadget `gadget` of the open form `form`, in device display
  // pixels; false when the form is not open or has no such gadget.
  bool (*gadgetCentre)(int32_t form, int32_t gadget, int32_t* x, int32_t* y) = nullptr;
  // The id of the form on top, -1 when no form is open.
  int32_t (*topForm)() = nullptr;
  // The text gadget `gadget` of the form on top shows.
  GadgetText (*gadgetText)(int32_t gadget, std::u16string* text) = nullptr;
};

void setScreenQuery(const ScreenQuery& query);
const ScreenQuery& screenQuery();

}  // namespace pf
