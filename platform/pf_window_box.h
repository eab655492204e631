// Inside the platform layer: a message box drawn in the program's own window,
// for when the desktop's box cannot open (an X server without core fonts, a
// Wayland desktop without its dialog helper). It draws with the game's
// typeface, which the window's server need not have, and answers the keys
// and the pen as the desktop's box does: Enter the chosen button (the first
// at the start), Escape and the window's close button the last one, left,
// right and Tab move between the buttons. Not for use above platform/.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pf_text.h"

namespace pf::detail {

class WindowBox {
 public:
  struct Button {
    int32_t answer = 0;  // kIdOk ... of pf_msgbox.h
    std::u16string label;
    int x = 0, y = 0, width = 0, height = 0;  // in the box
  };

  // The buttons of the style's kBoxButtonMask part, in the desktop box's order.
  WindowBox(std::u16string_view text, std::u16string_view caption, uint32_t style);
  ~WindowBox();
  WindowBox(const WindowBox&) = delete;
  WindowBox& operator=(const WindowBox&) = delete;

  // Lays the box out to fit within maxWidth x maxHeight pixels, with the
  // largest type that lets the whole text fit (at least a small one; lines
  // that still do not fit are left out, the last shown ending in "...").
  // False when no typeface could be loaded: nothing can be drawn then.
  bool layout(int maxWidth, int maxHeight);
  int width() const { return width_; }
  int height() const { return height_; }
  // Draws the whole box into width() x height() RGB565 pixels.
  void draw(uint16_t* pixels) const;

  // A key of the handheld's numbers (pf_keys.h): the answer it gives, or 0.
  int32_t key(uint32_t virtualKey);
  // The pen in box coordinates: the answer of a button released on, or 0.
  int32_t pen(bool down, int x, int y);
  // The answer of Escape and of the window's close button.
  int32_t escapeAnswer() const { return buttons_.back().answer; }
  const std::vector<Button>& buttons() const { return buttons_; }
  int chosen() const { return chosen_; }
  const std::vector<std::u16string>& lines() const { return lines_; }

 private:
  void releaseFonts();
  std::vector<std::u16string> wrap(FontHandle font, int width) const;

  std::u16string text_, caption_;
  std::vector<Button> buttons_;
  std::vector<std::u16string> lines_;
  FontHandle font_ = 0, bold_ = 0;
  int cell_ = 0, pad_ = 0, captionHeight_ = 0;
  int width_ = 0, height_ = 0;
  int chosen_ = 0, pressed_ = -1;
};

}  // namespace pf::detail
