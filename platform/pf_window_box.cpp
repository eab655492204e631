/*
 * Lays out, paints and runs a small modal box as plain RGB565 pixels, leaving the window and the
 * event loop to the caller. The constructor picks the buttons, layout() chooses the type size,
 * wraps the text and places the buttons, and draw() paints from those stored measurements, so a
 * successful layout() has to come first. key() and pen() change only the chosen and pressed
 * buttons, which the next draw() shows, and return 0 until an answer is given. A new layout()
 * leaves both as they are, so resizing keeps the choice.
 */
#include "platform/pf_window_box.h"

#include <algorithm>

#include "platform/pf_keys.h"
#include "platform/pf_msgbox.h"

namespace pf::detail {
namespace {

// Keeps the top 5, 6 and 5 bits of red, green and blue: 0xf4e9c9 gives 0xF000 | 0x0740 | 0x0019 =
// 0xF759.
constexpr uint16_t rgb(uint32_t hex) {
  return uint16_t(((hex >> 8) & 0xF800) | ((hex >> 5) & 0x07E0) | ((hex >> 3) & 0x001F));
}
// The game's own colours: parchment, ink, the cursor's red.
constexpr uint16_t kPaper = rgb(0xf4e9c9), kInk = rgb(0x2b1d0e), kBar = rgb(0xcfb57e), kFace = rgb(0xfbf3dc),
                   kCursor = rgb(0xa3342a);
constexpr int kBorder = 2;
constexpr int kLargestCell = 22, kSmallestCell = 10;

int textWidth(FontHandle font, std::u16string_view text) {
  return measureText(font, text.data(), int(text.size())).width;
}

// Clips to the buffer, so a rectangle may hang over an edge: x = -5 with w = 20 colours columns 0
// to 14.
void fill(uint16_t* pixels, int width, int height, int x, int y, int w, int h, uint16_t colour) {
  for (int row = std::max(0, y); row < std::min(height, y + h); ++row)
    for (int column = std::max(0, x); column < std::min(width, x + w); ++column)
      pixels[size_t(row) * size_t(width) + size_t(column)] = colour;
}

void frame(uint16_t* pixels, int width, int height, int x, int y, int w, int h, int thickness, uint16_t colour) {
  fill(pixels, width, height, x, y, w, thickness, colour);
  fill(pixels, width, height, x, y + h - thickness, w, thickness, colour);
  fill(pixels, width, height, x, y, thickness, h, colour);
  fill(pixels, width, height, x + w - thickness, y, thickness, h, colour);
}

}  // namespace

WindowBox::WindowBox(std::u16string_view text, std::u16string_view caption, uint32_t style)
    : text_(text), caption_(caption) {
  // The order matters: the first button starts out chosen and the last gives the escape answer, so
  // a lone OK serves as both.
  switch (style & kBoxButtonMask) {
    case kBoxOkCancel: buttons_ = {{kIdOk, u"OK"}, {kIdCancel, u"Cancel"}}; break;
    case kBoxYesNo: buttons_ = {{kIdYes, u"Yes"}, {kIdNo, u"No"}}; break;
    default: buttons_ = {{kIdOk, u"OK"}}; break;
  }
}

WindowBox::~WindowBox() { releaseFonts(); }

// Zeroing the handles lets layout() call this on every pass, and the destructor once more, without
// deleting a font twice.
void WindowBox::releaseFonts() {
  if (font_) deleteFont(font_);
  if (bold_) deleteFont(bold_);
  font_ = bold_ = 0;
}

std::vector<std::u16string> WindowBox::wrap(FontHandle font, int width) const {
  // As the desktop's box is laid out, measured in the typeface's pixels.
  return wrapBoxLines(text_, [font, width](std::u16string_view line) { return textWidth(font, line) <= width; });
}

bool WindowBox::layout(int maxWidth, int maxHeight) {
  // Steps the type down a pixel at a time until the height fits; width never forces a smaller
  // size. A maxHeight of 480 gives 24, clamped to 22.
  for (int cell = std::clamp(maxHeight / 20, kSmallestCell, kLargestCell); cell >= kSmallestCell; --cell) {
    releaseFonts();
    font_ = createFont(u"Sans", cell, false, false);
    bold_ = createFont(u"Sans", cell, true, false);
    if (!font_) return false;
    // A second plain font rather than a copy of font_, since releaseFonts() deletes each handle.
    if (!bold_) bold_ = createFont(u"Sans", cell, false, false);
    cell_ = cell;
    pad_ = cell / 2 + 2;
    captionHeight_ = cell + pad_;
    const int buttonHeight = cell + pad_;
    // Lines of about sixty characters at most, as the desktop's box keeps them.
    const int lineWidth = std::max(cell * 4, std::min(maxWidth - 2 * (kBorder + pad_), cell * 30));
    lines_ = wrap(font_, lineWidth);
    int buttonsWidth = 0;
    for (Button& b : buttons_) {
      b.width = std::max(cell * 4, textWidth(font_, b.label) + 2 * pad_);
      b.height = buttonHeight;
      buttonsWidth += b.width + (buttonsWidth ? pad_ : 0);
    }
    int content = std::max(buttonsWidth, textWidth(bold_, caption_));
    for (const std::u16string& line : lines_) content = std::max(content, textWidth(font_, line));
    width_ = std::min(maxWidth, content + 2 * (kBorder + pad_));
    // The three pads lie above the text, below it and below the buttons. At cell 22 this is 4 + 35
    // + 39 + 35 = 113, so 480 pixels hold 16 lines.
    const int fixed = 2 * kBorder + captionHeight_ + 3 * pad_ + buttonHeight;
    height_ = fixed + int(lines_.size()) * cell;
    if (height_ > maxHeight && cell == kSmallestCell) {
      // What does not fit even in the small type is cut, and says so.
      const size_t room = size_t(std::max(1, (maxHeight - fixed) / cell));
      if (lines_.size() > room) {
        lines_.resize(room);
        lines_.back() += u"...";
      }
      height_ = std::min(maxHeight, fixed + int(lines_.size()) * cell);
    }
    if (height_ <= maxHeight || cell == kSmallestCell) break;
  }
  // Centres the row, which is taken to hold one or two buttons; a third would need its width added
  // here.
  int x = (width_ - (buttons_.back().width + (buttons_.size() > 1 ? buttons_[0].width + pad_ : 0))) / 2;
  for (Button& b : buttons_) {
    b.x = x;
    b.y = height_ - kBorder - pad_ - b.height;
    x += b.width + pad_;
  }
  return true;
}

void WindowBox::draw(uint16_t* pixels) const {
  const int w = width_, h = height_;
  fill(pixels, w, h, 0, 0, w, h, kPaper);
  fill(pixels, w, h, 0, 0, w, kBorder + captionHeight_, kBar);
  // Drawn after the bar, which would otherwise cover the top border.
  frame(pixels, w, h, 0, 0, w, h, kBorder, kInk);
  const int left = kBorder + pad_;
  drawText(bold_, caption_.c_str(), int(caption_.size()), pixels, w, w - kBorder, h, left, kBorder + pad_ / 2, kInk);
  int y = kBorder + captionHeight_ + pad_;
  for (const std::u16string& line : lines_) {
    drawText(font_, line.c_str(), int(line.size()), pixels, w, w - kBorder, h, left, y, kInk);
    y += cell_;
  }
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const Button& b = buttons_[i];
    fill(pixels, w, h, b.x, b.y, b.width, b.height, int(i) == pressed_ ? kBar : kFace);
    const bool chosen = int(i) == chosen_;
    frame(pixels, w, h, b.x, b.y, b.width, b.height, chosen ? 2 : 1, chosen ? kCursor : kInk);
    const int labelWidth = textWidth(font_, b.label);
    drawText(font_, b.label.c_str(), int(b.label.size()), pixels, w, w, h, b.x + (b.width - labelWidth) / 2,
             b.y + (b.height - cell_) / 2, kInk);
  }
}

int32_t WindowBox::key(uint32_t virtualKey) {
  const int count = int(buttons_.size());
  switch (virtualKey) {
    case kVkReturn:
    case kVkSpace: return buttons_[size_t(chosen_)].answer;
    case kVkEscape: return escapeAnswer();
    // Adding count - 1 steps back without a negative operand for %: with two buttons, 0 goes to 1.
    case kVkLeft: chosen_ = (chosen_ + count - 1) % count; return 0;
    case kVkRight:
    case kVkTab: chosen_ = (chosen_ + 1) % count; return 0;
    default: return 0;
  }
}

// A press only marks and chooses a button; the answer comes on release over that same button.
// Sliding off before release cancels the answer, but the choice stays moved.
int32_t WindowBox::pen(bool down, int x, int y) {
  int on = -1;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const Button& b = buttons_[i];
    if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height) on = int(i);
  }
  if (down) {
    pressed_ = on;
    if (on >= 0) chosen_ = on;
    return 0;
  }
  // Both values are -1 when press and release miss every button, so the test on >= 0 keeps -1 from
  // being used as an index.
  const bool chosen = on >= 0 && on == pressed_;
  pressed_ = -1;
  return chosen ? buttons_[size_t(on)].answer : 0;
}

}  // namespace pf::detail
