// Parsing and stepping headless scripts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/pf_backend.h"
#include "platform/pf_clock.h"
#include "platform/pf_headless.h"
#include "platform/pf_msgbox.h"
#include "platform/pf_screen_query.h"
#include "platform/pf_script.h"
#include "platform/pf_window.h"

namespace {

TEST(Script, MistakesNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"tick 1\nfly away\n", "s.txt:2: unknown command 'fly'"},
      {"# comment\n\ntick\n", "s.txt:3: tick needs a count"},
      {"tick -4\n", "s.txt:1: tick needs a count"},
      {"pen down 1\n", "s.txt:1: expected: pen down|move|up X Y"},
      {"pen sideways 1 2\n", "s.txt:1: expected: pen down|move|up X Y"},
      {"key down WARP\n", "s.txt:1: unknown key 'WARP'"},
      {"answer MAYBE\n", "s.txt:1: expected: answer OK|CANCEL|YES|NO"},
      {"screenshot ../x.png\n", "s.txt:1: screenshot names may not climb"},
      {"screenshot /tmp/x.png\n", "s.txt:1: screenshot names a file inside"},
      {"screenshot x.bmp\n", "s.txt:1: screenshot file must end in .png"},
      {"type\n", "s.txt:1: type needs a text"},
      {"quit now\n", "s.txt:1: quit takes nothing"},
      {"tap 1400\n", "s.txt:1: expected: tap FORM GADGET"},
      {"tap 1400 Options\n", "s.txt:1: expected: tap FORM GADGET"},
      {"tap 1400 70000\n", "s.txt:1: expected: tap FORM GADGET"},
      {"expect-form title\n", "s.txt:1: expected: expect-form FORM"},
      {"expect-text 20\n", "s.txt:1: expected: expect-text GADGET TEXT"},
      {"tick 2 # two\ntick 2 3\n", "s.txt:2: tick needs a count"},
      {"expect-exit\n", "s.txt:1: expect-exit needs a count of ticks"},
      {"expect-exit 0\n", "s.txt:1: expect-exit needs a count of ticks"},
      {"tick 1\nexpect-exit 5\ntick 1\n", "s.txt:2: expect-exit must be the script's last command"},
  };
  for (const Case& c : cases) {
    pf::ScriptRunner r;
    std::string error;
    EXPECT_FALSE(r.loadText(c.text, "s.txt", &error)) << c.text;
    // rfind from position 0 matches only at the start, so a row may give just the beginning of a
    // message.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

// A NUL inside a number word must not pass for the number before it.
TEST(Script, NumbersWithANulInsideAreMistakes) {
  using namespace std::string_literals;
  // The s suffix keeps the bytes after a NUL. A string built from a plain literal would end there,
  // and "tick 5" would be left as a valid command without its line end.
  for (const std::string& text : {"expect-form \0\0T\n"s, "tap 1400\0 7\n"s, "tick 5\0\n"s}) {
    SCOPED_TRACE(testing::Message() << "script of " << text.size() << " bytes");
    pf::ScriptRunner r;
    std::string error;
    EXPECT_FALSE(r.loadText(text, "s.txt", &error));
    EXPECT_EQ(error.rfind("s.txt:1: ", 0), 0u) << error;
  }
}

// Only regular files of a bounded size are read as scripts.
TEST(Script, OnlyRegularFilesOfBoundedSizeAreRead) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kvscript-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string big = (dir / "big.txt").string();
  std::ofstream(big) << "tick 1\n";
  // One byte over the limit is the smallest size that must be refused.
  std::filesystem::resize_file(big, pf::kMaxScriptBytes + 1);
  const std::string fits = (dir / "fits.txt").string();
  std::ofstream(fits) << "tick 1\n";
  struct Case {
    std::string path;
    const char* error;  // nullptr: loads
  };
  // The device /dev/zero has no end to reach, so it has to be refused by its kind and not by
  // reading until the limit.
  const Case cases[] = {
      {"/nonexistent/script.txt", "cannot read the script"},
      {dir.string(), "a script must be a regular file"},
      {"/dev/zero", "a script must be a regular file"},
      {big, "a script may hold at most 1024 KiB"},
      {fits, nullptr},
  };
  for (const Case& c : cases) {
    pf::ScriptRunner r;
    std::string error;
    // load must succeed exactly for the rows without an error text.
    EXPECT_EQ(r.load(c.path, &error), c.error == nullptr) << c.path;
    if (c.error) {
      EXPECT_EQ(error.rfind(c.path + ": " + c.error, 0), 0u) << error;
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(Script, StepsDriveTheClockAndInput) {
  pf::headless::reset();
  std::string error;
  ASSERT_TRUE(pf::startBackend(pf::BackendKind::Headless, pf::BackendOptions(), &error));
  // Being static, the vector can be used by the window procedure without a capture. It outlives
  // the test body, so it is cleared for a repeated run.
  static std::vector<uint32_t> seen;
  seen.clear();
  pf::createMainWindow(u"c", u"t", [](pf::WindowHandle, uint32_t m, uint32_t, uint32_t) -> intptr_t {
    seen.push_back(m);
    return 0;
  });
  pf::ScriptRunner r;
  ASSERT_TRUE(r.loadText("tick 3\nanswer NO\npen down 5 6\nwait 15\nexpect-box Hello\nquit\ntick 9\n", "s", &error))
      << error;
  const uint32_t t0 = pf::milliseconds();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.step());
  // Each tick is a step of its own and moves the clock by 10 ms, so three steps give 30.
  EXPECT_EQ(pf::milliseconds() - t0, 30u);
  EXPECT_TRUE(r.step());   // answer, then the pen
  pf::Message m;
  ASSERT_TRUE(pf::peekMessage(&m));
  EXPECT_EQ(m.message, uint32_t(pf::kMsgLeftButtonDown));
  EXPECT_EQ(m.second, pf::makePoint(5, 6));
  // The NO given by the script is waiting for this box. The box must be shown before the script
  // reaches expect-box, which looks at boxes already shown and is content with a part of the text:
  // "Hello" in "Hello there".
  EXPECT_EQ(pf::messageBox(0, u"Hello there", u"Cap", pf::kBoxYesNo), pf::kIdNo);
  EXPECT_TRUE(r.step());
  EXPECT_TRUE(r.step());   // 10 + 5 ms
  // The step with the answer and the pen took no time, so the sum is 30 for the ticks and 15 for
  // the wait.
  EXPECT_EQ(pf::milliseconds() - t0, 45u);
  EXPECT_FALSE(r.step());  // expect-box passes, then quit ends the run
  EXPECT_FALSE(r.failed()) << r.error();
  // A script that has quit stays ended: the tick 9 after the quit is not taken up by a further
  // step.
  EXPECT_FALSE(r.step());
  pf::stopBackend();
}

TEST(Script, AMissingBoxFailsTheRun) {
  pf::headless::reset();
  std::string error;
  ASSERT_TRUE(pf::startBackend(pf::BackendKind::Headless, pf::BackendOptions(), &error));
  pf::ScriptRunner r;
  ASSERT_TRUE(r.loadText("# nothing shown\nexpect-box Storm\n", "boxes.txt", &error));
  // step returns false both at a normal end and at a failure; only failed and error tell the two
  // apart.
  EXPECT_FALSE(r.step());
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.error(), "boxes.txt:2: no message box with 'Storm' was shown");
  pf::stopBackend();
}

// A screen of two forms for the commands that address the screen by ids:
// form 1400 on top with gadget 7 at (100, 50) .. (140, 70) showing
// "Options", a list 8 of two lines and a picture 9; form 1000 below it.
class ScriptScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::headless::reset();
    std::string error;
    ASSERT_TRUE(pf::startBackend(pf::BackendKind::Headless, pf::BackendOptions(), &error)) << error;
    pf::createMainWindow(u"c", u"t", [](pf::WindowHandle, uint32_t, uint32_t, uint32_t) -> intptr_t { return 0; });
    pf::ScreenQuery q;
    q.gadgetCentre = [](int32_t form, int32_t gadget, int32_t* x, int32_t* y) {
      // Form 1000 has its gadgets too, although it lies below. That lets a tap on it fail for not
      // being on top, while a tap on form 1500 fails for not being open.
      if ((form != 1400 && form != 1000) || gadget < 7 || gadget > 9) return false;
      *x = 120;
      *y = 60;
      return true;
    };
    q.topForm = []() -> int32_t { return 1400; };
    // No form is passed, so the answer is for the form on top. The three kinds of result lead to
    // three different errors in expect-text: another text, no text to read, and no such gadget.
    q.gadgetText = [](int32_t gadget, std::u16string* text) {
      switch (gadget) {
        case 7: *text = u"Options"; return pf::GadgetText::kText;
        case 8: *text = u"Rum 12\nSugar 40"; return pf::GadgetText::kText;
        case 9: return pf::GadgetText::kNoText;
        default: return pf::GadgetText::kNoGadget;
      }
    };
    pf::setScreenQuery(q);
  }
  void TearDown() override {
    // The query outlasts a test unless it is replaced, and later tests would then be answered by
    // these two forms.
    pf::setScreenQuery(pf::ScreenQuery());
    pf::stopBackend();
    pf::headless::reset();
  }
  // Runs the script to its end; the error, empty when it passed.
  static std::string run(const std::string& text) {
    pf::ScriptRunner r;
    std::string error;
    // The prefix keeps a mistake in parsing from passing for an error of the run.
    if (!r.loadText(text, "s", &error)) return "load: " + error;
    // The bound keeps a script that does not end from hanging the tests.
    for (int i = 0; i < 1000 && r.step(); ++i) {
    }
    return r.error();
  }
};

TEST_F(ScriptScreen, TapPressesAndLiftsThePenAtTheGadgetsCentre) {
  pf::ScriptRunner r;
  std::string error;
  ASSERT_TRUE(r.loadText("tap 1400 7  # Options\ntick 1\n", "s", &error)) << error;
  const uint32_t t0 = pf::milliseconds();
  EXPECT_TRUE(r.step());
  pf::Message m;
  ASSERT_TRUE(pf::getMessage(&m));
  EXPECT_EQ(m.message, uint32_t(pf::kMsgLeftButtonDown));
  EXPECT_EQ(m.second, pf::makePoint(120, 60));
  EXPECT_TRUE(r.step());
  EXPECT_FALSE(pf::peekMessage(&m)) << "the pen stays down for 20 ms";
  EXPECT_TRUE(r.step());
  ASSERT_TRUE(pf::getMessage(&m));
  EXPECT_EQ(m.message, uint32_t(pf::kMsgLeftButtonUp));
  EXPECT_EQ(m.second, pf::makePoint(120, 60));
  // The tap took three steps but only 20 ms. The tick 1 after it has not run yet, or the
  // difference would be 30.
  EXPECT_EQ(pf::milliseconds() - t0, 20u);
}

TEST_F(ScriptScreen, ChecksPassOrNameWhatTheScreenShows) {
  struct Case {
    const char* script;
    const char* error;  // empty: the script passes
  };
  // expect-text takes the rest of its line as one text and looks for it as a connected part:
  // "tion" is found in "Options", but "Rum 40" is not found in "Rum 12" and "Sugar 40", though
  // both words are there. In the error the line break of the list is written as a bar.
  const Case cases[] = {
      {"tap 1400 7\nexpect-form 1400\nexpect-text 7 Options\nexpect-text 7 tion\n", ""},
      {"tap 1400 6\n", "s:1: form 1400 is not open or has no gadget 6"},
      {"tap 1000 7\n", "s:1: form 1000 is not on top (form 1400 is)"},
      {"expect-text 8 Sugar 40\nexpect-text 8 Rum\n", ""},
      {"expect-text 8 Rum 40\n", "s:1: gadget 8 shows 'Rum 12 | Sugar 40', not 'Rum 40'"},
      {"expect-text 9 Rum\n", "s:1: gadget 9 of the form on top shows no text to read"},
      {"tap 1500 7\n", "s:1: form 1500 is not open or has no gadget 7"},
      {"tick 1\nexpect-form 1500\n", "s:2: form 1500 is not on top (form 1400 is)"},
      {"expect-text 7 Sound\n", "s:1: gadget 7 shows 'Options', not 'Sound'"},
      {"expect-text 10 Options\n", "s:1: the form on top has no gadget 10"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.script), c.error) << c.script;
  // Without a screen to ask, nothing is there.
  pf::setScreenQuery(pf::ScreenQuery());
  EXPECT_EQ(run("expect-form 1400\n"), "s:1: form 1400 is not on top (no form is)");
  // A tap asks for the gadget before it asks which form is on top, so with an empty query it
  // reports the form as not open.
  EXPECT_EQ(run("tap 1400 7\n"), "s:1: form 1400 is not open or has no gadget 7");
}

// The program may end only where the script means it to: at its quit, at
// its end, or inside its expect-exit. Anything else leaves lines unchecked.
TEST_F(ScriptScreen, AProgramEndingBeforeTheScriptsEndFailsIt) {
  struct Case {
    const char* script;
    int steps;          // idle turns of the loop before the program ends
    const char* error;  // empty: the script passes
  };
  // A tap lasts three steps. Ending after 2 is therefore during the tap, after 3 is before the
  // next command, and after 4 is one step into tick 70. After 3 steps an expect-exit on the next
  // line already counts as reached, so that row passes.
  const Case cases[] = {
      {"tick 1\nexpect-form 1400\n", 1, "s:2: the program ended before 'expect-form 1400'"},
      {"tick 1\ntick 70\nexpect-form 1400\n", 4, "s:2: the program ended during 'tick 70'"},
      {"tap 1400 7\ntick 70\n", 3, "s:2: the program ended before 'tick 70'"},
      {"tap 1400 7\ntick 70\n", 4, "s:2: the program ended during 'tick 70'"},
      {"tap 1400 7\ntick 70\n", 1, "s:1: the program ended during 'tap 1400 7'"},
      {"expect-text 7 Options\n", 0, "s:1: the program ended before 'expect-text 7 Options'"},
      {"tap 1400 7\n", 3, ""},  // the tap was whole: what it did ended the program
      {"tick 1\nquit\nexpect-form 1500\n", 2, ""},
      {"tick 1\n", 2, ""},
      {"tap 1400 7\nexpect-exit 70\n", 10, ""},
      {"tap 1400 7\nexpect-exit 70\n", 3, ""},  // the pen-up ended it
      {"tap 1400 7\nexpect-exit 70\n", 2, "s:1: the program ended during 'tap 1400 7'"},
      {"tap 1400 7\nexpect-exit 5\n", 200, "s:2: the program did not end within 5 ticks"},
  };
  for (const Case& c : cases) {
    pf::ScriptRunner r;
    std::string error;
    ASSERT_TRUE(r.loadText(c.script, "s", &error)) << error;
    // The loop also stops when the script ends or fails by itself: with expect-exit 5 the runner
    // gives up long before the 200 turns are used.
    for (int i = 0; i < c.steps && r.step(); ++i) {}
    // This comes last in every row, also after a script that is already over. It must not turn a
    // finished script into a failure or replace an error found earlier.
    r.programEnded();
    EXPECT_EQ(r.error().substr(0, std::string(c.error).size()), c.error) << c.script;
    // An empty expected text matches the start of whatever error there is, so the line above
    // proves nothing for the passing rows; this one requires that they have no error.
    EXPECT_EQ(r.error().empty(), *c.error == 0) << c.script << ": " << r.error();
  }
}

}  // namespace
