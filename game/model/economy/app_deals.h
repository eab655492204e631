// The deals of the port as operations on the running game: what the screens
// call when the player strikes one, and the answer they show. Every change
// of the captain's purse, savings or debt goes through a deal here or in the
// bank's, the shipyard's and the market's deals beside it, so the cap of the
// purse and the story tasks a deal can count for are kept in one place.
// This file holds what the deals share and the small deals of the purse: a
// round at the tavern, an item's renewal, the trader's dolls, the
// warehouse's next size and a battle's loot.
#pragma once
#include <cstdint>
#include "game/model/world/app_object_character.h"

class CAppGameForm;
class COBJTasksManager;

namespace deals {

// What became of a deal; anything but kDone changed nothing.
enum class Answer : uint8_t {
  kDone = 0,
  kShortOfMoney,  // the purse does not cover the price
  kNoSpace,       // the hold or the warehouse has no room for the goods
  kNoRoom,        // every item slot is taken
  kPurseFull,     // the purse at its cap would take the goods and throw the gold away
  kNothing,       // nothing to deal in: no captain, nothing offered, or no more to have
};

// The tasks that wait on deals; none in free trade (a loaded free-trade game
// holds a manager too, which no deal may count for).
COBJTasksManager* storyTasks(const CAppGameForm& world);

// Pays price from the purse, or nothing when it is short.
Answer pay(CAppGameForm& world, Money price);
// An item's renewal: paid, the item's timer starts again at timer.
Answer renewItem(CAppGameForm& world, uint16_t itemId, Money price, int8_t timer);
// The trader's doll in stock slot row for price: it goes into a free item
// slot and leaves the stock.
Answer buyDoll(CAppGameForm& world, int row, Money price);
// One of the captain's dolls sold to the trader for price.
Answer sellDoll(CAppGameForm& world, uint16_t itemId, Money price);
// The warehouse's next size bought; kNothing when it is at its largest.
Answer enlargeWarehouse(CAppGameForm& world);
// A won battle's loot: the gold into the purse (up to its cap), the gems
// into their hold.
void takeLoot(CAppGameForm& world, Money gold, uint16_t gems);

}  // namespace deals
