/*
 * Fills the startup record with the game's fixed values, creates the application object and gives
 * the controls manager its keys. The functions share no state, and the two that take a pointer
 * return 0 even when it is null.
 */
#include "game/app/app_application.h"

#include <new>

#include "core/kv_controls.h"
#include "core/kv_draw.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_delivered_data.h"

int32_t AppFillStartupParameters(KVStartupParameters* r) {
  if (!r) return 0;
  r->applicationValue0 = 100;
  r->applicationValue1 = 1;
  const uint16_t values[6] = {0, 0, 25, 1000, 600, 2500};
  for (int i = 0; i < 6; ++i) r->applicationValues[i] = values[i];
  r->productStringId = 800;
  r->registryKeyStringId = 7423;
  r->secondKeyStringId = 7422;
  r->iconId = 10;
  r->acceleratorsId = 11;
  r->windowClassStringId = 7421;
  r->titleStringId = 7420;
  r->menuBarId = 0;
  r->creator = kAppCreator;
  r->blobMapSize = 4000;
  r->blobSetListSize = 1000;
  r->planeTableSize = 20;
  r->borderColour = uint16_t(KVMakeColour(0, 0, 0));
  return 0;
}

// Gives null instead of throwing when memory runs out, so the caller has to test the result.
CKVFApplication* AppCreateApplication() { return new (std::nothrow) CAppApplication(); }

int32_t AppSetDefaultKeys(KVControlsManager* m) {
  if (!m) return 0;
  m->assignKey(m->getDefaultKey(0), 0);
  m->assignKey(m->getDefaultKey(1), 1);
  const uint32_t device = KVGetDeviceId();
  // One match is enough: numbers 2, 3 and 4 then take default keys 7, 8 and 6 in place of 2, 3 and
  // 4.
  if (device == KV_FOURCC('H', '1', '0', '2') || device == KV_FOURCC('D', '0', '5', '1') ||
      device == KV_FOURCC('Z', 'i', '2', '2') || m->isAvailable()) {
    m->assignKey(m->getDefaultKey(7), 2);
    m->assignKey(m->getDefaultKey(8), 3);
    m->assignKey(m->getDefaultKey(6), 4);
  } else {
    m->assignKey(m->getDefaultKey(2), 2);
    m->assignKey(m->getDefaultKey(3), 3);
    m->assignKey(m->getDefaultKey(4), 4);
  }
  // Runs last, so on kind 5 the digits are assigned after the defaults for the same numbers.
  if (m->deviceKind() == 5) {
    m->assignKey('2', 0);
    m->assignKey('8', 1);
    m->assignKey('4', 2);
    m->assignKey('6', 3);
    m->assignKey('5', 4);
  }
  return 0;
}

