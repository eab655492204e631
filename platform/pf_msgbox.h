// Message boxes: type bits, caption, text, buttons in; the button pressed out.
// The values are the handheld's own so alert styles pass unchanged.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

enum : uint32_t {
  kBoxOk = 0x0,
  kBoxOkCancel = 0x1,
  kBoxYesNo = 0x4,
  kBoxButtonMask = 0xF,
  kBoxIconStop = 0x10,
  kBoxIconQuestion = 0x20,
  kBoxIconExclamation = 0x30,
  kBoxIconInformation = 0x40,
  kBoxIconMask = 0xF0,
  kBoxTopmost = 0x40000,
  kBoxSetForeground = 0x10000,
  // The desktop program's own: the text is on stderr already, so a box that
  // cannot be shown is not said there again.
  kBoxToldOnStderr = 0x80000000,
};

enum : int32_t { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Shows a modal box and returns kIdOk, kIdCancel, kIdYes or kIdNo
// (0 when it could not be shown). The headless back end records it and
// answers from its queue of answers.
int32_t messageBox(uintptr_t owner, const char16_t* text, const char16_t* caption, uint32_t style);

// The desktop program's own notices (its data, its save folder, its lock
// file): said on stderr as "maralto2: TEXT" and shown in a box captioned
// "Maralto 2", so each cause gives one line and one box.
inline constexpr char16_t kNoticeCaption[] = u"Maralto 2";
int32_t tellUser(const std::u16string& text, uint32_t style);

// A box's text laid out for the desktop's box, which does not wrap: lines of
// at most width characters, broken at spaces; a longer word (a path) is
// broken after a '/' where it can be, else where it must. Line breaks in the
// text stay, and so do the spaces within a line; a name in quotation marks
// that fits a line is never broken.
inline constexpr size_t kBoxLineWidth = 64;
std::u16string wrapBoxText(std::u16string_view text, size_t width = kBoxLineWidth);

// The same layout for any measure of a line: the lines of the text, each one
// that fits (or a single character that does not), by the rules above. The
// box drawn in the game's window measures its lines in pixels.
std::vector<std::u16string> wrapBoxLines(std::u16string_view text,
                                         const std::function<bool(std::u16string_view)>& fits);

}  // namespace pf
