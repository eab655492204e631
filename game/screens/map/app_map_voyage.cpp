/*
 * Looks up the map form through the dialog's form handler, and gives null when the dialog, the
 * handler or a form of that type is missing.
 */
#include "game/screens/map/app_map_voyage.h"

#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "game/model/app_ids.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr uint16_t kMapForm = kAppFormMap;
}

CAppMapVoyage* AppMapVoyageOf(const CKVFForm* dialog) {
  CKVFFormHandler* forms = dialog ? AppFormsOf(dialog) : nullptr;
  return forms ? dynamic_cast<CAppMapVoyage*>(forms->findForm(kMapForm)) : nullptr;
}
