// The story's words as the task box shows them: every speech and answer of
// the shipped tasks (their dialogues and the words before a forced battle),
// their placeholders filled with long names, keeps the answer on one line
// below the words and the box on the screen in every display mode; and a
// speech that follows goods brought is heard where its speaker stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/model/tasks/app_task_format.h"
#include "game/screens/tasks/app_form_game_task_ok_box.h"
#include "tests/game/story_game.h"
#include "tools/kvtask/kvtask.h"

namespace {

namespace fs = std::filesystem;
namespace tf = taskformat;

struct BoxTexts {
  std::string file, speech, answer;
};

// One command of a shipped task: its file, its number, opcode and operands.
using CommandVisit = std::function<void(const std::string& file, int n, uint16_t op, const uint8_t* operands)>;

// Every command of every shipped task, assembled from its source, in order;
// a new task starts at command 0. The texts go with them.
void shippedCommands(const CommandVisit& visit, kvtask::Context& context) {
  std::string error;
  const fs::path root = fs::path(KV_SOURCE_DIR) / "resources";
  ASSERT_TRUE(kvtask::loadWorld((root / "data").string(), context, error)) << error;
  ASSERT_TRUE(kvtask::loadTexts((root / "tasks").string(), context, error)) << error;
  for (const auto& e : fs::directory_iterator(root / "tasks")) {
    if (e.path().extension() != ".task") continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    kvtask::Task task;
    ASSERT_TRUE(kvtask::assemble(source, context, task, error)) << e.path() << ": " << error;
    const tf::ScriptCheck check = tf::checkScript(task.script.data(), task.script.size());
    ASSERT_TRUE(check.ok) << e.path();
    size_t at = tf::kScriptHeader;
    for (int i = 0; i < check.count; ++i) {
      const uint16_t op = tf::readU16(task.script.data() + at);
      visit(e.path().filename().string(), i, op, task.script.data() + at + tf::kCommandHeader);
      at += tf::kCommandHeader + tf::operandSize(op);
    }
  }
}

// The speech and answer of every dialogue box of the shipped tasks, and of
// the boxes before their forced battles.
void shippedBoxes(std::vector<BoxTexts>& out) {
  kvtask::Context context;
  shippedCommands(
      [&](const std::string& file, int, uint16_t op, const uint8_t* o) {
        const kvtask::TextTable& dialogue = context.tables[tf::kDialogue];
        if (op == tf::kOpDialogue)
          out.push_back({file, dialogue.texts[tf::readU16(o + 1)], dialogue.texts[tf::readU16(o + 3)]});
        // The box before a forced battle; an answer of 0 leaves the box's own.
        if (op == tf::kOpBattle)
          out.push_back({file, dialogue.texts[tf::readU16(o + 4)],
                         tf::readU16(o + 6) ? dialogue.texts[tf::readU16(o + 6)] : std::string()});
      },
      context);
}

// A speech that follows goods in the hold is heard where its speaker
// stands: the wait before the goods brings the player to the speaker's port
// (an arrival or a purchase there, or a word with someone there), else the
// speech would open wherever the last load happened to be bought.
TEST(StoryScripts, ASpeechAfterTheGoodsIsHeardWhereItsSpeakerStands) {
  int keyOf[256], portOf[256];  // character -> placement key; key -> port variable
  int place = -1;               // the port variable where the last wait left the player, -1 anywhere
  bool goods = false;           // a hold came after that wait
  int speeches = 0;
  kvtask::Context context;
  shippedCommands(
      [&](const std::string& file, int i, uint16_t op, const uint8_t* o) {
        if (i == 0) {
          std::fill(std::begin(keyOf), std::end(keyOf), -1);
          std::fill(std::begin(portOf), std::end(portOf), -1);
          place = -1, goods = false;
        }
        auto portOfCharacter = [&](uint8_t c) { return keyOf[c] < 0 ? -1 : portOf[keyOf[c]]; };
        switch (op) {
          case tf::kOpDefineNpc: keyOf[o[0]] = o[1]; break;
          case tf::kOpPlaceNpc: portOf[o[0]] = o[1]; break;
          case tf::kOpArrive:
          case tf::kOpBuy:
          case tf::kOpDeposit:
          case tf::kOpWithdraw: place = o[0], goods = false; break;
          case tf::kOpTalk: place = portOfCharacter(o[2]), goods = false; break;
          case tf::kOpBattle:
          case tf::kOpWinBattles:
          case tf::kOpRepay: place = -1, goods = false; break;
          case tf::kOpHold: goods = true; break;
          case tf::kOpDialogue:
            if (goods && o[0] != 0) {
              ++speeches;
              EXPECT_TRUE(place >= 0 && place == portOfCharacter(o[0]))
                  << file << ": command " << i << " speaks wherever the goods are bought";
            }
            place = -1, goods = false;  // after a box the player goes on from anywhere
            break;
          default: break;
        }
      },
      context);
  EXPECT_GT(speeches, 20);
}

// An item a task takes is there to take: the task gave it itself, or a
// task the game completes before offering this one gave it (the final tasks
// wait for their captain's chain), and no other task gives or takes an item
// of that kind, since taking one empties every slot that holds it.
TEST(StoryScripts, AnItemATaskTakesWasGivenBeforeAndNoOtherTaskTouchesIt) {
  kvtask::Context context;
  std::string error;
  const fs::path root = fs::path(KV_SOURCE_DIR) / "resources";
  ASSERT_TRUE(kvtask::loadWorld((root / "data").string(), context, error)) << error;
  // The tasks done before each final task is offered: 7, 8, 25 and the chain
  // of its captain.
  const std::map<int, std::set<int>> before = {
      {0, {7, 8, 25, 11, 16, 22}}, {1, {7, 8, 25, 14}},    {2, {7, 8, 25, 10, 18, 23}},
      {3, {7, 8, 25, 9, 17, 24}},  {4, {7, 8, 25, 12, 19, 20}}, {5, {7, 8, 25, 6, 13, 15, 21}}};
  struct Use {
    int task;
    bool give;
  };
  std::map<std::string, std::vector<Use>> uses;  // item -> its gives and takes, in task order
  for (const auto& e : fs::directory_iterator(root / "tasks")) {
    if (e.path().extension() != ".task") continue;
    std::ifstream in(e.path());
    int task = -1;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string command, what;
      words >> command >> what;
      if (command == "task") task = std::stoi(what);
      if ((command == "give" || command == "take") && context.itemsByName.count(what))
        uses[what].push_back({task, command == "give"});
    }
  }
  ASSERT_GT(uses.size(), 20u);
  int foreign = 0;
  for (const auto& [item, list] : uses) {
    SCOPED_TRACE(item);
    for (size_t n = 0; n < list.size(); ++n) {
      if (list[n].give) continue;
      bool givenBefore = false;
      for (size_t k = 0; k < n; ++k) givenBefore |= list[k].give && list[k].task == list[n].task;
      if (givenBefore) continue;
      // Taken without giving: a task done before gives it, and only such tasks touch it.
      ++foreign;
      const auto chain = before.find(list[n].task);
      ASSERT_NE(chain, before.end()) << "task " << list[n].task << " takes what it never gave";
      bool given = false;
      for (const Use& u : list) {
        if (u.task == list[n].task) continue;
        EXPECT_TRUE(chain->second.count(u.task)) << "task " << u.task << " touches what task " << list[n].task
                                                 << " takes";
        given |= u.give && chain->second.count(u.task);
      }
      EXPECT_TRUE(given) << "task " << list[n].task << " takes what no task before it gave";
    }
  }
  EXPECT_GT(foreign, 0) << "the Alvarado silver is taken where it was given before";
}

// Every placeholder becomes a long name of its kind: the longest port
// name, a captain's name, a task character's full name.
std::u16string filled(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
    if (close == std::string::npos) {
      out += char16_t(text[i]);
      continue;
    }
    const std::string name = text.substr(i + 1, close - i - 1);
    out += name.rfind("player", 0) == 0                   ? u"Mynheer Hendrik van Dam"
           : name.find("port") != std::string::npos ? u"San Juan Del Norte"
                                                          : u"Esteban 'El Gallo' Alvarado";
    i = close;
  }
  return out;
}

class StoryTexts : public storytest::StoryGame, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override { start(GetParam().first, GetParam().second); }
};

TEST_P(StoryTexts, EveryBoxOfTheStoryFitsTheScreenWithItsAnswerOnOneLine) {
  std::vector<BoxTexts> boxes;
  shippedBoxes(boxes);
  ASSERT_GT(boxes.size(), 100u);
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  COBJNpc* governor = game->getBuildingNpc(game->getCurrentPort(), 1);
  // Each box is a new one, as every script command and the map open it.
  auto show = [&](const std::u16string& words, const std::u16string& reply) {
    game->openTaskBox(governor, words.c_str(), reply.c_str(), -1);
    return openBox();
  };
  auto close = [&](CAppGameTaskOkBoxForm* box) {
    press(box, CAppGameTaskOkBoxForm::kAnswerButton);
    program.run(2);
    EXPECT_EQ(openBox(), nullptr);
  };
  KVRect oneLine{};
  CAppGameTaskOkBoxForm* box = show(u"Fair winds.", u"Aye.");
  ASSERT_NE(box, nullptr);
  box->getGadgetBounds(CAppGameTaskOkBoxForm::kAnswerButton, oneLine);
  close(box);
  for (const BoxTexts& b : boxes) {
    SCOPED_TRACE(testing::Message() << "row " << (&b - boxes.data()));
    box = show(filled(b.speech), filled(b.answer));
    ASSERT_NE(box, nullptr);
    KVRect said{}, button{};
    box->getGadgetBounds(CAppGameTaskOkBoxForm::kSpeechLabel, said);
    box->getGadgetBounds(CAppGameTaskOkBoxForm::kAnswerButton, button);
    const KVRect& content = box->getContentRect();
    EXPECT_TRUE(button.x >= 0 && button.x + button.width <= content.width && button.height == oneLine.height)
        << b.file << ": the answer does not fit one line: " << b.answer;
    EXPECT_GE(button.y, said.y + said.height) << b.file;
    EXPECT_LE(box->getFrameRect().y + box->getFrameRect().height, GetParam().second)
        << b.file << ": the box runs off the screen: " << b.speech;
    EXPECT_GE(box->getFrameRect().y, 0) << b.file;
    close(box);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, StoryTexts,
                         ::testing::Values(std::pair{240, 240}, std::pair{240, 320}, std::pair{320, 240},
                                           std::pair{480, 640}, std::pair{640, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
