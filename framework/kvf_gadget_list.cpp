/*
 * Shows gadgets as rows of equal height with a cursor, a chosen row and an optional scroll bar.
 * The rows belong to m_items, whose content area is the origin they work from: the list moves that
 * area to a row before passing on a draw, update, pen action or key, and puts it back afterwards.
 * Cursor, choice and first shown row are indexes into the same item order, so adding, removing or
 * reordering items must keep them in step. Layout derives the row height and scrolls to the
 * cursor, and fireChosen reports a choice to the parent form. Items can be added only after init.
 */
#include "framework/kvf_gadget_list.h"

#include <algorithm>
#include <new>

#include "framework/kvf_events.h"
#include "framework/kvf_gadget_button.h"
#include "framework/kvf_gadget_checkbox.h"
#include "framework/kvf_gadget_graphic.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_label.h"
#include "framework/kvf_gadget_sliderbar.h"
#include "framework/kvf_gadget_url.h"
#include "framework/kvf_graphics.h"

CKVFGadgetListItems::CKVFGadgetListItems(CKVFGadgetList* list) {
  setParent(list);
  setName(CKVFGadgetList::kTypeName);
}

KVStatus CKVFGadgetListItems::attach(CKVFGraphics* graphics, CKVFFontManager* fonts, CKVFResourceManager* resources) {
  m_graphics = graphics;
  m_fontManager = fonts;
  m_resourceManager = resources;
  // A second call keeps the handler but empties it, so initialising a list again starts without
  // its old rows.
  if (!m_gadgets) m_gadgets = new (std::nothrow) CKVFGadgetHandler(this);
  else m_gadgets->clear();
  return m_gadgets ? kKVOk : kKVErrNoMemory;
}

void CKVFGadgetListItems::setArea(int32_t x, int32_t y, int32_t w, int32_t h) {
  m_content = KVRect{int16_t(x), int16_t(y), int16_t(w), int16_t(h)};
}

CKVFGadgetList::CKVFGadgetList() : m_items(this) {
  setName(kTypeName);
  m_focusable = 1;
}

CKVFGadgetList::CKVFGadgetList(CKVFObject* parent) : CKVFGadget(parent), m_items(this) {
  setName(kTypeName);
  m_focusable = 1;
}

CKVFGadgetList::~CKVFGadgetList() = default;

CKVFObject* CreateGadgetList() { return new (std::nothrow) CKVFGadgetList(); }

CKVFGadgetHandler* CKVFGadgetList::itemHandler() const { return m_items.getGadgetHandler(); }

// The count of 0 without a handler is what guards the loops in draw, update and handlePen: they
// use itemHandler() only for an index below this count.
uint16_t CKVFGadgetList::itemCount() const { return itemHandler() ? itemHandler()->getCount() : 0; }

KVStatus CKVFGadgetList::init(const GadgetDefinition& d) {
  const KVStatus st = CKVFGadget::init(d);
  if (st < 0) return st;
  if (m_items.attach(m_graphics, m_fontManager, m_resourceManager) < 0)
    return KVF_FAIL("kvf_gadget_list", kKVErrNoMemory);
  // addItem refuses items until this is set, since they need the graphics, fonts and resources
  // handed over by attach.
  m_attached = true;
  takeCommon(d, true);
  m_width = d.u16(kLstWidth);
  m_height = d.u16(kLstHeight);
  m_frameAlpha = d.u8(kLstFrameAlpha);
  m_frameColour = d.u16(kLstFrameColour);
  m_backgroundAlpha = d.u8(kLstBackgroundAlpha);
  m_backgroundColour = d.u16(kLstBackgroundColour);
  m_chosenAlpha = d.u8(kLstBarAlpha);
  m_chosenColour = d.u16(kLstBarColour);
  m_flags = d.u8(kLstFlags);
  m_minItemHeight = d.u16(kLstMinItemHeight);
  m_bar.read(d, kLstArrow1);
  // One pixel down, clear of the frame's top line. Draw and handlePen use a literal 1 for the same
  // offset, so the three must change together.
  m_itemY = 1;
  // An inset of 0 is taken as 2. The value also goes into each row's own definition through
  // itemDefinition.
  if (m_inset == 0) m_inset = 2;
  m_cursor = m_chosen = kKVNoId;
  m_firstShown = 0;
  layout();
  return kKVOk;
}

// The origin is relative to the form's content, so the content's own position is added to it.
void CKVFGadgetList::placeArea(int32_t originX, int32_t originY) {
  // Kept on the screen, so the items' own invalidations land where they are.
  const KVRect c = m_form ? m_form->getContentRect() : KVRect{};
  m_items.setArea(c.x + originX, c.y + originY, m_itemWidth, m_height);
}

// Derives the row metrics from the items, then the first shown row from the cursor. It has to run
// after any change that can alter an item's height or the item count. With a height of 100 and
// rows of 24, 4 rows are visible; with a width of 120, an inset of 2 and a bar 12 wide, the items
// get 120 - 4 - 12 = 104.
void CKVFGadgetList::layout() {
  CKVFGadget::layout();
  placeRect(m_width, m_height);
  const uint16_t count = itemCount();
  int32_t itemHeight = m_height;
  if (count > 0) {
    KVRect b;
    itemHandler()->getBounds(b);
    itemHeight = b.height;
  }
  // The minimum only ever raises the height, and kKVNoId means that none is set. An empty list
  // starts from its full height, so it counts as a single row.
  if (m_minItemHeight != kKVNoId && m_minItemHeight > itemHeight) itemHeight = m_minItemHeight;
  m_itemHeight = uint16_t(std::max<int32_t>(itemHeight, 0));
  // Rows without height show nothing (and divide nothing by zero).
  m_visibleRows = m_itemHeight > 0 ? uint16_t(m_height / m_itemHeight) : 0;
  m_itemX = m_inset;
  int32_t itemWidth = int32_t(m_width) - 2 * m_inset;
  if (hasBar() && m_graphics) {
    m_bar.place(*m_graphics, m_width, m_height);
    itemWidth -= m_bar.width;
  }
  // Insets and bar together can exceed the list's width, so a negative result becomes 0 before the
  // unsigned cast.
  m_itemWidth = uint16_t(std::max<int32_t>(itemWidth, 0));
  placeArea(m_rect.x + m_itemX, m_rect.y + m_itemY);
  // Scrolls no further than needed to show the cursor. With 4 visible rows from row 2, a cursor on
  // 7 makes row 4 the first, showing 4 to 7, while a cursor on 1 makes row 1 the first. Without a
  // cursor the view stays where it is.
  if (m_cursor != kKVNoId) {
    if (m_cursor < m_firstShown) m_firstShown = m_cursor;
    else if (m_visibleRows > 0 && m_cursor >= m_firstShown + m_visibleRows)
      m_firstShown = uint16_t(m_cursor - m_visibleRows + 1);
  }
  invalidate();
}

// The fields shared by all kinds of row. An alignment above 2 falls back to left. The anchor x
// follows the alignment: for an item width of 104 it is 0 for left, 52 for centred and 104 for
// right. The width is the one layout last worked out, so init must have run.
GadgetDefinition CKVFGadgetList::itemDefinition(uint16_t id, uint32_t kind, uint32_t alignment) const {
  GadgetDefinition d;
  d.id = id;
  d.kind = kind;
  d.alignment = alignment <= 2 ? alignment : 0;
  d.x.value = int16_t(d.alignment == 0 ? 0 : d.alignment == 1 ? m_itemWidth / 2 : m_itemWidth);
  d.y.value = 0;
  d.inset = m_inset;
  d.focusColour = m_focusColour;
  d.focusAlpha = m_focusAlpha;
  return d;
}

// Takes an item that the caller has already allocated. A list that is not ready deletes it,
// because nobody else holds the pointer; a null item means that the allocation failed.
KVStatus CKVFGadgetList::addItem(GadgetDefinition& d, CKVFGadget* item) {
  if (!m_attached || !itemHandler()) {
    delete item;
    return KVF_FAIL("kvf_gadget_list", kKVErrMissingOwner);
  }
  if (!item) return KVF_FAIL("kvf_gadget_list", kKVErrNoMemory);
  const KVStatus st = itemHandler()->addGadget(d, item);
  if (st < 0) return st;
  // An item that gained focus on being added loses it again: the list highlights rows from its own
  // focus and cursor.
  if (CKVFGadget* added = itemHandler()->getByIndex(uint16_t(itemCount() - 1)))
    if (added->hasFocus()) added->setFocus(0);
  // The first item gets the cursor; items added later leave it alone.
  if (m_cursor == kKVNoId) m_cursor = 0;
  layout();
  return st;
}

KVStatus CKVFGadgetList::addLabelItem(uint16_t id, uint32_t alignment, uint16_t fontId, const char16_t* text) {
  GadgetDefinition d = itemDefinition(id, 3, alignment);
  if (text) d.texts[kLblText] = text;
  // The label wraps at the item width of this moment, and its height is left to the text, so a
  // long text makes a taller row and, through layout, makes all rows taller.
  d.fields[kLblFixedWidth] = m_itemWidth;
  d.fields[kLblFixedHeight] = kKVNoId;
  d.fields[kLblFont] = fontId;
  return addItem(d, new (std::nothrow) CKVFGadgetLabel(itemHandler()));
}

KVStatus CKVFGadgetList::addGraphicItem(uint16_t id, uint32_t alignment, uint16_t imageId, uint8_t alpha) {
  GadgetDefinition d = itemDefinition(id, 7, alignment);
  d.fields[kGfxImage] = imageId;
  d.fields[kGfxAlpha] = alpha;
  d.fields[kGfxFixedWidth] = d.fields[kGfxFixedHeight] = kKVNoId;
  return addItem(d, new (std::nothrow) CKVFGadgetGraphic(itemHandler()));
}

KVStatus CKVFGadgetList::addButtonItem(uint16_t id, uint32_t alignment, const uint16_t normal[3], uint8_t normalAlpha,
                                       const uint16_t pressed[3], uint8_t pressedAlpha, uint16_t fontId,
                                       const char16_t* caption) {
  GadgetDefinition d = itemDefinition(id, 1, alignment);
  for (int i = 0; i < 3; ++i) {
    // Relies on the left field and the two after it having consecutive indexes, in the order of
    // the array. A null array sets all three images to kKVNoId.
    d.fields[kBtnNormalLeft + i] = normal ? normal[i] : kKVNoId;
    d.fields[kBtnPressedLeft + i] = pressed ? pressed[i] : kKVNoId;
    d.fields[kBtnFocusedLeft + i] = kKVNoId;
  }
  d.fields[kBtnNormalAlpha] = normalAlpha;
  d.fields[kBtnPressedAlpha] = pressedAlpha;
  d.fields[kBtnFocusedAlpha] = 255;
  d.fields[kBtnFont] = fontId;
  d.fields[kBtnFixedWidth] = kKVNoId;
  if (caption) d.texts[kBtnCaption] = caption;
  return addItem(d, new (std::nothrow) CKVFGadgetButton(itemHandler()));
}

KVStatus CKVFGadgetList::addCheckboxItem(uint16_t id, uint32_t alignment, uint16_t group, uint16_t unchecked,
                                         uint16_t checked, uint8_t alpha, uint16_t gap, uint16_t fontId,
                                         const char16_t* caption) {
  GadgetDefinition d = itemDefinition(id, 4, alignment);
  d.fields[kChkGroup] = group;
  d.fields[kChkUnchecked] = unchecked;
  d.fields[kChkChecked] = checked;
  d.fields[kChkAlpha] = alpha;
  // No images of its own for the focused state: the cursor bar behind the row shows where the
  // focus is.
  d.fields[kChkFocusedUnchecked] = d.fields[kChkFocusedChecked] = kKVNoId;
  d.fields[kChkFocusedAlpha] = 255;
  d.fields[kChkGap] = gap;
  d.fields[kChkFixedWidth] = m_itemWidth;
  d.fields[kChkFixedHeight] = kKVNoId;
  d.fields[kChkFont] = fontId;
  if (caption) d.texts[kChkCaption] = caption;
  return addItem(d, new (std::nothrow) CKVFGadgetCheckbox(itemHandler()));
}

KVStatus CKVFGadgetList::addSliderItem(uint16_t id, uint32_t alignment, uint16_t track, uint16_t knob, uint8_t alpha,
                                       uint8_t step) {
  GadgetDefinition d = itemDefinition(id, 2, alignment);
  d.fields[kSldTrack] = track;
  d.fields[kSldTrackAlpha] = alpha;
  d.fields[kSldFocusedTrack] = kKVNoId;
  d.fields[kSldFocusedTrackAlpha] = alpha;
  d.fields[kSldKnob] = knob;
  d.fields[kSldStep] = step;
  return addItem(d, new (std::nothrow) CKVFGadgetSliderbar(itemHandler()));
}

KVStatus CKVFGadgetList::addLinkItem(uint16_t id, uint32_t alignment, uint16_t fontId, uint16_t normalColour,
                                     uint16_t pressedColour, const char16_t* text, const char16_t* address,
                                     const char16_t* alternate) {
  // Null texts are skipped, which leaves those entries of the definition as they were created.
  GadgetDefinition d = itemDefinition(id, 8, alignment);
  d.fields[kUrlWidth] = kKVNoId;
  d.fields[kUrlFont] = fontId;
  d.fields[kUrlNormalColour] = normalColour;
  d.fields[kUrlFocusedColour] = kKVNoId;  // the row's cursor bar shows the focus
  d.fields[kUrlPressedColour] = pressedColour;
  if (text) d.texts[kUrlText] = text;
  if (address) d.texts[kUrlAddress] = address;
  if (alternate) d.texts[kUrlAltText] = alternate;
  return addItem(d, new (std::nothrow) CKVFGadgetURL(itemHandler()));
}

// Does not call layout, so row height and visible count keep their earlier values until the next
// layout, such as the one at the end of addItem.
void CKVFGadgetList::clear() {
  if (itemHandler()) itemHandler()->clear();
  m_cursor = m_chosen = kKVNoId;
  m_firstShown = 0;
}

// Reuses the last label as the new first row instead of creating an item. Rows A, B, C with text D
// become D, A, B: C's text is gone, while the count stays at 3 and the moved label keeps its id
// and font. False, with nothing changed, if the list is empty or its last item is not a label.
bool CKVFGadgetList::shiftInLabelText(const char16_t* text) {
  const uint16_t count = itemCount();
  auto* label = count > 0 ? dynamic_cast<CKVFGadgetLabel*>(itemHandler()->getByIndex(uint16_t(count - 1))) : nullptr;
  if (!label) return false;
  itemHandler()->moveToFront(uint16_t(count - 1));
  // What a new label's init does with its text (the list's labels have no
  // anchors: setting the text lays the label out).
  label->setText(text);
  // Every row has changed its index, so the old choice is dropped and the view returns to the top.
  m_cursor = 0;
  m_chosen = kKVNoId;
  m_firstShown = 0;
  layout();
  return true;
}

void CKVFGadgetList::selectIndex(uint16_t n) {
  // A position past the end clears the choice. Choosing does not scroll, because layout follows
  // the cursor only.
  m_chosen = n < itemCount() ? n : kKVNoId;
  layout();
}

void CKVFGadgetList::moveCursorTo(uint16_t n) {
  m_cursor = n < itemCount() ? n : kKVNoId;
  layout();
  invalidate();
}

void CKVFGadgetList::selectId(uint16_t id) {
  selectIndex(itemHandler() ? itemHandler()->indexOfId(id) : kKVNoId);
}

uint16_t CKVFGadgetList::getChosenId() const { return m_chosen == kKVNoId ? kKVNoId : idAt(m_chosen); }

// Turns a position into an id, kKVNoId when there is no such row. The methods ending in At go
// through it and then look the item up by id, so ids must be unique within the list for them to
// reach the intended row.
uint16_t CKVFGadgetList::idAt(uint16_t n) const {
  CKVFGadget* g = itemHandler() ? itemHandler()->getByIndex(n) : nullptr;
  return g ? g->getId() : kKVNoId;
}

void CKVFGadgetList::removeItem(uint16_t id) {
  if (!itemHandler()) return;
  const uint16_t at = itemHandler()->indexOfId(id);
  if (at == kKVNoId) return;
  // Keeps the choice on the same item, not on the same index: with 5 chosen, removing 2 makes it
  // 4, and removing 5 leaves none.
  if (m_chosen == at) m_chosen = kKVNoId;
  else if (m_chosen != kKVNoId && m_chosen > at) --m_chosen;
  itemHandler()->removeGadget(id);
  const uint16_t count = itemCount();
  // The cursor keeps its index and so may land on the item after it. Past the end it steps back to
  // the last row: cursor 3 of 4 items becomes 2 once one is removed.
  if (m_cursor != kKVNoId && m_cursor >= count) m_cursor = count > 0 ? uint16_t(count - 1) : kKVNoId;
  if (m_firstShown >= count) m_firstShown = count > 0 ? uint16_t(count - 1) : 0;
  layout();
}

void CKVFGadgetList::removeItemAt(uint16_t n) { removeItem(idAt(n)); }

void CKVFGadgetList::setItemValue(uint16_t id, uint32_t value) {
  if (!itemHandler()) return;
  itemHandler()->setValue(id, value);
  // A new value can change an item's height, as with a label that loads another string, so the
  // rows are measured again. The text setters do this for the same reason.
  layout();
}
void CKVFGadgetList::setItemText(uint16_t id, const char16_t* text) {
  if (!itemHandler()) return;
  itemHandler()->setText(id, text);
  layout();
}
void CKVFGadgetList::replaceItemText(uint16_t id, const char16_t* token, const char16_t* value) {
  if (!itemHandler()) return;
  itemHandler()->replaceText(id, token, value);
  layout();
}
uint32_t CKVFGadgetList::getItemValue(uint16_t id) const { return itemHandler() ? itemHandler()->getValue(id) : 0; }
const char16_t* CKVFGadgetList::getItemText(uint16_t id) const {
  return itemHandler() ? itemHandler()->getText(id) : nullptr;
}
CKVFGadget* CKVFGadgetList::getItemGadget(uint16_t id) const {
  return itemHandler() ? itemHandler()->getGadget(id) : nullptr;
}
void CKVFGadgetList::setItemValueAt(uint16_t n, uint32_t value) { setItemValue(idAt(n), value); }
void CKVFGadgetList::setItemTextAt(uint16_t n, const char16_t* text) { setItemText(idAt(n), text); }
void CKVFGadgetList::replaceItemTextAt(uint16_t n, const char16_t* token, const char16_t* value) {
  replaceItemText(idAt(n), token, value);
}
uint32_t CKVFGadgetList::getItemValueAt(uint16_t n) const { return getItemValue(idAt(n)); }
const char16_t* CKVFGadgetList::getItemTextAt(uint16_t n) const { return getItemText(idAt(n)); }
CKVFGadget* CKVFGadgetList::getItemGadgetAt(uint16_t n) const { return getItemGadget(idAt(n)); }

// Makes the cursor row the choice and tells the form. The choice is stored first, so the event and
// any query the form makes while handling it see the new row. Layout comes last and so takes in
// changes the form made to the items.
int32_t CKVFGadgetList::fireChosen() {
  m_chosen = m_cursor;
  if (m_form) {
    GadgetEvent e;
    e.gadgetId = m_id;
    e.kind = kGadgetEventList;
    e.listPosition = m_chosen;
    e.listItemId = getChosenId();
    e.listItem = getItemGadget(e.listItemId);
    m_form->onGadgetEvent(e);
  }
  layout();
  return kKVHandled;
}

// Scales rows to track pixels. With a track of 80, 20 items, 4 visible rows and first row 5, the
// knob starts at 5 * 80 / 20 = 20 and is 4 * 80 / 20 = 16 high. With fewer items than rows the
// height would pass the track's, so it is capped there.
void CKVFGadgetList::knobGeometry(int32_t& top, int32_t& height) const {
  const int32_t count = itemCount();
  top = height = 0;
  if (count == 0) return;
  top = int32_t(m_firstShown) * m_bar.trackHeight / count;
  height = std::min<int32_t>(int32_t(m_visibleRows) * m_bar.trackHeight / count, m_bar.trackHeight);
}

// Paints from back to front: background, frame, chosen row, cursor row, scroll bar, then the
// items. On a row that is both chosen and under the cursor, the cursor bar therefore lies over the
// chosen one.
void CKVFGadgetList::draw(const KVRect& rect, uint8_t alpha) {
  if (!m_graphics || !isDirty()) return;
  m_graphics->fillRectXY(rect.x, rect.y, rect.width, rect.height, 0, m_backgroundAlpha, m_backgroundColour);
  m_graphics->drawFrame(rect.x, rect.y, rect.width, rect.height, 1, m_frameAlpha, m_frameColour);
  auto rowBar = [&](uint16_t row, uint8_t a, uint16_t colour) {
    // Counted from the first shown row: with rows of 24 and first row 2, row 4 starts 1 + 2 * 24 =
    // 49 pixels below the list's top.
    m_graphics->fillRectXY(int16_t(rect.x + m_itemX), int16_t(rect.y + 1 + int32_t(row - m_firstShown) * m_itemHeight),
                           int16_t(m_itemWidth), int16_t(m_itemHeight), 0, a, colour);
  };
  if (m_chosen != kKVNoId && m_chosen >= m_firstShown && m_chosen - m_firstShown < m_visibleRows)
    rowBar(m_chosen, m_chosenAlpha, m_chosenColour);
  if (m_focused && m_cursor != kKVNoId) {
    if (m_cursor >= m_firstShown && m_cursor - m_firstShown < m_visibleRows) {
      rowBar(m_cursor, m_focusAlpha, m_focusColour);
    } else {
      // The cursor is out of view. Layout scrolls to it, and invalidating asks for another draw,
      // since this pass has left out its bar.
      layout();
      invalidate();
    }
  }
  const uint16_t count = itemCount();
  if (hasBar() && count > 0) {
    int32_t knobY, knobH;
    knobGeometry(knobY, knobH);
    m_bar.draw(*m_graphics, rect, knobY, knobH, m_upPressed != 0, m_downPressed != 0);
  }
  int32_t originY = rect.y + 1;
  for (int32_t n = m_firstShown; n < count && n < int32_t(m_firstShown) + m_visibleRows; ++n) {
    CKVFGadget* item = itemHandler()->getByIndex(uint16_t(n));
    if (!item) break;
    // Centres an item lower than the row: 16 in a row of 24 moves down by 4.
    const int32_t offset = (int32_t(m_itemHeight) - item->rect().height) / 2;
    // The rectangle passed in already says where to paint, so the area is set directly, without
    // the form's origin that placeArea adds.
    m_items.setArea(rect.x + m_itemX, originY + offset, m_itemWidth, int32_t(m_height) - 2 * offset);
    item->render(alpha);
    originY += m_itemHeight;
  }
  // Back to the resting place that layout sets; the other methods that move the area end the same
  // way.
  placeArea(m_rect.x + m_itemX, m_rect.y + m_itemY);
}

// Only rows in view are updated; an item scrolled out of sight gets no update until it is shown
// again. The area moves with each row so that an item invalidating itself marks its own place.
void CKVFGadgetList::update() {
  const uint16_t count = itemCount();
  for (int32_t n = m_firstShown, row = 0; n < count && row < m_visibleRows; ++n, ++row) {
    placeArea(m_rect.x + m_itemX, m_rect.y + m_itemY + row * int32_t(m_itemHeight));
    if (CKVFGadget* item = itemHandler()->getByIndex(uint16_t(n))) item->update();
  }
  placeArea(m_rect.x + m_itemX, m_rect.y + m_itemY);
}

int32_t CKVFGadgetList::handlePen(int32_t action, int16_t x, int16_t y) {
  if (action == kPenNotForMenus) return kKVNotHandled;
  if (!containsPoint(x, y)) {
    // Leaving the list with an arrow held releases it, and the bar is repainted without the
    // pressed look.
    if (m_upPressed || m_downPressed) {
      m_upPressed = m_downPressed = 0;
      invalidate();
    }
    return kKVNotHandled;
  }
  const int32_t count = itemCount();
  // While an arrow is held the bar keeps the pen, even when it slides across to the rows.
  if (hasBar() && (x >= m_rect.x + m_bar.x || m_upPressed || m_downPressed)) {
    if (m_bar.handlePen(action, x, y, m_rect.x, m_rect.y, count, m_visibleRows, m_firstShown, m_cursor, m_upPressed,
                        m_downPressed))
      layout();
    invalidate();
    return kKVHandled;
  }
  if (count > 0 && m_itemHeight > 0) {
    // The pen's distance below the frame line picks the row: with the list at y 10 and rows of 24,
    // y = 60 gives 49 / 24 = 2, so the third visible row. Below the last item the cursor takes
    // that last item.
    const int32_t row = (y - 1 - m_rect.y) / int32_t(m_itemHeight);
    int32_t cursor = m_firstShown + std::max<int32_t>(row, 0);
    if (cursor >= count) cursor = count - 1;
    m_cursor = uint16_t(cursor);
  }
  bool itemTook = false;
  // Each visible item is offered the action, not just the one under the pen. The y passed on is
  // relative to the item's own origin, so the item itself judges whether it is hit.
  for (int32_t n = m_firstShown, r = 0; n < count && r < m_visibleRows; ++n, ++r) {
    CKVFGadget* item = itemHandler()->getByIndex(uint16_t(n));
    if (!item) break;
    const int32_t offset = (int32_t(m_itemHeight) - item->rect().height) / 2;
    const int32_t originY = m_rect.y + 1 + r * int32_t(m_itemHeight) + offset;
    placeArea(m_rect.x + m_itemX, originY);
    if (item->handlePen(action, int16_t(x - m_rect.x), int16_t(y - originY)) == kKVHandled) itemTook = true;
  }
  placeArea(m_rect.x + m_itemX, m_rect.y + m_itemY);
  // Lifting the pen chooses the row only if no item handled the action itself.
  if (action == kPenUp && m_cursor != kKVNoId && count > 0 && !itemTook) fireChosen();
  invalidate();
  return kKVHandled;
}

int32_t CKVFGadgetList::handleKey(uint32_t code, uint8_t isVirtual) {
  const uint16_t count = itemCount();
  if (isVirtual && code == kKeyUp) {
    // At the first row, or without a cursor, the key is reported as not handled, which leaves it
    // to the caller. Down does the same at the last row.
    if (m_cursor == kKVNoId || m_cursor == 0) return kKVNotHandled;
    --m_cursor;
    layout();
    return kKVHandled;
  }
  if (isVirtual && code == kKeyDown) {
    if (m_cursor == kKVNoId || m_cursor + 1 >= count) return kKVNotHandled;
    ++m_cursor;
    layout();
    return kKVHandled;
  }
  CKVFGadget* item = m_cursor != kKVNoId ? itemHandler()->getByIndex(m_cursor) : nullptr;
  if (isVirtual && code == kKeyEnter) {
    if (m_cursor == kKVNoId) return kKVNotHandled;
    if (item) {
      placeArea(m_rect.x + m_itemX, m_rect.y + m_itemY + int32_t(m_cursor - m_firstShown) * m_itemHeight);
      // The item gets Enter before the form hears of the choice, so any change the item makes is
      // in place when the event arrives. Its answer is not used: with a cursor set, Enter counts
      // as handled.
      item->handleKey(code, isVirtual);
      placeArea(m_rect.x + m_itemX, m_rect.y + m_itemY);
    }
    return fireChosen();
  }
  if (!item) return kKVNotHandled;
  // Other keys go to the item under the cursor, with the area on its row, and its answer becomes
  // the list's.
  placeArea(m_rect.x + m_itemX, m_rect.y + m_itemY + int32_t(m_cursor - m_firstShown) * m_itemHeight);
  const int32_t r = item->handleKey(code, isVirtual);
  placeArea(m_rect.x + m_itemX, m_rect.y + m_itemY);
  return r;
}
