/*
 * Casts an object's ancestor form to the task world, or gives null.
 */
#include "game/model/tasks/app_task_world.h"

#include "framework/kvf_object.h"

CAppTaskWorld* CAppTaskWorld::of(const CKVFObject* obj) {
  CKVFObject* form = obj ? obj->findAncestor(kKVFTypeForm) : nullptr;
  return dynamic_cast<CAppTaskWorld*>(form);
}
