// Random texts of the game's text tables with the names of the player, the
// ship, the port and, for building names, the port's keepers filled in; and
// money as the screens show it.
#include "framework/kvf_resource_lock.h"
#include "framework/kvf_resource_manager.h"
#include "game/layout_ids/game_texts_ids.h"
#include "game/model/app_form_game.h"
#include "game/model/app_random_text.h"
#include "game/model/app_world_ids.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_port_list.h"

namespace {

namespace ids = layout_ids::game_texts;
using ids::kStringSeparator;
using ids::kStringNearCap;
using ids::kStringMillions;
using ids::kStringBillions;
constexpr uint16_t kWordSize = 11;     // ten characters and the 0
constexpr uint16_t kNearCapSize = 51;  // fifty characters and the 0
constexpr size_t kMoneySize = 50;

char tableLetter(uint32_t type) { return char(type >> 24); }
int tableNumber(uint32_t type) { return (int(type >> 8 & 0xFF) - '0') * 10 + (int(type & 0xFF) - '0'); }
bool isTableOf(uint32_t type, char letter, int first, int last) {
  const int n = tableNumber(type);
  return tableLetter(type) == letter && char(type >> 16) == 'T' && n >= first && n <= last;
}

// Building names and name parts are drawn without their codes.
bool drawnWithoutCodes(uint32_t type) { return isTableOf(type, 'b', 1, 7) || isTableOf(type, 'n', 1, 4); }

// The keeper whose names a building-name table may hold; -1 for none.
int32_t keeperOf(uint32_t type) {
  if (!isTableOf(type, 'b', 1, 7)) return -1;
  switch (tableNumber(type)) {
    case 1: return kAppKeeperTavern;
    case 2: return kAppKeeperBank;
    case 3: return kAppKeeperGovernor;
    case 5: return kAppKeeperLender;
    case 6: return kAppKeeperShipwright;
    default: return -1;  // the market and the warehouse have no keeper
  }
}

// The chosen text of the table, filled, in out of capacity characters.
void fillRandomText(const CAppGameForm& form, uint32_t textType, uint32_t indexType, int16_t portId, char16_t* out,
                    size_t capacity) {
  out[0] = 0;
  // Before the captain exists (a body read in its fixed order) only the
  // texts for any captain fit, and the captain's names stay empty.
  const COBJCharacter* captain = form.m_captain;
  const int16_t characterId = captain ? captain->m_characterId : -1;
  {
    CKVFResourceLock lock;
    const uint8_t* index = lock.lock(indexType, 1);
    const int32_t entry =
        AppPickTextEntry(index, index ? lock.size() : 0, drawnWithoutCodes(textType), characterId, portId);
    // A missing index or text, or none that fits, leaves the text empty.
    if (entry < 0 || entry >= 0xFFFF) return;
    const uint8_t* text = lock.lock(textType, uint16_t(entry + 1));
    AppWidenTableText(text, text ? lock.size() : 0, out, capacity);
  }
  const AppPlaceholder general[] = {
      {u"{player}", captain ? captain->m_fullName : nullptr},
      {u"{player.lastname}", captain ? captain->m_surname : nullptr},
      {u"{player.firstname}", captain ? captain->m_firstName : nullptr},
      {u"{shipname}", captain ? captain->m_shipName : nullptr},
      {u"{port}", form.getPortName(portId)},
  };
  // Without memory for a replacement the text keeps what was filled so far.
  if (AppFillPlaceholders(out, capacity, general, sizeof general / sizeof general[0]) < 0) return;
  const int32_t keeper = keeperOf(textType);
  if (keeper < 0) return;
  const COBJPortList* ports = form.m_portList;
  const AppPlaceholder keeperNames[] = {
      {u"{npc.lastname}", ports ? ports->getKeeperLastName(portId, keeper) : nullptr},
      {u"{npc.firstname}", ports ? ports->getKeeperFirstName(portId, keeper) : nullptr},
      {u"{npc.title}", ports ? ports->getKeeperTitle(portId, keeper) : nullptr},
      {u"{npc}", ports ? ports->getKeeperFullName(portId, keeper) : nullptr},
  };
  (void)AppFillPlaceholders(out, capacity, keeperNames, sizeof keeperNames / sizeof keeperNames[0]);
}

}  // namespace

const char16_t* CAppGameForm::getRandomText(uint32_t textType, uint32_t indexType, int16_t portId) {
  fillRandomText(*this, textType, indexType, portId, m_textBuffer, kTextBufferSize);
  return m_textBuffer;
}

void CAppGameForm::formatMoney(int64_t amount, char16_t* out, uint8_t capFlag) {
  char16_t separator[kWordSize] = u" ";
  char16_t nearCap[kNearCapSize] = {};
  char16_t millions[kWordSize] = {};
  char16_t billions[kWordSize] = {};
  if (CKVFResourceManager* resources = getResourceManager()) {
    resources->getString(kStringSeparator, separator, kWordSize);
    resources->getString(kStringNearCap, nearCap, kNearCapSize);
    resources->getString(kStringMillions, millions, kWordSize);
    resources->getString(kStringBillions, billions, kWordSize);
  }
  AppFormatMoney(amount, capFlag != 0, AppMoneyWords{separator, nearCap, millions, billions}, out, kMoneySize);
}
