// The task-script assembler: every shipped task assembles, validates and
// comes back through the disassembler to the same bytes; the bytes of a
// small script are pinned; the validator and the parser refuse what can
// never run, naming the command or line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/model/tasks/app_task_format.h"
#include "tools/kvtask/kvtask.h"

namespace {

namespace fs = std::filesystem;
namespace tf = taskformat;

const fs::path kTasks = fs::path(KV_SOURCE_DIR) / "resources" / "tasks";
const fs::path kData = fs::path(KV_SOURCE_DIR) / "resources" / "data";

// Opened as binary so that the assembler sees the bytes unchanged. A file that cannot be opened
// gives an empty string, which assemble then refuses for want of a 'task' line.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// gtest builds a new fixture for each test, so the context is loaded afresh every time and a test
// cannot pass changes on to the next. A fatal failure in SetUp keeps the test body from running
// with a context that is only partly loaded.
class KvTask : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(kvtask::loadWorld(kData.string(), context, error)) << error;
    ASSERT_TRUE(kvtask::loadTexts(kTasks.string(), context, error)) << error;
  }
  // A task of the shipped texts: the header, then the lines.
  std::string source(const std::string& lines) {
    return "task 10\ncaptain any\nlevel 0\ntitle arms-for-garrison\nreward arms-for-garrison\n" + lines;
  }
  kvtask::Context context;
};

TEST_F(KvTask, EveryShippedTaskRoundTripsThroughTheDisassembler) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(kTasks))
    if (e.path().extension() == ".task") files.push_back(e.path());
  // Without a lower bound an empty folder would pass, as the loop below would have nothing to
  // check.
  ASSERT_GE(files.size(), 4u);
  std::vector<kvtask::Task> tasks;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    std::string error, text;
    kvtask::Task task, again;
    ASSERT_TRUE(kvtask::assemble(readFile(f), context, task, error)) << f << ": " << error;
    EXPECT_TRUE(kvtask::validate(task, context, error)) << f << ": " << error;
    ASSERT_TRUE(kvtask::disassemble(task, context, text, error)) << f << ": " << error;
    // The disassembler's text must be valid input for the assembler; it is printed on failure
    // because it exists nowhere else.
    ASSERT_TRUE(kvtask::assemble(text, context, again, error)) << f << ": " << error << "\n" << text;
    EXPECT_EQ(again.script, task.script) << f;
    // The header values are kept beside the script and not in its bytes, so comparing scripts
    // alone would miss a header that was lost on the way.
    EXPECT_EQ(again.index, task.index);
    EXPECT_EQ(again.captainCode, task.captainCode);
    EXPECT_EQ(again.level, task.level);
    EXPECT_EQ(again.isMain, task.isMain);
    EXPECT_EQ(again.title, task.title);
    EXPECT_EQ(again.reward, task.reward);
    // A directory iterator promises no order, so build gets the tasks in whatever order the folder
    // gave them.
    tasks.push_back(task);
  }
  std::vector<kvtask::Resource> resources;
  std::string error;
  ASSERT_TRUE(kvtask::build(tasks, context, resources, error)) << error;
  const auto index = std::find_if(resources.begin(), resources.end(), [](const auto& r) { return r.type == "tI00"; });
  ASSERT_NE(index, resources.end());
  // Five bytes for each possible task, not for each file found: the size depends on kTaskCount and
  // stays the same when a task is added.
  EXPECT_EQ(index->bytes.size(), 2u + 5 * tf::kTaskCount);
}

TEST_F(KvTask, ASmallScriptAssemblesToTheseBytes) {
  kvtask::Task task;
  std::string error;
  // A # opens a comment in the first line, while #1 in the battle line is an argument and ends up
  // as the bytes 0, 1.
  ASSERT_TRUE(kvtask::assemble(source("port startport given governor  # where the task is taken\n"
                                      "character bart key 3 race 2 gender female first master\n"
                                      "place 3 at startport in tavern\n"
                                      "talk bart arms-thanks\n"
                                      "give cask-of-rum 2\n"
                                      "buy startport wine 300\n"
                                      "battle bart here none 40 #1 none\n"
                                      "opcode 30\n"),
                               context, task, error))
      << error;
  EXPECT_EQ(task.index, 10);
  // After the two-byte count, a command is its opcode in two bytes, its length in two bytes, and
  // its arguments. The length includes those four bytes, so a bare opcode has length 4 and buy has
  // 4 + 6 = 10. Numbers are stored high byte first: the 300 of buy is 0, 0, 1, 44. Character
  // fields the source leaves out are mostly filled with 255.
  const std::vector<uint8_t> expected = {
      0, 8,                                                         // commands
      0, 1, 0, 7, 21, 0x00, 0x82,                                   // port
      0, 2, 0, 28, 8, 3, 255, 2, 255, 255, 255, 255, 255, 0, 255, 255,  // character: variable, key,
      255, 255, 255, 255, 255, 255, 255, 255, 255, 2, 255, 255,          // race, first name, gender
      0, 3, 0, 7, 3, 21, 1,                                         // place
      0, 8, 0, 7, 0, 4, 8,                                          // talk
      0, 11, 0, 9, 1, 0, 0, 0, 2,                                   // give
      0, 17, 0, 10, 21, 25, 0, 0, 1, 44,                            // buy
      0, 13, 0, 12, 8, 0, 0, 40, 0, 1, 0, 0,                        // battle
      0, 30, 0, 4,                                                  // unknown opcode
  };
  EXPECT_EQ(task.script, expected);
  // Assembling only turns words into bytes, so opcode 30 gets through it; whether the script can
  // run is left to validate.
  EXPECT_FALSE(kvtask::validate(task, context, error)) << "the unknown opcode stops the task for ever";
}

TEST_F(KvTask, TheValidatorRefusesScriptsThatCanNeverRunToTheirEnd) {
  // Each script is well formed, and its fault lies in what the commands mean together: a variable
  // used before its definition, requirements that exclude each other, an amount out of range, or a
  // text whose placeholder nothing fills. The limit depends on the command: 40000 is too much for
  // buy, while give takes fish up to 65535 and money up to 2,000,000,000.
  struct Case {
    const char* lines;
    const char* message;
  } cases[] = {
      {"port otherport new open\n", "must define port variable 21"},
      {"journal arms-journal\n", "must define port variable 21"},
      {"port startport given\njournal arms-journal\nport otherport open\n", "definitions come before"},
      {"port startport open closed\n", "open and closed"},
      {"port startport marked unmarked\n", "marked and unmarked"},
      {"port startport new closed\n", "among the open ones"},
      {"port startport given\narrive otherport\n", "not defined before"},
      {"port startport given\ncharacter bart key 1\ntalk bart arms-thanks\n", "not placed"},
      {"port startport given\nsay bart arms-offer arms-accept\n", "not defined"},
      {"port startport given\nbuy startport arms 40000\n", "1..32767"},
      {"port startport given\nhold arms 0\n", "1..32767"},
      {"port startport given\ngive fish 70000\n", "65535"},
      {"port startport given\ngive money 2000000001\n", "2,000,000,000"},
      {"port startport given\ngive code:81 1\n", "names no good"},
      {"port startport given\nunlock fish\n", "only arms"},
      {"port startport given\nrepay 0\n", "1..32767"},
      {"port startport given\nchapter 7\n", "up to 6"},
      {"port startport given\njournal #999\n", "no text #999"},
      {"port startport given\ncharacter bart key 1 title #250\n", "no name part #250"},
      {"port startport given\nport otherport given\nport otherport given\n", "defined twice"},
      {"port startport given\njournal letter-journal\n", "uses {otherport}: port variable otherport is not defined"},
      {"port startport given\ncharacter guv key 1\nplace 1 at startport in market\njournal arms-journal\n",
       "uses {shipport}"},
      {"port startport given\nport shipport given\ncharacter guv key 1\nplace 1 at startport in market\n"
       "journal arms-journal\n",
       "uses {guv}: its character is not placed in a building with a keeper"},
      {"port startport given\nport pirateport given\ncharacter guv key 1\nplace 1 at startport in governor\n"
       "journal pirates-journal\n",
       "uses {pirate}: its character is not defined"},
  };
  for (const Case& c : cases) {
    kvtask::Task task;
    std::string error;
    // Fatal, since a script that the parser refused would say nothing about the validator.
    ASSERT_TRUE(kvtask::assemble(source(c.lines), context, task, error)) << c.lines << error;
    EXPECT_FALSE(kvtask::validate(task, context, error)) << c.lines;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.lines << " -> " << error;
  }
}

TEST_F(KvTask, APortRequirementThatNoPortMeetsIsRefused) {
  // A changed copy of the world in which no port has a shipyard. The fixture's own context stays
  // as loaded and serves for the counter-check at the end.
  kvtask::Context none = context;
  for (auto& p : none.ports) p.shipyard = false;
  kvtask::Task task;
  std::string error;
  ASSERT_TRUE(kvtask::assemble(source("port startport given shipyard\n"), none, task, error));
  EXPECT_FALSE(kvtask::validate(task, none, error));
  EXPECT_NE(error.find("no port has"), std::string::npos) << error;
  // The same task passes against the real ports, so the refusal above came from the world's data
  // and not from the script.
  EXPECT_TRUE(kvtask::validate(task, context, error)) << error;
}

TEST_F(KvTask, TheParserNamesTheLineOfAMistake) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"task 10\nsail away\n", "line 2: unknown command 'sail'"},
      {"task 10\nport startport sideways\n", "line 2: unknown port requirement 'sideways'"},
      {"task 10\nport nowhere given\n", "line 2: unknown port variable 'nowhere'"},
      {"task 10\njournal no-such-text\n", "line 2: no text named 'no-such-text'"},
      {"task 10\ngive parrot 1\n", "line 2: unknown goods or item 'parrot'"},
      {"task 10\nbuy startport money 1\n", "line 2: not a good: 'money'"},
      {"task 10\nwin 300\n", "line 2: bad number '300'"},
      {"task 10\nwin 3 4\n", "line 2: unexpected '4'"},
      {"task 10\nopcode 5\n", "line 2: opcode 5 has a name: journal"},
      {"task 110\n", "line 1: bad task index"},
      {"task 10\ncharacter bart key 1 last master\n", "line 2: name part 'master' is the first one"},
      {"journal arms-journal\n", "no 'task' line"},
  };
  for (const Case& c : cases) {
    kvtask::Task task;
    std::string error;
    EXPECT_FALSE(kvtask::assemble(c.text, context, task, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
  }
}

TEST_F(KvTask, TheDisassemblerWritesWhatHasNoNameAsNumbersAndRefusesBrokenScripts) {
  kvtask::Task task;
  task.index = 3;
  // A number without a named text, which forces the disassembler to write #200.
  task.title = 200;
  // Two commands: opcode 1 with length 7, port variable 99 and the requirement word 0x2001, then
  // opcode 77 with length 4 and no arguments.
  task.script = {0, 2, 0, 1, 0, 7, 99, 0x20, 0x01, 0, 77, 0, 4};
  std::string text, error;
  ASSERT_TRUE(kvtask::disassemble(task, context, text, error)) << error;
  EXPECT_NE(text.find("title #200"), std::string::npos) << text;
  EXPECT_NE(text.find("port 99 0x2001"), std::string::npos) << text;
  EXPECT_NE(text.find("opcode 77"), std::string::npos) << text;
  kvtask::Task again;
  // The number forms must be accepted back, or a script with unnamed values could be read but not
  // rebuilt.
  ASSERT_TRUE(kvtask::assemble(text, context, again, error)) << error;
  EXPECT_EQ(again.script, task.script);

  // The first command states a length of 7, but only 6 bytes are left after the count, so there is
  // no whole command to write.
  task.script = {0, 2, 0, 1, 0, 7, 99, 0x20};
  EXPECT_FALSE(kvtask::disassemble(task, context, text, error));
}

TEST_F(KvTask, TextTablesNameEachTextOnce) {
  kvtask::TextTable t;
  std::string error;
  // Only the first colon ends the name, so "First: with a colon" keeps its own. Comments and blank
  // lines take no place in the list, and the spaces after the colon are dropped.
  EXPECT_TRUE(kvtask::parseTexts("# comment\none: First: with a colon\n\ntwo:   Second\n", t, error)) << error;
  ASSERT_EQ(t.texts.size(), 2u);
  EXPECT_EQ(t.texts[0], "First: with a colon");
  EXPECT_EQ(t.texts[1], "Second");
  EXPECT_FALSE(kvtask::parseTexts("one: a\none: b\n", t, error));
  EXPECT_NE(error.find("line 2"), std::string::npos);
  EXPECT_FALSE(kvtask::parseTexts("no colon here\n", t, error));
  // A name may not contain a space, even though the line has its colon.
  EXPECT_FALSE(kvtask::parseTexts("bad name: x\n", t, error));
}

}  // namespace
