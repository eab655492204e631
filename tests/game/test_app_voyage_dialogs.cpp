// The dialogs above the sailing map, over a map that records what it is
// asked: the heading confirmation names the tapped port and starts the
// voyage only on OK; each storm outcome has its title, a text of its own
// table (the blown-off-course one naming the map's destination), its name
// for the saved screens and its OK's effect on the map and the calendar.
// KV_MAP_PREVIEW=DIR writes each dialog in every display mode for review.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "core/kv_plane.h"
#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_ui.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_new_screen.h"
#include "game/model/world/app_object_date.h"
#include "game/screens/map/app_form_game_map_heading_ok.h"
#include "game/screens/map/app_form_game_map_storm.h"
#include "game/screens/map/app_map_voyage.h"
#include "tests/game/game_program.h"
#include "tests/game/running_game.h"
#include "tools/kvpack/kv_pack.h"

namespace {

// Stands in for the sailing map as both the form and the voyage interface, and notes each request
// in order. A test can thus see which request a dialog made, and that it made it only once.
class RecordingMap : public CKVFForm, public CAppMapVoyage {
 public:
  int32_t startVoyage() override {
    calls.push_back("start");
    return 0;
  }
  void arriveInPort() override { calls.push_back("arrive"); }
  void resumeAfterStorm() override { calls.push_back("resume"); }
  // A fixed name, which the lost-in-storm text must contain.
  const char16_t* getDestinationName() override { return u"Curacao"; }
  std::vector<std::string> calls;
};

GadgetEvent press(uint16_t id) { return gametest::buttonPress(id); }

// The buffer starts zeroed, so a string that is not written reads as empty. Longer strings are
// limited to the 200 units given.
std::u16string stringOf(CAppApplication* app, uint16_t id) {
  char16_t text[200] = {};
  app->resourceManager->getString(id, text, 200);
  return text;
}

class VoyageDialogs : public ::testing::Test {
 protected:
  // Takes the screen size so that the per-mode tests can share it. The order matters: the game is
  // opened first, its opening screens are closed, and only then does the map go on top, where the
  // dialogs expect it.
  void start(int w, int h) {
    ASSERT_TRUE(program.start(w, h));
    forms = program.app()->ui->getFormHandler();
    ASSERT_NE(game = gametest::openNewGame(forms), nullptr);
    gametest::closeOpeningScreens(program, forms);
    // Handed to the form handler. The fixture keeps a plain pointer for reading the calls and
    // never deletes it, so the pointer may be used only while the map is open.
    map = new RecordingMap();
    ASSERT_EQ(forms->openForm(kAppFormMap, map, 0), kKVOk);
    program.run(20);
  }
  void SetUp() override { start(240, 320); }
  // Not a count of weeks but a number that differs for each date, since a day never exceeds 31. 1
  // January 1700 gives 20401 * 31 + 1 = 632432. Only equality means something: from 24 April to 1
  // May it grows by 8, not 7.
  int weeksOf(const COBJDate* d) const { return (d->m_year * 12 + d->m_month) * 31 + d->m_day; }

  gametest::GameProgram program;
  CKVFFormHandler* forms = nullptr;
  CAppGameForm* game = nullptr;
  RecordingMap* map = nullptr;
};

TEST_F(VoyageDialogs, TheHeadingConfirmationNamesThePortAndSailsOnlyOnOk) {
  // Cancel has to come first. The calls are not cleared between the rounds, so they must still be
  // empty after Cancel and hold a single start after OK.
  for (uint16_t answer : {uint16_t(kAppGadgetCancel), uint16_t(kAppGadgetOk)}) {
    SCOPED_TRACE(testing::Message() << "answer " << int(answer));
    CKVFForm* heading = AppNewScreen(kAppFormMapHeading);
    // The form's argument is the port number; the text is checked against the name of port 17.
    ASSERT_EQ(forms->openForm(kAppFormMapHeading, heading, 17), kKVOk);
    EXPECT_EQ(heading->getName()[0], 0) << "never saved with the user's screens";
    const std::u16string text = heading->getGadgetText(CAppMapHeadingOKForm::kTextGadget);
    EXPECT_NE(text.find(game->getPortName(17)), std::u16string::npos);
    // The placeholder for the port name must have been replaced.
    EXPECT_EQ(text.find(u"#a"), std::u16string::npos);
    ASSERT_NE(heading->getTitle(), nullptr);
    EXPECT_EQ(std::u16string(heading->getTitle()), stringOf(program.app(), CAppMapHeadingOKForm::kTitleString));
    EXPECT_EQ(heading->onGadgetEvent(press(answer)), kKVHandled);
    EXPECT_EQ(heading->onGadgetEvent(press(layout_ids::map_notices::kPicture)), kKVNotHandled) << "the picture answers nothing";
    // An answered dialog leaves the stack while the program runs, so the top form is checked only
    // afterwards.
    program.run(30);
    EXPECT_EQ(forms->getTopFormId(), kAppFormMap);
    EXPECT_EQ(map->calls, answer == kAppGadgetOk ? std::vector<std::string>{"start"} : std::vector<std::string>{});
  }
}

TEST_F(VoyageDialogs, EachStormOutcomeTellsItsOwnTaleAndGoesOnItsWay) {
  // The screen number selects the outcome, while all three open under the one form id
  // kAppFormMapStorm. The separate names are what tells them apart among the saved screens.
  const struct {
    uint32_t screen;
    const char* name;
    uint16_t title;
    const char* call;
    int weeks;  // the dialog's own
  } cases[] = {{kAppScreenLostInStorm, "frmMapLIS", 2850, "arrive", 0},
               {kAppScreenLostTurnInStorm, "frmMapLTS", 2852, "resume", 1},
               {kAppScreenOutRunning, "frmMapORS", 2851, "resume", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    // One map serves all rows, so the calls of the row before have to go.
    map->calls.clear();
    CKVFForm* storm = AppNewScreen(c.screen);
    ASSERT_EQ(forms->openForm(kAppFormMapStorm, storm, 0), kKVOk) << c.name;
    EXPECT_STREQ(storm->getName(), c.name);
    ASSERT_NE(storm->getTitle(), nullptr) << c.name;
    EXPECT_EQ(std::u16string(storm->getTitle()), stringOf(program.app(), c.title)) << c.name;
    const std::u16string text = storm->getGadgetText(CAppMapStormForm::kTextGadget);
    EXPECT_GT(text.size(), 20u) << c.name;
    EXPECT_EQ(text.find(u"{"), std::u16string::npos) << c.name << ": a placeholder left";
    // Made a std::string so that the characters are compared, not two pointers.
    if (c.call == std::string("arrive")) {
      EXPECT_NE(text.find(u"Curacao"), std::u16string::npos) << "the lost port is the map's destination";
    }
    // Taken before both presses, so a Cancel that moved the calendar would be noticed as well.
    const int before = weeksOf(game->getCalendar());
    EXPECT_EQ(storm->onGadgetEvent(press(kAppGadgetCancel)), kKVNotHandled) << c.name;
    EXPECT_EQ(storm->onGadgetEvent(press(kAppGadgetOk)), kKVHandled) << c.name;
    // Checks only whether the date moved, not how far; weeks counts here as zero or not zero.
    EXPECT_EQ(weeksOf(game->getCalendar()) != before, c.weeks != 0) << c.name;
    EXPECT_EQ(map->calls, std::vector<std::string>{c.call}) << c.name;
    program.run(30);
    EXPECT_EQ(forms->getTopFormId(), kAppFormMap) << c.name << " closes";
  }
}

TEST_F(VoyageDialogs, WithoutTheMapTheDialogsOnlyClose) {
  // Closes the map along with everything else above the game root. From here on the fixture's map
  // pointer must not be used.
  forms->closeFormsAbove(kAppFormGameRoot, 0);
  program.run(30);
  CKVFForm* heading = AppNewScreen(kAppFormMapHeading);
  ASSERT_EQ(forms->openForm(kAppFormMapHeading, heading, 99), kKVOk);  // not a port: no name
  EXPECT_EQ(heading->onGadgetEvent(press(kAppGadgetOk)), kKVHandled);
  CKVFForm* storm = AppNewScreen(kAppScreenLostInStorm);
  ASSERT_EQ(forms->openForm(kAppFormMapStorm, storm, 0), kKVOk);
  EXPECT_EQ(storm->onGadgetEvent(press(kAppGadgetOk)), kKVHandled);
  program.run(30);
  // Both dialogs were answered before the program ran, so both have to be gone after the one run.
  EXPECT_EQ(forms->findForm(kAppFormMapHeading), nullptr);
  EXPECT_EQ(forms->findForm(kAppFormMapStorm), nullptr);
}

// Each dialog in each display mode, over the map: it opens on the screen.
struct Mode {
  int w, h;
  char letter;
};
// GoogleTest finds this function by its name and prints the letter where it would otherwise show
// the bytes of the struct.
void PrintTo(const Mode& m, std::ostream* os) { *os << m.letter; }
class VoyageDialogsInMode : public VoyageDialogs, public ::testing::WithParamInterface<Mode> {
 protected:
  // Replaces the base SetUp and does not call it, so the program starts once, in the size of the
  // mode.
  void SetUp() override { start(GetParam().w, GetParam().h); }
};

TEST_P(VoyageDialogsInMode, EveryDialogOpensOnTheScreen) {
  const char* preview = std::getenv("KV_MAP_PREVIEW");
  // Two numbers per dialog: the screen to create and the form id to open it under. They are the
  // same only for the heading.
  const struct {
    uint32_t screen;
    uint16_t id;
    uint32_t argument;
    const char* name;
  } dialogs[] = {{kAppFormMapHeading, kAppFormMapHeading, 11, "heading"},
                 {kAppScreenLostInStorm, kAppFormMapStorm, 0, "lost"},
                 {kAppScreenLostTurnInStorm, kAppFormMapStorm, 0, "turn"},
                 {kAppScreenOutRunning, kAppFormMapStorm, 0, "outrun"}};
  for (const auto& d : dialogs) {
    CKVFForm* dialog = AppNewScreen(d.screen);
    ASSERT_EQ(forms->openForm(d.id, dialog, d.argument), kKVOk) << d.name;
    const KVRect& frame = dialog->getFrameRect();
    EXPECT_GE(frame.x, 0) << d.name;
    EXPECT_GE(frame.y, 0) << d.name;
    // The right and bottom edges may equal the screen size, since x + width is the first column
    // past the frame.
    EXPECT_LE(frame.x + frame.width, GetParam().w) << d.name;
    EXPECT_LE(frame.y + frame.height, GetParam().h) << d.name;
    // Asks for the whole screen to be drawn again before the run, so that the frame read below
    // shows the dialog and the map under it.
    program.app()->graphics->setFullRedraw();
    program.run(50);
    if (preview) {
      int fw = 0, fh = 0;
      const std::vector<uint16_t> shown = pf::presentedFrame(&fw, &fh);
      kvpack::Image im;
      im.width = uint32_t(fw);
      im.height = uint32_t(fh);
      // Each pixel is 16 bits, with 5 for red, 6 for green and 5 for blue, shifted up to eight
      // bits with the low bits left at zero. 0xFFFF becomes 248, 252, 248, and alpha is always
      // 255.
      for (uint16_t c : shown)
        im.rgba.insert(im.rgba.end(), {uint8_t((c >> 11) << 3), uint8_t(((c >> 5) & 63) << 2), uint8_t((c & 31) << 3), 255});
      std::string error;
      kvpack::writePng(std::string(preview) + "/" + d.name + "_" + GetParam().letter + ".png", im, error);
    }
    // Leaves the map alone on the stack, so each dialog is drawn over the same background.
    forms->closeFormsAbove(kAppFormMap, 0);
    program.run(30);
  }
}

// The letter becomes the end of the test's name, so each has to be unique. It also ends the
// preview file's name, as in heading_D.png for 240 by 320.
INSTANTIATE_TEST_SUITE_P(Modes, VoyageDialogsInMode,
                         ::testing::Values(Mode{240, 240, 'C'}, Mode{240, 320, 'D'}, Mode{320, 240, 'E'},
                                           Mode{480, 640, 'J'}, Mode{640, 480, 'K'}),
                         [](const ::testing::TestParamInfo<Mode>& info) { return std::string(1, info.param.letter); });

}  // namespace
