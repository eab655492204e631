// The desktop's Escape leaves the menu or the box on top, as the left soft
// key's Back does, and nothing else: it opens no menu and leaves no screen.
#include <gtest/gtest.h>

#include <vector>

#include "core/kv_window.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_ui.h"
#include "game/model/app_ids.h"
#include "game/model/app_new_screen.h"
#include "platform/pf_headless.h"
#include "tests/game/game_program.h"
#include "tests/game/running_game.h"

namespace {

std::vector<uint16_t> stackOf(CKVFFormHandler* forms) {
  std::vector<uint16_t> ids;
  for (uint16_t i = 0; CKVFForm* f = forms->getFormFromBottom(i); ++i)
    if (!f->isClosing()) ids.push_back(f->getFormId());
  return ids;
}

void pressEscape(gametest::GameProgram& program) {
  pf::headless::keyDown(kKVVkEscape);
  program.run(100);
  pf::headless::keyUp(kKVVkEscape);
  program.run(300);
}

TEST(EscapeKey, LeavesTheTitleMenuAndOpensNoMenuOnTheTitle) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  ASSERT_TRUE(program.signIn(u"Ann"));
  CKVFFormHandler* forms = program.app()->ui->getFormHandler();
  program.run(300);
  ASSERT_EQ(stackOf(forms), (std::vector<uint16_t>{kAppFormUser, kAppFormTitle, kAppFormTitleMenu}));
  pressEscape(program);
  EXPECT_EQ(stackOf(forms), (std::vector<uint16_t>{kAppFormUser, kAppFormTitle}));
  // The title's left soft key says Menu: Escape leaves it be.
  pressEscape(program);
  EXPECT_EQ(stackOf(forms), (std::vector<uint16_t>{kAppFormUser, kAppFormTitle}));
}

// Above a running game: each menu and box that the left soft key's Back or
// its own OK closes goes, back to the port; on the port Escape does nothing.
TEST(EscapeKey, LeavesTheGameMenuThePortMenuAndAMessageBox) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  CKVFFormHandler* forms = program.app()->ui->getFormHandler();
  ASSERT_NE(gametest::openNewGame(forms), nullptr);
  gametest::closeOpeningScreens(program, forms);
  program.run(300);
  const std::vector<uint16_t> port = stackOf(forms);
  ASSERT_EQ(forms->getTopFormId(), kAppFormPort);
  for (uint16_t box : {kAppFormGameMenu, kAppFormPortMenu, kAppFormGameOk}) {
    SCOPED_TRACE(box);
    ASSERT_EQ(forms->openForm(box, AppNewScreen(box), 0), kKVOk);
    program.run(300);
    ASSERT_EQ(forms->getTopFormId(), box);
    pressEscape(program);
    EXPECT_EQ(stackOf(forms), port);
  }
  pressEscape(program);
  EXPECT_EQ(stackOf(forms), port);
}

}  // namespace
