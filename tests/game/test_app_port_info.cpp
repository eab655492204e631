// The captain's own screens on a running game: the items list and what an
// item's information says and does, the goods, weapon and doll information,
// the log's pages through the fifty-entry ring, and the customs inspection's
// outcomes under a scripted random source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kv_system.h"
#include "framework/kvf_gadget_list.h"
#include "framework/kvf_graphics.h"
#include "game/layout_ids/contraband_ids.h"
#include "game/layout_ids/game_ok_ids.h"
#include "game/layout_ids/info_ids.h"
#include "game/layout_ids/items_ids.h"
#include "game/layout_ids/log_ids.h"
#include "game/model/app_ids.h"
#include "game/model/app_new_screen.h"
#include "game/model/data/app_data_goods_item.h"
#include "game/model/data/app_data_items.h"
#include "game/model/economy/app_object_market.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_portrait.h"
#include "game/screens/buildings/app_form_contraband.h"
#include "game/screens/info/app_form_goods_info.h"
#include "game/screens/info/app_form_item_info.h"
#include "game/screens/info/app_form_items.h"
#include "game/screens/info/app_form_log.h"
#include "game/screens/info/app_form_voodoo_info.h"
#include "game/screens/info/app_form_weapon_info.h"
#include "game/screens/info/app_info_pictures.h"
#include "game/screens/port/app_form_game_port.h"
#include "game/screens/port/app_form_portmenu.h"
#include "game/screens/tasks/app_form_game_ok.h"
#include "tests/game/port_info_fixture.h"

namespace {

namespace ids = layout_ids;

using gametest::RunningGame;

// Added to a picture set's id, it gives the value the picture gadget must hold: set 206 gives
// 1806.
constexpr uint16_t kPictureBlobOffset = 1600;  // each picture set's one blob

// Fixture for a game already running in port. googletest builds a new one for each test, so money,
// items, log and open forms never carry over from one test to the next.
class PortInfo : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps googletest from running the test body, so the tests may use
  // g.game and g.forms without checking that the game started.
  void SetUp() override { ASSERT_TRUE(g.start(240, 320)); }
  // The random script would otherwise still be set when the next test begins. In Customs it is
  // also given the memory of a vector that dies with the fixture; TearDown runs before that vector
  // is destroyed, so the pointer is dropped in time.
  void TearDown() override { KVScriptRandom(nullptr, 0); }

  COBJCharacter* captain() { return g.game->m_captain; }
  // Starting from empty slots makes the first addItem land in slot 0, which the renewal test reads
  // directly. It also keeps one table case's item from affecting the next.
  void clearItems() {
    for (ItemSlot& s : captain()->m_items) s = ItemSlot{};
  }
  // Only the top form is looked at, so the answer is false when another form covers the one asked
  // about, even if that one has the gadget. A check that a button is absent means something only
  // while its form is on top.
  bool has(uint16_t id, uint16_t gadget) {
    CKVFForm* f = g.forms->getTopForm();
    return f && f->getFormId() == id && f->getGadget(gadget) != nullptr;
  }

  RunningGame g;
};

// Slots 0 to 4 give three rows, so a row number is not a slot number: row 1 stands for slot 3. The
// test follows that row to the information form, then closes both forms down to the port.
TEST_F(PortInfo, TheItemsListNamesEachCarriedItemBySlotAndLeavesCursesOut) {
  clearItems();
  // Slot 0 a ship fitting, 1 empty, 2 a curse, 3 a passenger, 4 a ring.
  captain()->m_items[0] = {734, -1};
  captain()->m_items[2] = {692, -1};
  captain()->m_items[3] = {688, 4};
  captain()->m_items[4] = {695, -1};
  auto* items = g.open<CAppItemsForm>(kAppFormItems, AppNewScreen(kAppFormItems), 0);
  ASSERT_NE(items, nullptr);
  auto* list = dynamic_cast<CKVFGadgetList*>(items->getGadget(CAppItemsForm::kList));
  ASSERT_NE(list, nullptr);
  const uint16_t slots[] = {0, 3, 4};
  // The assertion is fatal because the loop below reads three rows, and they must exist first.
  ASSERT_EQ(list->itemCount(), 3u);
  for (uint16_t n = 0; n < 3; ++n) {
    CDataItem record(nullptr);
    ASSERT_EQ(record.load(captain()->m_items[slots[n]].itemId), kKVOk);
    EXPECT_EQ(std::u16string(list->getItemTextAt(n)), std::u16string(record.name)) << n;
  }
  // Choosing the second entry with the keypad opens the information of the item in slot 3.
  list->moveCursorTo(1);
  EXPECT_EQ(list->handleKey(kKeyEnter, 1), kKVHandled);
  auto* info = dynamic_cast<CAppItemInfoForm*>(g.forms->getTopForm());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getFormId(), kAppFormInfo);
  // Item 688 and timer 4 both belong to slot 3. Taking row 1 for slot 1 would have met the empty
  // slot instead.
  EXPECT_EQ(info->argument(), 688);
  EXPECT_EQ(info->timer(), 4);
  RunningGame::press(info, ids::info::kOk);
  RunningGame::press(items, ids::items::kOk);
  g.program.run(30);
  EXPECT_EQ(g.aboveRoot(), std::vector<uint16_t>({kAppFormPort}));
}

// The line number in a case also selects which text check applies further down. Both buttons need
// an item that is at timer 0 and can be renewed: 694 at 0 has them, 706 at 0 does not.
TEST_F(PortInfo, AnItemsTimerLineAndButtonsFollowItsTimerAndRenewal) {
  struct Case {
    uint16_t item;
    int8_t timer;  // -2: not carried
    int16_t line;  // the timer line's string, 0: no line
    bool buttons;
  };
  // 694 lasts ten voyages and can be renewed for 20,000; 706 cannot be renewed.
  const Case cases[] = {
      {694, -2, 0, false},   {734, -1, 0, false},   {694, 1, 3001, false},
      {694, 5, 3000, false}, {706, 0, 3017, false}, {694, 0, 3019, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("item " + std::to_string(c.item) + " timer " + std::to_string(c.timer));
    clearItems();
    if (c.timer != -2) captain()->addItem(c.item, c.timer);
    auto* info = g.open<CAppItemInfoForm>(kAppFormInfo, AppNewScreen(kAppScreenItemInfo), c.item);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->fillStatus(), kKVOk);
    // An item that is not carried reads as timer -1, the same as a carried item without a term,
    // such as 734. The -2 means something only in this table.
    EXPECT_EQ(info->timer(), c.timer == -2 ? -1 : c.timer);
    CDataItem record(nullptr);
    ASSERT_EQ(record.load(c.item), kKVOk);
    EXPECT_EQ(std::u16string(info->getTitle()), std::u16string(record.name));
    EXPECT_EQ(g.text(info, ids::info::kText), std::u16string(record.description));
    EXPECT_EQ(info->getGadgetValue(ids::info::kPicture), uint32_t(AppItemPictureSet(record.kind) + kPictureBlobOffset));
    EXPECT_EQ(has(kAppFormInfo, ids::info::kRenew), c.buttons);
    EXPECT_EQ(has(kAppFormInfo, ids::info::kDiscard), c.buttons);
    // The gadget itself must be missing when no line is due; a gadget with an empty text would not
    // pass.
    EXPECT_EQ(has(kAppFormInfo, 21), c.line != 0);
    if (c.line == 3000) {
      EXPECT_EQ(g.text(info, ids::info::kTimer), u"Good for 5 more voyages.");
    }
    if (c.line == 3001 || c.line == 3017) {
      EXPECT_EQ(g.text(info, ids::info::kTimer), g.string(uint16_t(c.line)));
    }
    if (c.line == 3019) {
      EXPECT_NE(g.text(info, ids::info::kTimer).find(u"20,000 gold"), std::u16string::npos) << "the renewal price";
      // The price has to take the place of the marker, so finding "20,000 gold" is not enough: no
      // "#a" may be left over.
      EXPECT_EQ(g.text(info, ids::info::kTimer).find(u"#a"), std::u16string::npos);
      EXPECT_EQ(info->renewalPrice(), 20000u);
      EXPECT_EQ(info->timerLength(), 10);
    }
    // Every case opens its form under the same id, so the old one is closed and the program run
    // before the next case starts.
    g.forms->closeForm(kAppFormInfo);
    g.program.run(20);
  }
}

TEST_F(PortInfo, ItemsOfKindsWithoutAPictureShowNoneAndGiveBackWhatTheyHeld) {
  CKVFGraphics* graphics = g.program.app()->graphics;
  struct Case {
    uint16_t item;
    uint16_t set;
  };
  // A passenger party (kind 10) and a curse (kind 11) have no picture; a ring has one.
  for (const Case& c : {Case{688, kAppPictureNone}, Case{692, kAppPictureNone}, Case{695, 206}}) {
    SCOPED_TRACE(testing::Message() << "item " << c.item);
    auto* info = g.open<CAppItemInfoForm>(kAppFormInfo, AppNewScreen(kAppScreenItemInfo), c.item);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->pictureSet(), c.set) << c.item;
    // kAppPictureNone is a marker and not a set, so the graphics are asked only about the ring's
    // set. That set must be loaded while the form is open and unloaded once it has closed.
    if (c.set != kAppPictureNone) {
      EXPECT_TRUE(graphics->isBlobSetLoaded(c.set));
    }
    RunningGame::press(info, ids::info::kOk);
    g.program.run(30);
    if (c.set != kAppPictureNone) {
      EXPECT_FALSE(graphics->isBlobSetLoaded(c.set)) << "the picture set is given back";
    }
  }
}

// One captain goes through a refused renewal, a paid one, a discard, and OK on an item that cannot
// be renewed. Each step builds on the state left by the one before, so their order matters: the
// discard empties slot 0, and 706 then lands there.
TEST_F(PortInfo, RenewingPaysForAnotherTermOrIsRefusedAndDiscardingReturnsToThePort) {
  clearItems();
  captain()->addItem(694, 0);
  // Short by one gold piece: a message box, nothing changes.
  captain()->setMoney(19999);
  // The list is opened beneath the information form because a paid renewal is expected to fall
  // back to it.
  auto* items = g.open<CAppItemsForm>(kAppFormItems, AppNewScreen(kAppFormItems), 0);
  auto* info = g.open<CAppItemInfoForm>(kAppFormInfo, AppNewScreen(kAppScreenItemInfo), 694);
  ASSERT_NE(info, nullptr);
  RunningGame::press(info, ids::info::kRenew);
  // The box is looked up before the program runs again, so the refusal has to open it within the
  // press itself.
  auto* box = dynamic_cast<CAppGameOkForm*>(g.forms->getTopForm());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(std::u16string(box->title()), g.string(3015));
  EXPECT_EQ(std::u16string(box->message()), g.string(3181));
  EXPECT_EQ(captain()->m_money, 19999);
  EXPECT_EQ(captain()->m_items[0].timer, 0);
  // Closing the box leaves the information form open, and the same info pointer is pressed again
  // below.
  RunningGame::press(box, ids::game_ok::kOk);
  g.program.run(30);
  // Exactly the price: nothing left, a full term again, back to the list.
  captain()->setMoney(20000);
  RunningGame::press(info, ids::info::kRenew);
  g.program.run(30);
  // 20,000 less the price of 20,000 leaves 0. Together with the refusal at 19,999 this fixes the
  // limit: having exactly the price is enough.
  EXPECT_EQ(captain()->m_money, 0);
  EXPECT_EQ(captain()->m_items[0].timer, 10);
  EXPECT_EQ(g.aboveRoot(), std::vector<uint16_t>({kAppFormPort, kAppFormItems}));
  // Discarding takes the item and closes everything above the port.
  captain()->setItemTimer(694, 0);
  // The paid renewal closed the earlier information form, so the old pointer must not be pressed
  // again; a new form takes its place.
  info = g.open<CAppItemInfoForm>(kAppFormInfo, AppNewScreen(kAppScreenItemInfo), 694);
  ASSERT_NE(info, nullptr);
  RunningGame::press(info, ids::info::kDiscard);
  g.program.run(30);
  EXPECT_EQ(captain()->m_items[0].itemId, COBJCharacter::kNoItem);
  // Here the items list goes as well, unlike after the renewal, where it stayed open.
  EXPECT_EQ(g.aboveRoot(), std::vector<uint16_t>({kAppFormPort}));
  (void)items;
  // OK on an expired item that cannot be renewed does the same.
  captain()->addItem(706, 0);
  (void)g.open<CAppItemsForm>(kAppFormItems, AppNewScreen(kAppFormItems), 0);
  info = g.open<CAppItemInfoForm>(kAppFormInfo, AppNewScreen(kAppScreenItemInfo), 706);
  ASSERT_NE(info, nullptr);
  RunningGame::press(info, ids::info::kOk);
  g.program.run(30);
  EXPECT_EQ(captain()->m_items[0].itemId, COBJCharacter::kNoItem);
  EXPECT_EQ(g.aboveRoot(), std::vector<uint16_t>({kAppFormPort}));
}

// Goods, weapons and the doll share the form id kAppFormInfo and differ in form class and in the
// screen id given to AppNewScreen. The goods and weapon forms are closed with OK before the next
// one opens; the doll comes last and stays open.
TEST_F(PortInfo, GoodsWeaponsAndDollsShowTheirNamesTextsAndPictures) {
  for (uint16_t id = kAppGoodFirst; id <= kAppGoodLast; ++id) {
    auto* info = g.open<CAppGoodsInfoForm>(kAppFormInfo, AppNewScreen(kAppScreenGoodsInfo), id);
    ASSERT_NE(info, nullptr);
    CDataGoodsItem record(nullptr);
    ASSERT_EQ(record.load(id), kKVOk);
    EXPECT_EQ(std::u16string(info->getTitle()), std::u16string(record.name)) << id;
    EXPECT_EQ(g.text(info, ids::info::kText), std::u16string(record.description)) << id;
    EXPECT_EQ(info->getGadgetValue(ids::info::kPicture), uint32_t(AppGoodsPictureSet(id) + kPictureBlobOffset)) << id;
    // The check has to come before OK is pressed: once the form is gone from the top, has() is
    // false for any gadget and would prove nothing.
    EXPECT_FALSE(has(kAppFormInfo, ids::info::kRenew) || has(kAppFormInfo, ids::info::kDiscard));
    RunningGame::press(info, ids::info::kOk);
    g.program.run(20);
  }
  for (uint16_t id = 768; id <= 771; ++id) {
    auto* info = g.open<CAppWeaponInfoForm>(kAppFormInfo, AppNewScreen(kAppScreenWeaponInfo), id);
    ASSERT_NE(info, nullptr);
    // The strings run in the order of the weapon ids: 770 takes 2750 + 2 = 2752 for its name and
    // 2780 + 2 = 2782 for its text.
    EXPECT_EQ(std::u16string(info->getTitle()), g.string(uint16_t(2750 + id - 768))) << id;
    EXPECT_EQ(g.text(info, ids::info::kText), g.string(uint16_t(2780 + id - 768))) << id;
    EXPECT_EQ(info->getGadgetValue(ids::info::kPicture), uint32_t(AppWeaponPictureSet(id) + kPictureBlobOffset)) << id;
    EXPECT_FALSE(has(kAppFormInfo, ids::info::kRenew) || has(kAppFormInfo, ids::info::kDiscard));
    RunningGame::press(info, ids::info::kOk);
    g.program.run(20);
  }
  auto* doll = g.open<CAppVoodooInfoForm>(kAppFormInfo, AppNewScreen(kAppScreenVoodooInfo), 708);
  ASSERT_NE(doll, nullptr);
  EXPECT_EQ(doll->fillStatus(), kKVOk);
  CDataItem record(nullptr);
  ASSERT_EQ(record.load(708), kKVOk);
  EXPECT_EQ(std::u16string(doll->getTitle()), std::u16string(record.name));
  // The doll shows its record's offerText, where the ordinary item information shows the
  // description.
  EXPECT_EQ(g.text(doll, ids::info::kText), std::u16string(record.offerText));
  EXPECT_EQ(doll->getGadgetValue(ids::info::kPicture), uint32_t(kAppPictureSetDoll + kPictureBlobOffset));
  EXPECT_FALSE(has(kAppFormInfo, ids::info::kRenew) || has(kAppFormInfo, ids::info::kDiscard));
}

// The log written directly: entry w of the writing order (starting at base)
// lies at ring index w % 50, dated by w (28 days to a month, so a year has 336).
class LogPages : public PortInfo {
 protected:
  // Clearing the entries first removes whatever the game has logged by itself. The base shifts
  // only the dates; ring index and text still come from w. Above 50 the later entries overwrite
  // the earliest, so a count of 60 leaves entries 10 to 59.
  void write(int count, int base = 0) {
    COBJLog* log = g.game->m_log;
    for (COBJLog::Entry& e : log->m_entries) e = COBJLog::Entry{};
    for (int w = 0; w < count; ++w) {
      const int n = base + w;
      COBJLog::Entry& e = log->m_entries[w % 50];
      // Letter and digit together make each text unique, which shown() needs to find the entry
      // again: w = 27 gives "Entry B1". The pairs repeat only after 260 entries.
      const std::u16string text = u"Entry " + std::u16string(1, char16_t(u'A' + w % 26)) + u" " +
                                  std::u16string(1, char16_t(u'0' + w / 26 % 10));
      // Running up to and including text.size() writes the closing zero as well.
      for (size_t i = 0; i <= text.size(); ++i) e.text[i] = i < text.size() ? text[i] : 0;
      // With base 300, w = 0 gives 21 November 1700, since 300 / 28 is 10 and 300 % 28 is 20. At w
      // = 36 n reaches 336, which is 1 January 1701.
      e.year = uint16_t(1700 + n / 336);
      e.month = uint8_t(1 + n / 28 % 12);
      e.day = uint8_t(1 + n % 28);
      e.daySuffixId = 2366;
    }
    // In a wrapped ring the next index is also that of the oldest entry: 60 % 50 = 10.
    log->m_nextIndex = uint16_t(count % 50);
  }
  CAppLogForm* open() { return g.open<CAppLogForm>(kAppFormLog, AppNewScreen(kAppFormLog), 0); }
  // The game's own calendar formats the expected date, so these tests check which entry's date is
  // shown and not how a date is written.
  std::u16string date(int index) {
    const COBJLog::Entry& e = g.game->m_log->m_entries[index];
    char16_t out[COBJDate::kTextCapacity] = {};
    g.game->getCalendar()->formatDate(e.day, e.month, e.year, e.daySuffixId, out, COBJDate::kTextCapacity);
    return out;
  }
  // The ring index shown on each line, -1 for a blank line.
  std::vector<int> shown(CAppLogForm* f) {
    std::vector<int> out;
    for (uint16_t k = 0; k < 7; ++k) {
      const std::u16string t = g.text(f, uint16_t(ids::log::kFirstLine + k));
      // A text that matches no entry also ends as -1, so a wrong text fails wherever an entry was
      // expected.
      int found = -1;
      for (int i = 0; i < 50 && t != u" "; ++i)
        if (t == g.game->m_log->m_entries[i].text) found = i;
      out.push_back(found);
    }
    return out;
  }
  // Builds the expected page in the form shown() returns: run(46, 7) is 46, 47, 48, 49, 0, 1, 2,
  // and run(9, 1) is 9 followed by six times -1.
  static std::vector<int> run(int first, int count) {
    std::vector<int> out;
    for (int k = 0; k < 7; ++k) out.push_back(k < count ? (first + k) % 50 : -1);
    return out;
  }
};

TEST_F(LogPages, AShortLogOpensAtItsStartAndGoesNowhere) {
  write(3);
  CAppLogForm* f = open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->first(), 0);
  EXPECT_EQ(shown(f), run(0, 3));
  // Three entries fit on the seven lines, so neither button has another page to go to.
  for (uint16_t button : {ids::log::kNext, ids::log::kPrevious}) {
    RunningGame::press(f, button);
    EXPECT_EQ(f->first(), 0) << button;
    EXPECT_EQ(shown(f), run(0, 3)) << button;
  }
  EXPECT_EQ(g.text(f, ids::log::kFirstDate), date(0));
  EXPECT_EQ(g.text(f, ids::log::kLastDate), date(2));
}

TEST_F(LogPages, APageOfOneDayShowsTheDateOnce) {
  write(2);
  // write(2) dates the entries 1 and 2 January; moving the second to the 1st gives both ends of
  // the page the same date. The second date line must then hold a single space.
  g.game->m_log->m_entries[1].day = 1;
  CAppLogForm* f = open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(g.text(f, ids::log::kLastDate), u" ");
  EXPECT_NE(g.text(f, ids::log::kFirstDate), u" ");
}

TEST_F(LogPages, AnUnwrappedLogPagesBackToItsStartAndOnToItsNewestEntry) {
  write(20);
  CAppLogForm* f = open();
  ASSERT_NE(f, nullptr);
  struct Step {
    uint16_t button;  // 0: the opening
    int first, count;
  };
  constexpr uint16_t kBack = ids::log::kPrevious, kOn = ids::log::kNext;
  // The opening page ends on the newest entry: 20 - 7 = 13. Going back gives 6 and then stops at 0
  // instead of -1. Going on from 0 gives 7 and 14, and 14 holds only six entries; the page is not
  // pulled back to 13 to fill it.
  const Step steps[] = {{0, 13, 7},  {kBack, 6, 7}, {kBack, 0, 7}, {kBack, 0, 7},
                        {kOn, 7, 7}, {kOn, 14, 6},  {kOn, 14, 6},  {kBack, 7, 7}};
  for (const Step& s : steps) {
    if (s.button) RunningGame::press(f, s.button);
    EXPECT_EQ(f->first(), s.first) << s.button;
    EXPECT_EQ(shown(f), run(s.first, s.count)) << "after " << s.button << " to " << s.first;
  }
}

TEST_F(LogPages, AWrappedRingPagesBackToItsOldestEntryAndOnToItsNewestAcrossTheNewYear) {
  // Sixty entries from late November 1700: the oldest is at index 10, the
  // newest at 9, and January 1701 begins at index 36.
  write(60, 300);
  CAppLogForm* f = open();
  ASSERT_NE(f, nullptr);
  // The opening page holds the newest entry at 9 and the six before it.
  EXPECT_EQ(f->first(), 3);
  EXPECT_EQ(shown(f), run(3, 7));
  // Going back takes 7 off around the ring, so 3 leads to 46. From 11 a full step would reach 4,
  // beyond the oldest entry, so the page stops at 10 and stays there.
  for (int first : {46, 39, 32, 25, 18, 11, 10, 10}) {
    SCOPED_TRACE(testing::Message() << "first " << int(first));
    RunningGame::press(f, ids::log::kPrevious);
    EXPECT_EQ(f->first(), first);
    EXPECT_EQ(shown(f), run(first, 7)) << first;
  }
  struct Step {
    int first, count;
  };
  // Going on adds 7 around the ring: 45 + 7 = 52 gives 2, and then 9, the newest entry, stands
  // alone. One more press must not run on from there into 10, the oldest.
  for (const Step& s :
       {Step{17, 7}, Step{24, 7}, Step{31, 7}, Step{38, 7}, Step{45, 7}, Step{2, 7}, Step{9, 1}, Step{9, 1}}) {
    RunningGame::press(f, ids::log::kNext);
    EXPECT_EQ(f->first(), s.first);
    EXPECT_EQ(shown(f), run(s.first, s.count)) << s.first;
  }
}

class Customs : public PortInfo {
 protected:
  // Every draw answers value (taken modulo its range).
  void script(uint32_t value) {
    // The vector is a member because KVScriptRandom is handed its memory and the forms draw after
    // script() has returned. 5000 equal values make the result independent of how many other draws
    // come before the one that decides the catch.
    values.assign(5000, value);
    KVScriptRandom(values.data(), uint32_t(values.size()));
  }
  std::vector<uint32_t> values;
};

// A draw below the chance is a catch: with 634 the chance is 50, so 49 is caught and 50 is missed.
// With 704 even a draw of 0 is not below 0. With neither item the outcome is kCertain, even at 99.
// Only goods banned at the current port are taken, so the other hold keeps its cargo.
TEST_F(Customs, TheCatchChanceAndTheDrawDecideWhatIsTaken) {
  struct Case {
    uint16_t item;  // lowers the catch chance; 0 none
    uint32_t draw;
    bool wineBanned, tobaccoBanned;
    CAppContrabandForm::Outcome outcome;
    uint16_t wineLeft, tobaccoLeft;
  };
  using F = CAppContrabandForm;
  // 634 sets the chance to 50, 704 to 0.
  const Case cases[] = {
      {0, 0, true, false, F::kCertain, 0, 30},   {0, 99, true, true, F::kCertain, 0, 0},
      {634, 49, true, false, F::kCaught, 0, 30}, {634, 50, true, false, F::kMissed, 20, 30},
      {634, 0, false, true, F::kCaught, 20, 0},  {704, 0, true, true, F::kMissed, 20, 30},
  };
  const int16_t port = g.game->getCurrentPort();
  COBJMarket* market = g.game->m_market;
  for (const Case& c : cases) {
    SCOPED_TRACE("item " + std::to_string(c.item) + " draw " + std::to_string(c.draw));
    clearItems();
    if (c.item) captain()->addItem(c.item, -1);
    // Items, bans and cargo are all set up again for each case, since the bans stay in the market
    // and an inspection may have emptied the holds.
    for (int16_t& p : market->m_contrabandPorts) p = COBJMarket::kNoPort;
    if (c.wineBanned) market->m_contrabandPorts[COBJMarket::kWineSecond] = port;
    if (c.tobaccoBanned) market->m_contrabandPorts[COBJMarket::kTobaccoFirst] = port;
    // Hold 8 is the wine and hold 7 the tobacco. Quantity, average price and total paid agree with
    // each other: 20 x 70 = 1400 and 30 x 50 = 1500.
    captain()->m_holds[8] = {20, 70, 1400};
    captain()->m_holds[7] = {30, 50, 1500};
    // The script has to be in place before the form opens, because the outcome is decided while it
    // opens. It is lifted right afterwards, and the results are read without running the program.
    script(c.draw);
    auto* f = g.open<CAppContrabandForm>(kAppFormContraband, AppNewScreen(kAppFormContraband), 0);
    ASSERT_NE(f, nullptr);
    KVScriptRandom(nullptr, 0);
    EXPECT_EQ(f->outcome(), c.outcome);
    EXPECT_EQ(captain()->m_holds[8].quantity, c.wineLeft);
    EXPECT_EQ(captain()->m_holds[7].quantity, c.tobaccoLeft);
    // A hold that is emptied must not keep its old costs: the wine's total and the tobacco's
    // average price both have to fall to 0.
    if (c.wineLeft == 0) {
      EXPECT_EQ(captain()->m_holds[8].totalPaid, 0u);
    }
    if (c.tobaccoLeft == 0) {
      EXPECT_EQ(captain()->m_holds[7].averagePrice, 0u);
    }
    ASSERT_NE(f->officer(), nullptr);
    EXPECT_EQ(std::u16string(f->getTitle()), std::u16string(f->officer()->m_fullName));
    EXPECT_FALSE(std::u16string(f->officer()->m_fullName).empty());
    EXPECT_EQ(f->officer()->m_portrait->m_class, 3);
    EXPECT_EQ(f->getGadgetValue(ids::contraband::kPortrait), uint32_t(CAppContrabandForm::kPortraitGround));
    EXPECT_NE(g.text(f, ids::contraband::kText), u"<none>");
    EXPECT_NE(g.text(f, ids::contraband::kOk), g.string(6736)) << "the caption comes from the outcome's texts";
    RunningGame::press(f, ids::contraband::kOk);
    g.program.run(30);
    EXPECT_EQ(g.aboveRoot(), std::vector<uint16_t>({kAppFormPort}));
  }
}

}  // namespace

namespace {

// An expired item's offer in a tall mode and a page of the log in a wide one,
// as the player sees them.
TEST(PortInfoFrames, AnItemsOfferAndALogPage) {
  {
    // Each block has a game of its own that is destroyed at the closing brace, so the tall game is
    // gone before the wide one starts.
    RunningGame g;
    ASSERT_TRUE(g.start(240, 320));
    g.game->m_captain->addItem(694, 0);
    ASSERT_NE(g.open<CAppItemsForm>(kAppFormItems, AppNewScreen(kAppFormItems), 0), nullptr);
    ASSERT_NE(g.open<CAppItemInfoForm>(kAppFormInfo, AppNewScreen(kAppScreenItemInfo), 694), nullptr);
    g.program.run(200);
    gametest::expectGoldenFrame("port_info/item_offer_240x320.png");
  }
  {
    RunningGame g;
    ASSERT_TRUE(g.start(640, 480));
    // Nine entries are more than the seven lines of a page. Entries 0, 3 and 6 take the long text,
    // and a turn ends after 1, 3, 5 and 7, which spreads the entries over five turns.
    for (int i = 0; i < 9; ++i) {
      g.game->m_log->addEntry(
          i % 3 ? u"Sold forty barrels of fish at a fine price."
                : u"A storm blew us far off course, and the crew cursed the sea for three days and nights.");
      if (i % 2) g.game->endTurn();
    }
    ASSERT_NE(g.open<CAppLogForm>(kAppFormLog, AppNewScreen(kAppFormLog), 0), nullptr);
    g.program.run(200);
    gametest::expectGoldenFrame("port_info/log_640x480.png");
  }
}

}  // namespace

namespace {

// The port reaches these screens: its menu opens the items and the log, and
// arriving with wine where wine is forbidden brings the customs on board.
TEST_F(PortInfo, ThePortOpensTheItemsTheLogAndTheCustoms) {
  // The tips are marked as shown beforehand so that none opens over the screens, because the
  // checks below read the top form.
  for (uint32_t k = 0; k < CAppGameForm::kTips; ++k) g.game->setTipShown(k);
  const struct {
    uint16_t gadget;
    uint16_t form;
  } entries[] = {{CAppPortMenuForm::kItems, kAppFormItems}, {CAppPortMenuForm::kLog, kAppFormLog}};
  for (const auto& e : entries) {
    SCOPED_TRACE(testing::Message() << "row " << (&e - entries));
    auto* menu = g.open<CAppPortMenuForm>(kAppFormPortMenu, AppNewScreen(kAppFormPortMenu), 0);
    ASSERT_NE(menu, nullptr);
    RunningGame::press(menu, e.gadget);
    g.program.run(20);
    CKVFForm* top = g.forms->getTopForm();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getFormId(), e.form);
    // The form id above says which of the two screens it must be; the casts make sure that a real
    // items or log form stands behind that id.
    EXPECT_TRUE(dynamic_cast<CAppItemsForm*>(top) || dynamic_cast<CAppLogForm*>(top)) << "the screen itself";
    g.forms->closeFormsAbove(kAppFormPort, 0);
    g.program.run(20);
  }
  const int16_t here = g.game->getCurrentPort();
  for (int16_t& p : g.game->m_market->m_contrabandPorts) p = COBJMarket::kNoPort;
  g.game->m_market->m_contrabandPorts[COBJMarket::kWineFirst] = here;
  captain()->m_holds[8] = {12, 60, 720};
  // The port form is closed too, so that opening it again below counts as an arrival. The ban and
  // the wine must already be in place by then.
  g.forms->closeFormsAbove(kAppFormGameRoot, 0);
  g.program.run(20);
  ASSERT_EQ(g.forms->openForm(kAppFormPort, new CAppPortForm(), 0), kKVOk);
  g.program.run(40);
  ASSERT_NE(dynamic_cast<CAppContrabandForm*>(g.forms->findForm(kAppFormContraband)), nullptr);
  // With a chance of 100 the draw makes no difference, so no random script is needed here.
  EXPECT_EQ(captain()->m_holds[8].quantity, 0) << "the catch chance is 100 without items";
}

}  // namespace
