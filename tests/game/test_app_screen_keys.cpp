// The handheld's keys on the screens a player meets, sent as the desktop
// sends them (through the window's key messages): each key that has a meaning
// on a screen does it there, and every menu can be closed by its soft key,
// back to the screen it was opened from, with nothing else started.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_ui.h"
#include "game/battle/app_form_game_combat.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/screens/map/app_form_map.h"
#include "game/screens/port/app_form_game_port.h"
#include "game/screens/port/app_form_portmenu.h"
#include "game/screens/tasks/app_form_game_ok.h"
#include "game/ui/app_object_hud.h"
#include "platform/pf_headless.h"
#include "platform/pf_keys.h"
#include "platform/pf_screen_query.h"
#include "tests/game/game_program.h"
#include "tests/game/running_game.h"

namespace {

enum class Screen {
  Port,
  PortMenu,
  GameMenuFromPort,
  Map,
  GameMenuOverMap,
  Battle,
  GameMenuOverBattle,
  TitleMenu,
  Title
};

// A key as the desktop sends it; 'h' arrives as the typed character 104.
enum class Key { SoftLeft, SoftRight, MenuKey, Back, HighScores };

struct Case {
  Screen screen;
  Key key;
  uint16_t top;  // the form on top afterwards
};

const char* nameOf(Screen s) {
  static const char* names[] = {"port",
                                "port menu",
                                "game menu from the port",
                                "chart",
                                "game menu over the chart",
                                "battle",
                                "game menu over the battle",
                                "title menu",
                                "title"};
  return names[int(s)];
}

const char* nameOf(Key k) {
  static const char* names[] = {"F1", "F2", "F3", "Escape", "h"};
  return names[int(k)];
}

constexpr uint16_t kPortMenuButton = 3505, kGameMenuButton = 3509, kSetSail = 3507;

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
      case Screen::GameMenuFromPort:
        open(Screen::PortMenu);
        tap(CAppPortMenuForm::kFormId, kGameMenuButton);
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
      // The port has no soft-key menu: its keys move along the buildings.
      {Screen::Port, Key::SoftLeft, kAppFormPort},
      {Screen::Port, Key::MenuKey, kAppFormPort},
      {Screen::Port, Key::Back, kAppFormPort},
      // Back to where each menu was opened from.
      {Screen::PortMenu, Key::SoftLeft, kAppFormPort},
      {Screen::PortMenu, Key::SoftRight, CAppPortMenuForm::kFormId},
      {Screen::PortMenu, Key::Back, kAppFormPort},              // Escape, as its Back
      {Screen::GameMenuFromPort, Key::SoftLeft, kAppFormPort},  // the port menu gave way to it
      {Screen::GameMenuFromPort, Key::MenuKey, kAppFormGameMenu},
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
    // Nothing was started: no new game, and the battle beneath is still there.
    EXPECT_FALSE(isOpen(kAppFormNewGame));
    EXPECT_FALSE(isOpen(kAppFormCharacterSelect));
    if (battle) {
      EXPECT_TRUE(isOpen(CAppCombatForm::kFormId));
    }
  }
}

// Escape (the Back key) leaves the game's message box as its OK does, back
// to the screen beneath.
TEST_F(ScreenKeys, EscapeLeavesTheMessageBox) {
  ASSERT_NO_FATAL_FAILURE(startInPort());
  ASSERT_EQ(forms->openForm(kAppFormGameOk, new CAppGameOkForm(), 0), kKVOk);
  program.run(300);
  ASSERT_EQ(top(), kAppFormGameOk);
  press(Key::Back);
  EXPECT_EQ(top(), kAppFormPort);
  EXPECT_FALSE(isOpen(kAppFormGameOk));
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

// The port's Set sail and the recent log beside it, which the buildings'
// links never name, are reached from the panel's port-menu button, and the
// chart's log from its back button, in a mode with room for the log and in
// one without it, where the keys never stop on the log.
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

TEST_P(LogAndSailKeys, TheArrowsReachSetSailAndTheRecentLog) {
  ASSERT_NO_FATAL_FAILURE(startInPort());
  CKVFGadget* log = forms->getTopForm()->getGadget(COBJHUD::kRecentLogList);
  const bool logShown = log && log->rect().width > 0 && log->rect().height > 0;
  ASSERT_EQ(focus(), kPortMenuButton);
  arrow(pf::kVkRight);
  EXPECT_EQ(focus(), CAppPortForm::kSetSailButton);
  arrow(pf::kVkLeft);
  EXPECT_EQ(focus(), logShown ? COBJHUD::kRecentLogList : kPortMenuButton);
  arrow(pf::kVkRight);  // from the log, or again from the port-menu button
  EXPECT_EQ(focus(), CAppPortForm::kSetSailButton);
  arrow(pf::kVkDown);
  EXPECT_EQ(focus(), kPortMenuButton);

  ASSERT_NO_FATAL_FAILURE(open(Screen::Map));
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

INSTANTIATE_TEST_SUITE_P(Modes, LogAndSailKeys,
                         ::testing::Values(std::pair{240, 240}, std::pair{240, 320}, std::pair{320, 240},
                                           std::pair{480, 640}, std::pair{640, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
