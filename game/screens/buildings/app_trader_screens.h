// What the travelling trader's three screens share (he is met in the tavern
// of the home port: his menu 4022, his dolls on offer 4023, the captain's
// dolls he buys back at half price 4024; each opens the next in its place):
// the trader and his face, and the rows of dolls (information, name, buy or
// sell, price and frame per row).
#pragma once
#include <cstdint>
#include "game/screens/buildings/app_tavern_screens.h"

class COBJNpc;
class COBJTrader;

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
  void moveTo(uint16_t formId);
};
