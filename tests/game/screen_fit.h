// What every screen's layout test asks of an open screen: each gadget lies
// inside the content and below the title, and the gadgets the caller picks
// lie clear of each other (no text runs under another); and the screen as
// drawn, written out for a person to look at.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/kvf_form.h"
#include "framework/kvf_gadget.h"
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
