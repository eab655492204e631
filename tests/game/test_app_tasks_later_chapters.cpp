// The story as the program ships it: every one of its tasks, in each of the
// six chapters, plays to its end through the resumers of its waits, with
// every placeholder filled; the fourth chapter's main task opens the fifth;
// and in the fifth chapter each captain is offered only the tasks of any
// captain and his own, until his own final task, which reaches chapter 6 and
// the bonus flag. And the story's longest speeches fit the task box in every
// display mode, and its log lines are the captain's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/kv_system.h"
#include "platform/pf_headless.h"
#include "tests/game/game_program.h"
#include "tests/game/story_game.h"
#include "tests/game/tasks_fixture.h"

namespace {

using namespace tasktest;
namespace tf = taskformat;

// The final task of each captain 0..5, and the tasks it waits for (-1 none).
constexpr int16_t kFinalOf[6] = {0, 4, 2, 5, 1, 3};
constexpr int16_t kChainOf[6][7] = {
    {7, 8, 25, 11, 16, 22, -1}, {7, 8, 25, 12, 19, 20, -1}, {7, 8, 25, 10, 18, 23, -1},
    {7, 8, 25, 6, 13, 15, 21},  {7, 8, 25, 14, -1, -1, -1}, {7, 8, 25, 9, 17, 24, -1},
};

struct IndexEntry {
  int captain;  // -1 any
  uint8_t level, isMain;
};
IndexEntry indexEntry(int16_t t) {
  const pf::LinkedResource* index = pf::findLinkedResource("tI00", 1);
  if (!index || index->size < 2u + 5u * tf::kTaskCount) return {-1, 0xFF, 0};
  const uint8_t* r = index->data + 2 + 5 * t;
  return {tf::captainOfCode(r[0]), r[1], r[2]};
}

class LaterChapters : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(program_.start(240, 320)); }

  // A story game of the captain at the chapter, with the home port in the
  // story, as the chapter's first task finds it.
  void newGame(int16_t captain, uint8_t chapter, uint32_t seed) {
    KVSeedRandom(seed);
    pf::headless::clearBoxes();
    world_ = std::make_unique<TaskWorld>(program_.app(), captain);
    world_->captain->m_chapter = chapter;
    world_->captain->m_money = 200000;  // rich enough for any deposit
    world_->ports->setTaskMarked(world_->home(), 1);
  }
  COBJTasksManager& m() { return *world_->manager; }

  // Accepts task t at the port, as the governor's residence does, and plays
  // it to its end; every text shown or logged has its placeholders filled.
  void acceptAndPlay(int16_t t, int16_t port) {
    SCOPED_TRACE(t);
    world_->captain->setPortId(port);
    world_->ports->setOfferedTask(port, -1);
    ASSERT_EQ(m().startTask(t), kKVOk);
    m().runTask(t);
    ASSERT_FALSE(world_->boxes.empty()) << "the task opens with a dialogue";
    playToTheEnd(m(), *world_->captain, t, [this, t] {
      // A hold of goods the story has not asked to be bought is filled
      // as the market would fill it.
      if (m().getTaskWait(t) == 18) {
        CargoHold& hold = world_->captain->m_holds[m().getWaitArg0(t)];
        if (hold.quantity < m().getWaitArg1(t)) hold.quantity = uint16_t(m().getWaitArg1(t));
      }
      if (world_->boxes.empty()) return false;
      for (const TaskBox& box : world_->boxes) {
        EXPECT_EQ(box.speech.find(u'{'), std::u16string::npos) << std::string(box.speech.begin(), box.speech.end());
        EXPECT_EQ(box.answer.find(u'{'), std::u16string::npos) << std::string(box.answer.begin(), box.answer.end());
        EXPECT_FALSE(box.speech.empty());
        EXPECT_FALSE(box.answer.empty());
      }
      world_->boxes.clear();
      m().runTask(t);
      return true;
    });
    EXPECT_TRUE(m().isCompletedTask(t));
    for (const COBJLog::Entry& e : world_->log->m_entries) {
      const std::u16string text = e.text;
      EXPECT_EQ(text.find(u'{'), std::u16string::npos) << std::string(text.begin(), text.end());
    }
    EXPECT_TRUE(pf::headless::boxes().empty()) << "no port went unfound";
  }

  gametest::GameProgram program_;
  std::unique_ptr<TaskWorld> world_;
};

// The chapter of each task: tasks 95..109 are the first chapter's, 77..94
// the second's, and so on down to the fifth chapter's 0..25; each chapter's
// first task is its main task.
constexpr int16_t kFirstOfChapter[6] = {95, 77, 60, 43, 26, 0};
uint8_t chapterOf(int16_t t) {
  uint8_t level = 0;
  while (level < 5 && t < kFirstOfChapter[level]) ++level;
  return level;
}
bool isMainTask(int16_t t) { return t <= 5 || t == kFirstOfChapter[chapterOf(t)]; }
bool hasScript(int16_t t) {
  static const char* hex = "0123456789ABCDEF";
  const char type[5] = {'t', 'T', hex[(t + 1) >> 4], hex[(t + 1) & 15], 0};
  return pf::findLinkedResource(type, 1) != nullptr;
}

// Six games for each of the story's tasks, over different port lists: the
// port finder must find every port a task asks for in any of them. A task
// that is not shipped fails here.
TEST_F(LaterChapters, EveryTaskPlaysFromItsAcceptanceToItsEnd) {
  for (int16_t t = 0; t < tf::kTaskCount; ++t) {
    const IndexEntry e = indexEntry(t);
    ASSERT_EQ(e.level, chapterOf(t)) << "task " << t << " is not shipped in its chapter";
    ASSERT_TRUE(hasScript(t)) << "task " << t << " has no script";
    EXPECT_EQ(e.isMain != 0, isMainTask(t)) << t;
    if (t <= 5) {
      ASSERT_GE(e.captain, 0) << t;
      EXPECT_EQ(kFinalOf[e.captain], t) << "a final task belongs to its captain";
    }
    for (uint32_t game = 0; game < 6; ++game) {
      SCOPED_TRACE(testing::Message() << "task " << t << " game " << game);
      const int16_t captain = int16_t(e.captain >= 0 ? e.captain : int(game));
      newGame(captain, e.level, uint32_t(t) * 16 + game + 1);
      // Accepted at one of the open ports where it can be offered.
      std::vector<int16_t> ports;
      for (int s = 0; s < COBJPortList::kPorts; ++s)
        if (world_->ports->isOpenAt(s) && m().canOfferAt(t, world_->portAt(s))) ports.push_back(world_->portAt(s));
      ASSERT_FALSE(ports.empty());
      const Money money = world_->captain->m_money, debt = world_->captain->m_debt;
      acceptAndPlay(t, ports[game % ports.size()]);
      EXPECT_EQ(world_->log->m_nextIndex, 1) << "one log entry";
      if (t <= 5) {
        EXPECT_EQ(world_->captain->m_chapter, 6);
        EXPECT_TRUE(world_->bonusFlag);
        EXPECT_GT(world_->captain->m_money, money) << "a final task pays";
      } else {
        EXPECT_EQ(world_->captain->m_chapter, e.level + (e.isMain ? 1 : 0)) << "a main task opens the next chapter";
        EXPECT_FALSE(world_->bonusFlag);
      }
      EXPECT_EQ(world_->captain->m_debt, debt) << "every debt a task takes on is repaid";
      if (HasFatalFailure() || HasNonfatalFailure()) return;  // one failing game tells enough
    }
  }
}

TEST_F(LaterChapters, TheFourthChaptersMainTaskFollowsFiveOthersAndOpensTheFifth) {
  newGame(0, 4, 11);
  m().m_mainTaskCountdown = 5;  // the third chapter's main task just completed
  const int16_t home = world_->home();
  int played = 0;
  for (int16_t offer = m().chooseOffer(home); offer != 26; offer = world_->ports->getOfferedTask(home)) {
    ASSERT_NE(offer, -1);
    ASSERT_GE(offer, 27);
    ASSERT_LE(offer, 42);
    acceptAndPlay(offer, home);
    ++played;
  }
  EXPECT_EQ(played, 5);
  acceptAndPlay(26, home);
  EXPECT_EQ(world_->captain->m_chapter, 5);
  EXPECT_GE(world_->shipClassesUnlocked, 1);
}

// Played at the home port alone, the worst case: one offer at a time.
TEST_F(LaterChapters, InTheFifthChapterEachCaptainIsOfferedHisOwnFinalTaskAndNoOther) {
  for (int16_t captain = 0; captain < 6; ++captain) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(testing::Message() << "captain " << captain << " seed " << seed);
      newGame(captain, 5, seed * 7 + uint32_t(captain));
      m().m_mainTaskCountdown = 5;  // the fourth chapter's main task just completed
      const int16_t home = world_->home();
      std::set<int16_t> played;
      int16_t offer = m().chooseOffer(home);
      for (int step = 0; step < 26 && offer != kFinalOf[captain]; ++step) {
        ASSERT_NE(offer, -1) << "the chapter ran out of tasks after " << played.size();
        ASSERT_LE(offer, 25) << "only the fifth chapter's tasks";
        ASSERT_GT(offer, 5) << "no other captain's final task";
        const int who = indexEntry(offer).captain;
        EXPECT_TRUE(who == -1 || who == captain) << offer << " belongs to captain " << who;
        played.insert(offer);
        acceptAndPlay(offer, home);
        offer = world_->ports->getOfferedTask(home);
      }
      ASSERT_EQ(offer, kFinalOf[captain]);
      for (int16_t need : kChainOf[captain]) EXPECT_TRUE(need < 0 || played.count(need)) << need;
      acceptAndPlay(offer, home);
      EXPECT_EQ(world_->captain->m_chapter, 6);
      EXPECT_TRUE(world_->bonusFlag);
      EXPECT_EQ(world_->ports->getOfferedTask(home), -1) << "the story has nothing after chapter 6";
    }
  }
}

// The longest speeches of the shipped story, their placeholders filled with
// the longest names the game gives (a port, a captain, a task character):
// the box stays on the screen and its answer below the words.
class LongestSpeeches : public storytest::StoryGame, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override { start(GetParam().first, GetParam().second); }
};

// A text of a task table with every placeholder filled by a long name.
std::u16string filledSpeech(const pf::LinkedResource& r) {
  std::u16string out;
  for (uint32_t i = 0; i < r.size && r.data[i]; ++i) {
    if (r.data[i] != '{') {
      out += char16_t(r.data[i]);
      continue;
    }
    std::string name;
    while (i + 1 < r.size && r.data[i + 1] && r.data[i + 1] != '}') name += char(r.data[++i]);
    ++i;  // the closing brace
    const char16_t* with = name.rfind("player", 0) == 0                     ? u"Mynheer Hendrik van Dam"
                           : name.find("port") != std::string::npos ? u"San Juan Del Norte"
                                                                            : u"Esteban 'El Gallo' Alvarado";
    out += with;
  }
  return out;
}

// Every log line of the story, filled the same way, fits a log entry.
TEST_F(LaterChapters, EveryLogLineOfTheStoryFitsALogEntryWithTheLongestNames) {
  int lines = 0;
  for (uint16_t id = 1; const pf::LinkedResource* r = pf::findLinkedResource("sT75", id); ++id, ++lines) {
    const std::u16string line = filledSpeech(*r);
    EXPECT_LT(line.size(), size_t(COBJLog::kTextLength)) << std::string(line.begin(), line.end());
  }
  EXPECT_GT(lines, 50);
}

// The log is the captain's own journal: no line names its writer, whoever
// plays; and the Dutch form of address is spelled one way throughout.
TEST_F(LaterChapters, TheLogSpeaksInTheCaptainsOwnVoice) {
  auto textOf = [](const pf::LinkedResource& r) {
    const char* text = reinterpret_cast<const char*>(r.data);
    return std::string(text, strnlen(text, r.size));
  };
  const char* const writers[] = {"{player", "Blake", "Whitmore", "Diego", "Duval", "van Dam"};
  for (uint16_t id = 1; const pf::LinkedResource* r = pf::findLinkedResource("sT75", id); ++id)
    for (const char* name : writers) EXPECT_EQ(textOf(*r).find(name), std::string::npos) << textOf(*r);
  for (const char* table : {"sT74", "sT75"})
    for (uint16_t id = 1; const pf::LinkedResource* r = pf::findLinkedResource(table, id); ++id)
      EXPECT_EQ(textOf(*r).find("Mijnheer"), std::string::npos) << "Mynheer, as the captain is called: " << textOf(*r);
}

TEST_P(LongestSpeeches, FitTheTaskBox) {
  std::vector<std::u16string> speeches;
  for (uint16_t id = 1; const pf::LinkedResource* r = pf::findLinkedResource("sT74", id); ++id)
    speeches.push_back(filledSpeech(*r));
  ASSERT_GT(speeches.size(), 100u);
  std::sort(speeches.begin(), speeches.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  speeches.resize(8);
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  COBJNpc* governor = game->getBuildingNpc(game->getCurrentPort(), 1);
  for (const std::u16string& speech : speeches) {
    SCOPED_TRACE(std::string(speech.begin(), speech.begin() + 40));
    game->openTaskBox(governor, speech.c_str(), u"I will make it worth knowing.", -1);
    CAppGameTaskOkBoxForm* box = openBox();
    ASSERT_NE(box, nullptr);
    program.run(5);
    KVRect words{}, answer{};
    box->getGadgetBounds(CAppGameTaskOkBoxForm::kSpeechLabel, words);
    box->getGadgetBounds(CAppGameTaskOkBoxForm::kAnswerButton, answer);
    EXPECT_GE(answer.y, words.y + words.height);
    EXPECT_LE(answer.y + answer.height, box->getContentRect().height);
    EXPECT_GE(box->getFrameRect().y, 0);
    EXPECT_LE(box->getFrameRect().y + box->getFrameRect().height, GetParam().second);
    answerBox();
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, LongestSpeeches,
                         ::testing::Values(std::pair{240, 240}, std::pair{240, 320}, std::pair{320, 240},
                                           std::pair{480, 640}, std::pair{640, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
