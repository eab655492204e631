/*
 * Finds the application above an object and views it as one of the services it may implement; the
 * result is null when there is no application or it lacks that service.
 */
#include "game/model/app_services.h"

#include "framework/kvf_application.h"

CKVFApplication* AppApplicationOf(const CKVFObject* obj) {
  if (!obj) return nullptr;
  // The object itself is tested first, so passing the application works too.
  CKVFObject* app = obj->getTypeId() == kKVFTypeApplication ? obj->getSelf() : obj->findAncestor(kKVFTypeApplication);
  return static_cast<CKVFApplication*>(app);
}

const CAppDisplayScale* CAppDisplayScale::of(const CKVFObject* obj) {
  return dynamic_cast<const CAppDisplayScale*>(AppApplicationOf(obj));
}

CAppPendingError* CAppPendingError::of(const CKVFObject* obj) {
  return dynamic_cast<CAppPendingError*>(AppApplicationOf(obj));
}

CAppGameScreens* CAppGameScreens::of(const CKVFObject* obj) {
  return dynamic_cast<CAppGameScreens*>(AppApplicationOf(obj));
}
