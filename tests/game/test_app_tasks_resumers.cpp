// Several tasks waiting for the same thing at once, each resumed by the one
// event the player brings about on the screens: coming into port, a purchase
// at the market, a fight won, a withdrawal at the bank. The first task to go
// on completes and closes up the running slots under the others, which must
// go on all the same; and the market under the errand-done boxes shows the
// hold as the tasks' runs left it once the boxes are read.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/kvf_events.h"
#include "game/model/app_ids.h"
#include "game/screens/buildings/app_form_game_bank.h"
#include "game/screens/buildings/app_money_house.h"
#include "game/screens/map/app_form_map.h"
#include "game/screens/port/app_form_game_port.h"
#include "game/screens/port/app_port_buildings.h"
#include "game/screens/tasks/app_form_game_ok.h"
#include "game/screens/trade/app_form_game_market.h"
#include "tests/game/story_tasks.h"

namespace {

class TwoWaits : public storytest::StoryTasksGame {
 protected:
  void SetUp() override {
    StoryTasksGame::SetUp();
    game = newStoryGame(3);
    ASSERT_NE(game, nullptr);
    for (uint32_t k = 0; k < CAppGameForm::kTips; ++k) game->setTipShown(k);
    game->m_sailTipDue = 0;
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(20);
  }

  CAppPortForm* port() const { return dynamic_cast<CAppPortForm*>(forms->findForm(kAppFormPort)); }
  template <typename Form>
  Form* find() const {
    Form* found = nullptr;
    for (uint16_t i = 0; CKVFForm* f = forms->getFormFromBottom(i); ++i)
      if (auto* form = dynamic_cast<Form*>(f); form && !f->isClosing()) found = form;
    return found;
  }
  int openBoxes(uint16_t formId) const {
    int n = 0;
    for (uint16_t i = 0; CKVFForm* f = forms->getFormFromBottom(i); ++i)
      n += f->getFormId() == formId && !f->isClosing();
    return n;
  }
  // The keys typed into the form on top.
  void type(const char* keys) {
    for (const char* k = keys; *k; ++k) forms->getTopForm()->handleKey(uint8_t(*k), 0, 0);
    program.run(20);
  }

  // The player sets sail from the port; the chart opens.
  CAppMapForm* setSail() {
    program.run(1100);  // the port takes no orders in its first moments
    press(port(), CAppPortForm::kSetSailButton);
    program.run(1100);  // nor does the chart
    return find<CAppMapForm>();
  }
  // The market of the port, with the hold view.
  CAppMarketForm* enterMarket() {
    port()->enterBuilding(port::kMarket);
    program.run(20);
    return find<CAppMarketForm>();
  }
  void buy(CAppMarketForm* market, uint16_t good, const char* amount) {
    press(market, uint16_t(CAppMarketForm::kBuy + good));
    program.run(20);
    type(amount);
  }
  void bank(uint16_t toggle, uint16_t other, const char16_t* amount) {
    port()->enterBuilding(port::kBank);
    program.run(20);
    auto* bank = find<CAppBankForm>();
    ASSERT_NE(bank, nullptr);
    bank->setGadgetValue(toggle, 1);
    bank->setGadgetValue(other, 0);
    bank->setGadgetText(CAppMoneyHouseForm::kEntry, amount);
    bank->handleKey(CAppMoneyHouseForm::kCommitKey, 0, 0);
    press(bank, CAppMoneyHouseForm::kBack);
    for (int i = 0; i < 50 && forms->getTopForm()->isClosing(); ++i) program.run(10);
  }

  CAppGameForm* game = nullptr;
};

TEST_F(TwoWaits, OneEventResumesEveryTaskThatWaitsForIt) {
  int16_t first = 2;  // the first of the two tasks of a case
  const struct Case {
    const char* what;
    const char* wait;  // what both tasks wait for, the first with a charge after it
    std::function<void()> event;
  } cases[] = {
      {"arrival", "arrive startport",
       [this] {
         CAppMapForm* map = setSail();
         ASSERT_NE(map, nullptr);
         press(map, CAppMapForm::kBackButton);  // back into the port, whose screen loads again
         program.run(20);
       }},
      {"goods in the hold", "hold fish 5\ntake fish 5",
       [this] {
         CAppMarketForm* market = enterMarket();
         ASSERT_NE(market, nullptr);
         buy(market, 0, "12*");
         EXPECT_EQ(openBoxes(kAppFormGameOk), 2) << "each task's errand-done box";
         EXPECT_EQ(game->getCaptain()->m_holds[0].quantity, 2);
         // The market under the boxes waits: it reads the hold again only
         // once it is on top.
         EXPECT_EQ(find<CAppMarketForm>(), market);
         EXPECT_EQ(std::u16string(market->getGadgetText(CAppMarketForm::kQuantity + 0)), u"0");
         for (int n = 0; n < 2; ++n) {
           EXPECT_EQ(find<CAppMarketForm>(), market) << "still under box " << n;
           press(forms->getTopForm(), CAppGameOkForm::kOkGadget);
           program.run(100);
         }
         const auto* fresh = find<CAppMarketForm>();
         ASSERT_NE(fresh, nullptr);
         EXPECT_NE(fresh, market) << "on top again, the market has rebuilt itself";
         EXPECT_EQ(std::u16string(fresh->getGadgetText(CAppMarketForm::kQuantity + 0)), u"2");
       }},
      {"a fight won", "win 1",
       [this] {
         CAppMapForm* map = setSail();
         ASSERT_NE(map, nullptr);
         // What the victory screen reports when it closes over the chart; the
         // fight itself is the battle's to test.
         map->resumeAfterBattle(false);
         program.run(20);
         press(map, CAppMapForm::kBackButton);
         program.run(20);
       }},
      {"a withdrawal", "withdraw startport 1000",
       [this] {
         bank(CAppBankForm::kDeposit, CAppBankForm::kWithdraw, u"1000");
         bank(CAppBankForm::kWithdraw, CAppBankForm::kDeposit, u"1000");
       }},
      {"a withdrawal paid back in", "withdraw startport 1000",
       [this, &first] {
         bank(CAppBankForm::kDeposit, CAppBankForm::kWithdraw, u"2000");
         bank(CAppBankForm::kWithdraw, CAppBankForm::kDeposit, u"400");
         bank(CAppBankForm::kDeposit, CAppBankForm::kWithdraw, u"400");  // both still want the whole 1000
         bank(CAppBankForm::kWithdraw, CAppBankForm::kDeposit, u"999");
         for (int16_t t : {first, int16_t(first + 1)}) EXPECT_EQ(game->getTasksManager()->getWaitArg3(t), 1) << t;
         bank(CAppBankForm::kWithdraw, CAppBankForm::kDeposit, u"1");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    COBJTasksManager& tasks = *game->getTasksManager();
    const int16_t second = int16_t(first + 1);
    game->getCaptain()->m_holds[0] = CargoHold{};
    game->getCaptain()->setMoney(100000);
    for (int16_t t : {first, second}) {
      SCOPED_TRACE(testing::Message() << "t " << int(t));
      addTask(t, std::string("port startport given\n") + c.wait + "\ngive money 100\n");
      startAndRun(*game, t);
      ASSERT_NE(tasks.runningTask(t), nullptr);
    }
    c.event();
    while (answerBox()) {}
    for (int16_t t : {first, second}) {
      EXPECT_EQ(tasks.runningTask(t), nullptr) << "task " << t << " still waits in state " << int(tasks.getTaskWait(t));
      EXPECT_TRUE(tasks.isCompletedTask(t)) << t;
    }
    ASSERT_NE(port(), nullptr) << "the case ends in port";
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(20);
    first = int16_t(first + 2);
  }
}

}  // namespace
