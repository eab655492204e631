#include "game/app/app_application.h"

#include <new>

#include "core/kv_dbfolders.h"
#include "core/kv_draw.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_controls.h"
#include "framework/kvf_events.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_highscores.h"
#include "framework/kvf_load_screen.h"
#include "framework/kvf_minimise.h"
#include "framework/kvf_resource_lock.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_rsrc_database.h"
#include "framework/kvf_ui.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_font_manager.h"
#include "game/app/app_form_registry.h"
#include "game/model/app_load_screen.h"
#include "game/model/app_minimise.h"
#include "game/model/app_preferences.h"
#include "game/model/app_ids.h"
#include "game/screens/app_form_user.h"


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

