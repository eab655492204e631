/*
 * Parses a text script, one command to a line, and plays it as the headless back end's idle
 * handler, which runs when the message loop has nothing waiting. Loading checks the arguments of
 * every command first, so step() can convert them without further tests. step() runs commands
 * until one needs time or sends input, then returns true so that the program can react; later
 * calls pass the pending time in small steps and send the key or pen release due at its end. A
 * failed command stores one message with the script's name and line and ends the run.
 */
#include "platform/pf_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/pf_display.h"
#include "platform/pf_folders.h"
#include "platform/pf_headless.h"
#include "platform/pf_keys.h"
#include "platform/pf_msgbox.h"
#include "platform/pf_screen_query.h"
#include "platform/pf_utf8.h"

namespace pf {
namespace {

// Both the length of a script's tick and the most the clock moves in one step(): tick 5 is 50 ms,
// passed in five calls.
constexpr uint32_t kStepMs = 10;
constexpr uint32_t kPressMs = 100;
constexpr uint32_t kTapMs = 20;
constexpr long kMaxId = 0xFFFF;           // form and gadget ids
// The largest tick count gives 10,000,000 * 10 = 100,000,000 ms, which still fits the uint32_t it
// is cast to.
constexpr long kMaxCount = 10'000'000;   // ticks or ms in one command

// Both limits are allowed values, and *out is left alone on failure. A number too big for long
// comes back from strtol as the nearest long limit, which the callers' ranges refuse.
bool parseNumber(const std::string& s, long lowest, long highest, long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // The whole word must be the number: a NUL inside it would end c_str() early.
  if (end != s.c_str() + s.size() || end == s.c_str() || v < lowest || v > highest) return false;
  *out = v;
  return true;
}

// An id the parser has already checked.
int32_t idArg(const std::string& s) { return int32_t(std::strtol(s.c_str(), nullptr, 10)); }

// A negative top means no form is open. Wanting 1200 with 1000 on top gives "form 1200 is not on
// top (form 1000 is)".
std::string notOnTop(const std::string& form, int32_t top) {
  return "form " + form + " is not on top (" +
         (top < 0 ? std::string("no form is") : "form " + std::to_string(top) + " is") + ")";
}

// Returns the raw line after the given number of words, so that repeated spaces and a # in the
// text survive. Just one separator is dropped: with two spaces after the verb, the text begins
// with the second. A line that ends with the last skipped word gives an empty string.
std::string rest(const std::string& line, size_t words) {
  size_t i = 0;
  for (size_t w = 0; w < words; ++w) {
    i = line.find_first_not_of(" \t", i);
    if (i == std::string::npos) return {};
    i = line.find_first_of(" \t", i);
    if (i == std::string::npos) return {};
  }
  ++i;
  return i < line.size() ? line.substr(i) : std::string();
}

}  // namespace

bool ScriptRunner::load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  // Non-blocking, so a FIFO is refused below instead of waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(std::string("cannot read the script (") + std::strerror(errno) + ")");
  struct stat st;
  // Asked of the open descriptor and not of the path, so the file checked here is the one read
  // below even if the path changes.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("a script must be a regular file");
  }
  if (st.st_size > off_t(kMaxScriptBytes)) {
    ::close(fd);
    return fail("a script may hold at most " + std::to_string(kMaxScriptBytes / 1024) + " KiB");
  }
  // Read to the end, but never past the limit even if the file grows meanwhile.
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      return fail(std::string("cannot read the script (") + std::strerror(e) + ")");
    }
    if (n == 0) break;
    if (text.size() + size_t(n) > kMaxScriptBytes) {
      ::close(fd);
      return fail("a script may hold at most " + std::to_string(kMaxScriptBytes / 1024) + " KiB");
    }
    text.append(buffer, size_t(n));
  }
  ::close(fd);
  return loadText(text, path, error);
}

bool ScriptRunner::loadText(const std::string& text, const std::string& name, std::string* error) {
  name_ = name;
  commands_.clear();
  next_ = 0;
  error_.clear();
  ended_ = false;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // A CRLF file leaves the carriage return on the line, where it would become part of the text
    // of type, expect-box or expect-text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!parseLine(line, number, error)) return false;
  }
  // Nothing can run once the program has ended.
  for (size_t i = 0; i + 1 < commands_.size(); ++i) {
    if (commands_[i].verb != "expect-exit") continue;
    if (error)
      *error = name_ + ":" + std::to_string(commands_[i].line) + ": expect-exit must be the script's last command";
    return false;
  }
  return true;
}

// Blank lines and comments count as success and store nothing. Words are collected up to the first
// that starts with #, so "tick 5 # pause" has one argument, while a # inside a word stays. step()
// indexes args on the strength of the checks made here.
bool ScriptRunner::parseLine(const std::string& line, int number, std::string* error) {
  std::istringstream in(line);
  Command c;
  c.line = number;
  if (!(in >> c.verb) || c.verb[0] == '#') return true;
  std::string word;
  while (in >> word && word[0] != '#') c.args.push_back(word);
  auto bad = [&](const std::string& why) {
    if (error) *error = name_ + ":" + std::to_string(number) + ": " + why;
    return false;
  };
  long v;
  const auto& a = c.args;
  if (c.verb == "tick" || c.verb == "wait") {
    if (a.size() != 1 || !parseNumber(a[0], 0, kMaxCount, &v)) return bad(c.verb + " needs a count 0.." + std::to_string(kMaxCount));
  } else if (c.verb == "expect-exit") {
    if (a.size() != 1 || !parseNumber(a[0], 1, kMaxCount, &v))
      return bad("expect-exit needs a count of ticks 1.." + std::to_string(kMaxCount));
  } else if (c.verb == "pen") {
    // Both coordinates go into one message value through makePoint, so each is held to a signed
    // 16-bit number.
    long x, y;
    if (a.size() != 3 || (a[0] != "down" && a[0] != "move" && a[0] != "up") ||
        !parseNumber(a[1], -32768, 32767, &x) || !parseNumber(a[2], -32768, 32767, &y))
      return bad("expected: pen down|move|up X Y");
  } else if (c.verb == "key") {
    if (a.size() != 2 || (a[0] != "down" && a[0] != "up")) return bad("expected: key down|up KEY");
    if (virtualKeyByName(a[1].c_str()) < 0) return bad("unknown key '" + a[1] + "'");
  } else if (c.verb == "press") {
    if (a.size() != 1) return bad("expected: press KEY");
    if (virtualKeyByName(a[0].c_str()) < 0) return bad("unknown key '" + a[0] + "'");
  } else if (c.verb == "type") {
    c.rest = rest(line, 1);
    if (c.rest.empty()) return bad("type needs a text");
  } else if (c.verb == "answer") {
    if (a.size() != 1 || (a[0] != "OK" && a[0] != "CANCEL" && a[0] != "YES" && a[0] != "NO"))
      return bad("expected: answer OK|CANCEL|YES|NO");
  } else if (c.verb == "expect-box") {
    c.rest = rest(line, 1);
    if (c.rest.empty()) return bad("expect-box needs a text");
  } else if (c.verb == "tap") {
    if (a.size() != 2 || !parseNumber(a[0], 0, kMaxId, &v) || !parseNumber(a[1], 0, kMaxId, &v))
      return bad("expected: tap FORM GADGET (ids 0.." + std::to_string(kMaxId) + ")");
  } else if (c.verb == "expect-form") {
    if (a.size() != 1 || !parseNumber(a[0], 0, kMaxId, &v)) return bad("expected: expect-form FORM (an id)");
  } else if (c.verb == "expect-text") {
    c.rest = rest(line, 2);
    // args can be empty although rest is not: in "expect-text # 5" the # begins a comment for args
    // but counts as a word for rest().
    if (a.empty() || !parseNumber(a[0], 0, kMaxId, &v) || c.rest.empty())
      return bad("expected: expect-text GADGET TEXT (an id and a text)");
  } else if (c.verb == "focus" || c.verb == "power") {
    if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return bad("expected: " + c.verb + " on|off");
  } else if (c.verb == "screenshot") {
    if (a.size() != 1) return bad("expected: screenshot FILE.png");
    std::filesystem::path p(a[0]);
    // Names stay inside the frames folder.
    if (p.is_absolute()) return bad("screenshot names a file inside the frames folder, not an absolute path");
    for (const auto& part : p)
      if (part == "..") return bad("screenshot names may not climb out of the frames folder");
    if (p.extension() != ".png") return bad("screenshot file must end in .png");
  } else if (c.verb == "quit") {
    if (!a.empty()) return bad("quit takes nothing");
  } else {
    return bad("unknown command '" + c.verb + "'");
  }
  commands_.push_back(std::move(c));
  return true;
}

bool ScriptRunner::fail(const Command& c, const std::string& why) {
  error_ = name_ + ":" + std::to_string(c.line) + ": " + why;
  ended_ = true;
  return false;
}

// An end is accepted while expect-exit runs, or when no command is half done and nothing but an
// expect-exit is left. If the program ends 20 ms into "tick 5", 30 ms are pending and the error
// says "during"; between two commands it says "before" and names the next one.
void ScriptRunner::programEnded() {
  if (ended_) return;
  ended_ = true;
  if (awaitingExit_) return;  // the end the script waited for
  const bool midCommand = pendingMs_ > 0 || pendingKeyUp_ >= 0 || pendingPenUp_;
  // The last command ran whole (its own effect ended the program), or the
  // one before the expect-exit did.
  if (!midCommand && (next_ >= commands_.size() || commands_[next_].verb == "expect-exit")) return;
  const Command& c = commands_[midCommand ? current_ : next_];
  std::string shown = c.verb;
  for (const std::string& word : c.args) shown += " " + word;
  if (!c.rest.empty() && c.args.empty()) shown += " " + c.rest;
  error_ = name_ + ":" + std::to_string(c.line) + ": the program ended " + (midCommand ? "during" : "before") + " '" +
           shown + "' (expect-exit waits for an end the script means)";
}

// The handler holds a bare this, so the runner must outlive it or the handler must be replaced
// first. Its result steers the back end: true means work was done, false makes it ask the window
// to close and in the end quit the loop.
void ScriptRunner::install() {
  headless::setIdleHandler([this] { return step(); });
}

bool ScriptRunner::step() {
  if (ended_) return false;
  // Back in the loop after the last of expect-exit's time, still running.
  if (awaitingExit_ && pendingMs_ == 0)
    return fail(commands_[current_], "the program did not end within " + commands_[current_].args[0] + " ticks");
  // Time still to pass for the current command: one 10 ms step per call, so
  // every timer message gets its turn in the loop.
  if (pendingMs_ > 0) {
    // The last piece may be shorter: wait 25 passes 10, 10 and 5 ms.
    const uint32_t d = pendingMs_ < kStepMs ? pendingMs_ : kStepMs;
    pendingMs_ -= d;
    headless::advanceClock(d);
    // The release follows the clock's last advance, so listeners see the full time with the key
    // still down.
    if (pendingMs_ == 0 && pendingKeyUp_ >= 0) {
      headless::keyUp(uint32_t(pendingKeyUp_));
      pendingKeyUp_ = -1;
    }
    if (pendingMs_ == 0 && pendingPenUp_) {
      headless::penUp(penUpX_, penUpY_);
      pendingPenUp_ = false;
    }
    return true;
  }
  // Commands that neither send input nor need time, such as answer and the checks that pass, run
  // on into the next one within the same call.
  while (next_ < commands_.size()) {
    current_ = next_;
    const Command& c = commands_[next_++];
    const auto& a = c.args;
    if (c.verb == "tick" || c.verb == "wait") {
      const long n = std::strtol(a[0].c_str(), nullptr, 10);
      pendingMs_ = uint32_t(c.verb == "tick" ? n * long(kStepMs) : n);
      if (pendingMs_ > 0) return step();
    } else if (c.verb == "expect-exit") {
      // The parser asks for at least 1 tick, since with no time pending the repeated step() would
      // report failure at once.
      awaitingExit_ = true;
      pendingMs_ = uint32_t(std::strtol(a[0].c_str(), nullptr, 10) * long(kStepMs));
      return step();
    } else if (c.verb == "pen") {
      const int x = int(std::strtol(a[1].c_str(), nullptr, 10)), y = int(std::strtol(a[2].c_str(), nullptr, 10));
      if (a[0] == "down") headless::penDown(x, y);
      else if (a[0] == "move") headless::penMove(x, y);
      else headless::penUp(x, y);
      return true;
    } else if (c.verb == "key") {
      const uint32_t k = uint32_t(virtualKeyByName(a[1].c_str()));
      if (a[0] == "down") headless::keyDown(k);
      else headless::keyUp(k);
      return true;
    } else if (c.verb == "press") {
      headless::keyDown(uint32_t(virtualKeyByName(a[0].c_str())));
      // The time starts with the next step(), after the loop has had a turn with the key down. The
      // tenth step of 10 ms sends the key up.
      pendingMs_ = kPressMs;
      pendingKeyUp_ = virtualKeyByName(a[0].c_str());
      return true;
    } else if (c.verb == "type") {
      headless::typeText(pf::utf16FromUtf8(c.rest.c_str()));
      return true;
    } else if (c.verb == "answer") {
      // messageBox takes the oldest queued answer when it is called, so this must run before the
      // command that opens the box.
      const int32_t answer = a[0] == "OK" ? kIdOk : a[0] == "CANCEL" ? kIdCancel : a[0] == "YES" ? kIdYes : kIdNo;
      headless::queueAnswer(answer);
    } else if (c.verb == "expect-box") {
      const std::u16string want = pf::utf16FromUtf8(c.rest.c_str());
      const auto boxes = headless::boxes();
      bool found = false;
      for (size_t i = boxesChecked_; i < boxes.size() && !found; ++i)
        found = boxes[i].text.find(want) != std::u16string::npos ||
                boxes[i].caption.find(want) != std::u16string::npos;
      // Boxes up to here count as checked even if a match came earlier, so a second expect-box
      // needs a box shown after this one.
      boxesChecked_ = boxes.size();
      if (!found) return fail(c, "no message box with '" + c.rest + "' was shown");
    } else if (c.verb == "tap") {
      const ScreenQuery& q = screenQuery();
      int32_t x = 0, y = 0;
      if (!q.gadgetCentre || !q.gadgetCentre(idArg(a[0]), idArg(a[1]), &x, &y))
        return fail(c, "form " + a[0] + " is not open or has no gadget " + a[1]);
      // A covered form would not get the pen: whatever covers it would.
      const int32_t top = q.topForm ? q.topForm() : -1;
      if (top != idArg(a[0])) return fail(c, notOnTop(a[0], top));
      headless::penDown(x, y);
      pendingMs_ = kTapMs;
      pendingPenUp_ = true;
      penUpX_ = x;
      penUpY_ = y;
      return true;
    } else if (c.verb == "expect-form") {
      const ScreenQuery& q = screenQuery();
      const int32_t top = q.topForm ? q.topForm() : -1;
      if (top != idArg(a[0])) return fail(c, notOnTop(a[0], top));
    } else if (c.verb == "expect-text") {
      const ScreenQuery& q = screenQuery();
      std::u16string shown;
      const GadgetText kind = q.gadgetText ? q.gadgetText(idArg(a[0]), &shown) : GadgetText::kNoGadget;
      if (kind == GadgetText::kNoGadget) return fail(c, "the form on top has no gadget " + a[0]);
      if (kind == GadgetText::kNoText) return fail(c, "gadget " + a[0] + " of the form on top shows no text to read");
      if (shown.find(pf::utf16FromUtf8(c.rest.c_str())) == std::u16string::npos) {
        // A list's lines are read one a line; the message shows them on one.
        std::string text = pf::utf8FromUtf16(shown.c_str());
        for (size_t i = 0; (i = text.find('\n', i)) != std::string::npos;) text.replace(i, 1, " | ");
        return fail(c, "gadget " + a[0] + " shows '" + text + "', not '" + c.rest + "'");
      }
    } else if (c.verb == "focus") {
      headless::setActive(a[0] == "on");
      return true;
    } else if (c.verb == "power") {
      headless::powerNotice(a[0] == "on");
      return true;
    } else if (c.verb == "screenshot") {
      int w = 0, h = 0;
      std::vector<uint16_t> frame = presentedFrame(&w, &h);
      std::filesystem::path p = std::filesystem::path(frames_.empty() ? currentFolder() : frames_) / a[0];
      std::error_code ec;
      std::filesystem::create_directories(p.parent_path(), ec);
      std::string why;
      // An empty frame skips writePng and leaves why empty, which gives the message "no frame to
      // write". A folder that could not be created shows up as writePng's failure.
      if (frame.empty() || !writePng(p.string(), frame.data(), w, h, &why))
        return fail(c, why.empty() ? "no frame to write" : why);
    } else if (c.verb == "quit") {
      ended_ = true;
      return false;
    }
  }
  ended_ = true;
  return false;
}

}  // namespace pf
