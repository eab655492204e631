/*
 * Carries out the small purse deals on the captain together with the trader's stock, the warehouse
 * or an item's timer. Each deal makes its checks before it writes the purse, and the new balance
 * goes through setMoney. The story task lookup is shared with the bank and market deals, which
 * must expect null from it.
 */
#include "game/model/economy/app_deals.h"

#include "game/model/app_form_game.h"
#include "game/model/app_world_ids.h"
#include "game/model/economy/app_object_trader.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/model/economy/app_trade.h"
#include "game/model/tasks/app_object_tasks_manager.h"

namespace deals {

COBJTasksManager* storyTasks(const CAppGameForm& world) {
  return world.getGameMode() == kAppGameModeStory ? world.getTasksManager() : nullptr;
}

Answer pay(CAppGameForm& world, Money price) {
  COBJCharacter* c = world.getCaptain();
  if (!c) return Answer::kNothing;
  // A purse equal to the price is enough and ends at 0.
  if (c->m_money < price) return Answer::kShortOfMoney;
  c->setMoney(c->m_money - price);
  return Answer::kDone;
}

Answer renewItem(CAppGameForm& world, uint16_t itemId, Money price, int8_t timer) {
  const Answer paid = pay(world, price);
  // The captain needs no second check, because pay answers kDone only when there is one.
  if (paid == Answer::kDone) world.getCaptain()->setItemTimer(itemId, timer);
  return paid;
}

Answer buyDoll(CAppGameForm& world, int row, Money price) {
  COBJTrader* t = world.m_trader;
  COBJCharacter* c = world.getCaptain();
  // The row is checked before it indexes the stock, and a slot already sold counts as nothing
  // offered.
  if (!t || !c || row < 0 || row >= COBJTrader::kStockSize || t->m_stock[row] == COBJTrader::kEmpty)
    return Answer::kNothing;
  if (c->m_money < price) return Answer::kShortOfMoney;
  // A captain whose fifty slots are full would pay for a doll he cannot keep.
  bool room = false;
  for (const ItemSlot& slot : c->m_items) room = room || slot.itemId == COBJCharacter::kNoItem;
  if (!room) return Answer::kNoRoom;
  c->setMoney(c->m_money - price);
  // The id is taken from the stock before the slot is emptied; the other way round the captain
  // would receive kEmpty.
  c->addItem(t->m_stock[row], COBJCharacter::kNoTimer);
  t->m_stock[row] = COBJTrader::kEmpty;
  return Answer::kDone;
}

Answer sellDoll(CAppGameForm& world, uint16_t itemId, Money price) {
  COBJCharacter* c = world.getCaptain();
  if (!c) return Answer::kNothing;
  // Asked before anything changes, so a captain whose purse cannot take the price keeps his doll.
  if (apptrade::saleThatFits(c->m_money, price, 1) < 1) return Answer::kPurseFull;
  c->setMoney(c->m_money + price);
  c->removeItem(itemId);
  return Answer::kDone;
}

Answer enlargeWarehouse(CAppGameForm& world) {
  COBJWarehouse* w = world.m_warehouse;
  COBJCharacter* c = world.getCaptain();
  if (!w || !c) return Answer::kNothing;
  // The purchase works on a copy of the purse, written back only when something was bought.
  Money money = c->m_money;
  const int bought = apptrade::enlargeWarehouse(*w, money);
  if (bought < 0) return Answer::kNothing;
  if (bought == 0) return Answer::kShortOfMoney;
  c->setMoney(money);
  return Answer::kDone;
}

void takeLoot(CAppGameForm& world, Money gold, uint16_t gems) {
  COBJCharacter* c = world.getCaptain();
  if (!c) return;
  c->setMoney(c->m_money + gold);
  if (gems == 0) return;
  CargoHold& hold = c->m_holds[kAppGoodsGems];
  hold.quantity = uint16_t(hold.quantity + gems);
  if (hold.quantity == 0) {
    hold.averagePrice = 0;
    hold.totalPaid = 0;
  }
}

}  // namespace deals
