// Goods that change hands without a trade: given to the captain or taken
// from him by the story, into or out of one of his holds.
#pragma once
#include <cstdint>
#include "game/model/world/app_object_character.h"

// The units come free: the quantity grows (up to the 16-bit limit), the
// total paid stays and the average price falls to total / quantity.
void AppCargoGive(CargoHold& hold, uint32_t amount);
// The units leave at their average price. Taking as many as are held or
// more empties the hold (quantity, average and total 0).
void AppCargoTake(CargoHold& hold, uint32_t amount);
