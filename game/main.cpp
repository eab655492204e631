// maralto2: the program entry. Reads the desktop options, starts the chosen
// platform back end and hands over to WinMain.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/au_sound_api.h"
#include "core/kv_app_hooks.h"
#include "core/kv_dbfolders.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "core/kv_window.h"
#include "framework/kvf_app_bridge.h"
#include "game/app/app_application.h"
#include "game/model/app_delivered_data.h"
#include "platform/pf_audio.h"
#include "platform/pf_backend.h"
#include "platform/pf_folders.h"
#include "platform/pf_msgbox.h"
#include "platform/pf_script.h"
#include "platform/pf_utf8.h"
#include "platform/pf_window.h"
#include "resources/linked_resources.h"

namespace {

// The options here must match the chain of comparisons in main, and the default display size must
// match the one in Options.
const char kUsage[] =
    "Usage: maralto2 [options]\n"
    "  --help               show this text\n"
    "  --version            show the version (as the About screen does)\n"
    "  --headless           run without a window or sound (for tests and scripts)\n"
    "  --script FILE        run a headless script (implies --headless)\n"
    "  --frames DIR         where script screenshots go (default: the current folder)\n"
    "  --display WxH        size of the device display (default 480x640)\n"
    "  --seed N             fix the random seed (same script and seed, same game)\n"
    "  --savedir DIR        folder of the settings and user databases\n"
    "  --installdir DIR     folder of the installed data (resource databases, music)\n"
    "  --audio-out FILE     headless: write what is played to this WAV file\n"
    "An option's value may also follow it after '=' (--display=240x320); '--' ends the options.\n";

// Holds what is needed after parsing. The seed and the two folder overrides are applied as soon as
// they are read and so have no field here.
struct Options {
  bool headless = false;
  std::string script;
  std::string frames;
  int width = 480, height = 640;
  std::string audioOut;
};

// Reads "240x320" in two halves: the first number must stop at the x, the second must use up the
// rest, so "240x320px" fails. A missing number reads as 0 and is refused by the lower limit. The
// outputs are written only on success.
bool parseSize(const char* text, int* w, int* h) {
  char* end = nullptr;
  long a = std::strtol(text, &end, 10);
  if (!end || (*end != 'x' && *end != 'X')) return false;
  long b = std::strtol(end + 1, &end, 10);
  if (!end || *end || a < 1 || b < 1 || a > 4096 || b > 4096) return false;
  *w = int(a);
  *h = int(b);
  return true;
}

// A display smaller than every mode's logical screen would show the game
// shrunk past reading.
bool someModeFits(int w, int h) {
  // Width and height must both fit the same mode: a 240x240 mode accepts a 300x250 display but not
  // a 300x200 one.
  const DisplayMode* modes = nullptr;
  const uint16_t count = AppDisplayModes(&modes);
  for (uint16_t i = 0; i < count; ++i)
    if (modes[i].width <= w && modes[i].height <= h) return true;
  return false;
}

// "240x240 (C), 240x320 (D), ...".
std::string displayModeSizes() {
  const DisplayMode* modes = nullptr;
  const uint16_t count = AppDisplayModes(&modes);
  std::string sizes;
  for (uint16_t i = 0; i < count; ++i) {
    if (i) sizes += ", ";
    // The cast prints the mode's id as its character, not as a number.
    sizes +=
        std::to_string(modes[i].width) + "x" + std::to_string(modes[i].height) + " (" + char(modes[i].modeId) + ")";
  }
  return sizes;
}

// An unset save folder means the current one. The write check and the message about another
// running copy both ask here, so they name the same folder.
std::string saveFolder() {
  std::string folder = pf::folderSetting("SaveDir");
  return folder.empty() ? pf::currentFolder() : folder;
}

// Says what is wrong where it is seen: on stderr and in a box.
void tell(const std::u16string& text, bool fatal) {
  // The fatal flag only chooses the icon; ending the program is left to the caller.
  pf::tellUser(text, pf::kBoxOk | (fatal ? pf::kBoxIconStop : pf::kBoxIconExclamation));
}

// Every folder the databases are looked for in, in the search's order.
std::u16string foldersSearched() {
  std::vector<std::string> folders;
  for (int location = 0; location < kKVDatabaseLocations; ++location) {
    // Location 1 stands for a whole list of install folders, the others for one folder each.
    std::vector<std::string> here =
        location == 1 ? pf::installDirSearch() : std::vector<std::string>{KVDatabaseLocationFolder(location)};
    for (std::string& f : here) {
      // The current folder is put in as its real path, so that the message names a place the
      // player can find.
      if (location == kKVCurrentFolderLocation) f = pf::currentFolder();
      // Only the first mention of a folder is kept, which drops duplicates without disturbing the
      // search order.
      if (!f.empty() && std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
    }
  }
  std::u16string list;
  for (const std::string& f : folders) list += (list.empty() ? u"" : u", ") + pf::utf16FromUtf8(f.c_str());
  return list;
}

// The databases delivered beside the program; false when the game cannot run.
bool checkDeliveredData() {
  const AppMissingData missing = AppFindMissingData();
  if (missing.files.empty()) return true;
  const std::string folder = pf::folderSetting("InstallDir");
  const std::u16string where = pf::utf16FromUtf8(folder.empty() ? "(none)" : folder.c_str());
  // With an error code passed, the file system queries below answer false on failure instead of
  // throwing.
  std::error_code ec;
  std::u16string text;
  // A path that exists but is no folder must be tested first: the next branch would catch it too
  // and say that it does not exist. Both branches are skipped when the game can run without the
  // missing files.
  if (!missing.canRun && !folder.empty() && std::filesystem::exists(folder, ec) &&
      !std::filesystem::is_directory(folder, ec)) {
    text = u"The game's data folder " + where + u" is not a folder. The game cannot run without its data folder.";
  } else if (!missing.canRun && (folder.empty() || !std::filesystem::is_directory(folder, ec))) {
    text = u"The game's data folder " + where + u" does not exist. The game cannot run without it.";
  } else if (missing.files.size() == AppDeliveredDataCount()) {
    text = u"The game's data folder " + where + u" holds none of its databases. The game cannot run without them.";
  } else {
    text = u"The game's data folder " + where + u" lacks ";
    for (size_t i = 0; i < missing.files.size(); ++i) text += (i ? u", " : u"") + missing.files[i];
    text += missing.canRun ? u". The game runs without sound." : u". The game cannot run without them.";
  }
  text += u" Looked in " + foldersSearched() + u".";
  tell(text, !missing.canRun);
  // True although something is missing when only sound is lost: the player gets a warning and the
  // game goes on.
  return missing.canRun;
}

// A delivered database that is there but damaged is named before anything
// reads it: the game cannot run on it.
bool checkDeliveredDataWhole() {
  const std::vector<std::u16string> damaged = AppFindDamagedData();
  if (damaged.empty()) return true;
  const std::string folder = pf::folderSetting("InstallDir");
  std::u16string text = u"The game's data folder " + pf::utf16FromUtf8(folder.empty() ? "(none)" : folder.c_str()) +
                        (damaged.size() == 1 ? u" holds a damaged " : u" holds damaged ");
  for (size_t i = 0; i < damaged.size(); ++i) text += (i ? u", " : u"") + damaged[i];
  text += u". The game cannot run on it: install the game again.";
  tell(text, true);
  return false;
}

// A save folder that cannot be written is named once; the game goes on
// without saving.
void checkSaveFolder() {
  const std::string folder = saveFolder();
  std::string why;
  if (pf::canWriteInFolder(folder, &why)) return;
  tell(u"The save folder " + pf::utf16FromUtf8(folder.c_str()) + u" cannot be written (" +
       pf::utf16FromUtf8(why.c_str()) + u"). The game runs, but nothing will be saved.", false);
  KVSetSaveFolderUnwritable(true);
}

// A mistake on the command line: one line saying what, and where to look.
void sayOptionMistake(const std::string& what) {
  std::fprintf(stderr, "maralto2: %s\nTry 'maralto2 --help' for more information.\n", what.c_str());
}
// Exits with status 2, where a failed start gives 1. It leaves without stopping the back end, so
// it serves only while the options are parsed; later mistakes use sayOptionMistake and clean up in
// main.
[[noreturn]] void optionMistake(const std::string& what) {
  sayOptionMistake(what);
  std::exit(2);
}

// The screenshots' folder is made when missing, but not a whole path to it:
// a mistyped parent is named instead.
void checkFramesFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path(folder);
  if (fs::is_directory(path, ec)) return;
  if (fs::exists(path, ec)) optionMistake("--frames: " + folder + " is not a folder");
  // A bare name such as "shots" has an empty parent, so the current folder stands in for it;
  // "out/shots" needs "out" to exist.
  const fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  if (!fs::is_directory(parent, ec)) optionMistake("--frames: the folder " + parent.string() + " does not exist");
}

}  // namespace

// Works in a fixed order: options, script, hooks, back end, data checks, WinMain, then the exit
// status. Once the back end has started, each way out must call stopBackend first.
int main(int argc, char** argv) {
  Options o;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // No option-free arguments are accepted, so whatever follows "--" is a mistake as well, and so
    // are an empty argument and a single dash.
    if (optionsEnded || a.size() < 2 || a[0] != '-') optionMistake("unexpected argument '" + a + "'");
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // "--name=value" as well as "--name value".
    std::string inlineValue;
    bool hasInlineValue = false;
    // Only the first '=' splits, so a value may contain more of them. The name is cut back to the
    // part before it, which the comparisons and the error messages rely on.
    if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = a.substr(eq + 1);
      // Kept apart from the text, so that "--script=" counts as an empty value and does not
      // swallow the next argument.
      hasInlineValue = true;
      a.resize(eq);
    }
    // Taking a separate value advances i, so each option may call this only once; branches that
    // need the value again keep it in v.
    auto value = [&]() -> std::string {
      if (hasInlineValue) return inlineValue;
      if (i + 1 >= argc) optionMistake("option '" + a + "' needs a value");
      return argv[++i];
    };
    auto noValue = [&] {
      if (hasInlineValue) optionMistake("option '" + a + "' takes no value");
    };
    if (a == "--help" || a == "-h") {
      noValue();
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--version") {
      noValue();
      std::puts(KV_VERSION_TEXT);
      return 0;
    } else if (a == "--headless") {
      noValue();
      o.headless = true;
    } else if (a == "--script") {
      o.script = value();
      o.headless = true;
    } else if (a == "--frames") {
      o.frames = value();
      checkFramesFolder(o.frames);
    } else if (a == "--display") {
      const std::string v = value();
      if (!parseSize(v.c_str(), &o.width, &o.height))
        optionMistake("--display wants WxH between 1 and 4096, not '" + v + "'");
      if (!someModeFits(o.width, o.height))
        optionMistake("--display " + v + " is smaller than every display mode: " + displayModeSizes());
    } else if (a == "--seed") {
      const std::string v = value();
      char* end = nullptr;
      unsigned long long seed = std::strtoull(v.c_str(), &end, 10);
      // strtoull accepts a minus sign and wraps the number round, hence the test for '-'. A number
      // too large for it comes back as its maximum and fails the range test.
      if (v.empty() || !end || *end || v[0] == '-' || seed > 0xFFFFFFFFull)
        optionMistake("--seed wants a number 0..4294967295, not '" + v + "'");
      KVFixRandomSeed(uint32_t(seed));
    } else if (a == "--savedir") {
      pf::setFolderOverride("SaveDir", value());
    } else if (a == "--installdir") {
      pf::setFolderOverride("InstallDir", value());
    } else if (a == "--audio-out") {
      o.audioOut = value();
    } else {
      optionMistake("unknown option '" + a + "'");
    }
  }

  pf::ScriptRunner runner;
  // The script is loaded before anything is started, so a bad one can end the program with nothing
  // to shut down.
  if (!o.script.empty()) {
    std::string error;
    if (!runner.load(o.script, &error)) {
      std::fprintf(stderr, "maralto2: %s\n", error.c_str());
      return 2;
    }
    runner.setFramesFolder(o.frames);
  }

  pf::setLinkedResources(&kKVLinkedResources);

  KVAppHooks hooks;
  hooks.getStartupParameters = AppFillStartupParameters;
  KVSetAppHooks(hooks);
  KVFInstallAppBridge(AppCreateApplication);
  KVInstallAudio();

  pf::BackendOptions backend;
  backend.displayWidth = o.width;
  backend.displayHeight = o.height;
  std::string error;
  if (!pf::startBackend(o.headless ? pf::BackendKind::Headless : pf::BackendKind::Sdl, backend, &error)) {
    std::fprintf(stderr, "maralto2: %s (try --headless)\n", error.c_str());
    return 1;
  }
  pf::installStopSignals();  // after the back end, whose own handlers would turn them into nothing
  if (!o.script.empty()) runner.install();
  // The file is tried only in headless mode, as the first test cuts the second short; either
  // failure gets the same message.
  if (!o.audioOut.empty() && (!o.headless || !pf::setAudioOutFile(o.audioOut))) {
    sayOptionMistake("--audio-out needs --headless and a file it can write: '" + o.audioOut + "'");
    pf::stopBackend();
    return 2;
  }
  // Damage is looked for before absence, and the first fatal finding skips the other check. Both
  // functions tell the player themselves, so nothing is printed here.
  if (!checkDeliveredDataWhole() || !checkDeliveredData()) {
    pf::stopBackend();
    return 1;
  }
  checkSaveFolder();

  // WinMain gets an empty command line: the options reach the game through the seed, folders,
  // hooks and back end set up above.
  const int32_t code = WinMain(1, 0, "", 1);
  if (!o.script.empty()) runner.programEnded();
  const KVStatus start = KVGetStartStatus();
  pf::setAudioOutFile("");
  pf::stopBackend();
  if (start == kKVErrOtherInstance) {
    // The running copy has been brought to the front; a script must not pass
    // without having run.
    if (o.script.empty()) return 0;
    std::fprintf(stderr, "maralto2: another copy is running with the save folder %s; the script did not run\n",
                 saveFolder().c_str());
    return 1;
  }
  // The start status goes before the script's result, and that before WinMain's code: a failed
  // script gives 1 even when WinMain returned 0.
  if (start < 0) {
    std::fprintf(stderr, "maralto2: the game could not start (status %d)\n", int(start));
    return 1;
  }
  if (runner.failed()) {
    std::fprintf(stderr, "maralto2: %s\n", runner.error().c_str());
    return 1;
  }
  return code;
}
