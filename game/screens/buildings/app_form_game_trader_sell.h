// The captain's own dolls, bought back by the travelling trader at half
// their price (4024): three rows at a time of a list of up to fifty.
#pragma once
#include <cstddef>
#include "game/layout_ids/trader_sell_ids.h"
#include "game/model/app_ids.h"
#include "game/screens/buildings/app_trader_screens.h"

class CAppTraderSellForm : public CAppTraderScreen {
 public:
  static constexpr uint16_t kFormId = kAppFormTraderSell;
  static constexpr int kListSize = 50;
  static constexpr int32_t kSoundSold = 4023;
  static constexpr size_t kGreetingSize = 626;
  static constexpr uint16_t kFullTitle = 2422, kFullText = 2423;
  enum Gadget : uint16_t { kUp = layout_ids::trader_sell::kUp, kDown = layout_ids::trader_sell::kDown };

  CAppTraderSellForm();
  ~CAppTraderSellForm() override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  // The doll of row 0..2 goes to the trader for half its price; the list
  // starts again from the top with a new greeting. A purse that could not
  // take the gold keeps the doll.
  KVStatus sell(int row);
  KVStatus scroll(int by);

  uint8_t scrollPosition() const { return m_scroll; }
  uint8_t count() const { return m_count; }
  uint16_t entry(int i) const { return i >= 0 && i < kListSize ? m_list[i] : kKVNoId; }
  const char16_t* greeting() const { return m_greeting; }

 protected:
  const char* sourceName() const override { return "app_form_game_trader_sell"; }

 private:
  void fill();
  KVStatus refresh();

  uint16_t m_list[kListSize];
  uint8_t m_scroll = 0;
  uint8_t m_greetingChosen = 0;
  uint8_t m_count = 0;
  // The screen's own copy: the game's text buffer is overwritten by the
  // next random text anyone asks for, and the greeting must outlast a reload.
  char16_t m_greeting[kGreetingSize] = {};
};
