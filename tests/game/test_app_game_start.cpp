/*
 * Exercises the load screen, the minimise button and the way the application starts and stops. The
 * load screen is checked through a recorder that replaces its drawing hooks and against golden
 * pictures. The step counts of start and stop come from a subclass that the application makes
 * through its factory method; they gather in a global, which has to be cleared before a phase is
 * measured. The other tests start the program at a given size, then look at its form stack or tap
 * it and see whether it still runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_ui.h"
#include "game/layout_ids/options_ids.h"
#include "game/model/app_ids.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_load_screen.h"
#include "game/model/app_minimise.h"
#include "tests/framework/graphics_env.h"
#include "tests/game/game_program.h"

namespace {

// Records what the load screen draws instead of drawing it.
class RecordingLoadScreen : public CAppLoadScreen {
 public:
  using CAppLoadScreen::CAppLoadScreen;
  std::vector<std::string> calls;
  KVRect lastClip{};

 protected:
  void drawBackground() override { calls.push_back("background"); }
  void drawText(int16_t x, int16_t y, int16_t w, int16_t h) override {
    calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                    std::to_string(h));
  }
  // A null clip means the whole bar and leaves the clip out of the record. Of a clip, just x and
  // width are kept, as the fill moves sideways only.
  void drawBar(uint16_t blob, int16_t x, int16_t y, const KVRect* clip) override {
    calls.push_back("bar " + std::to_string(blob) + " " + std::to_string(x) + "," + std::to_string(y) +
                    (clip ? " clip " + std::to_string(clip->x) + " " + std::to_string(clip->width) : ""));
  }
  void present() override { calls.push_back("present"); }
};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += (s.empty() ? "" : " | ") + l;
  return s;
}

// Expects the background and the text in the first frame alone, while both bars are drawn again at
// every step. Bar 401 goes over bar 400, clipped to start where the fill ends, so the clip's x
// moves right as steps pass. The expected numbers fit a whole percentage, rounded down: step 1 of
// 12 is 8%, 448 * 8 / 100 = 35, and 16 + 35 = 51; step 2 is 16%, giving 71 and 87.
TEST(AppLoadScreen, DrawsTheBackgroundAndTextOnceAndTheBarAtEveryStep) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(480, 640));
  RecordingLoadScreen screen(program.app());
  ASSERT_EQ(screen.begin(), kKVOk);
  // The id and the text must be read before the first advance, because the id is back at -1 once
  // the steps have been drawn.
  EXPECT_GE(screen.textId(), 3120);
  EXPECT_LE(screen.textId(), 3177);
  EXPECT_GT(std::u16string(screen.text()).size(), 3u) << "the loading line is read";
  screen.addSteps(12);
  for (int i = 0; i < 3; ++i) screen.advance();
  // Mode J: bar 448 x 106 centred on 480 x 640; a quarter of it full: 112.
  EXPECT_EQ(joined(screen.calls),
            "background | text 0,381 480x320 | bar 400 16,267 | bar 401 16,267 clip 51 448 | present | "
            "bar 400 16,267 | bar 401 16,267 clip 87 448 | present | "
            "bar 400 16,267 | bar 401 16,267 clip 128 448 | present");
  EXPECT_EQ(screen.textId(), -1);
}

// Expects the clip to start at the bar's left edge, 15, plus the filled width. For 3 of 12 that is
// 25% of 210, rounded down to 52, so 67. A full bar gives 15 + 210 = 225, its right edge, where
// nothing of bar 401 is left to show.
TEST(AppLoadScreen, FillFollowsTheStepsAndAnEmptyCountShowsFull) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  struct Case {
    int count, steps;
    int fillX;
  } cases[] = {{12, 3, 15 + 52}, {12, 0, 15}, {12, 12, 15 + 210}, {0, 5, 15 + 210}, {7, 9, 15 + 210}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    RecordingLoadScreen screen(program.app());
    ASSERT_EQ(screen.begin(), kKVOk);
    screen.addSteps(c.count);
    // Sets the step directly, capped at the count, so that the single draw below is what gets
    // measured. With 7 steps announced and 9 taken it stays at 7; with none announced it stays at
    // 0, which must still show a full bar.
    for (int i = 0; i < c.steps; ++i) screen.currentStep = uint16_t(std::min(c.count, i + 1));
    EXPECT_GE(screen.draw(), 0);
    // The last record is the present, so the clipped bar is the one before it.
    const std::string last = screen.calls[screen.calls.size() - 2];
    EXPECT_EQ(last, "bar 401 15,130 clip " + std::to_string(c.fillX) + " 210") << c.count << "/" << c.steps;
  }
}

// A failed begin does not oblige the caller to stop: adding steps and advancing go on without an
// error and draw nothing.
TEST(AppLoadScreen, WithoutAnApplicationBeginFailsAndDrawingDoesNothing) {
  RecordingLoadScreen screen(nullptr);
  EXPECT_EQ(screen.begin(), kKVErrMissingOwner);
  screen.addSteps(2);
  EXPECT_EQ(screen.advance(), kKVOk);
  EXPECT_TRUE(screen.calls.empty());
}

// The load screen as the player sees it, a quarter filled.
class LoadScreenGolden : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(LoadScreenGolden, MatchesTheGoldenPicture) {
  const auto [w, h] = GetParam();
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(w, h));
  // The seed is fixed before begin, so that a random choice made from there on comes out the same
  // in every run and the picture can be compared.
  KVFixRandomSeed(5);
  // At start-up the load screen is drawn before any screen is open.
  program.app()->ui->getFormHandler()->closeAllForms();
  program.run(20);
  CAppLoadScreen screen(program.app());
  ASSERT_EQ(screen.begin(), kKVOk);
  screen.addSteps(12);
  for (int i = 0; i < 3; ++i) screen.advance();
  gametest::expectGoldenFrame("loadscreen_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Modes, LoadScreenGolden, ::testing::Values(std::pair{240, 320}, std::pair{640, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// The expected places scale with the screen: on the two small sizes x is the width less 16 and y
// is 1, on the two large ones the width less 32 and 2. At 320 wide this gives 304, and a 14 pixel
// button leaves 2 pixels to the right edge.
TEST(AppMinimise, SitsAtTheTopRightAfterTheLandscapeOffset) {
  struct Case {
    int w, h;
    uint16_t x, y, size;
  } cases[] = {{320, 240, 304, 1, 14}, {240, 320, 224, 1, 14}, {640, 480, 608, 2, 28}, {480, 640, 448, 2, 28}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    gametest::GameProgram program;
    ASSERT_TRUE(program.start(c.w, c.h));
    auto* button = dynamic_cast<CAppMinimise*>(program.app()->minimise);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->areaX, c.x) << c.w;
    EXPECT_EQ(button->areaY, c.y) << c.w;
    EXPECT_EQ(button->areaWidth, c.size) << c.w;
    EXPECT_EQ(button->areaHeight, c.size) << c.w;
  }
}

TEST(AppStart, OpensTheUserFormTheTitleAndTheCreateUserScreenWithoutItsWayBack) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(480, 640));
  CKVFFormHandler* forms = program.app()->ui->getFormHandler();
  ASSERT_EQ(forms->getFormCount(), 3);
  EXPECT_EQ(forms->getFormFromBottom(0)->getFormId(), kAppFormUser);
  EXPECT_EQ(forms->getFormFromBottom(1)->getFormId(), kAppFormTitle);
  EXPECT_EQ(forms->getTopFormId(), kAppFormCreateUser);
  EXPECT_EQ(forms->getTopForm()->getGadget(kAppGadgetCancel), nullptr);
  EXPECT_NE(forms->getTopForm()->getGadget(kAppGadgetCreateConfirm), nullptr);
  EXPECT_EQ(program.app()->loadScreen, nullptr);
  EXPECT_TRUE(program.run(300));
}

// Counts the load screens the application makes and their steps.
struct StepLog {
  int screens = 0, advances = 0, steps = 0, begins = 0, ends = 0;
};
// Global because the application makes and deletes the load screens itself, leaving a test no
// pointer to ask afterwards.
StepLog gSteps;

class CountingLoadScreen : public CAppLoadScreen {
 public:
  using CAppLoadScreen::CAppLoadScreen;
  // Steps may be added while the screen is in use, so the total is taken at destruction. A right
  // total therefore also shows that the screen was deleted.
  ~CountingLoadScreen() override { gSteps.steps += stepCount; }
  KVStatus begin() override {
    ++gSteps.begins;
    return CAppLoadScreen::begin();
  }
  KVStatus draw() override {
    // Counted in draw, so a step that advanced without drawing would be missing from the sum.
    ++gSteps.advances;
    return CAppLoadScreen::draw();
  }
  // Counts the call without passing it on, so the base class's own ending does not run here.
  KVStatus end() override {
    ++gSteps.ends;
    return kKVOk;
  }
};

class CountingApplication : public CAppApplication {
 protected:
  CAppLoadScreen* newLoadScreen() override {
    ++gSteps.screens;
    return new CountingLoadScreen(this);
  }
};

// Runs the real start and stop with a counting application. The steps announced must equal the
// frames drawn, 12 at start and 6 at stop; otherwise the bar would end short of full or stand full
// too early.
TEST(AppStart, TheLoadScreenStepsOfStartAndStop) {
  kvtest::GraphicsEnvironment env;
  KVSetAppHooks(KVAppHooks{});
  // The factory has to be in place before AppStart, which creates the application through it.
  KVFInstallAppBridge([]() -> CKVFApplication* { return new CountingApplication; });
  gSteps = {};
  ASSERT_EQ(AppStart(), kKVOk);
  CAppApplication* app = dynamic_cast<CAppApplication*>(KVFGetApplication());
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->loadScreen, nullptr) << "the start's load screen is gone";
  EXPECT_EQ(gSteps.screens, 1);
  EXPECT_EQ(gSteps.steps, 12);
  EXPECT_EQ(gSteps.advances, 12);
  EXPECT_EQ(gSteps.begins, 1);
  EXPECT_EQ(gSteps.ends, 1);
  // Cleared between the phases, or the stop would be measured as 12 + 6 = 18 steps.
  gSteps = {};
  EXPECT_EQ(AppStop(), kKVOk);
  EXPECT_EQ(gSteps.screens, 1);
  EXPECT_EQ(gSteps.steps, 6);
  EXPECT_EQ(gSteps.advances, 6);
  EXPECT_EQ(gSteps.ends, 1);
  KVSetAppHooks(KVAppHooks{});
}

TEST(AppStart, TheMinimiseButtonEndsTheProgram) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(320, 240));
  ASSERT_TRUE(program.run(100));
  // Lies inside the button, which at this size covers x 304 to 317 and y 1 to 14.
  program.tap(310, 6);
  EXPECT_FALSE(program.run(500)) << "the program stops";
}

TEST(AppStart, TheTitleMenusQuitButtonEndsTheProgram) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  CKVFFormHandler* forms = program.app()->ui->getFormHandler();
  KVRect r{};
  // Gadget bounds are relative to the form's content.
  auto tapGadget = [&](uint16_t id) {
    // Looked up at every tap, since the top form changes as the test moves from screen to screen.
    CKVFForm* top = forms->getTopForm();
    top->getGadgetBounds(id, r);
    const KVRect& c = top->getContentRect();
    // Aims at the gadget's middle: the content's origin plus the gadget's offset plus half its
    // size.
    program.tap(c.x + r.x + r.width / 2, c.y + r.y + r.height / 2);
  };
  forms->getTopForm()->setGadgetText(kAppGadgetCreateName, u"Ann");
  tapGadget(kAppGadgetCreateConfirm);  // signs on; the title opens its menu
  // The program has to run after a tap before the new top form can be checked; a true result also
  // shows that it has not stopped.
  ASSERT_TRUE(program.run(300));
  ASSERT_EQ(forms->getTopFormId(), kAppFormTitleMenu);
  tapGadget(kAppGadgetMenuOptions);
  ASSERT_TRUE(program.run(200));
  ASSERT_EQ(forms->getTopFormId(), kAppFormOptions);
  tapGadget(layout_ids::options::kBack);
  ASSERT_TRUE(program.run(200));
  ASSERT_EQ(forms->getTopFormId(), kAppFormTitleMenu);
  tapGadget(kAppGadgetMenuQuit);
  EXPECT_FALSE(program.run(500)) << "the program stops";
}

}  // namespace
