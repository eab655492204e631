// The story's words as the task box shows them: every speech and answer of
// the shipped tasks (their dialogues and the words before a forced battle),
// their placeholders filled with long names, keeps the answer on one line
// below the words and the box on the screen in every display mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/model/tasks/app_task_format.h"
#include "game/screens/app_form_game_task_ok_box.h"
#include "tests/game/story_game.h"
#include "tools/kvtask/kvtask.h"

namespace {

namespace fs = std::filesystem;
namespace tf = taskformat;

struct BoxTexts {
  std::string file, speech, answer;
};

// The speech and answer of every dialogue box of the shipped tasks, and of
// the boxes before their forced battles.
void shippedBoxes(std::vector<BoxTexts>& out) {
  kvtask::Context context;
  std::string error;
  const fs::path root = fs::path(KV_SOURCE_DIR) / "resources";
  ASSERT_TRUE(kvtask::loadWorld((root / "data").string(), context, error)) << error;
  ASSERT_TRUE(kvtask::loadTexts((root / "tasks").string(), context, error)) << error;
  const kvtask::TextTable& dialogue = context.tables[tf::kDialogue];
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
      const uint8_t* o = task.script.data() + at + tf::kCommandHeader;
      at += tf::kCommandHeader + tf::operandSize(op);
      if (op == tf::kOpDialogue)
        out.push_back({e.path().filename().string(), dialogue.texts[tf::readU16(o + 1)],
                       dialogue.texts[tf::readU16(o + 3)]});
      // The box before a forced battle; an answer of 0 leaves the box's own.
      if (op == tf::kOpBattle)
        out.push_back({e.path().filename().string(), dialogue.texts[tf::readU16(o + 4)],
                       tf::readU16(o + 6) ? dialogue.texts[tf::readU16(o + 6)] : std::string()});
    }
  }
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
