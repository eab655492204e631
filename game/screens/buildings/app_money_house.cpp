/*
 * Shared behaviour of the bank and the moneylender, told apart by the building kind and the ids
 * given to the constructor. Opening sets the title, the portrait ground and the two toggles, and
 * only then calls fill(). Amounts pass through one entry field: setEntry() and clearEntry() write
 * it, enteredAmount() reads it, and the commit key passes the result to commit(). The remaining
 * helpers compose the keeper's words and the rate and amount lines.
 */
#include "game/screens/buildings/app_money_house.h"

#include "framework/kvf_events.h"
#include "framework/kvf_utilities.h"
#include "game/layout_ids/money_house_ids.h"
#include "game/model/app_form_game.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/tasks/app_task_screens.h"

namespace {
namespace ids = layout_ids::money_house;
using ids::kStringRate, ids::kStringRateUnit, ids::kStringSeparator;
constexpr size_t kMoneySize = 64;
}  // namespace

CAppMoneyHouseForm::CAppMoneyHouseForm(uint8_t buildingKind, int32_t keeperKind, uint16_t pictureSet,
                                       uint16_t firstToggle, uint16_t secondToggle)
    : m_buildingKind(buildingKind),
      m_keeperKind(keeperKind),
      m_pictureSetId(pictureSet),
      m_firstToggle(firstToggle),
      m_secondToggle(secondToggle) {}

CAppMoneyHouseForm::~CAppMoneyHouseForm() = default;

KVStatus CAppMoneyHouseForm::load(uint16_t formId, uint32_t argument) {
  // The interior picture is held before the form itself is loaded; if that fails, the base load is
  // not tried and the error is returned.
  const KVStatus st = m_interior.hold(this, m_pictureSetId);
  if (st < 0) return KVF_FAIL(sourceName(), st);
  return CAppTradeForm::load(formId, argument);
}

int32_t CAppMoneyHouseForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventOpened) return kKVHandled;
  putKeypadCursor(kKeypad);
  if (CAppGameForm* g = game(); g && g->m_portList) {
    const int16_t here = g->getCurrentPort();
    // Kind 0 is the bank; any other kind takes the lender's name.
    const char16_t* name = m_buildingKind == 0 ? g->m_portList->getBankName(here) : g->m_portList->getLenderName(here);
    AppSetBuildingTitle(this, name);
  }
  setGadgetValue(kPortrait, kPortraitGround);
  // The first way is chosen by default. The toggles are set before fill(), so that fill() can
  // already rely on the choice.
  setGadgetValue(m_firstToggle, 1);
  setGadgetValue(m_secondToggle, 0);
  fill();
  if (!AppHasTaskConversation(this, m_buildingKind)) removeGadget(kAppGadgetTaskButton);
  return kKVHandled;
}

int32_t CAppMoneyHouseForm::onGadgetEvent(const GadgetEvent& event) {
  // Events other than button presses are left unhandled, even when they come from a gadget named
  // below.
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  if (event.gadgetId == kAppGadgetTaskButton) {
    AppOpenTaskOffer(this, m_buildingKind);
    return kKVHandled;
  }
  if (event.gadgetId == kBack) {
    markClosing();
    return kKVHandled;
  }
  return kKVNotHandled;
}

// The commit and most keys count only as non-virtual codes. A virtual key with the same code goes
// on to the base form, as do all other keys.
int32_t CAppMoneyHouseForm::handleKey(uint32_t code, uint32_t argument, uint8_t isVirtual) {
  if (!isVirtual && code == kCommitKey) {
    commit(enteredAmount());
    return kKVHandled;
  }
  if (!isVirtual && code == kMostKey) {
    // With neither way chosen there is no most to write.
    if (firstSelected() || secondSelected()) setEntry(most());
    return kKVHandled;
  }
  return CAppTradeForm::handleKey(code, argument, isVirtual);
}

void CAppMoneyHouseForm::onDraw() { AppDrawKeeper(this, m_keeperKind, kPortrait); }

bank::Money CAppMoneyHouseForm::enteredAmount() const {
  // A negative reading becomes 0, so commit() is not given a negative amount from the field.
  const int64_t n = readNumber(kEntry);
  return n < 0 ? 0 : n;
}

void CAppMoneyHouseForm::say(bank::Talk talk) {
  // kNoTalk leaves both the words on screen and m_lastTalk as they were.
  if (talk == bank::kNoTalk) return;
  m_lastTalk = talk;
  setGadgetText(kTalk, AppKeeperTalk(game(), talk));
}

// The line is label, separator, rate and unit, in that order. Without a game the rate is formatted
// from 0.
void CAppMoneyHouseForm::showRate(uint8_t modifier) {
  CAppGameForm* g = game();
  char16_t line[kLineSize] = {};
  char16_t part[kLineSize] = {};
  char16_t rate[16] = {};
  text(kStringRate, line, kLineSize);
  text(kStringSeparator, part, kLineSize);
  KVFWStrCat(line, kLineSize, part);
  bank::formatRate(g ? g->getModifier(modifier) : 0, rate, 16);
  KVFWStrCat(line, kLineSize, rate);
  text(kStringRateUnit, part, kLineSize);
  KVFWStrCat(line, kLineSize, part);
  setGadgetText(kRateLine, line);
}

// Some labels need a separator before the amount and others do not, so the caller decides.
void CAppMoneyHouseForm::showAmount(uint16_t id, uint16_t stringId, bank::Money amount, bool separated) {
  CAppGameForm* g = game();
  char16_t line[kLineSize] = {};
  char16_t part[kLineSize] = {};
  char16_t money[kMoneySize] = {};
  text(stringId, line, kLineSize);
  if (separated) {
    text(kStringSeparator, part, kLineSize);
    KVFWStrCat(line, kLineSize, part);
  }
  // Without a game the money text stays empty and the line shows the label alone.
  if (g) g->formatMoney(amount, money, 1);
  KVFWStrCat(line, kLineSize, money);
  setGadgetText(id, line);
}

void CAppMoneyHouseForm::setEntry(bank::Money amount) { setNumber(kEntry, amount); }

// The field is left blank here, not filled with the number 0.
void CAppMoneyHouseForm::clearEntry() { setGadgetText(kEntry, u""); }
