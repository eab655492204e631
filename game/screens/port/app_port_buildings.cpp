/*
 * Holds the port's rules as functions over plain values, with no form or game object touched. A
 * picture's sprite set gives a building kind, and that kind then selects both the keypad links in
 * the port's table and the screen with its sound and tip texts. The sailing check and the search
 * for due items stand apart from these. Nothing is kept between calls, so they may be made in any
 * order.
 */
#include "game/screens/port/app_port_buildings.h"
#include "game/model/app_ids.h"

namespace port {

Kind kindOfSpriteSet(uint16_t id) {
  if (id >= 100 && id <= 113) return kBank;
  if (id >= 114 && id <= 128) return kGovernor;
  if (id >= 129 && id <= 143) return kMarket;
  if (id >= 144 && id <= 159) return kLender;
  if (id >= 160 && id <= 175) return kShipyard;
  if (id >= 176 && id <= 192) return kTavern;
  if (id >= 193 && id <= 197) return kWarehouse;
  return kBank;
}

namespace {

// Per port 6..25 and kind 0..6: up, right, down, left. A digit is a building
// kind, M the port-menu button, - nothing; an empty cell links nowhere.
constexpr const char* kLinks[20][kKindCount] = {
    /* 6 */ {"1351", "M06-", "03M5", "1-20", "", "12M6", "15M-"},
    /* 7 */ {"", "M56-", "15M6", "", "53M5", "14M2", "12M-"},
    /* 8 */ {"1165", "M-05", "56M5", "", "6-M6", "102-", "0442"},
    /* 9 */ {"", "M-23", "1-M5", "116-", "", "32M6", "35M-"},
    /* 10 */ {"112-", "M500", "04M0", "", "5-M2", "1-41", ""},
    /* 11 */ {"1-25", "M05-", "0-M4", "", "52M-", "1041", ""},
    /* 12 */ {"1-22", "M55-", "1045", "", "55M-", "1241", ""},
    /* 13 */ {"1-25", "M55-", "50M3", "52M-", "", "1021", ""},
    /* 14 */ {"1-M5", "M-03", "35M-", "112-", "", "10M2", ""},
    /* 15 */ {"5-M2", "M05-", "50M5", "", "", "122-", ""},
    /* 16 */ {"M12-", "M-50", "05M-", "", "", "1-M2", ""},
    /* 17 */ {"1255", "M00-", "16M0", "", "", "00M-", "1-22"},
    /* 18 */ {"112-", "M350", "0544", "1-45", "22M-", "1342", ""},
    /* 19 */ {"112-", "M-50", "0544", "1-45", "22M-", "1342", ""},
    /* 20 */ {"1145", "M-03", "54M-", "M55-", "50M2", "3023", ""},
    /* 21 */ {"", "M32-", "14M-", "1-41", "3-M2", "", ""},
    /* 22 */ {"", "M34-", "3-M3", "1224", "13M-", "", ""},
    /* 23 */ {"M-51", "M02-", "15M1", "", "", "0-M2", ""},
    /* 24 */ {"1-22", "M025", "10M5", "", "", "122-", ""},
    /* 25 */ {"M12-", "M-50", "05M-", "", "", "1-M2", ""},
};

// A digit is turned into the first button holding that kind: with kinds[2] == 5, the link '5'
// gives button 32. A kind with no button here gives kKVNoId, as does '-', which sorts below '0'.
uint16_t resolve(char link, const uint8_t kinds[kMaxButtons]) {
  if (link == 'M') return kPortMenuButton;
  if (link < '0' || link > '6') return kKVNoId;
  for (int i = 0; i < kMaxButtons; ++i)
    if (kinds[i] == uint8_t(link - '0')) return uint16_t(kFirstButton + i);
  return kKVNoId;
}

}  // namespace

void neighbours(int16_t portId, uint8_t kind, const uint8_t kinds[kMaxButtons], uint16_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = kKVNoId;
  // The table covers the twenty ports only; no arithmetic may wrap another
  // id onto one of them.
  if (portId < 6 || portId > 25 || kind >= kKindCount) return;
  // Ports start at 6, hence the offset. Port 6 with a bank reads "1351": up to the governor, right
  // to the lender, down to the tavern, left to the governor.
  const char* cell = kLinks[portId - 6][kind];
  // An empty cell holds only its terminator, so reading four links from it would run past its end.
  if (!cell[0]) return;
  for (int i = 0; i < 4; ++i) out[i] = resolve(cell[i], kinds);
}

// Walks goods 8 down to 5 while the layout index rises from 0 to 3. With goods 5 and 6 unlocked
// but not 7 or 8, it stops at good 6 and returns layouts[2]. The other flags are not looked at.
uint16_t goodsLayout(const uint8_t unlocked[10], const uint16_t layouts[5]) {
  for (int good = 8, i = 0; good >= 5; --good, ++i)
    if (unlocked[good]) return layouts[i];
  return layouts[4];
}

BuildingScreen screenOf(uint8_t kind, const Visit& visit) {
  // The order must match goodsLayout: the layout for good 8 first, the one for none of 8 to 5
  // last.
  static const uint16_t kMarkets[5] = {kAppFormMarket, kAppFormMarketUpTo7, kAppFormMarketUpTo6, kAppFormMarketUpTo5,
                                       kAppFormMarketUpTo4};
  static const uint16_t kWarehouses[5] = {kAppFormWarehouse, kAppFormWarehouseUpTo7, kAppFormWarehouseUpTo6,
                                          kAppFormWarehouseUpTo5, kAppFormWarehouseUpTo4};
  switch (kind) {
    case kBank: return {kAppFormBank, 4001, 3069, 3062};
    case kGovernor: return {kAppFormGovernor, 4022, 3067, 3060};
    case kMarket: return {goodsLayout(visit.unlocked, kMarkets), 4018, 3068, 3061};
    case kLender: return {kAppFormMoneyLender, 4019, 3070, 3063};
    case kShipyard: return {kAppFormShipyard, 4025, 3072, 3065};
    case kTavern: return {kAppFormTavern, 4000, 3071, 3064};
    case kWarehouse: {
      // Capacity counts only in the home port, where zero leads to the contract screen and
      // anything else to the warehouse by goods.
      uint16_t form = kAppFormWarehouseAway;  // the warehouse of another port
      if (visit.atHomePort)
        form = visit.warehouseCapacity == 0 ? uint16_t(kAppFormWarehouseContract)
                                            : goodsLayout(visit.unlocked, kWarehouses);
      return {form, 4029, 3073, 3066};
    }
    default: return {};
  }
}

uint16_t sailRefusal(int32_t load, int64_t capacityModifier, uint8_t cannons, uint8_t maxCannons) {
  // The division drops the remainder: a modifier of 12999 gives 129, so a load of 129 passes and
  // 130 is refused. The hold is tested before the guns, so a ship failing both gets 2791.
  const int64_t capacity = capacityModifier / 100;
  if (capacity < 0 || load > capacity) return 2791;
  if (cannons > maxCannons) return 2792;
  return 0;
}

DueItems dueItems(const uint16_t itemIds[50], const int8_t timers[50], ItemLookup lookup, void* context) {
  bool due[50] = {};
  for (int i = 0; i < 50; ++i) {
    if (itemIds[i] == kKVNoId) continue;
    // The search needs no bound because it stops at slot i at the latest. With ids {7, 7} and
    // timers {0, 5} both slots are due; with {5, 0} neither is.
    int first = 0;
    while (itemIds[first] != itemIds[i]) ++first;
    due[i] = timers[first] == 0;
  }
  DueItems out;
  ItemFacts facts[50];
  for (int i = 0; i < 50; ++i) {
    if (!due[i]) continue;
    facts[i] = lookup ? lookup(itemIds[i], context) : ItemFacts{};
    // One due item that cannot be renewed ends the search with no messages, which is why they are
    // built in a second loop. A null lookup makes the first due item end it this way.
    if (facts[i].renewal == 0) {
      out.infoItem = itemIds[i];
      return out;
    }
  }
  for (int i = 0; i < 50; ++i) {
    if (!due[i]) continue;
    const uint8_t k = facts[i].kind;
    out.messageItems[out.messageCount] = itemIds[i];
    out.messageTitles[out.messageCount] = (k == 3 || k == 4 || k == 7 || k == 10) ? 3003 : 3002;
    ++out.messageCount;
  }
  return out;
}

}  // namespace port
