// What the trading screens share: the running game as seen from a screen,
// the picture set they draw from, the lines of hold, warehouse and purse,
// the layout a screen takes by the goods unlocked so far, and the openings
// of one trading screen from another.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include "game/layout_ids/quantity_ids.h"
#include "game/layout_ids/trade_ids.h"
#include "game/model/app_ids.h"
#include "game/model/world/app_object_character.h"
#include "game/screens/common/app_escape_answer.h"
#include "game/screens/common/app_game_screen.h"

class CAppGameForm;
class CKVFGraphics;
class COBJWarehouse;

class CAppTradeForm : public CAppGameScreen {
 public:
  // The trading pictures: row tags, keypad keys, the guns and shot.
  static constexpr uint16_t kPictureSet = 12;
  static constexpr uint16_t kGoods = 10;
  static constexpr size_t kLineSize = 160;

  CAppTradeForm();
  ~CAppTradeForm() override;

  // Holds the picture set while the screen is open; a failed load is
  // reported with the screen's source name and returned.
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;

 protected:
  COBJWarehouse* warehouse() const;
  // Game modifier 1 in whole units, and the load of the hold.
  int64_t holdCapacity() const;
  int64_t holdLoad() const;
  // Whether the warehouse view can be reached from this port.
  bool warehouseHere() const;

  void setNumber(uint16_t id, int64_t value);
  // A price as the market writes it: grouped, and words near the cap.
  void setPrice(uint16_t id, int64_t value);
  // A label's number; -1 when the gadget is missing or shows none.
  int64_t readNumber(uint16_t id) const;
  // Font 80 when the price is above what was paid, 160 when below.
  void markPrice(uint16_t id, uint32_t averagePaid, int64_t price);
  void showHoldLine(uint16_t id);
  void showWarehouseLine(uint16_t id);
  // The purse: string 2401, then a blank when asked for (the guns screen;
  // the market writes the money straight after the name), and the money
  // with its grouping.
  void showMoneyLine(uint16_t id, bool blank);
  void showShipName(uint16_t id);
  // The information page of a good above this screen.
  void showGoodsInfo(uint16_t goodsIndex);
  // The captain's ship by her class (gadget 3611, the chart's picture of
  // her), where the layout places her.
  void showShipPicture();
  // An amount keypad opens with its cursor on column 3, row 3: the Deal
  // key, so a number typed and Enter strike the deal.
  void putKeypadCursor(uint16_t keypad);

 private:
  static constexpr uint16_t kShipPictureGadget = layout_ids::trade::kShipPicture;
  CKVFGraphics* m_pictures = nullptr;
  bool m_holdsPictures = false;
};

// What the two quantity dialogs (3670) share: the number typed on the
// keypad into the entry, "^" writes the most there is, "*" strikes the deal
// for the number typed, Cancel closes with nothing changed.
class CAppQuantityForm : public CAppTradeForm, public CAppEscapeAnswer {
 public:
  // Escape: Cancel.
  uint16_t escapeAnswer() const override { return kCancel; }
  enum Gadget : uint16_t {
    kCancel = layout_ids::quantity::kCancel,
    kLine = layout_ids::quantity::kLine,
    kEntry = layout_ids::quantity::kEntry,
    kKeypad = layout_ids::quantity::kKeypad
  };
  static constexpr uint32_t kCommitKey = 42;   // "*"
  static constexpr uint32_t kMaximumKey = 94;  // "^"

  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t handleKey(uint32_t code, uint32_t argument, uint8_t isVirtual) override;

  // What the maximum key writes; the deal for n units.
  virtual int64_t maximum() const = 0;
  virtual void commit(int64_t n) = 0;
};

// Layouts by the highest good unlocked (8, 7, 6, 5, none).
struct AppLayoutPick {
  uint16_t ids[5];
};
inline constexpr AppLayoutPick kAppMarketLayouts = {
    {kAppFormMarket, kAppFormMarketUpTo7, kAppFormMarketUpTo6, kAppFormMarketUpTo5, kAppFormMarketUpTo4}};
inline constexpr AppLayoutPick kAppHoldLayouts = {
    {kAppFormHold, kAppFormHoldUpTo7, kAppFormHoldUpTo6, kAppFormHoldUpTo5, kAppFormHoldUpTo4}};
inline constexpr AppLayoutPick kAppWarehouseLayouts = {{kAppFormWarehouse, kAppFormWarehouseUpTo7,
                                                        kAppFormWarehouseUpTo6, kAppFormWarehouseUpTo5,
                                                        kAppFormWarehouseUpTo4}};
uint16_t AppPickLayout(const CAppGameForm* game, const AppLayoutPick& pick);

// Openings above the caller, each reporting its own failure.
KVStatus AppOpenMarket(const CKVFForm* from, uint16_t layoutId, uint16_t view);
KVStatus AppOpenHoldView(const CKVFForm* from);
KVStatus AppOpenWarehouseView(const CKVFForm* from);
// The warehouse building: the away screen outside the home port, else the
// contract until a warehouse is bought, else the warehouse view.
KVStatus AppOpenWarehouseBuilding(const CKVFForm* from);
KVStatus AppOpenTransfer(const CKVFForm* from, uint8_t tab);
KVStatus AppOpenGunsAndAmmo(const CKVFForm* from);
