// The application's alerts: the fatal one closes the game, and a profile
// that cannot be written does not bring it up.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_ui.h"
#include "game/model/app_ids.h"
#include "game/model/app_preferences.h"
#include "game_program.h"
#include "platform/pf_files.h"

namespace {

CKVFFormHandler* formsOf(gametest::GameProgram& program) { return program.app()->ui->getFormHandler(); }

TEST(Alerts, OnlyTheFatalAlertsAnswerClosesTheGame) {
  struct Case {
    uint16_t formId;
    bool closesTheGame;
  };
  for (const Case& c : {Case{kAppFormFatalAlert, true}, Case{kAppFormAlert, false}}) {
    SCOPED_TRACE(c.formId);
    gametest::GameProgram program;
    ASSERT_TRUE(program.start(240, 320));
    CAppApplication* app = program.app();
    if (c.formId == kAppFormFatalAlert) app->showFatalAlert();
    else app->showAlert(6221, 6222, 1);
    program.run(100);
    CKVFForm* alert = formsOf(program)->getTopForm();
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(alert->getFormId(), c.formId);
    GadgetEvent ok;
    ok.kind = kGadgetEventButton;
    ok.gadgetId = 1;
    EXPECT_EQ(alert->onGadgetEvent(ok), kKVHandled);
    EXPECT_EQ(program.run(500), !c.closesTheGame);
  }
}

// A save folder that cannot be written: the new captain signs on with the
// profile in memory instead of the fatal alert.
TEST(Alerts, ACaptainWhoseProfileCannotBeWrittenSignsOn) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  CAppApplication* app = program.app();
  int16_t index = -1;
  ASSERT_EQ(app->preferences->addUser(u"Ann", &index), 1);
  pf::setWriteFailureAfter(0);
  app->requestCreateUser(u"Ann", uint16_t(index), 1000, kKVNoId);
  program.run(200);
  pf::setWriteFailureAfter(SIZE_MAX);
  ASSERT_NE(program.app(), nullptr);
  EXPECT_EQ(formsOf(program)->findForm(kAppFormFatalAlert), nullptr);
  EXPECT_EQ(app->preferences->getCurrentUser(), index);
  EXPECT_NE(formsOf(program)->findForm(kAppFormUser), nullptr);
  EXPECT_NE(formsOf(program)->findForm(kAppFormTitle), nullptr);
  EXPECT_FALSE(std::filesystem::exists(program.folder() / "Ann-ML2User.pdb"));
}

}  // namespace
