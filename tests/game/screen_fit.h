// What every screen's layout test asks of an open screen: each gadget lies
// inside the content and below the title, and the gadgets the caller picks
// lie clear of each other (no text runs under another); and the screen as
// drawn, written out for a person to look at.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_button.h"
#include "framework/kvf_gadget_handler.h"
#include "platform/pf_display.h"

namespace gametest {

inline void expectGadgetsFit(const CKVFForm* screen, const std::string& where,
                             const std::function<bool(const CKVFGadget&)>& keptApart) {
  const KVRect content = screen->getContentRect();
  const KVRect title = screen->getTitleRect();
  CKVFGadgetHandler* gadgets = screen->getGadgetHandler();
  ASSERT_NE(gadgets, nullptr) << where;
  std::vector<KVRect> apart;
  for (uint16_t n = 0; n < gadgets->getCount(); ++n) {
    const CKVFGadget* gadget = gadgets->getByIndex(n);
    const KVRect r = gadget->rect();
    const std::string at = where + " gadget " + std::to_string(gadget->getId());
    // Gadgets lie in content coordinates, the title on the screen.
    EXPECT_GE(r.x, 0) << at;
    EXPECT_GE(r.y, 0) << at;
    EXPECT_LE(r.x + r.width, content.width) << at;
    EXPECT_LE(r.y + r.height, content.height) << at;
    if (title.width > 0) {
      EXPECT_GE(content.y + r.y, title.y + title.height) << at << " under the title";
    }
    if (r.width == 0 || !keptApart(*gadget)) continue;
    for (const KVRect& o : apart) {
      const bool clear = r.x >= o.x + o.width || o.x >= r.x + r.width || r.y >= o.y + o.height || o.y >= r.y + r.height;
      EXPECT_TRUE(clear) << at << " lies over another";
    }
    apart.push_back(r);
  }
}

// A sheet that comes nearer the display's sides than its own border is
// thick reaches past them both: no sliver of the screen beneath shows
// beside it (its frame may run off the display, its tiles being whole).
inline void expectSheetCoversTheSides(const CKVFForm* screen, int displayWidth, const std::string& where) {
  const KVRect frame = screen->getFrameRect(), sheet = screen->getBackgroundRect();
  if (frame.width <= displayWidth - 2 * (sheet.x - frame.x)) return;
  EXPECT_LE(frame.x, 0) << where << " leaves a strip of the screen beneath at its left";
  EXPECT_GE(frame.x + frame.width, displayWidth) << where << " leaves a strip of the screen beneath at its right";
}

// A text the screen sets at run time where the layout gives it one row (a
// name, a title, a figure's line): it stands whole in that one row, neither
// broken into a second row nor cut. A label that broke its text is narrower
// than the text; a button that did holds more than one line. A gadget the
// screen removed has nothing to show.
inline void expectOneRow(const CKVFForm* screen, uint16_t id, const std::string& where, uint16_t font = 0) {
  CKVFGadget* gadget = screen->getGadget(id);
  if (!gadget) return;
  const char16_t* text = gadget->getText();
  const std::u16string shown = text ? text : u"";
  const std::string at = where + " gadget " + std::to_string(id) + " \"" + std::string(shown.begin(), shown.end()) + "\"";
  EXPECT_EQ(shown.find(u'\n'), std::u16string::npos) << at << " breaks into rows";
  if (const auto* button = dynamic_cast<const CKVFGadgetButton*>(gadget)) {
    EXPECT_EQ(button->getLineCount(), 1) << at << " breaks into rows";
    return;
  }
  CKVFFontManager* fonts = screen->getFontManager();
  ASSERT_NE(fonts, nullptr) << at;
  EXPECT_LE(fonts->getTextWidth(shown.c_str(), font), gadget->rect().width) << at << " breaks into rows";
  EXPECT_LE(fonts->getLineHeight(font), gadget->rect().height) << at << " has no room for its row";
}

// A text the layout gives a box of a fixed size (a keeper's words): all its
// rows lie inside the box, none cut off below.
inline void expectWholeInBox(const CKVFForm* screen, uint16_t id, const std::string& where, uint16_t font = 0) {
  CKVFGadget* gadget = screen->getGadget(id);
  if (!gadget || !gadget->getText()) return;
  CKVFFontManager* fonts = screen->getFontManager();
  ASSERT_NE(fonts, nullptr) << where;
  KVRect size{};
  int16_t lines = 0;
  fonts->measureWrapped(gadget->getText(), font, gadget->rect().width, &size, nullptr, &lines);
  const std::u16string shown = gadget->getText();
  EXPECT_LE(size.height, gadget->rect().height)
      << where << " gadget " << id << ": " << lines << " rows do not fit: " << std::string(shown.begin(), shown.end());
}

// The presented frame as DIR/NAME.png when a folder is given (screens are
// looked at this way in every mode); nothing without one.
inline void writeFrameTo(const char* dir, const std::string& name) {
  if (!dir) return;
  int fw = 0, fh = 0;
  const std::vector<uint16_t> frame = pf::presentedFrame(&fw, &fh);
  std::string error;
  EXPECT_TRUE(pf::writePng(std::string(dir) + "/" + name + ".png", frame.data(), fw, fh, &error)) << error;
}

}  // namespace gametest
