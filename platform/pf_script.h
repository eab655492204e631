// Headless scripts: small text files that drive a whole run.
//
// One command a line; '#' starts a comment; blank lines are skipped.
//   tick N               advance the virtual clock N x 10 ms, running the loop
//   wait MS              advance MS milliseconds the same way
//   pen down|move|up X Y pen at device display pixel X, Y
//   key down|up KEY      KEY: a name (LEFT, ENTER, F1, BACK, MENU, END, A...) or a number
//   press KEY            key down, 100 ms, key up
//   type TEXT            the rest of the line as typed characters (UTF-8)
//   answer OK|CANCEL|YES|NO   the answer of the next message box
//   expect-box TEXT      a message box shown since the last expect-box held TEXT
//   focus on|off         the window gains or loses the focus
//   power on|off         the device wakes or goes to sleep
//   tap FORM GADGET      pen down at the centre of gadget GADGET of form FORM
//                        (ids), which must be on top, 20 ms, pen up: the same
//                        in every mode
//   expect-form FORM     the form on top is FORM
//   expect-text GADGET TEXT   the text of gadget GADGET of the form on top (a
//                        list: one of its lines) holds TEXT
//   screenshot FILE.png  writes the last presented frame into the frames folder
//   expect-exit N        the program ends by itself within N x 10 ms (the
//                        script's last command)
//   quit                 asks the window to close (also at the end of the script)
// A program that ends before the script has run every command fails the
// script, naming the first command that did not run to its end.
// A word starting with '#' after a command's words starts a comment, except
// in the texts of type, expect-box and expect-text. The screen is asked
// through pf_screen_query.h. Errors name the file and line; a failed script
// ends the run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pf {

// The largest script file read; a script is a regular file.
constexpr size_t kMaxScriptBytes = 1024 * 1024;

class ScriptRunner {
 public:
  // Parses the whole script first, so a mistake is found before the run.
  bool load(const std::string& path, std::string* error);
  bool loadText(const std::string& text, const std::string& name, std::string* error);
  // Where screenshots go (default: the current folder).
  void setFramesFolder(const std::string& folder) { frames_ = folder; }

  // Installs the runner as the headless back end's idle handler.
  void install();
  // One step: runs commands until one needs the message loop. False when
  // the script has ended (or failed).
  bool step();

  // The program has stopped: a script still short of its end (and not
  // waiting for that end with expect-exit) fails there.
  void programEnded();

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  struct Command {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
    std::string rest;   // the text of type, expect-box and expect-text
  };
  bool parseLine(const std::string& line, int number, std::string* error);
  bool fail(const Command& c, const std::string& why);

  std::string name_;
  std::vector<Command> commands_;
  size_t next_ = 0;
  size_t current_ = 0;          // the command being run (time may still be passing for it)
  uint32_t pendingMs_ = 0;      // clock still to advance for the current tick/wait
  int pendingKeyUp_ = -1;       // press: the key to release once pendingMs_ is done
  bool pendingPenUp_ = false;   // tap: the pen to lift once pendingMs_ is done
  bool awaitingExit_ = false;   // expect-exit: the program is to end before pendingMs_ is done
  int32_t penUpX_ = 0, penUpY_ = 0;
  size_t boxesChecked_ = 0;
  std::string frames_;
  std::string error_;
  bool ended_ = false;
};

}  // namespace pf
