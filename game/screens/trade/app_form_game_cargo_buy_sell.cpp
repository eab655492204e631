/*
 * Runs one purchase or sale from the pressed button to the log entry. load() decodes the button
 * into kind, direction and good, and prepare() then reads the unit price and the stock when the
 * form opens. maximum() and commit() depend on both steps, since lot() hands those fields to the
 * market's deals, which do the trading. The dialog adds the boxes, the sounds and the log line,
 * and closes whatever the outcome.
 */
#include "game/screens/trade/app_form_game_cargo_buy_sell.h"

#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_utilities.h"
#include "game/layout_ids/guns_and_ammo_ids.h"
#include "game/model/app_form_game.h"
#include "game/model/app_world_ids.h"
#include "game/model/economy/app_market_deals.h"
#include "game/model/economy/app_object_market.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_log.h"
#include "game/screens/trade/app_form_game_market.h"
#include "game/ui/app_screen_support.h"

namespace {
namespace ids = layout_ids::quantity;
constexpr uint16_t kFirstBuyGood = layout_ids::market::kBuy, kFirstSellGood = layout_ids::market::kSell;
constexpr uint16_t kFirstBuySupply = layout_ids::guns_and_ammo::kFirstBuy;
constexpr uint16_t kFirstSellSupply = layout_ids::guns_and_ammo::kFirstSell;
using ids::kGoodName, ids::kSupplyName, ids::kStringBuy, ids::kStringSell, ids::kStringPrice, ids::kStringHeld;
using ids::kLogBuyGoods, ids::kLogSellGoods, ids::kLogBuySupply, ids::kLogSellSupply;
using ids::kNoMoneyText, ids::kNoMoneyTitle, ids::kNoSpaceText, ids::kNoSpaceTitle;
using ids::kStringSeparator, ids::kStringColon;
using ids::kTaskDoneText, ids::kTaskDoneTitle;
constexpr int32_t kSoundBuy = 4003, kSoundSell = 4023;
constexpr size_t kLogSize = 101;
}  // namespace

CAppCargoBuySellForm::CAppCargoBuySellForm() = default;
CAppCargoBuySellForm::~CAppCargoBuySellForm() = default;

KVStatus CAppCargoBuySellForm::load(uint16_t formId, uint32_t argument) {
  m_callingForm = argument;
  // The high half is the button and the low half the calling form: 196610200 is button 3000
  // pressed on form 2200.
  m_gadget = uint16_t(argument >> 16);
  m_unitPrice = 0;
  m_held = 0;
  // One range covers the buy and the sell buttons of the goods. It needs the sell ids above the
  // buy ids and no supply button between them, or a supply would be taken for a good.
  if (m_gadget >= kFirstBuyGood && m_gadget < kFirstSellGood + kGoods) {
    m_kind = kGoodsKind;
    m_direction = m_gadget >= kFirstSellGood ? kSelling : kBuying;
    m_goodsIndex = uint16_t(m_gadget - (m_direction == kSelling ? kFirstSellGood : kFirstBuyGood));
    m_nameString = uint16_t(kGoodName + m_goodsIndex);
  } else {
    m_kind = kSuppliesKind;
    m_direction = m_gadget >= kFirstSellSupply ? kSelling : kBuying;
    // Any other button reads as the first supply bought.
    uint16_t k = uint16_t(m_gadget - (m_direction == kSelling ? kFirstSellSupply : kFirstBuySupply));
    // Keeps k within 0 to 3, the bounds of the price tables that prepare() indexes without a
    // check. The third buy button gives k = 2, chain shots, bought at 1000 and sold back at 500.
    if (m_gadget < kFirstBuySupply || k > 3) k = 0;
    // For a supply this is the raw button id, not an index; lot() and supplyCount() get the
    // supply's number from m_nameString instead.
    m_goodsIndex = m_gadget;
    m_nameString = uint16_t(kSupplyName + k);
  }
  return CAppTradeForm::load(formId, argument);
}

bool CAppCargoBuySellForm::warehouseView() const {
  CKVFFormHandler* forms = AppFormsOf(this);
  // The low half of the argument names the caller. When that form is no market, such as the guns
  // screen, the cast gives null and the hold counts as the store.
  const auto* market =
      dynamic_cast<const CAppMarketForm*>(forms ? forms->findForm(uint16_t(m_callingForm & 0xFFFF)) : nullptr);
  return market && market->view() == CAppMarketForm::kWarehouseView;
}

market::Lot CAppCargoBuySellForm::lot() const {
  const bool supply = m_kind == kSuppliesKind;
  // The third value picks the warehouse. Supplies have it false in every case, so the view is not
  // even looked up for them.
  return {supply, supply ? uint16_t(m_nameString - kSupplyName) : m_goodsIndex, !supply && warehouseView(),
          m_unitPrice};
}

CargoHold* CAppCargoBuySellForm::goodsStore() const {
  CAppGameForm* g = game();
  return g ? market::goodsStore(*g, lot()) : nullptr;
}

uint8_t* CAppCargoBuySellForm::supplyCount() const {
  COBJCharacter* c = captain();
  return c ? market::supplyCount(*c, uint16_t(m_nameString - kSupplyName)) : nullptr;
}

void CAppCargoBuySellForm::prepare() {
  putKeypadCursor(kKeypad);
  char16_t line[kLineSize] = {};
  char16_t part[kLineSize] = {};
  char16_t separator[8] = {};
  char16_t colon[8] = {};
  text(kStringSeparator, separator, 8);
  text(kStringColon, colon, 8);
  text(m_direction == kSelling ? kStringSell : kStringBuy, line, kLineSize);
  KVFWStrCat(line, kLineSize, separator);
  text(m_nameString, part, kLineSize);
  KVFWStrCat(line, kLineSize, part);
  setTitle(line);

  CAppGameForm* g = game();
  if (m_kind == kGoodsKind) {
    // Until this has run the unit price is 0, and lot() would offer the deal at that price.
    // Without a market it stays 0.
    if (g && g->m_market) m_unitPrice = g->m_market->getPrice(currentPort(), int16_t(kAppGoodFirst + m_goodsIndex));
    const CargoHold* s = goodsStore();
    // A snapshot taken at opening: it is what the dialog shows and what maximum() allows for a
    // sale. A missing store counts as 0.
    m_held = s ? s->quantity : 0;
  } else {
    const int k = m_nameString - kSupplyName;
    m_unitPrice = m_direction == kSelling ? kSupplySell[k] : kSupplyBuy[k];
    const uint8_t* count = supplyCount();
    m_held = count ? *count : 0;
  }
  // The second line is put together as price, colon, number, then held, colon, number. Buying fire
  // pots with 3 aboard puts in 1000 and 3.
  char16_t number[32] = {};
  line[0] = 0;
  text(kStringPrice, line, kLineSize);
  KVFWStrCat(line, kLineSize, colon);
  KVFWStrCat(line, kLineSize, separator);
  KVFInt64ToWStr(number, 32, m_unitPrice);
  KVFWStrCat(line, kLineSize, number);
  KVFWStrCat(line, kLineSize, separator);
  text(kStringHeld, part, kLineSize);
  KVFWStrCat(line, kLineSize, part);
  KVFWStrCat(line, kLineSize, colon);
  KVFWStrCat(line, kLineSize, separator);
  KVFInt64ToWStr(number, 32, m_held);
  KVFWStrCat(line, kLineSize, number);
  setGadgetText(kLine, line);
}

int32_t CAppCargoBuySellForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) prepare();
  return kKVHandled;
}

int64_t CAppCargoBuySellForm::maximum() const {
  // A sale is capped by the stock read at opening, while a purchase asks the deals anew on each
  // call.
  if (m_direction == kSelling) return m_held;
  CAppGameForm* g = game();
  return g ? market::mostToBuy(*g, lot()) : 0;
}

void CAppCargoBuySellForm::writeLog(uint16_t stringId, int64_t n) {
  CAppGameForm* g = game();
  if (!g || !g->m_log) return;
  char16_t line[kLogSize] = {};
  char16_t number[32] = {};
  char16_t gold[64] = {};
  char16_t name[kLineSize] = {};
  // One line for every count: the texts read right for a single crate too.
  text(stringId, line, kLogSize);
  KVFInt64ToWStr(number, 32, n);
  // The total is computed from the units traded: 3 cannons bought at 6000 are logged as 18000.
  g->formatMoney(n * m_unitPrice, gold, 0);
  text(m_nameString, name, kLineSize);
  // A placeholder that does not fit leaves the line as it was.
  (void)KVFWStrReplace(line, kLogSize, u"{crates}", number);
  (void)KVFWStrReplace(line, kLogSize, u"{goldcount}", gold);
  (void)KVFWStrReplace(line, kLogSize, u"{good}", name);
  g->m_log->addEntry(line);
}

void CAppCargoBuySellForm::sell(int64_t n) {
  CAppGameForm* g = game();
  if (!g) return;
  // The deal may be for another number than the one asked, so the log takes the units it reports.
  // With no units traded there is neither sound nor entry.
  const market::Trade sold = market::sell(*g, lot(), n);
  if (sold.units <= 0) return;
  // Supplies are sold without a sound, whereas buy() plays its sound for both kinds.
  if (m_kind == kGoodsKind) playSound(kSoundSell);
  if (!sold.counted) writeLog(m_kind == kSuppliesKind ? kLogSellSupply : kLogSellGoods, sold.units);
}

COBJTasksManager* CAppCargoBuySellForm::storyTasks() const {
  CAppGameForm* g = game();
  return g ? deals::storyTasks(*g) : nullptr;
}

void CAppCargoBuySellForm::buy(int64_t n) {
  CAppGameForm* g = game();
  if (!g) return;
  // The callbacks hold a bare pointer to this dialog and must not run once it is gone. The first
  // shows the errand-done box; the second resumes the waiting task and then shows the same box.
  const market::Trade bought =
      market::buy(*g, lot(), n, {[this] { tellTaskDone(); }, [this](int16_t waiting) { resumeTask(waiting); }});
  if (bought.answer == deals::Answer::kNoSpace) tellPlayer(kNoSpaceTitle, kNoSpaceText);
  if (bought.answer == deals::Answer::kShortOfMoney) tellPlayer(kNoMoneyTitle, kNoMoneyText);
  // A refusal ends here, after its box, with no sound and no log entry; commit() closes the dialog
  // all the same.
  if (bought.answer != deals::Answer::kDone) return;
  playSound(kSoundBuy);
  if (bought.units > 0 && !bought.counted)
    writeLog(m_kind == kSuppliesKind ? kLogBuySupply : kLogBuyGoods, bought.units);
}

// Without story tasks nothing is resumed, and the box is left out too, so it never announces a
// task that did not go on.
void CAppCargoBuySellForm::resumeTask(int16_t taskIndex) {
  COBJTasksManager* tasks = storyTasks();
  if (!tasks) return;
  tasks->resumeTask(taskIndex);
  tellTaskDone();
}

void CAppCargoBuySellForm::tellTaskDone() {
  // The market behind the box reads the new figures once it is on top again.
  tellPlayer(kTaskDoneTitle, kTaskDoneText);
}

void CAppCargoBuySellForm::commit(int64_t n) {
  // Zero or less is no deal at all, yet the dialog closes just as it does after one.
  if (n > 0) {
    if (m_direction == kSelling) sell(n);
    else buy(n);
  }
  markClosing();
}
