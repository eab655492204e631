/*
 * Climbs to the nearest form ancestor, then cross-casts it; null passes through.
 */
#include "game/model/world/app_world_owner.h"

#include "framework/kvf_object.h"

CAppWorldOwner* CAppWorldOwner::of(const CKVFObject* obj) {
  CKVFObject* form = obj ? obj->findAncestor(kKVFTypeForm) : nullptr;
  return dynamic_cast<CAppWorldOwner*>(form);
}
