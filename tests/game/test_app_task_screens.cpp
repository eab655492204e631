// The story's screens over a running story game: the task box with its
// speaker, words and answer (also after its state was saved and read back),
// the task offer with the lines of the building's task characters, and the
// tasks screen paging through the running tasks' journals.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "framework/kvf_font_manager.h"
#include "framework/kvf_gadget_button.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/layout_ids/governor_ids.h"
#include "game/layout_ids/task_ask_ids.h"
#include "game/layout_ids/tasks_ids.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_ids.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_new_screen.h"
#include "game/model/tasks/app_object_task.h"
#include "game/screens/front_door/app_form_user.h"
#include "game/screens/port/app_form_game_port.h"
#include "game/screens/tasks/app_form_task_ask.h"
#include "game/screens/tasks/app_form_tasks.h"
#include "game/screens/tasks/app_task_screens.h"
#include "tests/game/screen_fit.h"
#include "tests/game/story_tasks.h"

namespace {

namespace ids = layout_ids;

std::u16string text(const char16_t* s) { return s ? std::u16string(s) : std::u16string(); }

class TaskScreens : public storytest::StoryTasksGame {
 protected:
  CKVFForm* openScreen(uint16_t id, CKVFForm* screen, uint32_t argument) {
    EXPECT_EQ(forms->openForm(id, screen, argument), kKVOk);
    return forms->getTopForm();
  }
};

// A character waiting in the tavern of the port where the task was taken.
constexpr const char* kTavernTalk =
    "port startport given\n"
    "character bart key 1 first master\n"
    "place 1 at startport in tavern\n"
    "journal letter-thanks\n"
    "journal cotton-thanks\n"
    "talk bart arms-thanks\n"
    "hold fish 5\n";

TEST_F(TaskScreens, TheOfferListsTheBuildingsLinesAndTheChosenLineRunsItsTaskOn) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  addTask(2, kTavernTalk);
  startAndRun(*game, 2);
  COBJTasksManager& tasks = *game->getTasksManager();
  ASSERT_EQ(tasks.getTaskWait(2), 8);

  const struct {
    uint8_t building;
    bool line;
  } cases[] = {{5, true}, {1, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.building));
    CKVFForm* offer = openScreen(kAppFormTaskOffer, AppNewScreen(kAppFormTaskOffer), c.building);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getGadget(ids::task_ask::kFirstLine) != nullptr, c.line);
    for (uint16_t id = ids::task_ask::kFirstLine + 1; id <= ids::task_ask::kFirstLine + 9; ++id)
      EXPECT_EQ(offer->getGadget(id), nullptr) << id;
    ASSERT_NE(offer->getGadget(CAppTaskAskForm::kBack), nullptr);
    if (c.line) {
      EXPECT_EQ(text(offer->getGadgetText(ids::task_ask::kFirstLine)), u"It was an honour, Your Excellency.");
    }
    press(offer, c.line ? ids::task_ask::kFirstLine : CAppTaskAskForm::kBack);
    EXPECT_TRUE(offer->isClosing());
    program.run(20);
  }
  EXPECT_EQ(tasks.getTaskWait(2), 18) << "the line was said: the task waits for the fish";
}

// The task button of a building screen, here from the screen on top of the
// root form: only where a character waits, only in a story game.
TEST_F(TaskScreens, ABuildingsTaskButtonLeadsToTheOfferOfThatBuilding) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  CKVFForm* building = forms->getTopForm();
  ASSERT_NE(building, nullptr);
  EXPECT_FALSE(AppHasTaskConversation(building, 5)) << "nobody waits yet";
  addTask(2, kTavernTalk);
  startAndRun(*game, 2);
  const std::pair<uint8_t, bool> kinds[] = {{5, true}, {1, false}, {7, false}};
  for (auto [kind, waits] : kinds) EXPECT_EQ(AppHasTaskConversation(building, kind), waits) << int(kind);
  game->m_gameMode = kAppGameModeFreeTrade;
  EXPECT_FALSE(AppHasTaskConversation(building, 5)) << "free trade has no task buttons";
  game->m_gameMode = kAppGameModeStory;

  AppOpenTaskOffer(building, 5);
  EXPECT_TRUE(building->isClosing());
  auto* offer = dynamic_cast<CAppTaskAskForm*>(forms->getTopForm());
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->getFormId(), kAppFormTaskOffer);
  EXPECT_EQ(offer->building(), 5);
  EXPECT_NE(offer->getGadget(ids::task_ask::kFirstLine), nullptr);
}

// The shipyard's own task button: there while someone waits in the yard,
// and tapping it leaves the yard for the yard's offer.
TEST_F(TaskScreens, TheShipyardsTaskButtonLeadsToTheYardsOffer) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  CKVFForm* empty = openScreen(kAppFormShipyard, AppNewScreen(kAppFormShipyard), 0);
  program.run(20);
  EXPECT_EQ(empty->getGadget(kAppGadgetTaskButton), nullptr) << "nobody waits yet";
  forms->closeFormsAbove(kAppFormPort, 0);
  program.run(20);
  std::string yardTalk = kTavernTalk;
  yardTalk.replace(yardTalk.find("in tavern"), 9, "in shipyard");
  addTask(2, yardTalk);
  startAndRun(*game, 2);
  CKVFForm* yard = openScreen(kAppFormShipyard, AppNewScreen(kAppFormShipyard), 0);
  program.run(20);
  ASSERT_NE(yard->getGadget(kAppGadgetTaskButton), nullptr);
  GadgetEvent tap;
  tap.kind = kGadgetEventButton;
  tap.gadgetId = kAppGadgetTaskButton;
  yard->onGadgetEvent(tap);
  EXPECT_TRUE(yard->isClosing());
  auto* offer = dynamic_cast<CAppTaskAskForm*>(forms->getTopForm());
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->building(), 4);
  EXPECT_NE(offer->getGadget(ids::task_ask::kFirstLine), nullptr);
}

// A task taken in the governor's residence and finished in the bank of the
// same port, every step through the screens' own buttons: the governor's
// acceptance, the bank's talk button, the offer's line.
TEST_F(TaskScreens, ATaskTakenAtTheGovernorsIsFinishedInTheBank) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  addTask(2,
          "port startport given\n"
          "character bart key 1 first master\n"
          "place 1 at startport in bank\n"
          "talk bart arms-thanks\n"
          "give money 100\n");
  const int16_t home = game->getCurrentPort();
  game->getPortList()->setOfferedTask(home, 2);
  for (uint32_t k = 0; k < CAppGameForm::kTips; ++k) game->setTipShown(k);
  forms->closeFormsAbove(kAppFormPort, 0);
  program.run(20);
  auto* port = dynamic_cast<CAppPortForm*>(forms->getTopForm());
  ASSERT_NE(port, nullptr);
  COBJTasksManager& tasks = *game->getTasksManager();

  port->enterBuilding(port::kGovernor);
  program.run(20);
  CKVFForm* governor = forms->getTopForm();
  ASSERT_EQ(governor->getFormId(), kAppFormGovernor);
  ASSERT_NE(governor->getGadget(ids::governor::kAccept), nullptr) << "the offer is on the table";
  EXPECT_EQ(governor->getGadget(kAppGadgetTaskButton), nullptr) << "nobody waits for a word here";
  press(governor, ids::governor::kAccept);
  program.run(20);
  while (answerBox()) {
  }
  ASSERT_NE(tasks.runningTask(2), nullptr);
  EXPECT_EQ(tasks.getTaskWait(2), 8) << "the task waits for the talk in the bank";
  EXPECT_EQ(game->getPortList()->getOfferedTask(home), -1);
  EXPECT_EQ(forms->getTopFormId(), kAppFormPort);

  const Money money = game->getCaptain()->m_money;
  port->enterBuilding(port::kBank);
  program.run(20);
  CKVFForm* bank = forms->getTopForm();
  ASSERT_EQ(bank->getFormId(), kAppFormBank);
  ASSERT_NE(bank->getGadget(kAppGadgetTaskButton), nullptr) << "someone waits in the bank";
  press(bank, kAppGadgetTaskButton);
  program.run(20);
  CKVFForm* offer = forms->getTopForm();
  ASSERT_EQ(offer->getFormId(), kAppFormTaskOffer);
  ASSERT_NE(offer->getGadget(ids::task_ask::kFirstLine), nullptr);
  press(offer, ids::task_ask::kFirstLine);
  program.run(20);
  while (answerBox()) {
  }
  EXPECT_EQ(tasks.runningTask(2), nullptr);
  EXPECT_TRUE(tasks.isCompletedTask(2));
  EXPECT_EQ(game->getCaptain()->m_money, money + 100) << "the reward was paid";
  EXPECT_EQ(forms->getTopFormId(), kAppFormPort);
}

TEST_F(TaskScreens, TheTasksScreenPagesThroughTheRunningTasksNewestLineFirst) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  CKVFForm* screen = openScreen(kAppFormTasks, AppNewScreen(kAppFormTasks), 0);
  ASSERT_NE(screen, nullptr);
  char16_t none[600] = {};
  program.app()->resourceManager->getString(CAppTasksForm::kStringNoTask, none, 600);
  EXPECT_EQ(text(screen->getGadgetText(CAppTasksForm::kTitle)), text(none));
  EXPECT_EQ(screen->getGadget(CAppTasksForm::kNext), nullptr);
  EXPECT_EQ(screen->getGadget(CAppTasksForm::kPrevious), nullptr);
  press(screen, CAppTasksForm::kBack);
  program.run(20);

  addTask(2, kTavernTalk);
  addTask(3,
          "port startport given\n"
          "character bart key 1 first master\n"
          "place 1 at startport in tavern\n"
          "journal letter-thanks\n"
          "talk bart arms-thanks\n");
  startAndRun(*game, 2);
  startAndRun(*game, 3);
  auto* tasks = dynamic_cast<CAppTasksForm*>(openScreen(kAppFormTasks, AppNewScreen(kAppFormTasks), 0));
  ASSERT_NE(tasks, nullptr);
  EXPECT_EQ(tasks->shownSlot(), 1) << "the task taken last";
  const struct {
    uint16_t press;  // 0: as opened
    int8_t slot;
    int lines;
  } steps[] = {{0, 1, 1}, {CAppTasksForm::kNext, 1, 1}, {CAppTasksForm::kPrevious, 0, 2},
               {CAppTasksForm::kPrevious, 0, 2}, {CAppTasksForm::kNext, 1, 1}};
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << "row " << (&s - steps));
    if (s.press) press(tasks, s.press);
    EXPECT_EQ(tasks->shownSlot(), s.slot);
    int used = 0;
    for (int i = 0; i < CAppTasksForm::kLines; ++i) {
      const bool filled = !text(tasks->getGadgetText(uint16_t(ids::tasks::kFirstLine + i))).empty();
      used += filled;
      EXPECT_EQ(filled, i >= CAppTasksForm::kLines - s.lines) << "the lines stand at the bottom, line " << i;
    }
    EXPECT_EQ(used, s.lines);
  }
  press(tasks, CAppTasksForm::kPrevious);
  EXPECT_EQ(text(tasks->getGadgetText(ids::tasks::kFirstLine + 8)), u"A pleasure, Your Excellency.")
      << "the newest first";
  EXPECT_EQ(text(tasks->getGadgetText(ids::tasks::kFirstLine + 9)), u"Always glad to be of service.");
}

TEST_F(TaskScreens, TheTaskBoxComesBackWithItsSpeakerAfterItsStateWasSaved) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  const int16_t home = game->getCurrentPort();
  COBJNpc* governor = game->getBuildingNpc(home, 1);
  ASSERT_NE(governor, nullptr);
  game->openTaskBox(governor, u"The seas are wide.", u"Aye.", 7);
  CAppGameTaskOkBoxForm* box = openBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(text(box->getTitle()), text(governor->m_fullName));

  uint8_t bytes[4000] = {};
  KVFStream out{kKVFStreamWriteMemory, bytes, sizeof bytes, 0, nullptr};
  ASSERT_EQ(box->serialize(out), kKVOk);
  KVFStream count{kKVFStreamCount, nullptr, 0, 0, nullptr};
  ASSERT_EQ(box->serialize(count), kKVOk);
  EXPECT_EQ(count.position, out.position);

  auto* restored = dynamic_cast<CAppGameTaskOkBoxForm*>(openScreen(kAppFormTaskBox, AppNewScreen(kAppFormTaskBox), 0));
  ASSERT_NE(restored, nullptr);
  KVFStream in{kKVFStreamReadMemory, bytes, out.position, 0, nullptr};
  ASSERT_EQ(restored->serialize(in), kKVOk);
  EXPECT_EQ(in.position, out.position);
  ASSERT_NE(restored->character(), nullptr);
  EXPECT_NE(restored->character(), governor) << "the box owns the character it read";
  EXPECT_EQ(text(restored->getTitle()), text(governor->m_fullName));
  EXPECT_EQ(text(restored->speech()), u"The seas are wide.");
  EXPECT_EQ(text(restored->getGadgetText(CAppGameTaskOkBoxForm::kAnswerButton)), u"Aye.");
  EXPECT_EQ(restored->taskIndex(), 7);

  // A record cut short reads nothing it does not hold.
  auto* cut = dynamic_cast<CAppGameTaskOkBoxForm*>(openScreen(kAppFormTaskBox, AppNewScreen(kAppFormTaskBox), 0));
  ASSERT_NE(cut, nullptr);
  KVFStream shortIn{kKVFStreamReadMemory, bytes, out.position - 10, 0, nullptr};
  EXPECT_LT(cut->serialize(shortIn), 0);
}

// The box in every display mode: the answer stands below the words and the
// portrait, inside the box, whatever the length of the words.
class TaskScreensFit : public TaskScreens, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override { start(GetParam().first, GetParam().second); }
};

TEST_P(TaskScreensFit, TheAnswerStandsBelowTheWordsAndThePortrait) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  COBJNpc* governor = game->getBuildingNpc(game->getCurrentPort(), 1);
  struct Case {
    std::u16string words, answer;
    bool golden;
  };
  const std::u16string longWords =
      u"The garrison of this port has not seen a shipment of muskets since the spring, and the pirates "
      u"know it. Bring me ten crates of arms before the month is out and the crown will remember your name.";
  const Case cases[] = {
      {u"Fair winds.", u"It was an honour, Your Excellency.", false},
      {longWords, u"It was an honour, Your Excellency.", true},
      // An answer wider than the box breaks into lines inside it.
      {longWords, u"Ten crates of arms before the month is out, and not one musket less, Your Excellency.", false}};
  for (const Case& c : cases) {
    const std::u16string& w = c.words;
    SCOPED_TRACE(std::string(c.answer.begin(), c.answer.begin() + 10));
    game->openTaskBox(governor, w.c_str(), c.answer.c_str(), -1);
    CAppGameTaskOkBoxForm* box = openBox();
    ASSERT_NE(box, nullptr);
    program.run(20);
    KVRect frame{}, speech{}, answer{};
    box->getGadgetBounds(CAppGameTaskOkBoxForm::kPortraitFrame, frame);
    box->getGadgetBounds(CAppGameTaskOkBoxForm::kSpeechLabel, speech);
    box->getGadgetBounds(CAppGameTaskOkBoxForm::kAnswerButton, answer);
    EXPECT_GE(answer.y, frame.y + frame.height);
    EXPECT_GE(answer.y, speech.y + speech.height);
    EXPECT_GE(speech.x, frame.x + frame.width) << "the words stand beside the portrait";
    const KVRect& content = box->getContentRect();
    EXPECT_LE(speech.x + speech.width, content.width);
    EXPECT_LE(answer.x + answer.width, content.width);
    EXPECT_LE(answer.y + answer.height, content.height);
    EXPECT_GE(box->getFrameRect().y, 0);
    EXPECT_LE(box->getFrameRect().y + box->getFrameRect().height, GetParam().second);
    const std::string mode = std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
    if (c.golden && (mode == "240x320" || mode == "320x240")) gametest::expectGoldenFrame("task_box_" + mode + ".png");
    answerBox();
  }
}

// The lines of the open offer's page, none over another and each inside the
// offer; each shown whole: its words all there (a line wider than the plate
// broken into rows at a space, never cut), its rows inside its plate, which
// is as wide as the layout makes it.
std::vector<int> checkOfferPage(CKVFForm* offer, const COBJTasksManager::DialogueEntry* entries) {
  auto* ask = dynamic_cast<CAppTaskAskForm*>(offer);
  EXPECT_NE(ask, nullptr);
  if (!ask) return {};
  const KVRect& content = offer->getContentRect();
  CKVFFontManager* fonts = offer->getFontManager();
  CKVFGraphics* graphics = offer->getGraphics();
  EXPECT_TRUE(fonts && graphics);
  if (!fonts || !graphics) return {};
  // The plate of a line: three rows tall, the save slot's picture.
  const int16_t plate = graphics->blobHeight(310);
  const KVRect& frame = offer->getFrameRect();
  EXPECT_GE(frame.y, 0) << "the offer runs off the screen";
  EXPECT_LE(frame.y + frame.height, graphics->screenHeight()) << "the offer runs off the screen";
  std::vector<KVRect> rects;
  std::vector<int> shown;
  for (uint16_t id = ids::task_ask::kFirstLine; id <= ids::task_ask::kFirstLine + 9; ++id) {
    if (!offer->getGadget(id)) continue;
    KVRect r{};
    offer->getGadgetBounds(id, r);
    EXPECT_GE(r.x, 0) << id;
    EXPECT_LE(r.x + r.width, content.width) << id;
    EXPECT_LE(r.y + r.height, content.height) << id;
    for (const KVRect& o : rects)
      EXPECT_FALSE(r.x < o.x + o.width && o.x < r.x + r.width && r.y < o.y + o.height && o.y < r.y + r.height)
          << id << " lies over an earlier line";
    rects.push_back(r);
    auto* button = dynamic_cast<CKVFGadgetButton*>(offer->getGadget(id));
    EXPECT_NE(button, nullptr) << id;
    if (!button) continue;
    EXPECT_EQ(r.width, button->getFixedWidth()) << id << " grew past its plate";
    EXPECT_EQ(r.height, plate) << id << ": " << button->getLineCount() << " rows run past the plate";
    EXPECT_LE(button->getLineCount() * fonts->getLineHeight(0), plate) << id;
    const int entry = ask->entryOf(id);
    if (entry < 0) continue;
    shown.push_back(entry);
    std::u16string said = text(offer->getGadgetText(id));
    std::replace(said.begin(), said.end(), u'\n', u' ');
    EXPECT_EQ(said, text(entries[entry].text)) << id << " is not shown whole";
  }
  return shown;
}

// Every line of the offer as the player pages through it with "More" (where
// the screen is low and the lines are many), back to the first page; the
// offer open on its first page again afterwards.
std::vector<int> walkOfferPages(gametest::GameProgram& program, CKVFFormHandler* forms,
                                const COBJTasksManager::DialogueEntry* entries) {
  std::vector<int> all;
  for (int page = 0; page < CAppTaskAskForm::kLines; ++page) {
    auto* offer = dynamic_cast<CAppTaskAskForm*>(forms->getTopForm());
    EXPECT_NE(offer, nullptr);
    if (!offer) break;
    const std::vector<int> shown = checkOfferPage(offer, entries);
    all.insert(all.end(), shown.begin(), shown.end());
    const uint16_t more = uint16_t(CAppTaskAskForm::kFirstLine + CAppTaskAskForm::pageLines());
    if (offer->getGadget(more) == nullptr || offer->entryOf(more) >= 0) break;
    EXPECT_EQ(text(offer->getGadgetText(more)), u"More...");
    KVRect r{};
    offer->getGadgetBounds(more, r);
    const KVRect& c = offer->getContentRect();
    program.tap(c.x + r.x + r.width / 2, c.y + r.y + r.height / 2);
    program.run(30);
    auto* next = dynamic_cast<CAppTaskAskForm*>(forms->getTopForm());
    EXPECT_NE(next, nullptr);
    if (!next || next->page() == 0) break;
  }
  return all;
}

// Ten characters waiting in one tavern: the offer shows all ten lines, none
// over another and all inside the offer, in every display mode (where the
// screen is low, page by page, each line whole); a line that reads like an
// earlier one runs the earlier one's task.
TEST_P(TaskScreensFit, TheOfferShowsTenLinesApart) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  const char* lines[] = {"arms-thanks",        "loan-accept",     "cotton-thanks",         "trust-thanks",
                         "pirates-thanks",     "letter-thanks",   "trust-banker-answer",   "trust-deposited-answer",
                         "pirates-battle-answer", "loan-thanks"};
  for (int n = 0; n < 10; ++n)
    addTask(2 + n, std::string("port startport given\ncharacter bart key 1 first master\n"
                               "place 1 at startport in tavern\ntalk bart ") +
                       lines[n] + "\nhold fish 5\n");
  for (int n = 0; n < 10; ++n) startAndRun(*game, int16_t(2 + n));
  COBJTasksManager::DialogueEntry entries[CAppTaskAskForm::kLines] = {};
  ASSERT_TRUE(game->getTasksManager()->getDialoguesAt(game->getCurrentPort(), 5, entries));
  ASSERT_NE(openScreen(kAppFormTaskOffer, AppNewScreen(kAppFormTaskOffer), 5), nullptr);
  program.run(20);
  const std::string mode = std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
  if (mode == "240x320" || mode == "320x240") gametest::expectGoldenFrame("task_offer_" + mode + ".png");
  std::vector<int> seen = walkOfferPages(program, forms, entries);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "every line on some page, once";
  // Line 10 reads as line 4: the task of line 4 hears it, on whichever page it stands.
  for (int page = 0; page < CAppTaskAskForm::kLines; ++page) {
    auto* offer = dynamic_cast<CAppTaskAskForm*>(forms->getTopForm());
    ASSERT_NE(offer, nullptr);
    uint16_t tenth = 0;
    for (uint16_t id = ids::task_ask::kFirstLine; id <= ids::task_ask::kFirstLine + 9; ++id)
      if (offer->getGadget(id) && offer->entryOf(id) == 9) tenth = id;
    if (tenth) {
      press(offer, tenth);
      break;
    }
    press(offer, uint16_t(CAppTaskAskForm::kFirstLine + CAppTaskAskForm::pageLines()));  // More
    program.run(30);
  }
  EXPECT_EQ(game->getTasksManager()->getTaskWait(5), 18);
  EXPECT_EQ(game->getTasksManager()->getTaskWait(11), 8);
}

// The offer with one, three, five and seven of the longest lines the player
// says in the shipped tasks (the longest of all first, wider than any
// plate's row): each line lies inside the offer and clear of the others and
// stands whole on its plate, seven as well as one (paged where the screen
// holds fewer); up and down lead from "Say nothing" through the lines of a
// page.
TEST_P(TaskScreensFit, FewLinesStandWholeInOneColumn) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  // The captain's introduction read, the offer stands over the port alone.
  forms->closeFormsAbove(kAppFormPort, 0);
  program.run(20);
  const char* said[] = {"alvarado-grandfathers-sword-abbess-line", "the-smugglers-informant-line", "medicine-line",
                        "the-great-rum-contest-line",   "a-debt-of-honour-line",
                        "duval-the-marked-cards-line",  "alvarado-the-eldest-brothers-debt-line"};
  const std::string mode = std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
  const char* frames = std::getenv("KV_SCREEN_FRAMES");
  int seated = 0;
  for (int lines : {1, 3, 5, 7}) {
    SCOPED_TRACE(lines);
    for (; seated < lines; ++seated) {
      addTask(2 + seated, std::string("port startport given\ncharacter bart key 1 first master\n"
                                      "place 1 at startport in tavern\ntalk bart ") +
                              said[seated] + "\n");
      startAndRun(*game, int16_t(2 + seated));
    }
    CKVFForm* offer = openScreen(kAppFormTaskOffer, AppNewScreen(kAppFormTaskOffer), 5);
    ASSERT_NE(offer, nullptr);
    program.run(20);
    gametest::expectGadgetsFit(offer, mode, [](const CKVFGadget&) { return true; });
    gametest::writeFrameTo(frames, mode + "_task_offer_" + std::to_string(lines));
    COBJTasksManager::DialogueEntry entries[CAppTaskAskForm::kLines] = {};
    ASSERT_TRUE(game->getTasksManager()->getDialoguesAt(game->getCurrentPort(), 5, entries));
    uint16_t focus = CAppTaskAskForm::kBack;
    for (uint16_t id = CAppTaskAskForm::kFirstLine; id < CAppTaskAskForm::kFirstLine + CAppTaskAskForm::kLines; ++id) {
      if (!offer->getGadget(id)) continue;
      EXPECT_EQ(offer->getGadgetNeighbour(focus, kDirDown), id);
      EXPECT_EQ(offer->getGadgetNeighbour(id, kDirUp), focus);
      focus = id;
    }
    EXPECT_EQ(offer->getGadgetNeighbour(focus, kDirDown), kKVNoId);
    std::vector<int> seen = walkOfferPages(program, forms, entries);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(int(seen.size()), lines);
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(20);
  }
}

// Every line the player says in the shipped tasks, its ports named after the
// port of the longest name, stands whole in the offer in every display mode:
// ten task characters at a time wait in the tavern there, and the player
// pages through their lines, the offer opened from the tavern's task button.
TEST_P(TaskScreensFit, EveryLineOfTheStoryStandsWholeInTheOffer) {
  std::set<std::string> keys;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(KV_SOURCE_DIR) / "resources/tasks")) {
    if (e.path().extension() != ".task") continue;
    std::ifstream in(e.path());
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string command, who, key;
      if (words >> command >> who >> key && command == "talk") keys.insert(key);
    }
  }
  ASSERT_GT(keys.size(), 40u);
  const std::vector<std::string> all(keys.begin(), keys.end());
  int task = 2;
  for (size_t first = 0; first < all.size(); first += CAppTaskAskForm::kLines) {
    CAppGameForm* game = newStoryGame(3);
    ASSERT_NE(game, nullptr);
    int16_t longest = game->getCurrentPort();
    for (int slot = 0; slot < COBJPortList::kPorts; ++slot) {
      const int16_t p = game->getPortList()->getPortIdAt(slot);
      if (KVFWStrLen(game->getPortName(p)) > KVFWStrLen(game->getPortName(longest))) longest = p;
    }
    game->setCurrentPort(longest);
    const size_t end = std::min(all.size(), first + CAppTaskAskForm::kLines);
    for (size_t k = first; k < end; ++k, ++task) {
      SCOPED_TRACE(all[k]);
      addTask(task, "port startport given\nport shipport given\nport textileport given\n"
                    "character bart key 1 first master\nplace 1 at startport in tavern\ntalk bart " +
                        all[k] + "\n");
      startAndRun(*game, int16_t(task));
    }
    COBJTasksManager::DialogueEntry entries[CAppTaskAskForm::kLines] = {};
    ASSERT_TRUE(game->getTasksManager()->getDialoguesAt(longest, 5, entries));
    for (const auto& e : entries)
      if (e.taskIndex != -1) {
        EXPECT_EQ(std::u16string(e.text).find(u'{'), std::u16string::npos) << "a port left unnamed";
      }
    // The tavern's task button opens the offer, as the player taps it.
    CKVFForm* tavern = openScreen(kAppFormTavern, AppNewScreen(kAppFormTavern), 0);
    program.run(20);
    ASSERT_NE(tavern->getGadget(kAppGadgetTaskButton), nullptr);
    press(tavern, kAppGadgetTaskButton);
    program.run(20);
    ASSERT_EQ(forms->getTopForm()->getFormId(), kAppFormTaskOffer);
    std::vector<int> seen = walkOfferPages(program, forms, entries);
    EXPECT_EQ(seen.size(), end - first) << "every line on some page";
  }
}

// The tasks screen with a long journal: the buttons stand below the lines,
// inside the screen and clear of its frame.
TEST_P(TaskScreensFit, TheJournalStandsAboveTheButtons) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  addTask(2, std::string("port startport given\ncharacter bart key 1 first master\n"
                         "place 1 at startport in tavern\n"
                         "journal letter-thanks\njournal loan-accept\njournal trust-deposited-answer\n"
                         "journal cotton-thanks\ntalk bart arms-thanks\n"));
  addTask(3, kTavernTalk);
  startAndRun(*game, 2);
  startAndRun(*game, 3);
  CKVFForm* screen = openScreen(kAppFormTasks, AppNewScreen(kAppFormTasks), 0);
  ASSERT_NE(screen, nullptr);
  press(screen, CAppTasksForm::kPrevious);
  program.run(20);
  KVRect last{}, title{};
  screen->getGadgetBounds(ids::tasks::kFirstLine + 9, last);
  screen->getGadgetBounds(CAppTasksForm::kTitle, title);
  EXPECT_GT(last.y, title.y);
  const KVRect& content = screen->getContentRect();
  for (uint16_t id : {CAppTasksForm::kPrevious, CAppTasksForm::kNext, CAppTasksForm::kBack}) {
    KVRect r{};
    screen->getGadgetBounds(id, r);
    EXPECT_GE(r.y, last.y + last.height) << id;
    EXPECT_GE(r.x, AppLayoutValue(kLayoutUiMargin)) << id << " touches the frame";
    EXPECT_LE(r.x + r.width, content.width - AppLayoutValue(kLayoutUiMargin)) << id << " touches the frame";
    EXPECT_LE(r.y + r.height, content.height) << id;
  }
  EXPECT_GE(screen->getFrameRect().y, 0);
  EXPECT_LE(screen->getFrameRect().y + screen->getFrameRect().height, GetParam().second);
  const std::string mode = std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
  if (mode == "240x320" || mode == "320x240") gametest::expectGoldenFrame("tasks_" + mode + ".png");
}

INSTANTIATE_TEST_SUITE_P(Modes, TaskScreensFit,
                         ::testing::Values(std::pair{240, 240}, std::pair{240, 320}, std::pair{320, 240},
                                           std::pair{480, 640}, std::pair{640, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace

// A game read back from a slot replaces the ports and their characters under
// an open task box: the box keeps its own copy of the speaker, so drawing
// it and saving the screens read nothing that went with the old world.
TEST_F(TaskScreens, AnOpenTaskBoxOutlivesTheWorldItsSpeakerCameFrom) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  auto* user = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
  ASSERT_NE(user, nullptr);
  ASSERT_EQ(user->saveGameToSlot(1, game, u"before"), kKVOk);
  COBJNpc* governor = game->getBuildingNpc(game->getCurrentPort(), 1);
  ASSERT_NE(governor, nullptr);
  const std::u16string name = text(governor->m_fullName);
  game->openTaskBox(governor, u"The seas are wide.", u"Aye.", 7);
  CAppGameTaskOkBoxForm* box = openBox();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(user->loadGameFromSlot(1, game, false), kKVOk);  // the ports are built anew
  program.run(40);  // drawn over the new world
  ASSERT_NE(box->character(), nullptr);
  EXPECT_EQ(text(box->character()->m_fullName), name);
  EXPECT_EQ(program.app()->saveCurrentUser(), kKVOk);
}
