// The travelling trader's three screens, met in the tavern of the home port:
// his menu (4022: buy, sell, a task character's talk), his three dolls on
// offer (4023) and the captain's own dolls, bought back at half their price
// (4024, three rows at a time). Each opens the next in its place.
#pragma once
#include <cstdint>
#include "game/screens/app_tavern_screens.h"

class COBJNpc;
class COBJTrader;

// What the three screens share: the trader and his face, and the rows of
// dolls (information, name, buy or sell, price and frame per row).
class CAppTraderScreen : public CAppTavernScreen {
 public:
  CAppTraderScreen() : CAppTavernScreen(true) {}
  static constexpr int kRows = 3;
  static constexpr uint8_t kBuildingKind = 7;
  enum RowGadget : uint16_t { kInfo = 4025, kName = 4026, kBuy = 4027, kPrice = 4034, kSell = 4037, kFrame = 2406 };
  static uint16_t infoOf(int row) { return uint16_t(kInfo + 3 * row); }
  static uint16_t nameOf(int row) { return uint16_t(kName + 3 * row); }
  static uint16_t buyOf(int row) { return uint16_t(kBuy + 3 * row); }
  static uint16_t priceOf(int row) { return uint16_t(kPrice + row); }
  static uint16_t sellOf(int row) { return uint16_t(kSell + row); }
  static uint16_t frameOf(int row) { return uint16_t(kFrame + row); }
  // The row (0..2) a row gadget of that kind belongs to; -1 for none.
  static int rowOf(uint16_t gadgetId, uint16_t first, int step);

  // An item's price in gold; 0 when its record cannot be read.
  int64_t itemPrice(uint16_t itemId) const;

  void onDraw() override;

 protected:
  COBJTrader* trader() const;
  COBJNpc* traderCharacter() const;
  // The title is the trader's name; the face's ground goes under 3655.
  void showTrader();
  // A row with an item: its name and the price given.
  void showRow(int row, uint16_t itemId, int64_t price);
  void removeRow(int row);
  // Opens another of the trader's screens (or the tavern) and closes this one.
  void moveTo(uint16_t formId, CKVFForm* screen);
};

class CAppTraderForm : public CAppTraderScreen {
 public:
  static constexpr uint16_t kFormId = 4022;
  enum Gadget : uint16_t { kToBuy = 4020, kToSell = 4021, kTaskOffer = 4161 };

  CAppTraderForm();
  ~CAppTraderForm() override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  void onDraw() override;

 protected:
  const char* sourceName() const override { return "app_form_game_trader"; }
};

class CAppTraderBuyForm : public CAppTraderScreen {
 public:
  static constexpr uint16_t kFormId = 4023;
  static constexpr int32_t kSoundBought = 4003;
  static constexpr uint16_t kShortTitle = 3183, kShortText = 3182;
  static constexpr uint16_t kNoRoomTitle = 2420, kNoRoomText = 2421;

  CAppTraderBuyForm();
  ~CAppTraderBuyForm() override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  // The doll of the trader's place 0..2: paid for, taken aboard and gone
  // from his stock; refused without enough money (or a free item slot).
  void buy(int row);

 protected:
  const char* sourceName() const override { return "app_form_game_trader_buy"; }

 private:
  void fill();
};

class CAppTraderSellForm : public CAppTraderScreen {
 public:
  static constexpr uint16_t kFormId = 4024;
  static constexpr int kListSize = 50;
  static constexpr uint16_t kNone = 0xFFFF;
  static constexpr int32_t kSoundSold = 4023;
  static constexpr size_t kGreetingSize = 626;
  static constexpr uint16_t kFullTitle = 2422, kFullText = 2423;
  enum Gadget : uint16_t { kUp = 2404, kDown = 2405 };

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
  uint16_t entry(int i) const { return i >= 0 && i < kListSize ? m_list[i] : kNone; }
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
