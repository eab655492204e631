/*
 * Lays out and draws a row of text items along one screen edge and turns keys and pen hits into
 * commands or sub-menus. Loading decodes the record into m_items and m_look and then calls
 * relayout(), which measures the shown items, fits the frame, places the bar and starts the
 * selection. hitItem(), itemX(), itemWidth() and draw() read the widths and insets left by
 * relayout(), so a change to the items or their flags has to be followed by it. A choice goes
 * through activateItem(), which asks the menu handler for a sub-menu or reports the item and
 * collapses the form's menus.
 */
#include "framework/kvf_menu_bar.h"

#include <algorithm>

#include "core/kv_screen.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_menu_handler.h"

CKVFMenuBar::CKVFMenuBar(CKVFObject* parent) : CKVFMenu(parent) {}

CKVFMenuBar::~CKVFMenuBar() { invalidate(); }

KVStatus CKVFMenuBar::loadRoot(uint16_t menuId, const uint8_t* record, size_t size) {
  const KVStatus st = CKVFMenu::loadRoot(menuId, record, size);
  if (st < 0) return reportFailure("kvf_menu_bar", __LINE__, st);
  // A record too short to hold the second byte counts as having no placement flags.
  const uint8_t flags = size > 1 ? record[1] : 0;
  return load(menuId, record, size, 0, (flags & kMenuBottomAtY) ? screenHeight() : int16_t(0), flags);
}

KVStatus CKVFMenuBar::load(uint16_t menuId, const uint8_t* record, size_t size, int16_t x, int16_t y,
                           uint8_t placement) {
  KVStatus st = CKVFMenu::load(menuId, record, size, x, y, placement);
  if (st < 0) return reportFailure("kvf_menu_bar", __LINE__, st);
  KVFMenuRecord r;
  st = KVFReadMenu(record, size, r);
  if (st < 0 || r.kind != kMenuBar) return reportFailure("kvf_menu_bar", __LINE__, kKVErrFormatRefused);
  // A bar always places itself by its own record.
  m_placement = r.placement;
  // The x, y and placement arguments do not decide where the bar ends up: the anchor is the
  // screen's bottom edge or 0, and relayout() works from these fields.
  m_anchorY = (m_placement & kMenuBottomAtY) ? screenHeight() : int16_t(0);
  m_x = 0;
  m_look = listLook(r);
  m_items = std::move(r.items);
  m_hasItems = true;
  relayout();
  return kKVOk;
}

void CKVFMenuBar::setItemFlags(uint16_t itemId, uint16_t flags) {
  if (!m_hasItems) return;
  // New flags can show or hide items, which shifts the widths and ranks of the others, so the
  // whole layout is redone. The selection starts over as well.
  setRunTimeFlags(m_items, itemId, flags);
  relayout();
}

void CKVFMenuBar::relayout() {
  // Called while the fields still hold the old rectangle, and again at the end with the new one.
  invalidate();
  m_itemsShown = 0;
  m_widths.clear();
  m_selected = -1;
  m_selectedItem = 0;
  if (m_hasItems) {
    // Measure.
    m_margin = m_fontManager ? uint16_t(2 * m_fontManager->getTextWidth(u" ", m_look.font)) : 0;
    // m_widths gets an entry for a shown item only, so an index into it is a rank in the row, not
    // an index into m_items. m_selected is such a rank.
    for (const auto& it : m_items) {
      if (it.flags & kNotShown) continue;
      ++m_itemsShown;
      const std::u16string text = label(it.label);
      // The margin is two spaces wide and is added on both sides: with a 4 pixel space it is 8,
      // and a 50 pixel label makes an item 66 wide. An item without text has width 0 but still
      // takes a rank.
      const int32_t w = (text.empty() || !m_fontManager) ? 0 : m_fontManager->getTextWidth(text.c_str(), m_look.font) + 2 * m_margin;
      m_widths.push_back(int16_t(std::min<int32_t>(w, 0x7FFF)));
    }
    // Frame.
    const int16_t sw = screenWidth(), sh = screenHeight();
    m_width = sw;
    m_height = m_fontManager ? int16_t(m_fontManager->getLineHeight(m_look.font) + m_fontManager->getVerticalPadding(m_look.font)) : 0;
    m_insetLeft = m_insetTop = m_insetVertical = m_insetHorizontal = 0;
    if (m_look.frame[0] != kKVNoId) {
      const int16_t tileW = blobWidth(m_look.frame[1]), tileH = blobHeight(m_look.frame[7]);
      const int16_t tlW = blobWidth(m_look.frame[0]), tlH = blobHeight(m_look.frame[0]);
      const int16_t brW = blobWidth(m_look.frame[4]), brH = blobHeight(m_look.frame[4]);
      int32_t inner = std::max<int32_t>(0, sw - tlW - brW);
      // Tiles that are named but not loaded have no size: no rounding then.
      if (tileW > 0 && tileH > 0) {
        // Rounded down so that whole tiles fit between the corners: a 240 pixel screen with 5
        // pixel corners leaves 230, which 20 pixel tiles cut to 220.
        inner = inner / tileW * tileW;
        // Rounded up, because the text line has to fit: a height of 17 with 8 pixel tiles becomes
        // 24.
        m_height = int16_t((m_height + tileH - 1) / tileH * tileH);
      }
      m_height = int16_t(m_height + tlH + brH);
      m_width = int16_t(inner + tlW + brW);
      m_insetLeft = uint16_t(tlW);
      m_insetTop = uint16_t(tlH);
      m_insetVertical = uint16_t(tlH + brH);
      m_insetHorizontal = uint16_t(tlW + brW);
    }
    // Place.
    m_x = 0;
    if (m_placement & kMenuTopAtY) {
      m_y = m_anchorY;
      if (m_y + m_height > sh) m_y = int16_t(sh - m_height);
      m_y = std::max<int16_t>(m_y, 0);
    } else if (m_placement & kMenuBottomAtY) {
      // The anchor is the screen height here, so the bar's lower edge meets the bottom: 320 less a
      // height of 24 gives y 296.
      m_y = std::max<int16_t>(int16_t(m_anchorY - m_height), 0);
    } else {
      m_y = 0;
    }
    if (m_y + m_height > sh) m_height = int16_t(sh - m_y);
    // The selection was reset to -1 above, so this step looks for a selectable item from the start
    // of the row.
    selectNext();
  }
  invalidate();
}

void CKVFMenuBar::selectNext() {
  // The two masks differ in the bit 0x0100: an item with just that bit is passed over by the keys
  // but keeps its place in the row.
  stepSelection(m_items, +1, kNotSelectable, kNotShown, m_selected, m_selectedItem);
  invalidate();
}

void CKVFMenuBar::selectPrevious() {
  stepSelection(m_items, -1, kNotSelectable, kNotShown, m_selected, m_selectedItem);
  invalidate();
}

// index is a rank among the shown items, as hitItem() returns it. With activate 0 the call moves
// the selection and does nothing more.
void CKVFMenuBar::activateItem(int16_t index, uint8_t activate) {
  const KVFMenuItemRecord* picked = pickShown(m_items, index, kNotShown, kMenuItemDimmed, m_selected, m_selectedItem);
  if (picked) invalidate();
  if (!activate || !picked) return;
  const uint16_t id = picked->id;
  if (picked->flags & kMenuItemSubMenu) {
    // The sub-menu lines up with the item's left edge. A top bar at y 0 and 24 high anchors it at
    // y 24, to hang down; a bottom bar at y 296 anchors it at 296, to stand on the bar.
    const int16_t ax = itemX(m_selected);
    if (CKVFMenuHandler* mh = handler()) {
      if (m_placement & kMenuTopAtY)
        mh->openSubMenu(id, ax, int16_t(m_y + m_height), kMenuTopAtY | kMenuLeftAtX);
      else
        mh->openSubMenu(id, ax, m_y, kMenuBottomAtY | kMenuLeftAtX);
    }
    return;
  }
  sendEvent(kMenuEventItemChosen, id);
  if (CKVFForm* f = form()) f->collapseMenu();
}

int16_t CKVFMenuBar::hitItem(int16_t x) const {
  const int32_t start = m_x + m_insetLeft;
  // A point left of the first item, on the frame for instance, counts as item 0.
  if (x < start) return 0;
  int32_t right = start;
  for (size_t k = 0; k < m_widths.size(); ++k) {
    right += m_widths[k];
    // With a start of 5 and widths 66 and 40, x 70 is item 0, x 71 is item 1 and x 111 is past the
    // end.
    if (right > x) return int16_t(k);
  }
  return -1;
}

int16_t CKVFMenuBar::itemX(int16_t index) const {
  int32_t x = m_x + m_insetLeft;
  // Stops at the last width, so an index past the end gives the right edge of the row, and -1
  // gives its start.
  for (int32_t k = 0; k < index && k < int32_t(m_widths.size()); ++k) x += m_widths[size_t(k)];
  return int16_t(x);
}

int16_t CKVFMenuBar::itemWidth(int16_t index) const {
  return (index >= 0 && index < int16_t(m_widths.size())) ? m_widths[size_t(index)] : int16_t(0);
}

int32_t CKVFMenuBar::handleKey(uint32_t code, uint8_t isVirtual) {
  // A closed bar has to leave the menu key unanswered, since the handler's toggle() opens the root
  // when the top menu has not handled that key.
  if (!m_open) return kKVNotHandled;
  if (!isVirtual) {
    if (code != kKeyMenu) return kKVNotHandled;
    if (CKVFMenuHandler* mh = handler()) mh->closeAll();
    return kKVHandled;
  }
  switch (code) {
    case kKeyRight:
      selectNext();
      // Activating right after the step opens the neighbour's sub-menu. The key may come from a
      // pop-up of this bar that has just closed itself and passed it down.
      activateItem(m_selected, 1);
      return kKVHandled;
    case kKeyLeft:
      selectPrevious();
      activateItem(m_selected, 1);
      return kKVHandled;
    case kKeyEnter:
    case kKeyUp:
    case kKeyDown:
      activateItem(m_selected, 1);
      return kKVHandled;
    case kKeySoftLeft:
    case kKeySoftRight:
      if (CKVFMenuHandler* mh = handler()) mh->closeAll();
      return kKVHandled;
    default:
      return kKVNotHandled;
  }
}

int32_t CKVFMenuBar::handlePen(int32_t action, int16_t x, int16_t y) {
  const bool inside = x >= m_x && x <= m_x + m_width && y >= m_y && y <= m_y + m_height;
  switch (action) {
    case 0:
      // Not handled tells the menu handler that the pen went down outside, and it then closes this
      // menu.
      if (!inside) return kKVNotHandled;
      activateItem(hitItem(x), 1);
      return kKVHandled;
    case 1:
    case 2:
      if (inside) activateItem(hitItem(x), 1);
      return kKVHandled;
    default:
      return kKVHandled;
  }
}

void CKVFMenuBar::innerRect(int16_t& x, int16_t& y, int16_t& w, int16_t& h) const {
  x = int16_t(m_x + m_insetLeft);
  y = int16_t(m_y + m_insetTop);
  w = int16_t(m_width - m_insetHorizontal);
  h = int16_t(m_height - m_insetVertical);
}

void CKVFMenuBar::draw() {
  if (!m_hasItems || !m_graphics || !needsRedraw()) return;
  int16_t ix, iy, iw, ih;
  innerRect(ix, iy, iw, ih);
  const int32_t right = ix + iw;
  if (faded(m_look.backgroundAlpha) > 0)
    m_graphics->fillRectXY(ix, iy, iw, ih, 0, uint8_t(faded(m_look.backgroundAlpha)), m_look.background);
  if (m_selected >= 0 && faded(m_look.highlightAlpha) > 0) {
    const int16_t hx = itemX(m_selected);
    // Cut at the inner right edge: an item at 200 with width 66 and an edge at 230 is highlighted
    // for 30 pixels. One that starts past the edge gets nothing.
    const int32_t hw = std::min<int32_t>(itemWidth(m_selected), right - hx);
    if (hw > 0)
      m_graphics->fillRectXY(hx, iy, int16_t(hw), ih, 0, uint8_t(faded(m_look.highlightAlpha)), m_look.highlight);
  }
  // Below a depth of 16 the dim fill goes under the text, otherwise over it.
  const bool dimFirst = KVGetGraphicsDepth() < 16;
  const int32_t lineH = m_fontManager ? m_fontManager->getLineHeight(m_look.font) : 0;
  int32_t x = ix;
  int16_t rank = 0;
  for (const auto& it : m_items) {
    if (x >= right) break;
    if (it.flags & kNotShown) continue;
    // rank moves on for shown items only, which keeps it in step with m_widths.
    const int32_t w = std::min<int32_t>(itemWidth(rank++), right - x);
    const bool dimmed = (it.flags & kMenuItemDimmed) != 0;
    // A dimmed item without a dim font keeps the normal font and brightness, and the dim fill
    // alone sets it apart.
    const bool useDimFont = dimmed && m_look.dimFont != kKVNoId;
    const uint16_t font = useDimFont ? m_look.dimFont : m_look.font;
    const int32_t alpha = faded(useDimFont ? m_look.dimBrightness : m_look.textBrightness);
    const int32_t dimAlpha = faded(m_look.dimAlpha);
    if (dimmed && dimFirst && dimAlpha > 0) m_graphics->fillRectXY(int16_t(x), iy, int16_t(w), ih, 0, uint8_t(dimAlpha), m_look.dim);
    if (alpha > 0 && m_fontManager) {
      const std::u16string text = label(it.label);
      if (!text.empty())
        m_fontManager->drawText(text.c_str(), int16_t(x + m_margin), int16_t(iy + (ih - lineH) / 2), int16_t(w), 0,
                                font, uint8_t(alpha));
    }
    if (dimmed && !dimFirst && dimAlpha > 0) m_graphics->fillRectXY(int16_t(x), iy, int16_t(w), ih, 0, uint8_t(dimAlpha), m_look.dim);
    x += w;
  }
  // Drawn last, so the frame lies over the fills and the text.
  if (faded(m_look.frameBrightness) > 0) drawTiledFrame(m_look.frame, uint8_t(faded(m_look.frameBrightness)));
}
