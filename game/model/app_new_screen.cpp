/*
 * Creates a screen through an application's factory map and returns it as a form or null; the
 * overload taking a form only chooses the application, then delegates.
 */
#include "game/model/app_new_screen.h"

#include "framework/kvf_app_bridge.h"
#include "framework/kvf_application.h"
#include "framework/kvf_form.h"

CKVFForm* AppNewScreen(uint32_t screen, const CKVFApplication& app) {
  CKVFObject* made = app.factoryMap.createScreen(screen);
  auto* form = dynamic_cast<CKVFForm*>(made);
  // A product that is not a form is destroyed here, because the caller receives null and could not
  // free it.
  if (!form) delete made;
  return form;
}

CKVFForm* AppNewScreen(uint32_t screen, const CKVFForm* from) {
  const CKVFApplication* app = from && from->getApplication() ? from->getApplication() : KVFGetApplication();
  return app ? AppNewScreen(screen, *app) : nullptr;
}
