// What the bank and the money lender share: the keeper behind the counter
// over the building's interior, the talk, the rate line and two amount
// lines, two toggles for the way the gold goes, the amount entry with the
// keypad ("^" writes the most there is, "*" strikes the deal), the task
// button and the way back. Each screen says what its deal and its most are.
#pragma once
#include "game/layout_ids/money_house_ids.h"
#include "game/model/economy/app_bank_deals.h"
#include "game/screens/buildings/app_building_support.h"
#include "game/screens/trade/app_trade_support.h"

class CAppMoneyHouseForm : public CAppTradeForm {
 public:
  enum Gadget : uint16_t {
    kBack = layout_ids::money_house::kBack,
    kKeypad = layout_ids::money_house::kKeypad,
    kRateLine = layout_ids::money_house::kRateLine,
    kMoneyLine = layout_ids::money_house::kMoneyLine,
    kAccountLine = layout_ids::money_house::kAccountLine,
    kEntry = layout_ids::money_house::kEntry,
    kPortrait = layout_ids::money_house::kPortrait,
    kTalk = layout_ids::money_house::kTalk,
  };
  static constexpr uint32_t kCommitKey = 42;  // "*"
  static constexpr uint32_t kMostKey = 94;    // "^"
  static constexpr uint16_t kPortraitGround = 2200;

  ~CAppMoneyHouseForm() override;

  // The interior's pictures before the layout, whose graphic takes its size
  // from its picture.
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t handleKey(uint32_t code, uint32_t argument, uint8_t isVirtual) override;
  void onDraw() override;

  // The deal for the amount typed (0 does nothing), and what the Most key
  // writes; both by the toggle selected.
  virtual void commit(bank::Money amount) = 0;
  virtual bank::Money most() const = 0;
  // The amount in the entry; 0 when it is empty.
  bank::Money enteredAmount() const;
  bool firstSelected() const { return getGadgetValue(m_firstToggle) == 1; }
  bool secondSelected() const { return getGadgetValue(m_secondToggle) == 1; }
  // The talk table the keeper last answered from (0: none yet).
  bank::Talk lastTalk() const { return m_lastTalk; }

 protected:
  CAppMoneyHouseForm(uint8_t buildingKind, int32_t keeperKind, uint16_t pictureSet, uint16_t firstToggle,
                     uint16_t secondToggle);
  // The screen's own part of opening: greeting, lines, what stays.
  virtual void fill() = 0;
  // A line of talk from the table; no talk leaves the last one.
  void say(bank::Talk talk);
  // String, a space and the rate of the modifier, then the rate's unit.
  void showRate(uint8_t modifier);
  // String, the separator when asked for, and the amount (capped as the
  // purse is).
  void showAmount(uint16_t id, uint16_t stringId, bank::Money amount, bool separated);
  void setEntry(bank::Money amount);
  void clearEntry();

 private:
  uint8_t m_buildingKind;
  int32_t m_keeperKind;
  uint16_t m_pictureSetId;
  uint16_t m_firstToggle, m_secondToggle;
  bank::Talk m_lastTalk = bank::kNoTalk;
  CAppHeldPictureSet m_interior;
};
