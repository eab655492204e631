/*
 * Lays out, draws and runs a vertical list of text, picture and sub-menu items in an optional
 * tiled frame. load() keeps the anchor and placement and calls relayout(), which sizes rows and
 * columns, fits the box on the screen and decides on which side sub-menus open. Drawing, pen hits
 * and sub-menu anchors work from those results, so a change to the items or flags needs another
 * relayout(). m_selected counts shown rows, while m_selectedItem indexes m_items. A chosen item
 * goes to the form as an event; a sub-menu is requested from the menu handler.
 */
#include "framework/kvf_menu_popup.h"

#include <algorithm>

#include "core/kv_screen.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_menu_handler.h"

CKVFMenuPopup::CKVFMenuPopup(CKVFObject* parent) : CKVFMenu(parent) {}

CKVFMenuPopup::~CKVFMenuPopup() { invalidate(); }

KVStatus CKVFMenuPopup::loadRoot(uint16_t menuId, const uint8_t* record, size_t size) {
  const KVStatus st = CKVFMenu::loadRoot(menuId, record, size);
  if (st < 0) return reportFailure("kvf_menu_popup", __LINE__, st);
  uint8_t flags = size > 1 ? record[1] : 0;
  // A root record that names no side is placed in the top left corner.
  if (!(flags & 0x0F)) flags |= kMenuTopAtY | kMenuLeftAtX;
  const int16_t sw = screenWidth(), sh = screenHeight();
  // The anchor is the left edge, the right edge or the middle, and relayout() shifts the box to
  // match: 100 pixels wide on a 240 pixel screen, it lands at 0, 140 or 70.
  const int16_t x = (flags & kMenuLeftAtX) ? int16_t(0) : (flags & kMenuRightAtX) ? sw : int16_t(sw / 2);
  const int16_t y = (flags & kMenuTopAtY) ? int16_t(0) : (flags & kMenuBottomAtY) ? sh : int16_t(sh / 2);
  return load(menuId, record, size, x, y, flags);
}

KVStatus CKVFMenuPopup::load(uint16_t menuId, const uint8_t* record, size_t size, int16_t x, int16_t y,
                             uint8_t placement) {
  KVStatus st = CKVFMenu::load(menuId, record, size, x, y, placement);
  if (st < 0) return reportFailure("kvf_menu_popup", __LINE__, st);
  KVFMenuRecord r;
  st = KVFReadMenu(record, size, r);
  if (st < 0 || r.kind != kMenuPopup) return reportFailure("kvf_menu_popup", __LINE__, kKVErrFormatRefused);
  // Unlike a bar, a pop-up takes the caller's placement and anchor, because its place depends on
  // the item that opened it.
  m_placement = placement;
  m_anchorX = x;
  m_anchorY = y;
  m_look = listLook(r);
  m_leftArrow = r.leftArrow;
  m_rightArrow = r.rightArrow;
  m_items = std::move(r.items);
  m_hasItems = true;
  relayout();
  return kKVOk;
}

void CKVFMenuPopup::setItemFlags(uint16_t itemId, uint16_t flags) {
  if (!m_hasItems) return;
  setRunTimeFlags(m_items, itemId, flags);
  // The box can change its size and place here, and the selection starts over.
  relayout();
}

void CKVFMenuPopup::relayout() {
  // Has to come before the fields are zeroed, while they still hold the old rectangle.
  invalidate();
  m_selected = -1;
  m_selectedItem = 0;
  m_rowsShown = 0;
  m_arrowX = m_textX = m_iconX = m_arrowWidth = m_textWidth = m_iconWidth = 0;
  m_width = m_height = 0;
  m_opensRight = 0;
  const int32_t hpad = m_fontManager ? m_fontManager->getHorizontalPadding(m_look.font) : 0;
  int32_t rowH = m_fontManager ? m_fontManager->getLineHeight(m_look.font) + m_fontManager->getVerticalPadding(m_look.font) : 0;
  if (m_hasItems) {
    // Measure.
    int32_t textW = 0, arrowW = 0, iconW = 0;
    for (const auto& it : m_items) {
      if (it.flags & kMenuItemHidden) continue;
      ++m_rowsShown;
      if (!(it.flags & kMenuItemImage)) {
        const std::u16string text = label(it.label);
        // The padding is added once to the column; draw() starts the text half of it in, which
        // leaves the other half on the right.
        const int32_t w = (text.empty() || !m_fontManager) ? 0 : m_fontManager->getTextWidth(text.c_str(), m_look.font) + hpad;
        textW = std::max(textW, w);
        // The column is sized from the left arrow because the opening side is not known yet.
        // draw() centres whichever arrow it uses in that width.
        if ((it.flags & kMenuItemSubMenu) && m_leftArrow != kKVNoId) {
          arrowW = std::max<int32_t>(arrowW, blobWidth(m_leftArrow) + hpad);
          rowH = std::max<int32_t>(rowH, blobHeight(m_leftArrow));
        }
        if ((it.flags & kMenuItemIcon) && it.firstIcon != kKVNoId) {
          iconW = std::max<int32_t>(iconW, blobWidth(it.firstIcon) + hpad);
          rowH = std::max<int32_t>(rowH, blobHeight(it.firstIcon));
        }
      } else if (m_graphics && it.label != kKVNoId && m_graphics->getBlob(it.label)) {
        textW = std::max<int32_t>(textW, blobWidth(it.label));
        rowH = std::max<int32_t>(rowH, blobHeight(it.label));
      }
    }
    // All rows share the height of the tallest, which lets a pen position be turned into a row by
    // one division.
    m_rowHeight = uint16_t(std::clamp<int32_t>(rowH, 0, 0x7FFF));
    // Frame.
    int32_t width = iconW + textW + arrowW + 2;
    int32_t height = int32_t(m_rowHeight) * m_rowsShown;
    m_insetLeft = m_insetTop = m_insetVertical = m_insetHorizontal = 0;
    if (m_look.frame[0] != kKVNoId) {
      const int32_t tileW = blobWidth(m_look.frame[1]), tileH = blobHeight(m_look.frame[7]);
      const int32_t tlW = blobWidth(m_look.frame[0]), tlH = blobHeight(m_look.frame[0]);
      const int32_t brW = blobWidth(m_look.frame[4]), brH = blobHeight(m_look.frame[4]);
      // Tiles that are named but not loaded have no size: no rounding then.
      if (tileW > 0 && tileH > 0) {
        // Rounded up, so the columns still fit: 110 with 16 pixel tiles becomes 112, and 5 pixel
        // corners then make it 122.
        width = (width + tileW - 1) / tileW * tileW;
        height = (height + tileH - 1) / tileH * tileH;
      }
      width += tlW + brW;
      height += tlH + brH;
      m_insetLeft = uint16_t(tlW);
      m_insetTop = uint16_t(tlH);
      m_insetVertical = uint16_t(tlH + brH);
      m_insetHorizontal = uint16_t(tlW + brW);
    }
    // Limited before placing, because the final size is stored in 16 bits.
    width = std::min<int32_t>(width, 0x7FFF);
    height = std::min<int32_t>(height, 0x7FFF);
    // Place.
    const int32_t sw = screenWidth(), sh = screenHeight();
    int32_t x;
    if (m_placement & kMenuLeftAtX) {
      x = m_anchorX;
      // A box that would stick out on the right is moved left: 122 wide at x 200 on a 240 pixel
      // screen goes to 118.
      if (x + width > sw) x = sw - width;
    } else if (m_placement & kMenuRightAtX) {
      x = m_anchorX - width;
    } else {
      x = m_anchorX - width / 2;
    }
    // The left edge wins over the shift above, so a box wider than the screen starts at 0 and is
    // cut on the right.
    x = std::max<int32_t>(x, 0);
    if (x + width > sw) {
      const int32_t excess = x + width - sw;
      // The text column gives up the excess, and arrows and icons keep their width: a box of 260
      // on a 240 pixel screen takes 20 off the text.
      textW = std::max<int32_t>(textW - excess, 0);
      width -= excess;
    }
    int32_t y;
    if (m_placement & kMenuTopAtY) {
      y = m_anchorY;
      if (y + height > sh) y = sh - height;
    } else if (m_placement & kMenuBottomAtY) {
      y = m_anchorY - height;
    } else {
      y = m_anchorY - height / 2;
    }
    y = std::max<int32_t>(y, 0);
    // A list taller than the screen is cut here, and draw() then leaves out the rows that no
    // longer fit.
    if (y + height > sh) height = sh - y;
    m_x = int16_t(x);
    m_y = int16_t(y);
    m_width = int16_t(width);
    m_height = int16_t(height);
    // Sub-menus open to the side with more room.
    const int32_t left = m_insetLeft;
    // Compares the room left of the box with the room right of it: at x 118 and 122 wide on 240
    // that is 118 against 0, so sub-menus open to the left. A tie opens to the right.
    if (x > sw - width - x) {
      m_opensRight = 0;
      // From left to right: arrow, text, icon. The arrow sits on the side where the sub-menu
      // appears.
      m_arrowX = uint16_t(left);
      m_textX = uint16_t(left + arrowW + 1);
      m_iconX = uint16_t(left + arrowW + textW);
    } else {
      m_opensRight = 1;
      m_textX = uint16_t(left + 1);
      m_arrowX = m_iconX = uint16_t(left + textW);
      // Opening to the right, arrow and icon share one column after the text, as wide as both
      // together: 12 and 16 make 28.
      arrowW = iconW = arrowW + iconW;
    }
    m_arrowWidth = uint16_t(arrowW);
    m_textWidth = uint16_t(textW);
    m_iconWidth = uint16_t(iconW);
    invalidate();
    // Starts from the -1 set above, once the geometry is complete.
    selectNext();
  } else {
    m_rowHeight = uint16_t(std::clamp<int32_t>(rowH, 0, 0x7FFF));
    invalidate();
  }
}

void CKVFMenuPopup::selectNext() {
  // Row and item index move together but differ once an item is hidden: with item 0 hidden, item 2
  // is row 1.
  stepSelection(m_items, +1, kNotSelectable, kMenuItemHidden, m_selected, m_selectedItem);
  invalidate();
}

void CKVFMenuPopup::selectPrevious() {
  stepSelection(m_items, -1, kNotSelectable, kMenuItemHidden, m_selected, m_selectedItem);
  invalidate();
}

// row counts shown items. With activate 0 the call only moves the highlight, which the pen uses
// while it is dragged.
void CKVFMenuPopup::activateItem(int16_t row, uint8_t activate) {
  const KVFMenuItemRecord* picked = pickShown(m_items, row, kMenuItemHidden, kNotChoosable, m_selected, m_selectedItem);
  if (picked) invalidate();
  if (!activate || !picked) return;
  const uint16_t id = picked->id;
  if (picked->flags & kMenuItemSubMenu) {
    // With the box at y 20, an inset of 5 and 16 pixel rows, row 3 starts at 73.
    const int32_t rowTop = m_y + m_insetTop + int32_t(m_rowHeight) * m_selected;
    // The sub-menu is anchored to the box's outer edge on the side relayout() chose, so that it
    // starts beside this menu.
    const int16_t ax = m_opensRight ? int16_t(m_x + m_width) : m_x;
    int16_t ay;
    uint8_t flags;
    // Rows in the upper half of the screen open downwards, the others upwards, towards the larger
    // part of the screen.
    if (rowTop < KVGetScreenHeight() / 2) {
      ay = int16_t(rowTop);  // hangs down from the row's top
      flags = m_opensRight ? 0x05 : 0x09;
    } else {
      ay = int16_t(rowTop + m_rowHeight);  // stands on the row's bottom edge
      flags = m_opensRight ? 0x06 : 0x0A;
    }
    if (CKVFMenuHandler* mh = handler()) mh->openSubMenu(id, ax, ay, flags);
    return;
  }
  sendEvent(kMenuEventItemChosen, id);
  // Comes after the event, so the form learns of the choice before its menus are collapsed.
  if (CKVFForm* f = form()) f->collapseMenu();
}

int32_t CKVFMenuPopup::handleKey(uint32_t code, uint8_t isVirtual) {
  // A hidden root pop-up leaves the keys to the handler, which opens it on
  // the menu key; answering them would keep it closed for good.
  if (!m_open) return kKVNotHandled;
  CKVFMenuHandler* mh = handler();
  if (!isVirtual) {
    if (code != kKeyMenu) return kKVNotHandled;
    if (mh) mh->closeAll();
    return kKVHandled;
  }
  // m_selectedItem is 0 both for the first item and after a reset, so m_selected has to be tested
  // too.
  const bool subMenuSelected =
      m_selected >= 0 && size_t(m_selectedItem) < m_items.size() && (m_items[size_t(m_selectedItem)].flags & kMenuItemSubMenu);
  switch (code) {
    case kKeyDown:
      selectNext();
      return kKVHandled;
    case kKeyUp:
      selectPrevious();
      return kKVHandled;
    case kKeyEnter:
      activateItem(m_selected, 1);
      return kKVHandled;
    case kKeyRight:
    case kKeyLeft: {
      // True for the key that points to the side where sub-menus open: right when m_opensRight is
      // set, left when it is not.
      const bool towardSubMenus = (code == kKeyRight) == (m_opensRight != 0);
      if (towardSubMenus && subMenuSelected) {
        activateItem(m_selected, 1);
        return kKVHandled;
      }
      // Sideways out of a bar's pop-up: the bar below moves to its neighbour.
      if (mh) mh->closeTopMenu();
      // Not handled lets the handler's walk go on to the bar, which steps to its neighbour with
      // the same key. This object stays on the stack until the next update, so it can still return
      // here.
      return m_fromBar ? kKVNotHandled : kKVHandled;
    }
    case kKeySoftLeft:
    case kKeySoftRight:
      if (mh) mh->closeAll();
      return kKVHandled;
    default:
      return kKVNotHandled;
  }
}

int32_t CKVFMenuPopup::handlePen(int32_t action, int16_t x, int16_t y) {
  // The hit area leaves out the frame, so a pen put down on the frame can count as outside and
  // close the menu.
  const int32_t ix = m_x + m_insetLeft, iy = m_y + m_insetTop;
  const int32_t iw = m_width - m_insetHorizontal, ih = m_height - m_insetVertical;
  const bool inside = x >= ix && x <= ix + iw && y >= iy && y <= iy + ih;
  // Rows of no height (no font, no pictures) cannot be hit.
  const int16_t row = (inside && m_rowHeight > 0) ? int16_t((y - iy) / m_rowHeight) : int16_t(-1);
  switch (action) {
    case 0:
      if (!inside) return kKVNotHandled;
      activateItem(row, 1);
      return kKVHandled;
    case 1:
    case 2:
      if (inside) activateItem(row, 0);
      // Handled even outside the rows, because the handler closes a menu that refuses a pen
      // action; dragging out of the list keeps it open.
      return kKVHandled;
    default:
      return kKVHandled;
  }
}

void CKVFMenuPopup::draw() {
  if (!m_hasItems || !m_graphics || !needsRedraw()) return;
  const int16_t ix = int16_t(m_x + m_insetLeft), iy = int16_t(m_y + m_insetTop);
  const int16_t iw = int16_t(m_width - m_insetHorizontal), ih = int16_t(m_height - m_insetVertical);
  const int32_t bgAlpha = faded(m_look.backgroundAlpha);
  if (bgAlpha > 0) m_graphics->fillRectXY(ix, iy, iw, ih, 0, uint8_t(bgAlpha), m_look.background);
  // m_selected is a row number, so it gives the highlight's place directly.
  if (m_selected >= 0 && faded(m_look.highlightAlpha) > 0)
    m_graphics->fillRectXY(ix, int16_t(iy + m_rowHeight * m_selected), iw, int16_t(m_rowHeight), 0,
                           uint8_t(faded(m_look.highlightAlpha)), m_look.highlight);
  // Below a depth of 16 the dim fill goes under the row's contents, otherwise over them.
  const bool dimFirst = KVGetGraphicsDepth() < 16;
  const int32_t lineH = m_fontManager ? m_fontManager->getLineHeight(m_look.font) : 0;
  const int32_t hpad = m_fontManager ? m_fontManager->getHorizontalPadding(m_look.font) : 0;
  const int32_t rowH = m_rowHeight;
  int32_t rowTop = iy;
  for (const auto& it : m_items) {
    // A row is drawn whole or not at all: with 16 pixel rows in an inner height of 40, the third
    // would end at 48 and the loop stops.
    if (rowH <= 0 || rowTop + rowH > iy + ih) break;
    if (it.flags & kMenuItemHidden) continue;
    if (it.flags & kMenuItemImage) {
      // Pictures follow the background's alpha and are centred in the row. They skip the dimming,
      // arrow and icon steps below.
      if (bgAlpha > 0 && it.label != kKVNoId && m_graphics->getBlob(it.label))
        m_graphics->drawBlob(it.label, int16_t(ix + (iw - blobWidth(it.label)) / 2),
                             int16_t(rowTop + (rowH - blobHeight(it.label)) / 2), 0, uint8_t(bgAlpha));
      rowTop += rowH;
      continue;
    }
    const bool dimmed = (it.flags & kMenuItemDimmed) != 0;
    const bool useDimFont = dimmed && m_look.dimFont != kKVNoId;
    const uint16_t font = useDimFont ? m_look.dimFont : m_look.font;
    const int32_t alpha = faded(useDimFont ? m_look.dimBrightness : m_look.textBrightness);
    const int32_t dimAlpha = faded(m_look.dimAlpha);
    if (dimmed && dimFirst && dimAlpha > 0)
      m_graphics->fillRectXY(ix, int16_t(rowTop), iw, int16_t(rowH), 0, uint8_t(dimAlpha), m_look.dim);
    if (alpha > 0) {
      const std::u16string text = label(it.label);
      // Starts half the padding into the text column, matching the width measured in relayout().
      if (!text.empty() && m_fontManager)
        m_fontManager->drawText(text.c_str(), int16_t(m_x + m_textX + hpad / 2), int16_t(rowTop + (rowH - lineH) / 2),
                                int16_t(m_textWidth), 0, font, uint8_t(alpha));
      if (it.flags & kMenuItemSubMenu) {
        const uint16_t arrow = m_opensRight ? m_rightArrow : m_leftArrow;
        if (arrow != kKVNoId)
          m_graphics->drawBlob(arrow, int16_t(m_x + m_arrowX + (m_arrowWidth - blobWidth(arrow)) / 2),
                               int16_t(rowTop + (rowH - blobHeight(arrow)) / 2), 0, uint8_t(alpha));
      }
      if (it.flags & kMenuItemIcon) {
        // A flag picks which of the two icons is drawn, so a run-time flag change can swap them.
        const uint16_t icon = (it.flags & kMenuItemFirstIcon) ? it.firstIcon : it.secondIcon;
        if (icon != kKVNoId)
          m_graphics->drawBlob(icon, int16_t(m_x + m_iconX + (m_iconWidth - blobWidth(icon)) / 2),
                               int16_t(rowTop + (rowH - blobHeight(icon)) / 2), 0, uint8_t(alpha));
      }
    }
    // Covers the text, arrow and icon of the row together.
    if (dimmed && !dimFirst && dimAlpha > 0)
      m_graphics->fillRectXY(ix, int16_t(rowTop), iw, int16_t(rowH), 0, uint8_t(dimAlpha), m_look.dim);
    // Hidden items never get here, so the rows after them close up.
    rowTop += rowH;
  }
  // Drawn last, over the fills and the rows.
  if (faded(m_look.frameBrightness) > 0) drawTiledFrame(m_look.frame, uint8_t(faded(m_look.frameBrightness)));
}
