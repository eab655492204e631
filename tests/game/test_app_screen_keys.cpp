// The handheld's keys on the screens a player meets, sent as the desktop
// sends them (through the window's key messages): each key that has a meaning
// on a screen does it there, and every menu can be closed by its soft key,
// back to the screen it was opened from, with nothing else started.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_menu.h"
#include "framework/kvf_menu_handler.h"
#include "framework/kvf_menu_popup.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_ui.h"
#include "game/app/app_application.h"
#include "game/battle/app_form_game_combat.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_new_screen.h"
#include "game/model/app_preferences.h"
#include "game/screens/front_door/app_form_saveload_slots.h"
#include "game/screens/map/app_form_map.h"
#include "game/screens/port/app_form_game_port.h"
#include "game/screens/port/app_form_portmenu.h"
#include "game/screens/tasks/app_form_game_ok.h"
#include "game/screens/trade/app_form_game_market.h"
#include "game/screens/trade/app_trade_support.h"
#include "game/ui/app_object_hud.h"
#include "platform/pf_headless.h"
#include "platform/pf_keys.h"
#include "platform/pf_screen_query.h"
#include "tests/game/game_program.h"
#include "tests/game/running_game.h"
#include "tests/game/screen_fit.h"

namespace {

enum class Screen { Port, PortMenu, PortCommands, Map, GameMenuOverMap, Battle, GameMenuOverBattle, TitleMenu, Title };

// A key as the desktop sends it; 'h' arrives as the typed character 104.
enum class Key { SoftLeft, SoftRight, MenuKey, Back, HighScores, Down, Enter };

struct Case {
  Screen screen;
  Key key;
  uint16_t top;  // the form on top afterwards
};

const char* nameOf(Screen s) {
  static const char* names[] = {"port",
                                "port menu",
                                "the game's commands over the port menu",
                                "chart",
                                "game menu over the chart",
                                "battle",
                                "game menu over the battle",
                                "title menu",
                                "title"};
  return names[int(s)];
}

const char* nameOf(Key k) {
  static const char* names[] = {"F1", "F2", "F3", "Escape", "h", "down", "Enter"};
  return names[int(k)];
}

constexpr uint16_t kPortMenuButton = 3505, kSetSail = 3507;

class ScreenKeys : public ::testing::Test {
 protected:
  virtual std::pair<int, int> display() const { return {240, 320}; }
  void SetUp() override {
    ASSERT_TRUE(program.start(display().first, display().second));
    ASSERT_TRUE(program.signIn(u"Keys"));
    forms = program.app()->ui->getFormHandler();
  }
  // A new game in its port, started as the character select starts it:
  // above the user form.
  void startInPort() {
    forms->closeFormsAbove(kAppFormUser, 0);
    program.run(50);
    ASSERT_NE(game = gametest::openNewGame(forms), nullptr);
    // The first-visit tips are the tips tests' concern; here they would only
    // stand in front of the screens.
    for (uint32_t k = 0; k < CAppGameForm::kTips; ++k) game->setTipShown(k);
    game->m_sailTipDue = 0;
    gametest::closeOpeningScreens(program, forms);
    program.run(1200);  // the port takes menu commands after its first second
    for (int n = 0; n < 3 && top() == kAppFormGameOk; ++n) tap(kAppFormGameOk, CAppGameOkForm::kOkGadget);  // a box of the landing, read
    ASSERT_EQ(top(), kAppFormPort);
  }

  uint16_t top() const {
    CKVFForm* f = forms->getTopForm();
    return f ? f->getFormId() : 0;
  }
  bool isOpen(uint16_t id) const {
    CKVFForm* f = forms->findForm(id);
    return f && !f->isClosing();
  }
  // A tap at the centre of a gadget of the form on top, as the pen gives it.
  void tap(uint16_t form, uint16_t gadget) {
    ASSERT_EQ(top(), form);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(pf::screenQuery().gadgetCentre && pf::screenQuery().gadgetCentre(form, gadget, &x, &y));
    program.tap(x, y);
    program.run(200);
  }
  void press(Key k) {
    if (k == Key::HighScores) {
      pf::headless::typeText(u"h");
    } else {
      const uint32_t vk = k == Key::SoftLeft    ? pf::kVkSoftLeft
                          : k == Key::SoftRight ? pf::kVkSoftRight
                          : k == Key::MenuKey   ? pf::kVkApps
                          : k == Key::Down      ? pf::kVkDown
                          : k == Key::Enter     ? pf::kVkReturn
                                                : pf::kVkEscape;
      pf::headless::keyDown(vk);
      program.run(100);
      pf::headless::keyUp(vk);
    }
    program.run(200);
  }

  // Opens the screen the way the player reaches it from the port.
  void open(Screen s) {
    switch (s) {
      case Screen::Port: break;
      case Screen::PortMenu: tap(kAppFormPort, kPortMenuButton); break;
      case Screen::PortCommands:
        open(Screen::PortMenu);
        press(Key::SoftRight);  // its Game
        break;
      case Screen::Map:
        tap(kAppFormPort, kSetSail);
        if (top() == kAppFormGameOk) tap(kAppFormGameOk, CAppGameOkForm::kOkGadget);  // the first voyage's tip, read
        program.run(600);                                     // the chart takes menu commands after half a second
        ASSERT_EQ(top(), CAppMapForm::kFormId);
        break;
      case Screen::GameMenuOverMap:
        open(Screen::Map);
        press(Key::SoftLeft);  // its Menu
        break;
      case Screen::Battle:
        open(Screen::Map);
        // The chart opens the battle above itself when pirates strike (a
        // voyage's draw); here it is opened the same way at once.
        ASSERT_EQ(forms->openForm(CAppCombatForm::kFormId, new CAppCombatForm(), 0), kKVOk);
        program.run(600);
        break;
      case Screen::GameMenuOverBattle:
        open(Screen::Battle);
        press(Key::SoftLeft);  // its Menu
        break;
      case Screen::TitleMenu:
        open(Screen::GameMenuOverMap);
        tap(kAppFormGameMenu, kAppGadgetMenuToTitle);  // back to the title, which opens its menu
        break;
      case Screen::Title:
        open(Screen::TitleMenu);
        press(Key::SoftLeft);  // the title menu's Back
        break;
    }
  }

  gametest::GameProgram program;
  CKVFFormHandler* forms = nullptr;
  CAppGameForm* game = nullptr;
};

// Where a screen is shown its key does what it says; a key the screen gives
// no meaning leaves it as it was.
TEST_F(ScreenKeys, EachSoftKeyAndTheHighScoreKeyDoWhatTheScreenSays) {
  const Case cases[] = {
      // The port's one soft key, Sail, sets sail as its button does.
      {Screen::Port, Key::SoftLeft, kAppFormPort},
      {Screen::Port, Key::SoftRight, CAppMapForm::kFormId},
      {Screen::Port, Key::MenuKey, CAppMapForm::kFormId},
      {Screen::Port, Key::Back, kAppFormPort},
      // Back to where each menu was opened from.
      {Screen::PortMenu, Key::SoftLeft, kAppFormPort},
      {Screen::PortMenu, Key::SoftRight, CAppPortMenuForm::kFormId},  // its Game, over it
      {Screen::PortMenu, Key::Back, kAppFormPort},                   // Escape, as its Back
      {Screen::PortCommands, Key::SoftLeft, CAppPortMenuForm::kFormId},
      {Screen::PortCommands, Key::MenuKey, CAppPortMenuForm::kFormId},
      {Screen::PortCommands, Key::Back, CAppPortMenuForm::kFormId},  // Escape closes the open menu
      {Screen::Map, Key::SoftLeft, kAppFormGameMenu},
      {Screen::Map, Key::SoftRight, CAppMapForm::kFormId},
      {Screen::GameMenuOverMap, Key::SoftLeft, CAppMapForm::kFormId},
      {Screen::GameMenuOverMap, Key::SoftRight, kAppFormGameMenu},
      {Screen::GameMenuOverMap, Key::MenuKey, kAppFormGameMenu},
      {Screen::GameMenuOverMap, Key::Back, CAppMapForm::kFormId},
      {Screen::GameMenuOverMap, Key::HighScores, kAppFormHighScores},
      {Screen::Battle, Key::SoftLeft, kAppFormGameMenu},
      {Screen::Battle, Key::SoftRight, CAppCombatForm::kFormId},
      {Screen::GameMenuOverBattle, Key::SoftLeft, CAppCombatForm::kFormId},
      {Screen::GameMenuOverBattle, Key::Back, CAppCombatForm::kFormId},
      {Screen::TitleMenu, Key::SoftLeft, kAppFormTitle},
      {Screen::TitleMenu, Key::MenuKey, kAppFormTitleMenu},
      {Screen::TitleMenu, Key::HighScores, kAppFormHighScores},
      {Screen::TitleMenu, Key::Back, kAppFormTitle},
      {Screen::Title, Key::SoftLeft, kAppFormTitleMenu},
      {Screen::Title, Key::HighScores, kAppFormHighScores},
      {Screen::Title, Key::Back, kAppFormTitle},  // Escape opens no menu
      {Screen::Map, Key::Back, CAppMapForm::kFormId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(nameOf(c.screen)) + ", " + nameOf(c.key));
    ASSERT_NO_FATAL_FAILURE(startInPort());
    ASSERT_NO_FATAL_FAILURE(open(c.screen));
    const bool battle = isOpen(CAppCombatForm::kFormId);
    press(c.key);
    EXPECT_EQ(top(), c.top);
    if (c.top == CAppPortMenuForm::kFormId) {
      // Game opens the game's commands over the port menu; their soft keys close them again.
      CKVFMenuHandler* menus = forms->getTopForm()->getMenuHandler();
      EXPECT_EQ(menus && menus->isOpen(), c.screen == Screen::PortMenu && c.key == Key::SoftRight);
    }
    // Nothing was started: no new game, and the battle beneath is still there.
    EXPECT_FALSE(isOpen(kAppFormNewGame));
    EXPECT_FALSE(isOpen(kAppFormCharacterSelect));
    if (battle) {
      EXPECT_TRUE(isOpen(CAppCombatForm::kFormId));
    }
  }
}

// Escape (the Back key) leaves each box of the game by its answer that
// changes nothing (Stay, Cancel, Keep, Say nothing; a notice's one OK), back
// to the screen beneath; a box that must be answered and every full screen
// stay as they are.
TEST_F(ScreenKeys, EscapeLeavesEachBoxByItsAnswerThatChangesNothing) {
  enum class Under { Port, Map, SaveSlots, LoadSlots, Market };
  const struct {
    const char* box;
    Under under;
    uint32_t screen;  // opened above it (a key of AppNewScreen)
    uint32_t argument;
    uint16_t top;  // the form on top after Escape
    bool changes;  // its one answer moves the game on (a notice's OK)
  } cases[] = {
      {"the message box (OK)", Under::Port, kAppFormGameOk, 0, kAppFormPort, false},
      {"set sail? (Stay)", Under::Map, kAppFormMapHeading, 0, CAppMapForm::kFormId, false},
      {"save over a used slot (Cancel)", Under::SaveSlots, kAppFormSaveConfirm, 3, kAppFormSlots, false},
      {"save into slot 0 (Cancel)", Under::Port, kAppFormSaveConfirmSlot0, 0, kAppFormPort, false},
      {"load over the running game (Cancel)", Under::LoadSlots, kAppFormLoadConfirm, 3, kAppFormSlots, false},
      {"the building menu (Close)", Under::Port, kAppFormBuildingMenu, 0, kAppFormPort, false},
      {"the task box (its one answer)", Under::Port, kAppFormTaskBox, 0, kAppFormPort, false},
      {"the task offer (Say nothing)", Under::Port, kAppFormTaskOffer, 0, kAppFormPort, false},
      {"the customs inspection (Very well)", Under::Port, kAppFormContraband, 0, kAppFormPort, false},
      {"the quantity of a purchase (Cancel)", Under::Market, kAppScreenBuySell, 0, kAppFormMarket, false},
      {"the application's alert (OK)", Under::Port, kAppFormAlert, 0, kAppFormPort, false},
      {"the load-failed page (OK)", Under::Port, kAppFormLoadFailed, 0, kAppFormPort, false},
      {"delete a user (Keep)", Under::Port, kAppFormDeleteUser, 0, kAppFormPort, false},
      {"a user's data found (Keep old)", Under::Port, kAppFormImportUser, 0, kAppFormPort, false},
      {"the storm outrun (Onward)", Under::Map, kAppScreenOutRunning, 0, CAppMapForm::kFormId, true},
      // Its one answer ends the game: Escape leaves it standing.
      {"the fatal alert", Under::Port, kAppFormFatalAlert, 0, kAppFormFatalAlert, false},
      // Full screens keep their own ways out.
      {"the options", Under::Port, kAppFormOptions, 0, kAppFormOptions, false},
      {"the save slots", Under::Port, kAppFormSlots, 1, kAppFormSlots, false},
      {"the bank", Under::Port, kAppFormBank, 0, kAppFormBank, false},
  };
  // The running game as it would be saved, and the users.
  const auto state = [&] {
    std::vector<uint8_t> bytes;
    KVFStream count;
    if (game->serialize(count) < 0) return bytes;
    bytes.resize(count.position);
    KVFStream out;
    out.mode = kKVFStreamWriteMemory;
    out.buffer = bytes.data();
    out.size = uint32_t(bytes.size());
    if (game->serialize(out) < 0) bytes.clear();
    bytes.push_back(uint8_t(program.app()->preferences->getUserCount()));
    return bytes;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    ASSERT_NO_FATAL_FAILURE(startInPort());
    switch (c.under) {
      case Under::Port: break;
      case Under::Map: ASSERT_NO_FATAL_FAILURE(open(Screen::Map)); break;
      case Under::SaveSlots:
      case Under::LoadSlots:
        ASSERT_EQ(forms->openForm(kAppFormSlots, AppNewScreen(kAppFormSlots, forms->getTopForm()),
                                  c.under == Under::SaveSlots),
                  kKVOk);
        break;
      case Under::Market:
        ASSERT_EQ(AppOpenMarket(forms->getTopForm(), AppPickLayout(game, kAppMarketLayouts), 0), kKVOk);
        break;
    }
    program.run(300);
    const uint16_t formId = uint16_t(c.screen);
    if (c.under == Under::Market) {
      gametest::pressAndRun(program, forms->getTopForm(), CAppMarketForm::kBuy);  // the first good's Buy
    } else if (formId == kAppFormMapHeading) {
      // A tap on another open port of the chart asks whether to sail there.
      int16_t port = CAppMapForm::kFirstPort;
      while (port < CAppMapForm::kLastPort &&
             (!game->hasPort(port) || !game->isPortOpen(port) || port == game->getCurrentPort()))
        ++port;
      gametest::pressAndRun(program, forms->getTopForm(), uint16_t(CAppMapForm::kPortButtonBase + port));
    } else {
      ASSERT_EQ(forms->openForm(formId, AppNewScreen(c.screen, forms->getTopForm()), c.argument), kKVOk);
    }
    program.run(300);
    ASSERT_EQ(top(), formId);
    const std::vector<uint8_t> before = state();
    press(Key::Back);
    ASSERT_NE(program.app(), nullptr) << "the program runs on";
    EXPECT_EQ(top(), c.top);
    EXPECT_EQ(isOpen(formId), c.top == formId);
    if (!c.changes) {
      EXPECT_TRUE(state() == before) << "the game and the users are as they were";
    }
    if (auto* map = dynamic_cast<CAppMapForm*>(forms->findForm(CAppMapForm::kFormId))) {
      EXPECT_FALSE(map->isSailing());
    }
  }
}

// The game menu holds the fight beneath it, engaged or not, and the fight
// stays held once the menu has closed, until the player presses a key.
TEST_F(ScreenKeys, TheGameMenuHoldsTheBattleUntilAKey) {
  ASSERT_NO_FATAL_FAILURE(startInPort());
  ASSERT_NO_FATAL_FAILURE(open(Screen::Battle));
  auto* combat = dynamic_cast<CAppCombatForm*>(forms->findForm(CAppCombatForm::kFormId));
  ASSERT_NE(combat, nullptr);
  press(Key::Back);  // any key sets a held fight going
  ASSERT_EQ(combat->isPaused(), 0);
  press(Key::SoftLeft);  // its Menu
  ASSERT_EQ(top(), kAppFormGameMenu);
  EXPECT_EQ(combat->isPaused(), 1);
  press(Key::SoftLeft);  // the game menu's Back
  ASSERT_EQ(top(), CAppCombatForm::kFormId);
  EXPECT_EQ(combat->isPaused(), 1);
  press(Key::Back);
  EXPECT_EQ(combat->isPaused(), 0);
}

// The panel's port-menu button leads up to the buildings and down to the
// first one, and nowhere sideways: a player on the keys sets sail by the
// port's soft key (Sail). The chart's log is reached from its back button in
// a mode with room for the log, and in one without it the keys never stop on
// the log.
class LogAndSailKeys : public ScreenKeys, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  std::pair<int, int> display() const override { return GetParam(); }
  uint16_t focus() const { return forms->getTopForm()->getGadgetHandler()->getFocusId(); }
  void arrow(uint32_t vk) {
    pf::headless::keyDown(vk);
    pf::headless::keyUp(vk);
    program.run(20);
  }
};

TEST_P(LogAndSailKeys, TheSoftKeySetsSailAndTheArrowsReachTheChartsLog) {
  ASSERT_NO_FATAL_FAILURE(startInPort());
  ASSERT_EQ(focus(), kPortMenuButton);
  for (uint32_t vk : {pf::kVkRight, pf::kVkLeft}) {
    arrow(vk);
    EXPECT_EQ(focus(), kPortMenuButton) << vk;
  }
  press(Key::SoftRight);  // Sail
  ASSERT_EQ(top(), CAppMapForm::kFormId);
  program.run(600);  // the chart takes menu commands after half a second
  CKVFGadget* log = forms->getTopForm()->getGadget(COBJHUD::kRecentLogList);
  const bool logShown = log && log->rect().width > 0 && log->rect().height > 0;
  CKVFGadgetHandler* chart = forms->getTopForm()->getGadgetHandler();
  chart->setFocus(CAppMapForm::kBackButton);
  arrow(pf::kVkLeft);
  if (logShown) {
    EXPECT_EQ(focus(), COBJHUD::kRecentLogList);
    arrow(pf::kVkRight);
    EXPECT_EQ(focus(), CAppMapForm::kBackButton);
  } else {
    EXPECT_NE(focus(), COBJHUD::kRecentLogList);
  }
}

// The five display modes' sizes, each test named by its size.
std::string sizeName(const ::testing::TestParamInfo<std::pair<int, int>>& info) {
  return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}
const auto kModeSizes = ::testing::Values(std::pair{240, 240}, std::pair{240, 320}, std::pair{320, 240},
                                          std::pair{480, 640}, std::pair{640, 480});

INSTANTIATE_TEST_SUITE_P(Modes, LogAndSailKeys, kModeSizes, sizeName);

// The port menu's Game opens the game's commands, and each row, chosen by
// the keys alone (the soft key, down, Enter) or by the pen (a tap on Game,
// then on the row), opens its screen above the port menu, which is there
// again when that screen closes; Quit ends the program. The port's own Sail
// soft key sets sail by the pen too. KV_PORT_FRAMES=DIR writes the open
// commands and the port with its soft key for review.
class PortCommands : public LogAndSailKeys {
 protected:
  // The port menu's pop-up of commands, opened.
  CKVFMenuPopup* commands() const {
    CKVFMenuHandler* menus = forms->getTopForm()->getMenuHandler();
    return menus && menus->isOpen() ? dynamic_cast<CKVFMenuPopup*>(menus->getTopMenu()) : nullptr;
  }
  // A new game's port menu with its commands open by Game, by the pen or by
  // its soft key: the cursor on Save, every row on the screen, above the tabs.
  void openCommands(bool pen) {
    ASSERT_NO_FATAL_FAILURE(startInPort());
    ASSERT_NO_FATAL_FAILURE(open(Screen::PortMenu));
    ASSERT_EQ(top(), CAppPortMenuForm::kFormId);
    if (pen) {
      ASSERT_NO_FATAL_FAILURE(tapRightTab());
    } else {
      press(Key::SoftRight);
    }
    CKVFMenuPopup* popup = commands();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getSelected(), 0) << "the cursor opens on Save";
    EXPECT_EQ(popup->getRowsShown(), 8);
    const CKVFMenu* tabs = forms->getTopForm()->getMenuHandler()->getRootMenu();
    EXPECT_GE(popup->getX(), 0);
    EXPECT_GE(popup->getY(), 0);
    EXPECT_LE(popup->getX() + popup->getWidth(), GetParam().first);
    EXPECT_LE(popup->getY() + popup->getHeight(), tabs->getY());
  }
  // Row ROW chosen: tapped, or the cursor moved down to it and Enter.
  void choose(CKVFMenuPopup* popup, int row, bool pen) {
    if (pen) {
      const int y = popup->getY() + popup->getTopInset() + popup->getRowHeight() * row + popup->getRowHeight() / 2;
      program.tap(popup->getX() + popup->getWidth() / 2, y);
      program.run(200);
      return;
    }
    for (int d = 0; d < row; ++d) press(Key::Down);
    EXPECT_EQ(popup->getSelected(), row);
    press(Key::Enter);
  }
  // A tap on the right soft key's tab of the form on top.
  void tapRightTab() {
    const CKVFMenu* root = forms->getTopForm()->getMenuHandler()->getRootMenu();
    ASSERT_NE(root, nullptr);
    program.tap(root->getX() + root->getWidth() - 4, root->getY() + root->getHeight() / 2);
    program.run(200);
  }
};

TEST_P(PortCommands, EachCommandOpensItsScreenByTheKeysAndByThePen) {
  const struct {
    uint16_t opens;
    bool saving;
  } rows[] = {{kAppFormSlots, true},     {kAppFormSlots, false}, {kAppFormOptions, false}, {kAppFormHelpPage, false},
              {kAppFormTipsPage, false}, {kAppFormAbout, false}, {kAppFormNewGame, false}};
  const char* frames = std::getenv("KV_PORT_FRAMES");
  const std::string mode = std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
  for (int row = 0; row < int(std::size(rows)); ++row) {
    for (bool pen : {false, true}) {
      SCOPED_TRACE(testing::Message() << "row " << row << (pen ? " by the pen" : " by the keys"));
      ASSERT_NO_FATAL_FAILURE(openCommands(pen));
      CKVFMenuPopup* popup = commands();
      if (row == 0 && !pen) gametest::writeFrameTo(frames, "commands_" + mode);
      choose(popup, row, pen);
      ASSERT_EQ(top(), rows[row].opens);
      if (auto* slots = dynamic_cast<CAppSaveLoadSlotsForm*>(forms->getTopForm())) {
        EXPECT_EQ(slots->saving(), rows[row].saving);
      }
      CKVFForm* beneath = forms->getFormFromBottom(uint16_t(forms->getFormCount() - 2));
      ASSERT_NE(beneath, nullptr);
      EXPECT_EQ(beneath->getFormId(), CAppPortMenuForm::kFormId);
      EXPECT_FALSE(beneath->getMenuHandler()->isOpen()) << "the commands closed";
    }
  }
  // The port's Sail by the pen.
  ASSERT_NO_FATAL_FAILURE(startInPort());
  gametest::writeFrameTo(frames, "port_" + mode);
  ASSERT_NO_FATAL_FAILURE(tapRightTab());
  EXPECT_EQ(top(), CAppMapForm::kFormId);
}

// The last command, Quit, ends the program (by the keys in the portrait
// modes, by the pen in the others: the program ends once).
TEST_P(PortCommands, QuitEndsTheProgram) {
  const bool pen = GetParam().first > GetParam().second;
  ASSERT_NO_FATAL_FAILURE(openCommands(pen));
  CKVFMenuPopup* popup = commands();
  choose(popup, popup->getRowsShown() - 1, pen);
  EXPECT_EQ(program.app(), nullptr) << "the program ended";
}

INSTANTIATE_TEST_SUITE_P(Modes, PortCommands, kModeSizes, sizeName);

}  // namespace
