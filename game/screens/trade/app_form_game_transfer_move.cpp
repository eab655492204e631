/*
 * Asks how many units of one good to carry and carries them. load fixes the good and the
 * direction, the opened event writes the title and the count on hand, and the base dialog's keys
 * call maximum and commit. After commit the old transfer form is replaced by a new one on the same
 * tab, so its rows are read afresh from the changed stores.
 */
#include "game/screens/trade/app_form_game_transfer_move.h"

#include <algorithm>

#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_utilities.h"
#include "game/layout_ids/transfer_ids.h"
#include "game/layout_ids/transfer_move_ids.h"
#include "game/model/economy/app_market_deals.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/screens/trade/app_form_game_transfer.h"
#include "game/ui/app_screen_support.h"

namespace {
namespace ids = layout_ids::transfer_move;
constexpr uint16_t kFirstRow = layout_ids::transfer::kRow;
using ids::kGoodName;
using ids::kTitleToHold, ids::kTitleToWarehouse;
using ids::kStringAvailable, ids::kStringColon, ids::kStringSeparator;
}  // namespace

CAppTransferMoveForm::CAppTransferMoveForm() = default;
CAppTransferMoveForm::~CAppTransferMoveForm() = default;

// Row 2615 gives index 2. An id below the first row wraps to a large unsigned number, so the one
// comparison catches both ends and falls back to good 0. Without an open transfer form the
// direction is from the hold.
KVStatus CAppTransferMoveForm::load(uint16_t formId, uint32_t argument) {
  m_rowGadget = uint16_t(argument);
  m_goodsIndex = uint16_t(m_rowGadget - kFirstRow);
  if (m_goodsIndex >= kGoods) m_goodsIndex = 0;
  m_nameString = uint16_t(kGoodName + m_goodsIndex);
  CKVFFormHandler* forms = AppFormsOf(this);
  const auto* transfer =
      dynamic_cast<const CAppTransferForm*>(forms ? forms->findForm(CAppTransferForm::kFormId) : nullptr);
  m_direction = transfer ? transfer->tab() : uint8_t(CAppTransferForm::kFromHold);
  return CAppTradeForm::load(formId, argument);
}

// Points into the live store rather than at a copy; null when the captain or the warehouse is
// missing.
CargoHold* CAppTransferMoveForm::source() const {
  COBJCharacter* c = captain();
  COBJWarehouse* w = warehouse();
  if (!c || !w) return nullptr;
  return m_direction == CAppTransferForm::kFromWarehouse ? &w->m_goods[m_goodsIndex] : &c->m_holds[m_goodsIndex];
}

int64_t CAppTransferMoveForm::destinationFree() const {
  const CAppGameForm* g = game();
  // The flag is true when the goods go into the warehouse. The flag commit gives to carry has the
  // opposite sense, true when they come out of it.
  return g ? market::freeRoom(*g, m_direction != CAppTransferForm::kFromWarehouse) : 0;
}

int32_t CAppTransferMoveForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventOpened) return kKVHandled;
  putKeypadCursor(kKeypad);
  char16_t line[kLineSize] = {};
  char16_t name[kLineSize] = {};
  text(m_direction == CAppTransferForm::kFromWarehouse ? kTitleToHold : kTitleToWarehouse, line, kLineSize);
  text(m_nameString, name, kLineSize);
  (void)KVFWStrReplace(line, kLineSize, u"{good}", name);  // a name too long leaves the placeholder
  setTitle(line);
  const CargoHold* s = source();
  m_available = s ? s->quantity : 0;
  char16_t part[16] = {};
  char16_t number[32] = {};
  text(kStringAvailable, line, kLineSize);
  text(kStringColon, part, 16);
  KVFWStrCat(line, kLineSize, part);
  text(kStringSeparator, part, 16);
  KVFWStrCat(line, kLineSize, part);
  KVFInt64ToWStr(number, 32, m_available);
  KVFWStrCat(line, kLineSize, number);
  setGadgetText(kLine, line);
  return kKVHandled;
}

// With 40 units on hand and room for 25 this gives 25; without a game the room counts as 0.
int64_t CAppTransferMoveForm::maximum() const { return std::min<int64_t>(m_available, destinationFree()); }

// An empty or unreadable entry arrives as -1 and fails the n > 0 test. Room at the destination is
// not tested here, and the result of carry is dropped, so the dialog closes and the transfer
// screen reopens whether or not anything moved.
void CAppTransferMoveForm::commit(int64_t n) {
  // The count read at opening bounds the move, as the dialog showed it.
  if (CAppGameForm* g = game(); g && n > 0 && n <= m_available)
    (void)market::carry(*g, m_goodsIndex, m_direction == CAppTransferForm::kFromWarehouse, n);
  markClosing();
  if (CKVFFormHandler* forms = AppFormsOf(this)) forms->closeForm(CAppTransferForm::kFormId);
  AppOpenTransfer(this, m_direction);
}
