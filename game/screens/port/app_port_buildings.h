// The port's buildings as the port screen and its menus see them: which
// building a scene picture is, where the keypad goes from each building in
// each port, which screen a building opens, and the two checks made before
// the ship may sail. Plain rules over plain values, so each is checked as a
// table.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

namespace port {

enum Kind : uint8_t {
  kBank = 0, kGovernor = 1, kMarket = 2, kLender = 3, kShipyard = 4, kTavern = 5, kWarehouse = 6,
  kKindCount = 7, kNoKind = 0xFF,
};
constexpr uint16_t kFirstButton = 30;
constexpr int kMaxButtons = 10;
constexpr uint16_t kPortMenuButton = 3505;

// The building a picture's sprite set shows; a set outside the buildings'
// ranges counts as a bank.
Kind kindOfSpriteSet(uint16_t spriteSetId);

// The four keypad links (up, right, down, left) of the building of that kind
// in that port; kinds[i] is the kind of building button 30 + i (kNoKind
// when there is none). A link to a kind goes to the first button of that
// kind; a port id outside the twenty ports links nowhere.
void neighbours(int16_t portId, uint8_t kind, const uint8_t kinds[kMaxButtons], uint16_t out[4]);

// What the five goods screens of a kind are called, chosen by the highest
// unlocked good among 8, 7, 6 and 5: layouts = {8, 7, 6, 5, none}.
uint16_t goodsLayout(const uint8_t unlocked[10], const uint16_t layouts[5]);

struct Visit {
  uint8_t unlocked[10] = {};
  bool atHomePort = false;
  uint32_t warehouseCapacity = 0;
};

struct BuildingScreen {
  uint16_t formId = 0;  // 0: no screen (a kind beyond the buildings)
  uint16_t sound = 0;
  uint16_t tipTitle = 0;
  uint16_t tipText = 0;
};
BuildingScreen screenOf(uint8_t kind, const Visit& visit);

// The check of the hold and the guns before sailing: 0 means the ship may
// sail, else the text of the message (its title is kSailRefusedTitle).
constexpr uint16_t kSailRefusedTitle = 2790;
uint16_t sailRefusal(int32_t load, int64_t capacityModifier, uint8_t cannons, uint8_t maxCannons);

// The due items of the captain's slots: an item is due when its timer has
// run out; the first slot holding an id decides for that id.
// An item without a record reads as one that cannot be renewed.
struct ItemFacts {
  uint16_t renewal = 0;  // 0: it cannot be renewed
  uint8_t kind = 0;
};
using ItemLookup = ItemFacts (*)(uint16_t itemId, void* context);
struct DueItems {
  uint16_t infoItem = kKVNoId;  // an item to show on its information screen (then no messages)
  int messageCount = 0;
  uint16_t messageItems[50] = {};
  uint16_t messageTitles[50] = {};
};
constexpr uint16_t kDueItemText = 3018;
DueItems dueItems(const uint16_t itemIds[50], const int8_t timers[50], ItemLookup lookup, void* context);

}  // namespace port
