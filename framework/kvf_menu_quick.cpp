/*
 * Draws two image buttons in opposite corners of the screen and turns soft keys and pen taps on
 * them into commands or sub-menus. Loading reads the record, gives each usable button its corner
 * and widens the menu's own rectangle to hold it. Keys and pen releases both end in activate,
 * which either opens a sub-menu against the chosen button or sends its action as an event. Each
 * button keeps its own pressed state and invalidates its own area, and drawing skips a button
 * whose area needs no redraw.
 */
#include "framework/kvf_menu_quick.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "framework/kvf_font_manager.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_menu_handler.h"
#include "framework/kvf_resource_manager.h"

void CKVFMenuQuickButton::init(const KVFQuickButtonRecord& r, int16_t x, int16_t y, CKVFGraphics* graphics,
                               CKVFResourceManager* resources, CKVFFontManager* fonts) {
  m_graphics = graphics;
  m_resources = resources;
  m_fonts = fonts;
  m_label = r.label;
  m_action = r.action;
  m_flags = r.flags;
  m_pressedImage = r.pressedImage;
  m_pressedBrightness = r.pressedBrightness;
  m_image = r.image;
  m_brightness = r.brightness;
  m_x = x;
  m_y = y;
  m_present = 1;
  m_pressed = 0;
}

// The size comes from the normal image even while the pressed one is shown, so the touch area and
// the redraw area do not change under the pen.
int16_t CKVFMenuQuickButton::width() const {
  return (m_graphics && m_image != kKVNoId) ? int16_t(m_graphics->blobWidth(m_image)) : 0;
}
int16_t CKVFMenuQuickButton::height() const {
  return (m_graphics && m_image != kKVNoId) ? int16_t(m_graphics->blobHeight(m_image)) : 0;
}

void CKVFMenuQuickButton::invalidate() const {
  if (m_graphics) m_graphics->invalidate(m_x, m_y, width(), height());
}

bool CKVFMenuQuickButton::needsRedraw() const {
  return m_graphics && m_graphics->needsRedraw(m_x, m_y, width(), height());
}

// Actions are 1 for pen down, 2 for move and 0 for up. Only a press that began on this button is
// followed, so a pen sliding in from elsewhere is not taken.
int32_t CKVFMenuQuickButton::handlePen(int32_t action, int16_t x, int16_t y) {
  if (!m_present) return 2;
  const bool inside = x >= m_x && x <= m_x + width() && y >= m_y && y <= m_y + height();
  switch (action) {
    case 1:
      if (!inside) return 2;
      m_pressed = 1;
      invalidate();
      return 1;
    case 2:
      if (!m_pressed) return 2;
      invalidate();
      return 1;
    case 0:
      if (!m_pressed) return 2;
      m_pressed = 0;
      invalidate();
      // The press is taken either way, but only a release inside chooses; sliding off before
      // letting go cancels it.
      return inside ? 0 : 1;
    default:
      return 2;
  }
}

void CKVFMenuQuickButton::draw(int16_t fade, uint16_t font) const {
  if (!m_present || !m_graphics || !needsRedraw()) return;
  // Without a pressed image the normal one stays, so the pressed brightness alone marks the press.
  const uint16_t image = (m_pressed && m_pressedImage != kKVNoId) ? m_pressedImage : m_image;
  // Computed in 32 bits so that a fade above the brightness goes negative instead of wrapping: 200
  // less a fade of 50 draws at 150, while 40 less 50 gives -10 and draws nothing.
  const int32_t alpha = int32_t(m_pressed ? m_pressedBrightness : m_brightness) - fade;
  // Below the fade level nothing of the button shows.
  if (alpha <= 0) return;
  if (image != kKVNoId) m_graphics->drawBlob(image, m_x, m_y, 0, uint8_t(alpha));
  if (m_label == kKVNoId || !m_resources || !m_fonts) return;
  const uint16_t n = m_resources->getStringLength(m_label);
  if (n == 0) return;
  // Labels are short: drawn every frame, they need no heap.
  KVChar shortText[64] = {};
  std::vector<KVChar> longText;
  KVChar* text = shortText;
  // The terminating zero needs a place too, so 63 characters still fit the array and 64 go to the
  // vector.
  if (size_t(n) + 1 > std::size(shortText)) {
    longText.assign(size_t(n) + 1, 0);
    text = longText.data();
  }
  m_resources->getString(m_label, text, uint16_t(std::min<uint32_t>(uint32_t(n) + 1, 0xFFFF)));
  if (text[0] == 0) return;
  const int32_t d = height() - m_fonts->getLineHeight(font);
  const int32_t offset = d > 0 ? (d + 1) / 2 : d / 2;
  m_fonts->drawText(text, m_x, int16_t(m_y + offset), width(), 1, font, uint8_t(alpha));
}

CKVFMenuQuick::CKVFMenuQuick(CKVFObject* parent) : CKVFMenu(parent) {}

CKVFMenuQuick::~CKVFMenuQuick() { invalidate(); }

KVStatus CKVFMenuQuick::loadRoot(uint16_t menuId, const uint8_t* record, size_t size) {
  const KVStatus st = CKVFMenu::loadRoot(menuId, record, size);
  if (st < 0) return KVF_FAIL("kvf_menu_quick", st);
  // A root menu has no caller to place it, so its placement is the record's second byte, read only
  // when the record is that long.
  return load(menuId, record, size, 0, 0, size > 1 ? record[1] : 0);
}

KVStatus CKVFMenuQuick::load(uint16_t menuId, const uint8_t* record, size_t size, int16_t x, int16_t y,
                             uint8_t placement) {
  KVStatus st = CKVFMenu::load(menuId, record, size, x, y, placement);
  if (st < 0) return KVF_FAIL("kvf_menu_quick", st);
  KVFMenuRecord r;
  st = KVFReadMenu(record, size, r);
  if (st < 0 || r.kind != kMenuQuick) return KVF_FAIL("kvf_menu_quick", kKVErrFormatRefused);
  // Only the vertical bits are kept; activate adds the horizontal one for the side chosen.
  m_placement = placement & (kMenuTopAtY | kMenuBottomAtY);
  m_font = r.quickFont;
  const int16_t sw = screenWidth(), sh = screenHeight();
  m_x = 0;
  // Starts as an empty strip at the bottom edge, which the loop widens. On a screen 320 high,
  // bottom images 20 and 24 high start at 300 and 296, leaving m_y at 296 and m_height at 24.
  m_y = sh;
  m_width = sw;
  m_height = 0;
  const KVFQuickButtonRecord* records[2] = {&r.left, &r.right};
  CKVFMenuQuickButton* buttons[2] = {&m_left, &m_right};
  for (int i = 0; i < 2; ++i) {
    const KVFQuickButtonRecord& b = *records[i];
    // A button needs both a label and an action; without init it is not marked present and takes
    // no part in the rectangle.
    if (b.label == kKVNoId || b.action == kKVNoId) continue;
    const int16_t w = blobWidth(b.image), h = blobHeight(b.image);
    const int16_t by = (m_placement & kMenuTopAtY) ? int16_t(0) : int16_t(sh - h);
    m_y = std::min(m_y, by);
    m_height = std::max(m_height, h);
    const int16_t bx = i == 0 ? int16_t(0) : int16_t(sw - w);
    buttons[i]->init(b, bx, by, m_graphics, m_resourceManager, m_fontManager);
  }
  // Called on the base by name, because this class overrides show to do nothing.
  CKVFMenu::show(1);
  invalidate();
  return kKVOk;
}

void CKVFMenuQuick::activate(int index) {
  const CKVFMenuQuickButton& b = index == 0 ? m_left : m_right;
  if (b.flags() & kQuickButtonSubMenu) {
    const int16_t sw = screenWidth(), sh = screenHeight();
    const int16_t h = b.height();
    const int16_t ax = index == 0 ? int16_t(0) : sw;
    // The anchor is the button's edge facing the screen's middle: with height 20 on a screen 320
    // high, that is 300 at the bottom and 20 at the top.
    const int16_t ay = (m_placement & kMenuBottomAtY) ? int16_t(sh - h) : h;
    const uint8_t flags = uint8_t(m_placement | (index == 0 ? kMenuLeftAtX : kMenuRightAtX));
    // The menu reports its own failure.
    if (CKVFMenuHandler* mh = handler()) (void)mh->openSubMenu(b.action(), ax, ay, flags);
    return;
  }
  // A command leaves the menus as they are.
  sendEvent(kMenuEventItemChosen, b.action());
}

int32_t CKVFMenuQuick::handleKey(uint32_t code, uint8_t isVirtual) {
  int index = -1;
  if (isVirtual && code == kKeySoftLeft) index = 0;
  if ((isVirtual && code == kKeySoftRight) || (!isVirtual && code == kKeyMenu)) index = 1;
  if (index < 0) return kKVNotHandled;
  // isPresent answers 1 or 2, both true as conditions, so it has to be compared with 1.
  if (button(index).isPresent() != 1) return kKVNotHandled;
  activate(index);
  return kKVHandled;
}

int32_t CKVFMenuQuick::handlePen(int32_t action, int16_t x, int16_t y) {
  CKVFMenuQuickButton* buttons[2] = {&m_left, &m_right};
  for (int i = 0; i < 2; ++i) {
    // The left button is asked first, and an answer of 1 ends the search. A press begun on the
    // left and released over the right therefore chooses neither.
    const int32_t r = buttons[i]->handlePen(action, x, y);
    if (r == 0) {
      activate(i);
      return kKVHandled;
    }
    if (r == 1) return kKVHandled;
  }
  return 0;  // not on a button: the pen goes on to the form
}

void CKVFMenuQuick::draw() {
  m_left.draw(m_fade, m_font);
  m_right.draw(m_fade, m_font);
}
