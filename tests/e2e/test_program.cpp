// The program end to end: maralto2 --headless --script, and its own resources.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/kv_alert.h"
#include "core/kv_system.h"
#include "platform/pf_resources.h"
#include "resources/linked_resources.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int code = -1;
  std::string output;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kve2e-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // noDisplay: as started without a desktop (no DISPLAY, no Wayland, no driver asked for).
  // display: the DISPLAY it is started with then ("" none). program: another copy of the program
  // than the build's.
  RunResult run(const std::string& args, bool noDisplay = false, const std::string& display = "",
                const std::string& program = "") {
    const std::string out = (dir_ / "output.txt").string();
    std::string env;
    if (noDisplay) {
      // Nor the compositor of a desktop session running here: its socket is
      // looked for in XDG_RUNTIME_DIR.
      env = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
            "XDG_RUNTIME_DIR=" +
            dir_.string() + " ";
      if (!display.empty()) env += "DISPLAY=" + display + " ";
    }
    const std::string exe = program.empty() ? std::string(KV_BUILD_DIR) + "/game/maralto2" : program;
    const std::string cmd = env + exe + " " + args + " > " + out + " 2>&1";
    RunResult r;
    int status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    r.output = ss.str();
    return r;
  }
  std::string script(const std::string& text) {
    const std::string path = (dir_ / "script.txt").string();
    std::ofstream(path) << text;
    return path;
  }
  std::string common() {
    return "--savedir " + (dir_ / "save").string() + " --frames " + (dir_ / "frames").string() + " --seed 5 ";
  }
  fs::path dir_;
};

TEST_F(ProgramTest, ScriptRunsToTheEndAndExitsCleanly) {
  const std::string s = script(
      "# a short session\n"
      "tick 20\n"
      "pen down 100 200\npen move 110 210\npen up 110 210\n"
      "press ENTER\ntype Anne\n"
      "focus off\ntick 5\nfocus on\npower off\npower on\n"
      "screenshot shots/start.png\n"
      "tick 10\n");
  RunResult r = run("--headless --script " + s + " " + common());
  EXPECT_EQ(r.code, 0) << r.output;
  std::ifstream png(dir_ / "frames/shots/start.png", std::ios::binary);
  ASSERT_TRUE(png.good());
  char sig[8] = {};
  png.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

TEST_F(ProgramTest, ABadScriptNamesTheLine) {
  const std::string s = script("tick 1\nsail north\n");
  RunResult r = run("--script " + s + " " + common());
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("script.txt:2: unknown command 'sail'"), std::string::npos) << r.output;
}

TEST_F(ProgramTest, AFailedExpectationFailsTheRun) {
  const std::string s = script("tick 2\nexpect-box Welcome\n");
  RunResult r = run("--script " + s + " " + common());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("script.txt:2: no message box"), std::string::npos) << r.output;
}

TEST_F(ProgramTest, OptionsAreChecked) {
  RunResult help = run("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
  EXPECT_EQ(run("--display 10x10 --headless").code, 2);
  EXPECT_EQ(run("--seed -3 --headless").code, 2);
  EXPECT_EQ(run("--frobnicate").code, 2);
  // Headless without a script starts and stops at once.
  EXPECT_EQ(run("--headless --display 240x320 " + common()).code, 0);
}

// The GNU forms: a value after '=', '--' ending the options. A mistake is
// one line and where to look, not the whole usage text.
TEST_F(ProgramTest, OptionsTakeTheGnuFormsAndAMistakeIsOneLine) {
  EXPECT_EQ(run("--headless --display=240x320 --seed=7 --savedir=" + (dir_ / "save").string() + " --").code, 0);
  const std::string missing = (dir_ / "no-such-folder").string();
  struct Case {
    std::string args, said;
  };
  // No display mode is laid out for less than 240 x 240.
  const std::string smallerThanEveryMode =
      " is smaller than every display mode: 240x240 (C), 240x320 (D), 320x240 (E), 480x640 (J), 640x480 (K)";
  const Case cases[] = {
      {"--frobnicate", "unknown option '--frobnicate'"},
      {"--headless --seed", "option '--seed' needs a value"},
      {"--headless=yes", "option '--headless' takes no value"},
      {"--display=0x10 --headless", "--display wants WxH between 1 and 4096, not '0x10'"},
      {"--display=100x100 --headless", "--display 100x100" + smallerThanEveryMode},
      {"--display=239x640 --headless", "--display 239x640" + smallerThanEveryMode},
      {"--display=640x239 --headless", "--display 640x239" + smallerThanEveryMode},
      {"--seed= --headless", "--seed wants a number 0..4294967295, not ''"},
      {"--headless -- --seed 5", "unexpected argument '--seed'"},
      {"--headless stray", "unexpected argument 'stray'"},
      {"--headless --frames " + missing + "/shots", "--frames: the folder " + missing + " does not exist"},
      {"--headless --frames=" + script("x"), "--frames: " + (dir_ / "script.txt").string() + " is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    RunResult r = run(c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.output, "maralto2: " + c.said + "\nTry 'maralto2 --help' for more information.\n");
  }
  EXPECT_FALSE(fs::exists(missing)) << "the missing parent is not made";
}

TEST_F(ProgramTest, ScriptsAreRegularFilesOnly) {
  for (const std::string& path : {dir_.string(), std::string("/dev/zero")}) {
    RunResult r = run("--script " + path + " " + common());
    EXPECT_EQ(r.code, 2) << path;
    EXPECT_NE(r.output.find(path + ": a script must be a regular file"), std::string::npos) << r.output;
  }
}

// What is missing from the data folder is named; without any database but
// the sounds' the game does not start.
TEST_F(ProgramTest, MissingDataIsNamed) {
  const fs::path data = fs::path(KV_BUILD_DIR) / "data";
  struct Case {
    const char* folder;
    std::vector<std::string> removed;  // from a copy of the data folder
    int code;
    const char* said;
  };
  const Case cases[] = {
      {"absent", {}, 1, "data folder @ does not exist"},
      {"a-file", {}, 1, "data folder @ is not a folder"},
      {"empty", {}, 1, "data folder @ holds none of its databases"},
      {"no-art", {"Maralto 2-Art.pdb", "Maralto 2-Fonts.pdb"}, 1,
       "data folder @ lacks Maralto 2-Art.pdb, Maralto 2-Fonts.pdb. The game cannot run"},
      {"no-sounds", {"Maralto 2-Sounds.pdb"}, 0, "data folder @ lacks Maralto 2-Sounds.pdb. The game runs without sound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const fs::path folder = dir_ / c.folder;
    if (std::string(c.folder) == "a-file") std::ofstream(folder.string()) << "not a folder";
    else if (std::string(c.folder) != "absent") fs::create_directories(folder);
    if (!c.removed.empty()) {
      for (const auto& entry : fs::directory_iterator(data)) fs::create_symlink(entry.path(), folder / entry.path().filename());
      for (const std::string& name : c.removed) fs::remove(folder / name);
    }
    const std::string s = script("expect-box " + std::string(c.said).substr(0, 11) + "\ntick 5\n");
    RunResult r = run("--script " + s + " --installdir " + folder.string() + " " + common());
    EXPECT_EQ(r.code, c.code) << r.output;
    std::string said = c.said;
    said.replace(said.find('@'), 1, folder.string());
    EXPECT_NE(r.output.find("maralto2: The game's " + said), std::string::npos) << r.output;
  }
}

// A copy of the program with no data beside it names every folder it looked
// for its databases in, not only its own.
TEST_F(ProgramTest, MissingDataNamesEveryFolderLookedIn) {
  const fs::path prefix = dir_ / "prefix";
  fs::create_directories(prefix / "bin");
  fs::copy_file(fs::path(KV_BUILD_DIR) / "game/maralto2", prefix / "bin/maralto2");
  RunResult r =
      run("--headless " + common(), false, "", "env -u MARALTO2_INSTALLDIR " + (prefix / "bin/maralto2").string());
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("holds none of its databases"), std::string::npos) << r.output;
  const size_t looked = r.output.find("Looked in ");
  ASSERT_NE(looked, std::string::npos) << r.output;
  const std::string list = r.output.substr(looked);
  for (const fs::path& folder : {dir_ / "save", prefix / "bin/data", prefix / "data", prefix / "share/maralto2",
                                 prefix / "bin", fs::current_path()})
    EXPECT_NE(list.find(folder.string()), std::string::npos) << folder << " in " << list;
}

// A save folder that cannot be written is named once; the new captain signs
// on as in a folder that can be written.
TEST_F(ProgramTest, AnUnwritableSaveFolderIsNamedAndTheGameGoesOn) {
  const std::string walk =
      "tick 40\ntype Anne\npen down 77 235\ntick 2\npen up 77 235\ntick 40\nscreenshot title.png\n";
  const std::string blocked = (dir_ / "blocked").string();
  std::ofstream(blocked) << "a file where the save folder should be";
  RunResult good = run("--script " + script(walk) + " --display 240x320 --savedir " + (dir_ / "save").string() +
                       " --frames " + (dir_ / "good").string());
  ASSERT_EQ(good.code, 0) << good.output;
  RunResult r = run("--script " + script(walk) + " --display 240x320 --savedir " + blocked + " --frames " +
                    (dir_ / "blocked-frames").string());
  EXPECT_EQ(r.code, 0) << r.output;
  const std::string notice = "maralto2: The save folder " + blocked + " cannot be written (it is not a folder)";
  const size_t at = r.output.find(notice);
  EXPECT_NE(at, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(notice, at + 1), std::string::npos) << "said once";
  // The lock file cannot be made there either: the same cause, not said again.
  for (const char* lockSaid : {"cannot take the lock", "its lock file"})
    EXPECT_EQ(r.output.find(lockSaid), std::string::npos) << r.output;
  std::ifstream a(dir_ / "good/title.png", std::ios::binary), b(dir_ / "blocked-frames/title.png", std::ios::binary);
  std::stringstream sa, sb;
  sa << a.rdbuf();
  sb << b.rdbuf();
  EXPECT_FALSE(sa.str().empty());
  EXPECT_EQ(sa.str(), sb.str()) << "the same title menu as with a save folder";
}

// A delivered database that is there but damaged is named in one box, and
// the game does not start on it.
TEST_F(ProgramTest, DamagedDataIsNamed) {
  const fs::path data = fs::path(KV_BUILD_DIR) / "data";
  struct Case {
    const char* file;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"Maralto 2-Art.pdb", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
      {"Maralto 2-Layouts.pdb", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
      {"Maralto 2-Core.pdb", [](std::vector<uint8_t>& b) { std::fill(b.begin(), b.end(), uint8_t(0x5A)); }},
      {"Maralto 2-Strings.pdb", [](std::vector<uint8_t>& b) { b[77] = uint8_t(b[77] + 40); }},  // the count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path folder = dir_ / "data";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(data))
      if (entry.path().filename() != c.file) fs::create_symlink(entry.path(), folder / entry.path().filename());
    std::ifstream in(data / c.file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    c.damage(bytes);
    std::ofstream(folder / c.file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    RunResult r = run("--script " + script("tick 5\n") + " --installdir " + folder.string() + " " + common());
    EXPECT_EQ(r.code, 1) << r.output;
    const std::string said = "maralto2: The game's data folder " + folder.string() + " holds a damaged " + c.file + ".";
    const size_t at = r.output.find(said);
    EXPECT_NE(at, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("maralto2:", at + 1), std::string::npos) << "said once: " << r.output;
  }
}

// A second copy gives way to the running one; a scripted one says so and
// fails, so that a script never passes without having run.
TEST_F(ProgramTest, ASecondScriptedCopyFails) {
  const std::string save = (dir_ / "save").string();
  fs::create_directories(save);
  const std::string lock = save + "/maralto2.lock";
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  RunResult scripted = run("--script " + script("tick 5\n") + " " + common());
  RunResult plain = run("--headless " + common());
  ::close(fd);
  EXPECT_EQ(scripted.code, 1);
  EXPECT_NE(scripted.output.find("another copy is running with the save folder " + save + "; the script did not run"),
            std::string::npos)
      << scripted.output;
  EXPECT_EQ(plain.code, 0) << plain.output;
}

// Without a desktop (no DISPLAY, as over SSH) the program does not run
// invisibly: it says so and ends with 1, holding nothing. The desktop named
// is a socket in this test's own folder that is never made (and has no
// display number to reach over the network), so no X server running on
// the machine can answer it.
TEST_F(ProgramTest, NoDisplayEndsWithExitOne) {
  const std::string save = (dir_ / "save").string();
  const std::string nowhere = (dir_ / "no-x-server").string();
  const struct {
    std::string display, said;
  } cases[] = {{"", "no desktop found (DISPLAY and WAYLAND_DISPLAY are not set)"},
               {nowhere, "the desktop DISPLAY=" + nowhere + " cannot be reached"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    RunResult r = run("--savedir " + save + " --display 240x320", true, c.display);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find(std::string("cannot start the display: ") + c.said), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(save + "/maralto2.lock")) << "the save folder is not locked";
  }
}

// The SDL back end on SDL's offscreen video driver: the window opens, a
// second start gives way to it, and an interrupt (SDL's quit event, as the
// window's close button) ends it with exit code 0, its state saved.
TEST_F(ProgramTest, WindowedRunClosesCleanly) {
  // Ctrl+C, the terminal closing and a polite kill each close it as its window's close button does.
  for (const int signal : {SIGINT, SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signal);
    const std::string save = (dir_ / ("save" + std::to_string(signal))).string();
    const std::string exe = std::string(KV_BUILD_DIR) + "/game/maralto2";
    const std::string log = (dir_ / "window.txt").string();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      // The offscreen driver loads the system's GL libraries, whose own
      // allocations are never freed; they are not ours to check.
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      if (!freopen(log.c_str(), "w", stderr)) _exit(120);
      execl(exe.c_str(), exe.c_str(), "--savedir", save.c_str(), "--display", "240x320", static_cast<char*>(nullptr));
      _exit(121);
    }
    // The running program writes its process id into the lock file.
    const std::string lock = save + "/maralto2.lock";
    const std::string want = std::to_string(child);
    bool running = false;
    int status = 0;
    for (int i = 0; i < 1000 && !running; ++i) {
      if (waitpid(child, &status, WNOHANG) == child) break;
      std::ifstream in(lock);
      std::string pid;
      running = (in >> pid) && pid == want;
      if (!running) usleep(10000);
    }
    if (!running) {
      if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
      }
      std::ifstream in(log);
      std::stringstream ss;
      ss << in.rdbuf();
      if (ss.str().find("cannot start the display") != std::string::npos) GTEST_SKIP() << ss.str();
      FAIL() << "the windowed program did not start: " << ss.str();
    }
    if (signal == SIGINT) {
      RunResult second = run("--headless --savedir " + save);
      EXPECT_EQ(second.code, 0) << second.output;
    }
    kill(child, signal);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(save + "/Maralto 2-Settings.pdb")) << "the settings were saved";
  }
}

TEST(ProgramResources, StartupStringsAreComplete) {
  pf::setLinkedResources(&kKVLinkedResources);
  // Every start-up alert has its four fields and the exit button.
  for (uint16_t id : {4005, 4006, 4007, 4008, 4009, 4010, 4022}) {
    const char16_t* s = pf::findLinkedString(id);
    ASSERT_NE(s, nullptr) << id;
    std::u16string text(s);
    int fields = 1;
    for (char16_t c : text) fields += c == u'|';
    EXPECT_EQ(fields, 4) << id;
    EXPECT_EQ(text.rfind(u"ERROR|", 0), 0u) << id;
    EXPECT_EQ(text.substr(text.size() - 5), u"|Exit") << id;
  }
  EXPECT_EQ(std::u16string(pf::findLinkedString(7420)), u"Maralto 2");
  EXPECT_EQ(std::u16string(pf::findLinkedString(7421)), u"maralto2");
  EXPECT_EQ(std::u16string(pf::findLinkedString(7422)), u"Software\\Kelvane\\maralto2");
  EXPECT_EQ(std::u16string(pf::findLinkedString(7423)), u"SOFTWARE\\Apps\\Kelvane Maralto 2");
  EXPECT_EQ(std::u16string(pf::findLinkedString(900)),
            u"5\nPlayer 1,10\nPlayer 2,9\nPlayer 3,8\nPlayer 4,7\nPlayer 5,6\n");
  pf::setLinkedResources(nullptr);
}

}  // namespace
