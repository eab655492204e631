/*
 * Checks what the application object decides by itself: its startup record, the display modes with
 * their layout tables and scale factors, the pacing of ticks, the requests and errors a tick
 * carries out, and the tables that make forms by name or by id. Some tests build a bare
 * CAppApplication and need no display. The others start the application through the bridge, with
 * AppStart and AppStop inside the life of a graphics environment. The hooks belong to the process
 * and not to the application, so those tests empty them before the start and again after the stop.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "core/kv_app_hooks.h"
#include "core/kv_draw.h"
#include "core/kv_preferences.h"
#include "core/kv_startup.h"
#include "core/kv_window.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_display_mode.h"
#include "framework/kvf_events.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_ui.h"
#include "framework/kvf_utilities.h"
#include "game/app/app_application.h"
#include "game/app/app_form_registry.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_new_screen.h"
#include "game/model/app_preferences.h"
#include "game/model/app_services.h"
#include "game/screens/buildings/app_form_game_warehouse.h"
#include "game/screens/buildings/app_form_game_warehouse_contract.h"
#include "game/screens/common/app_form_alert.h"
#include "game/screens/info/app_form_goods_info.h"
#include "game/screens/info/app_form_item_info.h"
#include "game/screens/info/app_form_voodoo_info.h"
#include "game/screens/info/app_form_weapon_info.h"
#include "game/screens/map/app_form_game_map_lostinstorm.h"
#include "game/screens/map/app_form_game_map_lostturninstorm.h"
#include "game/screens/map/app_form_game_map_outrunning.h"
#include "game/screens/trade/app_form_game_cargo.h"
#include "game/screens/trade/app_form_game_cargo_buy_sell.h"
#include "game/screens/trade/app_form_game_market.h"
#include "game/screens/trade/app_form_game_transfer_move.h"
#include "tests/core/db_test_support.h"
#include "tests/framework/graphics_env.h"

namespace {

// The graphics environment on a display of a given size.
class SizedEnvironment {
 public:
  // The order matters: the backend must run with the wanted size before KVStartGraphics, and the
  // resource source must be in place by then too, because the display modes are looked up there. A
  // failed start is reported with EXPECT, since the ASSERT macros return from the function and
  // cannot be used in a constructor.
  SizedEnvironment(int width, int height) {
    table_ = {nullptr, 0, kvtest::kModeResources, 1};
    pf::headless::reset();
    pf::BackendOptions options;
    options.displayWidth = width;
    options.displayHeight = height;
    std::string error;
    pf::startBackend(pf::BackendKind::Headless, options, &error);
    pf::setLinkedResources(&table_);
    // Emptied first, so that sources left by an earlier test cannot answer in place of the table
    // linked above.
    KVGetResourceManager().reset();
    KVGetResourceManager().addSource(std::make_unique<CKVResourceSourceEXE>());
    EXPECT_GE(KVStartGraphics(), 0);
  }
  // Undoes the constructor from the last step to the first. The linked table is withdrawn while
  // table_ still exists, because the platform was given its address.
  ~SizedEnvironment() {
    KVStopGraphics();
    KVGetResourceManager().reset();
    pf::setLinkedResources(nullptr);
    pf::stopBackend();
    pf::headless::reset();
  }

 private:
  // Handed over by address in the constructor, so it has to be a member that lives as long as the
  // environment.
  pf::LinkedResourceTable table_;
};

// The record starts zeroed, so each expected value other than zero must have been written by
// AppFillStartupParameters.
TEST(AppStartup, TheRecordCarriesTheGamesValues) {
  KVStartupParameters r{};
  EXPECT_EQ(AppFillStartupParameters(&r), 0);
  EXPECT_EQ(r.creator, KV_FOURCC('K', 'v', 'M', '2'));
  EXPECT_EQ(r.titleStringId, 7420);
  EXPECT_EQ(r.windowClassStringId, 7421);
  EXPECT_EQ(r.secondKeyStringId, 7422);
  EXPECT_EQ(r.registryKeyStringId, 7423);
  EXPECT_EQ(r.productStringId, 800);
  EXPECT_EQ(r.iconId, 10);
  EXPECT_EQ(r.acceleratorsId, 11);
  EXPECT_EQ(r.menuBarId, 0);
  EXPECT_EQ(r.blobMapSize, 4000);
  EXPECT_EQ(r.blobSetListSize, 1000);
  EXPECT_EQ(r.planeTableSize, 20);
  EXPECT_EQ(r.borderColour, uint16_t(KVMakeColour(0, 0, 0)));
  EXPECT_EQ(r.applicationValue0, 100);
  EXPECT_EQ(r.applicationValues[5], 2500);
}

// One row per display mode: its record, the entries the game reads by
// constant, and the scale functions' factors.
TEST(AppDisplayModes, FiveModesWithTheirLayoutTablesAndScales) {
  // A member eN is the value expected at index N of the layout table. The factors are what one
  // unit is multiplied by: 86 across and 64 down for D, and half of that, 43 and 32, for J, whose
  // display is twice as large each way.
  struct Mode {
    char code;
    uint16_t width, height;
    int16_t e0, e2, e63, e64, e187, e409, e410, e462, e484, e512, e513, e514, e531;
    int32_t factorX, factorY;
  } modes[] = {
      {'C', 240, 240, 32, 0, 2, 210, 240, 1, 224, 186, 30, 10, 60, 210, 0, 86, 64},
      {'D', 240, 320, 32, 0, 2, 290, 240, 1, 224, 266, 75, 15, 60, 210, 0, 86, 64},
      {'E', 320, 240, 32, 14, 2, 210, 320, 1, 224, 152, 75, 10, 60, 210, 80, 64, 86},
      {'J', 480, 640, 64, 0, 7, 583, 480, 2, 448, 530, 150, 30, 106, 448, 0, 43, 32},
      {'K', 640, 480, 64, 28, 7, 420, 640, 2, 448, 304, 150, 15, 106, 448, 160, 32, 43},
  };
  // Never started: the mode list, the layout tables and the scale functions are available without
  // a display or a UI.
  CAppApplication app;
  const DisplayMode* table = nullptr;
  ASSERT_EQ(app.getDisplayModes(&table), 5);
  for (size_t i = 0; i < 5; ++i) {
    const Mode& m = modes[i];
    SCOPED_TRACE(std::string(1, m.code));
    EXPECT_EQ(table[i].modeId, m.code);
    EXPECT_EQ(table[i].depth, 16);
    EXPECT_EQ(table[i].width, m.width);
    EXPECT_EQ(table[i].height, m.height);
    // This call does two things: it returns the table of the mode and makes the scale functions
    // use that mode's factors. The scale checks at the end of the loop rely on it having run for
    // the same row.
    const LayoutTable* t = app.createLayoutTable(uint16_t(m.code));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->count, 533);
    const int16_t* v = t->values;
    // Entries 397 and 398 hold the size of the display itself, height first, so they must agree
    // with the mode record.
    EXPECT_EQ(v[397], m.height);
    EXPECT_EQ(v[398], m.width);
    const std::pair<int, int16_t> entries[] = {{0, m.e0},     {2, m.e2},     {63, m.e63},   {64, m.e64},
                                               {187, m.e187}, {409, m.e409}, {410, m.e410}, {462, m.e462},
                                               {484, m.e484}, {512, m.e512}, {513, m.e513}, {514, m.e514},
                                               {531, m.e531}};
    for (const auto& [index, value] : entries) EXPECT_EQ(v[index], value) << "index " << index;
    EXPECT_EQ(app.scaleMultiplyX(10), 10 * m.factorX);
    EXPECT_EQ(app.scaleMultiplyY(10), 10 * m.factorY);
    // Dividing undoes multiplying: for D, 100 * 86 = 8600 goes back to 100.
    EXPECT_EQ(app.scaleDivideX(100 * m.factorX), 100);
    EXPECT_EQ(app.scaleDivideY(100 * m.factorY), 100);
  }
  // The shift factors round toward minus infinity, the others toward zero.
  app.createLayoutTable('D');
  // D has the factor 64 down, a power of two handled by a shift, so -1 stays -1. A division would
  // have given 0.
  EXPECT_EQ(app.scaleDivideY(-1), -1);
  // The factor across is 86, and -85 / 86 cut toward zero is 0. Rounding down would give -1.
  EXPECT_EQ(app.scaleDivideX(-85), 0);
  // An unknown code gives no table and leaves the default functions.
  EXPECT_EQ(app.createLayoutTable('Z'), nullptr);
  // Mode D was chosen just before with the factor 86, so 384 here shows that the unknown code put
  // the default factor 128 back instead of keeping the last mode's.
  EXPECT_EQ(app.scaleMultiplyX(3), 3 * 128);
  EXPECT_EQ(app.scaleDivideY(-1), -1);
}

// Every LayoutTable entry whose value the game fixes, in C, D, E, J, K.
struct ListedEntry {
  // An index into LayoutTable::values, which has 533 entries, so it must stay below 533.
  uint16_t index;
  int16_t values[5];
};
// The figures are written out because no rule derives one mode from another. Entry 64 is 210 in E
// and 420 in K, exactly double, but 290 in D and 583 in J; entry 63 goes from 2 to 7; entry 387 is
// 256 in all five modes. Indexes that do not appear in the list are not checked.
const ListedEntry kListedEntries[] = {
    {0, {32, 32, 32, 64, 64}},
    {1, {140, 140, 140, 280, 280}},
    {2, {0, 0, 14, 0, 28}},
    {3, {0, 0, 16, 0, 32}},
    {4, {2, 2, 2, 4, 4}},
    {5, {16, 16, 16, 32, 32}},
    {6, {8, 8, 8, 16, 16}},
    {7, {22, 22, 22, 32, 32}},
    {40, {5, 5, 5, 10, 10}},
    {41, {6, 6, 6, 12, 12}},
    {42, {3, 3, 3, 6, 6}},
    {44, {15, 15, 15, 30, 30}},
    {46, {4, 4, 4, 8, 8}},
    {47, {20, 20, 20, 40, 40}},
    {48, {20, 20, 20, 40, 40}},
    {60, {69, 69, 69, 138, 138}},
    {61, {42, 42, 42, 84, 84}},
    {62, {17, 17, 17, 34, 34}},
    {63, {2, 2, 2, 7, 7}},
    {64, {210, 290, 210, 583, 420}},
    {65, {150, 150, 180, 300, 300}},
    {66, {210, 290, 210, 583, 420}},
    {67, {100, 100, 130, 200, 200}},
    {68, {210, 290, 210, 583, 420}},
    {69, {50, 50, 80, 100, 100}},
    {70, {4, 4, 4, 5, 5}},
    {72, {2, 2, 2, 4, 4}},
    {73, {5, 5, 5, 10, 10}},
    {74, {2, 2, 2, 4, 4}},
    {75, {15, 15, 15, 30, 30}},
    {76, {12, 12, 12, 24, 24}},
    {77, {20, 20, 20, 40, 40}},
    {79, {92, 92, 92, 184, 184}},
    {80, {10, 10, 10, 20, 20}},
    {81, {20, 20, 20, 40, 40}},
    {102, {5, 5, 5, 10, 10}},
    {140, {4, 4, 4, 8, 8}},
    {141, {30, 30, 30, 60, 60}},
    {142, {3, 3, 3, 6, 6}},
    {143, {20, 20, 20, 40, 40}},
    {152, {6, 6, 6, 12, 12}},
    {153, {6, 6, 6, 12, 12}},
    {156, {6, 6, 6, 12, 12}},
    {157, {6, 6, 6, 12, 12}},
    {158, {4, 4, 4, 8, 8}},
    {159, {4, 4, 4, 8, 8}},
    {160, {28, 28, 28, 56, 56}},
    {161, {32, 32, 32, 64, 64}},
    {162, {24, 24, 24, 48, 48}},
    {163, {24, 24, 24, 48, 48}},
    {164, {10, 10, 10, 20, 20}},
    {165, {14, 14, 14, 28, 28}},
    {166, {13, 13, 13, 26, 26}},
    {167, {40, 40, 40, 80, 80}},
    {168, {81, 81, 81, 162, 162}},
    {169, {18, 18, 18, 36, 36}},
    {186, {114, 114, 114, 228, 228}},
    {187, {240, 240, 320, 480, 640}},
    {188, {100, 100, 100, 200, 200}},
    {189, {0, 0, 0, 0, 0}},
    {210, {100, 100, 100, 200, 200}},
    {211, {6, 6, 6, 14, 14}},
    {212, {5, 5, 5, 10, 10}},
    {213, {144, 144, 144, 288, 288}},
    {214, {2, 2, 2, 4, 4}},
    {215, {135, 135, 135, 270, 270}},
    {237, {2, 2, 2, 4, 4}},
    {238, {2, 2, 2, 4, 4}},
    {287, {30, 30, 30, 60, 60}},
    {288, {230, 230, 230, 460, 460}},
    {289, {35, 35, 35, 70, 70}},
    {290, {10, 10, 10, 20, 20}},
    {387, {256, 256, 256, 256, 256}},
    {388, {172, 172, 172, 172, 172}},
    {390, {20, 20, 20, 40, 40}},
    {395, {4, 4, 4, 8, 8}},
    {397, {240, 320, 240, 640, 480}},
    {398, {240, 240, 320, 480, 640}},
    {402, {227, 307, 220, 605, 450}},
    {409, {1, 1, 1, 2, 2}},
    {410, {224, 224, 224, 448, 448}},
    {414, {4, 4, 4, 8, 8}},
    {415, {4, 4, 4, 8, 8}},
    {416, {246, 246, 246, 492, 492}},
    {420, {159, 159, 159, 318, 318}},
    {444, {240, 240, 320, 480, 640}},
    {462, {186, 266, 152, 530, 304}},
    {463, {154, 154, 12, 308, 24}},
    {464, {196, 276, 162, 551, 324}},
    {465, {152, 152, 10, 304, 20}},
    {466, {184, 264, 150, 527, 300}},
    {467, {152, 152, 10, 304, 20}},
    {468, {186, 266, 125, 530, 250}},
    {469, {94, 94, 12, 188, 24}},
    {470, {196, 276, 135, 551, 270}},
    {471, {92, 92, 10, 184, 20}},
    {472, {184, 264, 123, 527, 246}},
    {473, {92, 92, 10, 184, 20}},
    {474, {186, 266, 98, 530, 196}},
    {475, {34, 34, 12, 68, 24}},
    {476, {196, 276, 108, 551, 218}},
    {477, {32, 32, 10, 64, 20}},
    {478, {184, 264, 96, 527, 192}},
    {479, {32, 32, 10, 64, 20}},
    {481, {57, 57, 57, 114, 114}},
    {484, {30, 75, 75, 150, 150}},
    {486, {183, 187, 187, 374, 374}},
    {488, {15, 15, 15, 30, 30}},
    {497, {173, 173, 173, 346, 346}},
    {498, {0, 0, 0, 0, 0}},
    {501, {57, 57, 57, 114, 114}},
    {512, {10, 15, 10, 30, 15}},
    {513, {60, 60, 60, 106, 106}},
    {514, {210, 210, 210, 448, 448}},
    {519, {4, 4, 4, 8, 8}},
    {520, {4, 4, 4, 8, 8}},
    {521, {3, 3, 3, 6, 6}},
    {522, {1, 1, 1, 2, 2}},
    {523, {8, 8, 8, 16, 16}},
    {528, {150, 150, 150, 250, 250}},
    {530, {240, 240, 240, 480, 480}},
    {531, {0, 0, 80, 0, 160}},
};

// Walks the list once for each mode and compares one column at a time. The message names mode and
// index, since a failing row cannot be told from the line number.
TEST(AppDisplayModes, EveryFixedLayoutEntryHasItsValueInEveryMode) {
  CAppApplication app;
  // The letters must stand in the order of the columns in kListedEntries, because m selects both
  // the mode and the column.
  const char modes[] = "CDEJK";
  for (int m = 0; m < 5; ++m) {
    const LayoutTable* t = app.createLayoutTable(uint16_t(modes[m]));
    ASSERT_NE(t, nullptr);
    for (const ListedEntry& e : kListedEntries) {
      EXPECT_EQ(t->values[e.index], e.values[m]) << "mode " << modes[m] << " index " << e.index;
    }
  }
}

// The font manager takes its spacing from the table set through KVFSetLayoutTable and not from the
// last one the application created, so each row has to set it before asking. The large modes J and
// K give double the figures of C and E.
TEST(AppFontManager, SpacingComesFromTheLayoutTable) {
  CAppApplication app;
  CAppFontManager font(&app);
  struct Case {
    char mode;
    int16_t vertical, horizontal, spacing, space;
  } cases[] = {{'C', 4, 4, 1, 3}, {'E', 4, 4, 1, 3}, {'J', 8, 8, 2, 6}, {'K', 8, 8, 2, 6}};
  for (const Case& c : cases) {
    KVFSetLayoutTable(app.createLayoutTable(uint16_t(c.mode)));
    EXPECT_EQ(font.getVerticalPadding(0), c.vertical) << c.mode;
    EXPECT_EQ(font.getHorizontalPadding(80), c.horizontal) << c.mode;
    EXPECT_EQ(font.getCharSpacing(160), c.spacing) << c.mode;
    EXPECT_EQ(font.getSpaceWidth(0), c.space) << c.mode;
  }
  // Withdraws the table, which lies outside both local objects and would otherwise stay set for
  // later tests. The same step serves the last check: without a table the width is 0.
  KVFSetLayoutTable(nullptr);
  EXPECT_EQ(font.getSpaceWidth(0), 0) << "no table, no spacing";
}

// The game's scale conversions read the chosen mode from the graphics service.
TEST(AppDisplayModes, ScaleUpAndDownFollowTheSizeClass) {
  // up10 is the expected scaleUp(10); downValue is the input of scaleDown and down its expected
  // result. Unlike the X and Y functions these use one factor for both directions, 86 on the small
  // displays and 43 on the large ones, however the display is turned. So 640 by 480 gives 430 and
  // turns -100 into -2, as -100 / 43 is cut toward zero.
  struct Case {
    int width, height;
    int32_t up10;
    int32_t downValue;
    int16_t down;
  } cases[] = {{240, 320, 860, 860, 10}, {320, 240, 860, 860, 10}, {640, 480, 430, -100, -2},
               {480, 640, 430, 430, 10}, {240, 240, 860, -85, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    // Each row starts and stops its own display and application, since the mode is chosen from the
    // display size at the start. The environment is declared first, so it is still there when
    // AppStop runs.
    SizedEnvironment env(c.width, c.height);
    KVSetAppHooks(KVAppHooks{});
    KVFInstallAppBridge(AppCreateApplication);
    ASSERT_EQ(AppStart(), kKVOk);
    auto* app = dynamic_cast<CAppApplication*>(KVFGetApplication());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->scaleUp(10), c.up10) << c.width;
    EXPECT_EQ(app->scaleDown(c.downValue), c.down) << c.width;
    EXPECT_EQ(AppStop(), kKVOk);
    KVSetAppHooks(KVAppHooks{});
  }
}

// The counter rises with each tick: ticks 1 to 24 ask for the timer values 2, the ticks after them
// for 10. Setting the counter to 0 starts a new fast stretch.
TEST(AppTick, PacingIsFastForTwentyFourTicksThenSlow) {
  CAppApplication app;
  std::vector<std::pair<int, int>> timer;  // interval, option after each tick
  for (int i = 0; i < 30; ++i) {
    app.updateGame();
    timer.push_back({KVGetTimerInterval(), KVGetTimerOption()});
    // Done after tick 27 has been recorded, so that tick still counts as slow and the three after
    // it, 28 to 30, are fast again.
    if (i == 26) app.tickCounter = 0;  // a battle tick
  }
  for (int i = 0; i < 30; ++i) {
    const bool fast = i < 24 || i >= 27;
    EXPECT_EQ(timer[size_t(i)].first, fast ? 2 : 10) << "tick " << i + 1;
    EXPECT_EQ(timer[size_t(i)].second, fast ? 2 : 10) << "tick " << i + 1;
  }
  // Three ticks have passed since the reset.
  EXPECT_EQ(app.tickCounter, 3u);
  for (int i = 0; i < 40; ++i) app.updateGame();
  // Without a stop the counter would stand at 3 + 40 = 43. It is held at 25, the first slow value,
  // so a long wait cannot overflow it and bring the fast pace back.
  EXPECT_EQ(app.tickCounter, 25u);
}

// The application with its UI, no display: forms open from layouts that the
// test does not deliver, so only what the application itself decides is seen.
class AppWithForms : public ::testing::Test {
 protected:
  // The hooks are emptied before the bridge installs its own. A failed ASSERT here makes gtest
  // skip the test body, so the tests can use app and forms without checking them again.
  void SetUp() override {
    KVSetAppHooks(KVAppHooks{});
    KVFInstallAppBridge(AppCreateApplication);
    ASSERT_EQ(AppStart(), kKVOk);
    app = dynamic_cast<CAppApplication*>(KVFGetApplication());
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->ui, nullptr);
    forms = app->ui->getFormHandler();
  }
  // gtest destroys the fixture's members after this, so the application stops while the
  // environment and the save folder still exist.
  void TearDown() override {
    AppStop();
    KVSetAppHooks(KVAppHooks{});
  }
  // Declared before the environment and therefore destroyed after it, so the folder outlasts
  // everything that may write to it.
  kvtest::TempSaveDir saveDir;  // user databases go to a fresh folder
  kvtest::GraphicsEnvironment env;
  // Borrowed from the bridge, as forms is from the UI: the fixture deletes neither, and both are
  // valid between AppStart and AppStop.
  CAppApplication* app = nullptr;
  CKVFFormHandler* forms = nullptr;
};

// The first tick finds a load request and an error together. It must drop the request, clear the
// error and leave no current user, which shows as -1. The second half checks that there is one
// request slot and not a queue: the load of user 3 takes the place of the rename.
TEST_F(AppWithForms, AnErrorWinsOverARequestOfTheSameTick) {
  for (const char16_t* name : {u"Ann", u"Bo", u"Cy", u"Di"}) ASSERT_EQ(app->preferences->addUser(name, nullptr), 1);
  // User 3 needs a database on disk for the load at the end to succeed. Its name is the user's
  // name with -ML2User added.
  ASSERT_EQ(forms->saveForms(KV_FOURCC('K', 'v', 'M', '2'), u"Di-ML2User"), kKVOk);  // Di's database
  app->requestLoadUser(0, 1000);
  app->setPendingError(7);
  // Set to 2 so that the -1 below can only come from the error being handled, neither from the
  // start nor from the load of user 0.
  app->preferences->setCurrentUser(2);
  EXPECT_EQ(app->afterTick(), kKVOk);
  EXPECT_EQ(app->pendingError, 0u);
  EXPECT_EQ(app->requestKind, uint32_t(CAppApplication::kRequestNone));
  EXPECT_EQ(app->getCurrentUser(), -1);
  // A later request replaces an earlier one; the next tick carries it out.
  app->requestRenameUser(u"Anne", 1);
  app->requestLoadUser(3, 1000);
  EXPECT_EQ(app->requestKind, uint32_t(CAppApplication::kRequestLoad));
  EXPECT_EQ(app->afterTick(), kKVOk);
  EXPECT_EQ(app->requestKind, uint32_t(CAppApplication::kRequestNone));
  EXPECT_EQ(app->getCurrentUser(), 3);
}

// The name has 19 characters and the field keeps the first ten, closed by a terminator. Without
// that the comparison, which reads up to the terminator, would run on.
TEST_F(AppWithForms, RequestTextsAreCutToTheirField) {
  app->requestCreateUser(u"Bartholomew Roberts", 4, 1191, 0);
  EXPECT_EQ(std::u16string(app->requestText), u"Bartholome");
  EXPECT_EQ(app->requestReturnForm, kAppFormSelectUser);
}

// The game's objects find the application's services wherever they hang
// below it, and the application finds its own; a bare framework application
// (a world test's stand-in) provides none, so nothing under it scales or
// opens a screen.
TEST_F(AppWithForms, TheServicesAreTheApplicationSeenFromBelowIt) {
  // The constructor's argument is the parent. The lookups climb these links, so the application is
  // found from itself, one step down and two steps down.
  CKVFObject child(app);
  CKVFObject grandchild(&child);
  const CKVFObject* const places[] = {app, &child, &grandchild};
  for (const CKVFObject* from : places) {
    EXPECT_EQ(AppApplicationOf(from), app);
    // The casts turn app into the address of the matching base part, which need not be the address
    // of app itself. The lookup must return that part.
    EXPECT_EQ(CAppDisplayScale::of(from), static_cast<const CAppDisplayScale*>(app));
    EXPECT_EQ(CAppPendingError::of(from), static_cast<CAppPendingError*>(app));
    EXPECT_EQ(CAppGameScreens::of(from), static_cast<CAppGameScreens*>(app));
    EXPECT_EQ(AppPreferencesOf(from), app->preferences);
  }
  CAppPendingError::of(&grandchild)->setPendingError(7);
  EXPECT_EQ(app->pendingError, 7u);
  // Cleared by hand, as no tick runs here to take the error away.
  app->pendingError = 0;

  CKVFApplication bare;
  CKVFObject below(&bare);
  // The search for the application and the search for its services differ: the plain framework
  // application is found, and the checks after it show that it offers none of them.
  EXPECT_EQ(AppApplicationOf(&below), &bare);
  EXPECT_EQ(CAppDisplayScale::of(&below), nullptr);
  EXPECT_EQ(CAppPendingError::of(&below), nullptr);
  EXPECT_EQ(CAppGameScreens::of(&below), nullptr);
  EXPECT_EQ(AppPreferencesOf(&below), nullptr);
  EXPECT_EQ(AppApplicationOf(nullptr), nullptr);
}

// A user's name becomes part of a file name, so path separators, dots that lead upwards, control
// characters and an empty name are refused. The alphabet fails as well: 26 letters and the 8 of
// -ML2User make 34, too many for 32.
TEST(AppUsers, UserNamesBecomeDatabaseNamesOnlyWhenSafe) {
  char16_t out[32];
  EXPECT_TRUE(AppUserDatabaseName(u"Anne", out, 32));
  EXPECT_EQ(std::u16string(out), u"Anne-ML2User");
  for (const char16_t* bad : {u"", u"../x", u"a/b", u"a\\b", u"..", u"tab\tname", u"abcdefghijklmnopqrstuvwxyz"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(bad)));
    EXPECT_FALSE(AppUserDatabaseName(bad, out, 32)) << std::string(bad, bad + std::char_traits<char16_t>::length(bad));
    // A refusal leaves an empty string, so a caller that overlooks the result does not go on with
    // the name from an earlier call.
    EXPECT_EQ(out[0], 0);
  }
  // Anne-ML2User has 12 characters and needs 13 places with its terminator. A name that does not
  // fit is refused and not shortened, since a cut name could belong to another user.
  EXPECT_FALSE(AppUserDatabaseName(u"Anne", out, 12)) << "no room for the whole name";
}

// The tick that refuses the name returns a failure and leaves error 3 pending. The error is dealt
// with on the next tick, which succeeds and clears it.
TEST_F(AppWithForms, AnUnsafeNewUserNameIsRefusedWithTheAddUserError) {
  app->requestCreateUser(u"../..", 0, 1000, kKVNoId);
  EXPECT_LT(app->afterTick(), 0);
  EXPECT_EQ(app->pendingError, 3u);
  EXPECT_EQ(app->afterTick(), kKVOk);
  EXPECT_EQ(app->pendingError, 0u);
}

// The two services are checked before the shutdown so that the null checks after it mean
// something. The pointers must be null afterwards, because a second shutdown has to find nothing
// left to take down and still return success.
TEST_F(AppWithForms, ShutdownTakesEveryServiceDownOnce) {
  EXPECT_NE(app->fontManager, nullptr);
  EXPECT_NE(app->minimise, nullptr);
  EXPECT_EQ(app->shutdown(), kKVOk);
  EXPECT_EQ(app->fontManager, nullptr);
  EXPECT_EQ(app->minimise, nullptr);
  EXPECT_EQ(app->loadScreen, nullptr);
  EXPECT_EQ(app->graphics, nullptr);
  EXPECT_EQ(app->ui, nullptr);
  EXPECT_EQ(app->metrics, nullptr);
  EXPECT_EQ(app->resourceManager, nullptr);
  EXPECT_EQ(app->initialised, 0);
  EXPECT_EQ(app->shutdown(), kKVOk);
}

// Chosen items 1000, 1001 and 1010 to 1017 give 1; their neighbours 999, 1002, 1009 and 1018 give
// 2. The last two rows use known items with another kind of event, which must give 2 and must not
// quit.
TEST_F(AppWithForms, TheCommandTable) {
  struct Case {
    uint32_t kind;
    uint16_t item;
    int32_t result;
    bool quits;
  } cases[] = {
      {kMenuEventItemChosen, 1000, 1, false}, {kMenuEventItemChosen, 1001, 1, true},
      {kMenuEventItemChosen, 1010, 1, false}, {kMenuEventItemChosen, 1011, 1, false},
      {kMenuEventItemChosen, 1012, 1, false}, {kMenuEventItemChosen, 1013, 1, false},
      {kMenuEventItemChosen, 1014, 1, false}, {kMenuEventItemChosen, 1015, 1, false},
      {kMenuEventItemChosen, 1016, 1, false}, {kMenuEventItemChosen, 1017, 1, false},
      {kMenuEventItemChosen, 1002, 2, false}, {kMenuEventItemChosen, 1009, 2, false},
      {kMenuEventItemChosen, 999, 2, false},  {kMenuEventItemChosen, 1018, 2, false},
      {kMenuEventShown, 1001, 2, false},      {kMenuEventShown, 1000, 2, false},
  };
  for (const Case& c : cases) {
    // Item 1001 sets this flag, so it is cleared before each row; otherwise the rows after it
    // would seem to quit too.
    app->quitRequested = 0;
    MenuEvent e;
    e.kind = c.kind;
    e.itemId = c.item;
    EXPECT_EQ(app->handleCommand(e), c.result) << c.item << "/" << c.kind;
    EXPECT_EQ(app->quitRequested != 0, c.quits) << c.item;
  }
  app->quitRequested = 0;
}

// A class is made again from the name stored with it, so the name in the table, the key in the
// factory map and getName() of a new object must be the same. If one is changed alone, a saved
// form can no longer be matched with its class.
TEST_F(AppWithForms, EverySavedFormClassIsRegisteredUnderItsObjectName) {
  size_t count = 0;
  const AppFormRegistration* r = AppFormRegistrations(&count);
  ASSERT_EQ(count, 15u);
  const char* names[] = {"frmgame",   "frmtitle",  "frmtitlem", "frmhsent",  "frmport",
                         "frmmap",    "frmMapLIS", "frmMapORS", "frmMapLTS", "frmCombat",
                         "frmComDef", "frmComWon", "frmuser",   "frmTaskOK", "frmOK"};
  for (size_t i = 0; i < count; ++i) {
    EXPECT_STREQ(r[i].name, names[i]);
    ASSERT_NE(app->factoryMap.find(names[i]), nullptr) << names[i];
    // The caller owns the new object and deletes it below.
    CKVFObject* made = app->factoryMap.create(names[i]);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getName(), names[i]);
    EXPECT_NE(dynamic_cast<CKVFForm*>(made), nullptr);
    delete made;
  }
  EXPECT_EQ(app->factoryMap.find("frmmarket"), nullptr);
  // The forms' names and the gadget kinds' names, nothing else.
  size_t gadgets = 0;
  // rfind with the start position 0 can match only at the beginning, so this counts the names that
  // start with gdt.
  for (const auto& [name, factory] : app->factoryMap.entries())
    if (name.rfind("gdt", 0) == 0) ++gadgets;
  EXPECT_EQ(app->factoryMap.size(), 15u + gadgets);
}

// The screen table: each class that shares a form id under its own key, each
// run of layouts of one screen to its ends and no further.
TEST_F(AppWithForms, TheScreensAreMadeByTheirFormIds) {
  // The types are held as pointers because type_info cannot be copied; a null pointer marks a key
  // that must yield no screen. The keys one past the end of a run catch a range that reaches too
  // far.
  const struct {
    uint32_t key;
    const std::type_info* made;  // none: no screen
  } cases[] = {
      {kAppScreenItemInfo, &typeid(CAppItemInfoForm)},
      {kAppScreenGoodsInfo, &typeid(CAppGoodsInfoForm)},
      {kAppScreenWeaponInfo, &typeid(CAppWeaponInfoForm)},
      {kAppScreenVoodooInfo, &typeid(CAppVoodooInfoForm)},
      {AppScreenKey(kAppFormInfo, 4), nullptr},
      {kAppScreenLostInStorm, &typeid(CAppMapLostInStormForm)},
      {kAppScreenLostTurnInStorm, &typeid(CAppMapLostTurnInStormForm)},
      {kAppScreenOutRunning, &typeid(CAppMapOutRunningForm)},
      {kAppScreenBuySell, &typeid(CAppCargoBuySellForm)},
      {kAppScreenTransferMove, &typeid(CAppTransferMoveForm)},
      {kAppFormMarket, &typeid(CAppMarketForm)},
      {kAppFormMarketUpTo5 - 1, nullptr},
      {kAppFormMarketUpTo4, &typeid(CAppMarketForm)},
      {kAppFormMarketUpTo4 + 1, nullptr},
      {kAppFormHold, &typeid(CAppCargoForm)},
      {kAppFormHoldUpTo4, &typeid(CAppCargoForm)},
      {kAppFormHoldUpTo4 + 1, nullptr},
      {kAppFormWarehouseUpTo4, &typeid(CAppWarehouseForm)},
      {kAppFormWarehouseUpTo7, &typeid(CAppWarehouseForm)},
      {kAppFormWarehouseUpTo7 + 1, nullptr},
      {kAppFormWarehouseContract, &typeid(CAppWarehouseContractForm)},
      {kAppFormPage1907, &typeid(CAppAlertForm)},
      {kAppFormPage1908, &typeid(CAppAlertForm)},
      {kAppFormGameRoot, &typeid(CAppGameForm)},
  };
  for (const auto& c : cases) {
    CKVFForm* made = AppNewScreen(c.key, *app);
    if (!c.made) {
      EXPECT_EQ(made, nullptr) << c.key;
    } else {
      ASSERT_NE(made, nullptr) << c.key;
      // typeid on the object gives its exact class. A dynamic_cast would also accept a class
      // derived from the expected one.
      EXPECT_EQ(typeid(*made), *c.made) << c.key;
    }
    // Reached for the rows without a screen too, where deleting a null pointer does nothing.
    delete made;
  }
}

}  // namespace
