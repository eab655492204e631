#include "game/model/economy/app_cargo_hold.h"

namespace {

// Average price = total paid / quantity in whole units; all 0 for an empty hold.
void settle(CargoHold& hold) {
  if (hold.quantity == 0) {
    hold = CargoHold{};
    return;
  }
  const uint64_t average = hold.totalPaid / hold.quantity;
  hold.averagePrice = average > UINT32_MAX ? UINT32_MAX : uint32_t(average);
}

}  // namespace

void AppCargoGive(CargoHold& hold, uint32_t amount) {
  // A 16-bit quantity that wrapped would lose the whole cargo.
  const uint32_t room = UINT16_MAX - hold.quantity;
  hold.quantity = amount >= room ? uint16_t(UINT16_MAX) : uint16_t(hold.quantity + amount);
  settle(hold);
}

void AppCargoTake(CargoHold& hold, uint32_t amount) {
  if (amount >= hold.quantity) {
    hold = CargoHold{};
    return;
  }
  const uint64_t leaving = uint64_t(amount) * hold.averagePrice;
  hold.totalPaid = leaving >= hold.totalPaid ? 0 : hold.totalPaid - leaving;
  hold.quantity = uint16_t(hold.quantity - amount);
  settle(hold);
}
