/*
 * Gives the ship screens their common helpers, which read the running game afresh at each call
 * instead of keeping a pointer to it. Text helpers build lines in local buffers and hand them to
 * gadgets, while the drawing is left to the picture member, whose set lives as long as the screen.
 */
#include "game/screens/trade/app_ship_screen.h"

#include <memory>
#include <new>

#include "framework/kvf_application.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/model/data/app_data_items.h"
#include "game/model/economy/app_shipyard_deals.h"
#include "game/model/world/app_object_character.h"
#include "game/screens/port/app_running_game.h"
#include "game/ui/app_screen_support.h"

int32_t CAppShipScreen::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }

CAppGameForm* CAppShipScreen::game() const { return AppRunningGame(this); }

COBJCharacter* CAppShipScreen::captain() const {
  CAppGameForm* g = game();
  return g ? g->m_captain : nullptr;
}

// The buffer is emptied first, so callers can append to it even when there is no resource manager.
// The capacity is narrowed to 16 bits and must stay below 65536.
void CAppShipScreen::text(uint16_t stringId, char16_t* out, size_t capacity) const {
  if (!out || capacity == 0) return;
  out[0] = 0;
  if (CKVFResourceManager* r = getResourceManager()) r->getString(stringId, out, uint16_t(capacity));
}

void CAppShipScreen::showPurse(uint16_t id) {
  CAppGameForm* g = game();
  if (!g || !g->m_captain) return;
  char16_t line[kLineSize] = {};
  char16_t part[64] = {};
  text(kStringPurse, line, kLineSize);
  text(kStringSeparator, part, 64);
  KVFWStrCat(line, kLineSize, part);
  // The part buffer is used again here, which works because the separator has already been
  // appended to the line.
  g->formatMoney(g->m_captain->m_money, part, 1);
  KVFWStrCat(line, kLineSize, part);
  setGadgetText(id, line);
}

// A nameId of 0 skips the class name. The name is written before the drawing loads, so it shows
// even if the load fails; a type without a class name clears the gadget.
KVStatus CAppShipScreen::showShip(uint16_t shipType, uint16_t nameId) {
  if (nameId) {
    const shipyard::ShipPicture picture = shipyard::shipPicture(shipType);
    char16_t name[kLineSize] = {};
    if (picture.className) text(picture.className, name, kLineSize);
    setGadgetText(nameId, name);
  }
  const KVStatus st = m_picture.show(this, kPicture, shipType);
  if (st < 0) return KVF_FAIL(m_sourceName, st);
  return kKVOk;
}

void CAppShipScreen::playSound(int32_t soundId) {
  CKVFApplication* app = getApplication();
  // Without sound the deal still stands.
  if (app && app->audioManager) (void)app->audioManager->playNote(soundId, 8, 0, 32, 30);
}

// The record is needed just long enough to copy its name and is freed on return. Trailing blanks
// are cut from the end backwards, so blanks between words stay: "Long Gun  " becomes "Long Gun".
void CAppShipScreen::itemName(uint16_t itemId, char16_t* out, size_t capacity) {
  if (!out || capacity == 0) return;
  out[0] = 0;
  if (itemId == COBJCharacter::kNoItem) return;
  std::unique_ptr<CDataItem> item(new (std::nothrow) CDataItem(this));
  if (!item || item->load(itemId) < 0) return;
  KVFWStrCopy(out, capacity, item->name);
  for (size_t n = KVFWStrLen(out); n > 0 && out[n - 1] == u' '; --n) out[n - 1] = 0;
}
