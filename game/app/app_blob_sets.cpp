/*
 * Readies the start's pictures ahead of need, loads them group by group while the load screen
 * advances, and releases them again. One table of groups drives both the inflating and the
 * loading, so inflatePicturesAhead() helps only when it runs before loadBlobSets(). Without
 * graphics there is nothing to do, and loadBlobSets() reports success.
 */
#include "game/app/app_application.h"

#include <vector>

#include "core/kv_inflate_ahead.h"
#include "core/kv_plane_resource.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_load_screen.h"

namespace {
struct Group {
  int16_t ids[4];
};
// -1 ends a group; -2 is plane 1.
constexpr Group kGroups[] = {
    {{0, 7, 4, -1}}, {{1, 471, 278, 451}}, {{2, 400, -1, -1}}, {{3, 6, -2, -1}}, {{205, 198, -1, -1}}};
}  // namespace

void CAppApplication::inflatePicturesAhead() {
  if (!graphics) return;
  std::vector<KVAheadResource> pictures{{kKVTypePLN, 0}};
  for (const Group& g : kGroups)
    for (int16_t id : g.ids) {
      if (id == -1) break;
      pictures.push_back(id == -2 ? KVAheadResource{kKVTypePLN, 1} : KVAheadResource{kKVTypeBST, uint16_t(id)});
    }
  KVInflateAhead(pictures.data(), pictures.size());
}

KVStatus CAppApplication::loadBlobSets() {
  if (!graphics) return kKVOk;
  // The status is held back so that the inflating ahead is finished after a failed load too.
  const KVStatus status = loadBlobSetGroups();
  KVFinishInflateAhead();  // all the start's pictures are loaded
  return status;
}

KVStatus CAppApplication::loadBlobSetGroups() {
  for (const Group& g : kGroups) {
    for (int16_t id : g.ids) {
      if (id == -1) break;
      KVStatus status = kKVOk;
      // Row {3, 6, -2, -1} loads sets 3 and 6, creates plane 1 and stops. Set 0 is skipped when it
      // is already loaded.
      if (id == -2) status = graphics->createPlane(1, 0);
      else if (id != 0 || !graphics->isBlobSetLoaded(0)) status = graphics->loadBlobSet(uint16_t(id), 0);
      if (status < 0) return KVF_FAIL(kSourceApplication, status);
    }
    if (loadScreen) loadScreen->advance();
  }
  return kKVOk;
}

void CAppApplication::unloadBlobSets() {
  if (!graphics) return;
  // The ids are written out here, not read from kGroups: a set added there needs adding here too.
  for (uint16_t id : {0, 1, 2, 3, 6}) graphics->releaseBlobSet(id);
  if (graphics->planeExists(0)) graphics->releasePlane(0);
  for (uint16_t id : {4, 205, 198, 278, 400, 7, 451, 471}) graphics->releaseBlobSet(id);
  if (graphics->planeExists(1)) graphics->releasePlane(1);
}

