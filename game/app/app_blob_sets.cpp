#include "game/app/app_application.h"

#include "framework/kvf_graphics.h"
#include "framework/kvf_load_screen.h"

KVStatus CAppApplication::loadBlobSets() {
  if (!graphics) return kKVOk;
  struct Group {
    int16_t ids[4];
  };
  // -1 ends a group; -2 is plane 1.
  static const Group kGroups[] = {{{0, 7, 4, -1}}, {{1, 471, 278, 451}}, {{2, 400, -1, -1}},
                                  {{3, 6, -2, -1}}, {{205, 198, -1, -1}}};
  for (const Group& g : kGroups) {
    for (int16_t id : g.ids) {
      if (id == -1) break;
      KVStatus status = kKVOk;
      if (id == -2) status = graphics->createPlane(1, 0);
      else if (id != 0 || !graphics->isBlobSetLoaded(0)) status = graphics->loadBlobSet(uint16_t(id), 0);
      if (status < 0) return fail(__LINE__, status);
    }
    if (loadScreen) loadScreen->advance();
  }
  return kKVOk;
}

void CAppApplication::unloadBlobSets() {
  if (!graphics) return;
  for (uint16_t id : {0, 1, 2, 3, 6}) graphics->releaseBlobSet(id);
  if (graphics->planeExists(0)) graphics->releasePlane(0);
  for (uint16_t id : {4, 205, 198, 278, 400, 7, 451, 471}) graphics->releaseBlobSet(id);
  if (graphics->planeExists(1)) graphics->releasePlane(1);
}

