/*
 * Checks the stack of open forms: which one is on top, which events each form gets and when forms
 * really go away. Opening acts at once, while closing only flags a form, and tickForms later
 * removes the flagged ones from the top down. Keys and pen points go to the top form. The forms
 * write their events to a shared log as id and code: F0 opened, F1 removed, F2 activated, F3
 * deactivated, K a key and P a pen point. Tests clear that log after their setup so that they
 * compare only the events they cause.
 */
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "framework/kvf_gadget_handler.h"

using namespace formtest;

namespace {

class FormHandlerTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    // 3000 gets a layout like the others but openStack leaves it out, so it can serve as the id of
    // a form that is not open.
    for (uint16_t id : {1190, 1100, 2700, 2400, 4000, 3000}) addLayout(id, plainLayout());
  }
  // Opens five forms, 1190 at the bottom and 4000 on top, and drops the events of opening them.
  void openStack() {
    for (uint16_t id : {1190, 1100, 2700, 2400, 4000}) ASSERT_NE(open(id), nullptr);
    log.lines.clear();
  }
};

TEST_F(FormHandlerTest, OpeningSendsOpenedThenActivatedAndDeactivatesTheFormBelow) {
  ASSERT_NE(open(1190, 7), nullptr);
  ASSERT_NE(open(1100), nullptr);
  // The lower form is deactivated between the new form's opened and activated events, so the two
  // are not active together.
  EXPECT_EQ(log.str(), "1190:F0 1190:F2 1100:F0 1190:F3 1100:F2");
  EXPECT_EQ(handler->getTopFormId(), 1100);
  EXPECT_EQ(handler->findForm(1190)->getArgument(), 7u);
  EXPECT_TRUE(handler->getTopForm()->isActive());
  EXPECT_FALSE(handler->findForm(1190)->isActive());
}

TEST_F(FormHandlerTest, ClosingAboveAFormRemovesFromTheTopDownAtTheNextTick) {
  openStack();
  handler->closeFormsAbove(2700, 0);
  EXPECT_EQ(handler->getFormCount(), 5);  // nothing is removed before the tick
  EXPECT_NE(handler->findForm(4000), nullptr);
  EXPECT_TRUE(log.lines.empty());
  handler->tickForms();
  // Forms go one at a time, and each removal hands the top to the next form even if that one is
  // flagged too. So 2400 is activated and at once deactivated and removed before 2700 comes up.
  EXPECT_EQ(log.str(), "4000:F3 4000:F1 2400:F2 2400:F3 2400:F1 2700:F2");
  EXPECT_EQ(handler->getTopFormId(), 2700);
  EXPECT_EQ(handler->getFormCount(), 3);
}

TEST_F(FormHandlerTest, ClosingAboveAnAbsentFormClosesEverything) {
  openStack();
  // 3000 is not in the stack, so the search for it meets no form to stop at and all five are
  // flagged.
  handler->closeFormsAbove(3000, 0);
  handler->tickForms();
  EXPECT_EQ(handler->getFormCount(), 0);
  EXPECT_EQ(handler->getTopFormId(), kKVNoId);
  EXPECT_EQ(handler->sendKey(13, 0, 1), kKVNotHandled);
  EXPECT_EQ(handler->sendPen(1, 0, 0), kKVNotHandled);
}

TEST_F(FormHandlerTest, InclusiveCloseAndDuplicateIds) {
  openStack();
  ASSERT_NE(open(2700), nullptr);  // a second 2700 on top
  CKVFForm* upper = handler->getTopForm();
  // With two forms of one id, the lookup and closeForm take the upper one; the lower 2700 stays.
  EXPECT_EQ(handler->findForm(2700), upper);
  handler->closeForm(2700);
  EXPECT_TRUE(upper->isClosing());
  EXPECT_EQ(handler->findForm(2700), upper);  // still found until removed
  handler->tickForms();
  EXPECT_EQ(handler->getTopFormId(), 4000);
  // The 1 includes the named form itself: 4000, 2400 and the remaining 2700 go, which leaves 1100
  // on top.
  handler->closeFormsAbove(2700, 1);
  handler->tickForms();
  EXPECT_EQ(handler->getTopFormId(), 1100);
}

TEST_F(FormHandlerTest, AFailedOpenSendsNoEventsAndLeavesTheStack) {
  openStack();
  CKVFForm* top = handler->getTopForm();
  EXPECT_EQ(handler->openForm(5555, new LoggingForm(log), 0), kKVErrResourceNotFound);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(handler->getTopForm(), top);
  EXPECT_TRUE(top->isActive());
  // The null form is answered before the layout is looked for, since 5555 has no layout either and
  // would give the other error.
  EXPECT_EQ(handler->openForm(5555, nullptr, 0), kKVErrNoMemory);
}

TEST_F(FormHandlerTest, DamagedLayoutsAreRefusedWithAClearStatus) {
  openStack();
  std::vector<uint8_t> bytes;
  KVFLayout l = plainLayout();
  KVFLayoutRecord label;
  label.kind = 3;
  l.records.push_back(label);
  ASSERT_EQ(KVFWriteLayout(l, bytes), kKVOk);
  // The label record is last in the layout, so cutting three bytes leaves the header whole and
  // only that record short.
  bytes.resize(bytes.size() - 3);  // the record runs past the end
  addRaw(6000, bytes);
  addRaw(6001, std::vector<uint8_t>(20, 0));  // shorter than a header
  EXPECT_EQ(handler->openForm(6000, new LoggingForm(log), 0), kKVErrFormatRefused);
  EXPECT_EQ(handler->openForm(6001, new LoggingForm(log), 0), kKVErrFormatRefused);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(handler->getTopFormId(), 4000);
  EXPECT_EQ(m_app.reports, (std::vector<std::string>{"kvf_form -18", "kvf_form -18"}));
}

TEST_F(FormHandlerTest, AnIndexOutsideTheLayoutTableIsReportedAndReadAsZero) {
  addLayout(6002, plainLayout(10, 5000));  // no such height index
  LoggingForm* f = open(6002);
  ASSERT_NE(f, nullptr);
  // The bad index costs only its own value: the width is still read as 100, the height becomes 0
  // and the form opens.
  EXPECT_EQ(f->getContentRect().width, 100);
  EXPECT_EQ(f->getContentRect().height, 0);
  EXPECT_EQ(m_app.reports, (std::vector<std::string>{"kvf_form -18"}));
}

TEST_F(FormHandlerTest, AFormOpenedWhileOpeningLandsBelowIt) {
  auto* outer = new LoggingForm(log);
  // The nested open finishes while the outer one is still under way, so 1100 takes the bottom
  // place and 1190 goes above it. A failed ASSERT here leaves only the lambda, not the test.
  outer->onOpened = [&](LoggingForm&) { ASSERT_NE(open(1100), nullptr); };
  ASSERT_EQ(handler->openForm(1190, outer, 0), kKVOk);
  EXPECT_EQ(handler->getTopFormId(), 1190);
  EXPECT_EQ(handler->getFormFromBottom(0)->getFormId(), 1100);
}

// While forms may not close, a form's close asks the program to quit and
// leaves the form as it is; once they may, the form flags itself.
TEST_F(FormHandlerTest, CloseQuitsWhileFormsMayNotClose) {
  openStack();
  CKVFForm* top = handler->getTopForm();
  ASSERT_EQ(m_app.formsMayClose, 0);
  EXPECT_EQ(top->close(), kKVHandled);
  EXPECT_FALSE(top->isClosing());
  EXPECT_EQ(m_app.quitRequested, 1);
  // Cleared by hand, so that the next check shows that close() did not ask to quit again.
  m_app.quitRequested = 0;

  m_app.formsMayClose = 1;
  EXPECT_EQ(top->close(), kKVHandled);
  EXPECT_TRUE(top->isClosing());
  EXPECT_EQ(m_app.quitRequested, 0);
  m_app.formsMayClose = 0;
  // A flagged form takes no input but is still the top form until the tick.
  EXPECT_EQ(handler->sendKey(13, 0, 1), kKVNotHandled);
  EXPECT_EQ(handler->sendPen(1, 5, 5), kKVNotHandled);
  handler->tickForms();
  EXPECT_EQ(handler->getTopFormId(), 2400);
  // A form without an application answers 2 and asks nothing.
  LoggingForm loose(log);
  EXPECT_EQ(loose.close(), kKVNotHandled);
  EXPECT_FALSE(loose.isClosing());
  EXPECT_EQ(m_app.quitRequested, 0);
}

TEST_F(FormHandlerTest, ActivationReachesEveryFormFromTheTopDown) {
  ASSERT_NE(open(1190), nullptr);
  ASSERT_NE(open(1100), nullptr);
  log.lines.clear();
  m_ui->notifyActive(0);
  m_ui->notifyActive(1);
  EXPECT_EQ(log.str(), "1100:F3 1190:F3 1100:F2 1190:F2");
  // 1190 was told F2, yet its count does not return to 0: 1100 still covers it, and that one
  // remains.
  EXPECT_EQ(handler->findForm(1190)->getInactiveCount(), 1);
}

TEST_F(FormHandlerTest, TheMenuKeyIsSwallowedByAFormWithoutMenu) {
  ASSERT_NE(open(1190), nullptr);
  log.lines.clear();
  EXPECT_EQ(handler->sendKey(kKeyMenu, 0, 0), kKVHandled);
  EXPECT_TRUE(log.lines.empty());
  // An ordinary key does reach the form, logged as 97 for 'a', but the form does not take it.
  EXPECT_EQ(handler->sendKey('a', 0, 0), kKVNotHandled);
  EXPECT_EQ(log.str(), "1190:K97");
}

// Counts its updates.
class UpdatedForm : public LoggingForm {
 public:
  using LoggingForm::LoggingForm;
  KVStatus onUpdate() override {
    ++updates;
    return LoggingForm::onUpdate();
  }
  int updates = 0;
};

TEST_F(FormHandlerTest, AnAfterTickOfOneLeavesTheFormsAsTheyAreForThatTick) {
  auto* below = new UpdatedForm(log);
  ASSERT_EQ(handler->openForm(1190, below, 0), kKVOk);
  auto* top = new UpdatedForm(log);
  ASSERT_EQ(handler->openForm(1100, top, 0), kKVOk);
  top->markClosing();
  // Set by hand to make tick() run without a full start of the application, and put back at the
  // end of the test.
  m_app.initialised = 1;
  m_app.afterTickAnswer = 1;
  EXPECT_EQ(m_app.tick(), 1);
  EXPECT_EQ(handler->getFormCount(), 2);
  // The first tick stops before the forms: the flagged one is still there and neither has been
  // updated.
  EXPECT_EQ(below->updates + top->updates, 0);
  m_app.afterTickAnswer = 0;
  EXPECT_EQ(m_app.tick(), 1);
  EXPECT_EQ(handler->getTopFormId(), 1190);
  // Only the lower form is read from here on, as the upper one was removed in this tick.
  EXPECT_EQ(below->updates, 1);
  m_app.initialised = 0;
}

// While the program quits or restarts, removing a form only removes it: the
// form is not told it lost the top, nor the one below that it has it again.
TEST_F(FormHandlerTest, RemovalSendsNoActivationWhileQuittingOrRestarting) {
  const struct {
    const char* what;
    bool quit, restart;
    const char* events;
  } cases[] = {
      {"running", false, false, "1100:F3 1100:F1 1190:F2"},
      {"quitting", true, false, "1100:F1"},
      {"restarting", false, true, "1100:F1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(open(1190), nullptr);
    ASSERT_NE(open(1100), nullptr);
    log.lines.clear();
    if (c.quit) m_app.requestQuit();
    // Quit and restart are separate flags, and either one alone silences the F2 and F3 events of a
    // removal; F1 is still sent.
    m_app.restartRequested = c.restart ? 1 : 0;
    handler->getTopForm()->markClosing();
    handler->tickForms();
    EXPECT_EQ(log.str(), c.events);
    m_app.quitRequested = 0;
    m_app.restartRequested = 0;
    // No form has the id 1, so this closes whatever is left. The flags are cleared first, so the
    // next row starts from a running program with an empty stack.
    handler->closeFormsAbove(1, 0);
    handler->tickForms();
    EXPECT_EQ(handler->getFormCount(), 0);
  }
}

// The form's own pen hook takes points of the content rectangle with both
// its edges: x from 0 to the width, y from 0 to the height.
TEST_F(FormHandlerTest, APenOnTheContentsEdgesReachesTheForm) {
  LoggingForm* f = open(1190);
  ASSERT_NE(f, nullptr);
  const KVRect c = f->getContentRect();
  ASSERT_GT(c.width, 0);
  ASSERT_GT(c.height, 0);
  const std::string w = std::to_string(c.width), h = std::to_string(c.height);
  const struct {
    const char* what;
    int x, y;
    std::string events;
  } cases[] = {
      {"top-left corner", 0, 0, "1190:P1@0,0"},
      {"right edge", c.width, 3, "1190:P1@" + w + ",3"},
      {"bottom edge", 3, c.height, "1190:P1@3," + h},
      {"bottom-right corner", c.width, c.height, "1190:P1@" + w + "," + h},
      {"right of the right edge", c.width + 1, 3, ""},
      {"below the bottom edge", 3, c.height + 1, ""},
      {"left of the left edge", -1, 3, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    log.lines.clear();
    // The handler takes points in its own coordinates, and the form logs them relative to its
    // content rectangle, so adding the origin here makes the log show k.x and k.y.
    handler->sendPen(1, c.x + k.x, c.y + k.y);
    EXPECT_EQ(log.str(), k.events);
  }
}

TEST_F(FormHandlerTest, DestroyingTheHandlerRemovesEveryForm) {
  openStack();
  // Shutting the UI down destroys the handler with its forms still open, so the fixture's handler
  // pointer must not be used after this line.
  m_ui->shutdown();
  EXPECT_EQ(m_ui->getFormHandler(), nullptr);
  int removed = 0;
  // The comparison adds 1 for each line with an F1 event, which gives one removal for each of the
  // five forms.
  for (const auto& l : log.lines) removed += l.find(":F1") != std::string::npos;
  EXPECT_EQ(removed, 5);
}

}  // namespace

#include "core/kv_menu_format.h"
#include "framework/kvf_menu_handler.h"

namespace {

TEST_F(FormHandlerTest, APendingMenuIsInstalledAtTheNextTick) {
  KVFMenuRecord popup;
  popup.kind = kMenuPopup;
  popup.items.push_back({7, 0xFFFF, 0, 0xFFFF, 0xFFFF});
  std::vector<uint8_t> bytes;
  ASSERT_EQ(KVFWriteMenu(popup, bytes), kKVOk);
  // The same menu bytes are stored under two ids, so only getMenuId can tell which menu is
  // installed.
  m_resources->source->put(kKVTypeMNU, 3506, bytes);
  m_resources->source->put(kKVTypeMNU, 3000, bytes);
  KVFLayout withMenu = plainLayout();
  withMenu.header.menuId = 3506;
  addLayout(2701, withMenu);
  LoggingForm* f = open(2701);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->getMenuHandler(), nullptr);
  EXPECT_EQ(f->getMenuHandler()->getMenuId(), 3506);
  // setMenuId only notes the new id; the old menu stays in place until tickForms swaps it, as the
  // checks before and after the tick show.
  EXPECT_GE(f->setMenuId(3000), 0);
  EXPECT_EQ(f->getMenuHandler()->getMenuId(), 3506);
  handler->tickForms();
  EXPECT_EQ(f->getMenuHandler()->getMenuId(), 3000);
  // With a menu handler the menu key goes to the menus: the pop-up opens and the form is suspended.
  EXPECT_EQ(handler->sendKey(kKeyMenu, 0, 0), kKVHandled);
  EXPECT_TRUE(f->getMenuHandler()->isOpen());
  EXPECT_FALSE(f->isActive());
  LoggingForm* plain = open(1100);
  ASSERT_NE(plain, nullptr);
  // The tick is the moment at which a pending menu would be installed, so the null after it shows
  // that a form without a menu id gets no handler even then.
  handler->tickForms();
  EXPECT_EQ(plain->getMenuHandler(), nullptr);  // no menu: none is made
}

}  // namespace
