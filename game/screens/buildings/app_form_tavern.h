// The tavern of a port (form 2400): the barkeep's greeting and talk, a round
// for the house that may loosen a tongue (where and when a good will be
// cheap or dear, or which port forbids wine or tobacco next month; every
// tip goes into the log too), the travelling trader in the home port, and
// the task characters waiting here.
#pragma once
#include "game/layout_ids/tavern_ids.h"
#include "game/model/app_ids.h"
#include "game/screens/buildings/app_tavern_screens.h"

class CAppTavernForm : public CAppTavernScreen {
 public:
  static constexpr uint16_t kFormId = kAppFormTavern;
  static constexpr uint8_t kBuildingKind = 5;
  enum Gadget : uint16_t {
    kTalk = layout_ids::tavern::kTalk,
    kRound = layout_ids::tavern::kRound,
    kTrader = layout_ids::tavern::kTrader,
    kTaskOffer = layout_ids::tavern::kTaskOffer
  };
  // What the last action brought.
  enum Outcome : uint8_t { kNothing, kTalked, kShortOfMoney, kNoTip, kCheapTip, kDearTip, kContrabandTip };
  struct Tip {
    Outcome outcome = kNothing;
    int16_t port = -1;
    uint8_t month = 0;
    uint8_t good = 0;
  };
  // The most draws of a goods tip: a cheap tip about gems is never told, so
  // an unlucky run of draws must end somewhere; the round then brings none.
  static constexpr int kMaxTipDraws = 1000;

  CAppTavernForm();
  ~CAppTavernForm() override;

  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  // The barkeep's face and the captain's.
  void onDraw() override;

  void buyRound();
  void tellGoodsTip();
  void tellContrabandTip();

  // The price of a round from game modifier 11 (hundredths): whole gold,
  // 0..255, so that items cannot turn it negative or wrap it.
  static int64_t roundPrice(int64_t drinksModifier);
  // Whether a draw 0..99 brings a tip at the tip chance (game modifier 10,
  // in percent; read as 0..100).
  static bool tipDue(uint32_t draw, int64_t tipChance);
  // The month after month 1..12; December is followed by January.
  static uint8_t monthAfter(uint8_t month);

  const Tip& lastTip() const { return m_tip; }

 protected:
  const char* sourceName() const override { return "app_form_tavern"; }

 private:
  void fill();
  // A tip's speech and log line: the first occurrences of each placeholder
  // in the speech (twice) and the log line (once) take the names of the
  // port, the month and the good.
  void tell(const char16_t* speech, uint16_t logString, const char16_t* const* speechKeys,
            const char16_t* const* logKeys, int16_t port, uint8_t month, uint8_t good);

  Tip m_tip;
};
