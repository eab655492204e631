/*
 * Fills the layout's version, build date and years when the form's opened event arrives, and
 * closes on the back or the details button. The build date and time are widened once into static
 * storage, so the pointers handed out stay valid while the program runs. The other texts come from
 * string resources 670 to 672.
 */
#include "game/screens/front_door/app_form_about.h"

#include "core/kv_alert.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_utilities.h"
#include "game/ui/app_screen_support.h"

namespace {
// __DATE__ and __TIME__ as 16-bit text, widened once.
template <size_t N>
struct Wide {
  char16_t text[N] = {};
  explicit Wide(const char (&s)[N]) {
    // Going through unsigned char keeps a byte above 127 from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9. N counts the terminator, so that is copied too.
    for (size_t i = 0; i < N; ++i) text[i] = char16_t(static_cast<unsigned char>(s[i]));
  }
};
const Wide kDate(__DATE__);
const Wide kTime(__TIME__);
}  // namespace

CAppAboutForm::CAppAboutForm() = default;
CAppAboutForm::~CAppAboutForm() = default;

const char16_t* CAppAboutForm::buildDate() { return kDate.text; }
const char16_t* CAppAboutForm::buildTime() { return kTime.text; }

void CAppAboutForm::yearsText(const char16_t* firstYear, char16_t* out, size_t capacity) {
  KVFMakeYearRange(out, capacity, firstYear);
}

int32_t CAppAboutForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventOpened) return kKVHandled;
  CKVFResourceManager* strings = getResourceManager();
  char16_t version[111] = {};
  char16_t number[11] = {};
  char16_t first[11] = {};
  if (strings) {
    strings->getString(670, version, 101);
    strings->getString(671, number, 11);
    strings->getString(672, first, 11);
  }
  // The buffer has 111 units, ten more than the 101 given to the version read, which leaves room
  // for the number.
  KVFWStrCat(version, sizeof version / sizeof version[0], number);
  setGadgetText(kVersionGadget, version);
  setGadgetText(kBuildDateGadget, buildDate());
  char16_t years[24] = {};
  yearsText(first, years, sizeof years / sizeof years[0]);
  replaceGadgetText(kYearsGadget, u"#a", years);
  return kKVHandled;
}

int32_t CAppAboutForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.gadgetId == 1) {
    markClosing();
    return kKVHandled;
  }
  if (event.gadgetId == kDetailsGadget) {
    KVShowBuildDetails(buildDate(), buildTime());
    markClosing();
    return kKVHandled;
  }
  return kKVNotHandled;
}

int32_t CAppAboutForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }
