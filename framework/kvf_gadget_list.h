// A scrolling column of rows whose items are gadgets themselves (labels in
// the game). The list is a gadget of its form and holds its items in a small
// form of its own, whose content rectangle is moved from row to row as the
// items are drawn, updated and given the pen and keys. It keeps a cursor
// (drawn with the focus) and a chosen item, can show a scroll bar, and sends
// a list event with the chosen position and item when a row is activated.
#pragma once
#include <cstdint>
#include "framework/kvf_form.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_scroll_bar.h"

class CKVFGadgetHandler;
class CKVFGadgetList;

// The list's form part: the items' form, whose gadget handler holds them.
class CKVFGadgetListItems : public CKVFForm {
 public:
  explicit CKVFGadgetListItems(CKVFGadgetList* list);
  // Takes the services of the list; -9 when the item handler cannot be made.
  [[nodiscard]] KVStatus attach(CKVFGraphics* graphics, CKVFFontManager* fonts, CKVFResourceManager* resources);
  void setArea(int32_t x, int32_t y, int32_t w, int32_t h);
  // The items' own events stop here; the list reports to the real form.
  int32_t onGadgetEvent(const GadgetEvent&) override { return kKVNotHandled; }
};

class CKVFGadgetList : public CKVFGadget {
 public:
  static constexpr const char* kTypeName = "gdtLst";

  CKVFGadgetList();
  explicit CKVFGadgetList(CKVFObject* parent);
  ~CKVFGadgetList() override;

  [[nodiscard]] KVStatus serialize(KVFStream&) override { return kKVOk; }  // the owner fills the list again
  void draw(const KVRect& rect, uint8_t alpha) override;
  void drawFocus(const KVRect&, uint8_t) override {}  // the cursor bar shows the focus
  [[nodiscard]] KVStatus init(const GadgetDefinition& definition) override;
  int32_t handleKey(uint32_t code, uint8_t isVirtual) override;
  int32_t handlePen(int32_t action, int16_t x, int16_t y) override;
  void update() override;
  void layout() override;
  void setValue(uint32_t) override {}
  uint32_t getValue() override { return 0; }
  void setText(const char16_t*) override {}
  const char16_t* getText() override { return nullptr; }
  void replaceText(const char16_t*, const char16_t*) override {}

  // Each adds one item and answers the item handler's status.
  [[nodiscard]] KVStatus addLabelItem(uint16_t id, uint32_t alignment, uint16_t fontId, const char16_t* text);
  [[nodiscard]] KVStatus addGraphicItem(uint16_t id, uint32_t alignment, uint16_t imageId, uint8_t alpha);
  [[nodiscard]] KVStatus addButtonItem(uint16_t id, uint32_t alignment, const uint16_t normal[3], uint8_t normalAlpha,
                         const uint16_t pressed[3], uint8_t pressedAlpha, uint16_t fontId, const char16_t* caption);
  [[nodiscard]] KVStatus addCheckboxItem(uint16_t id, uint32_t alignment, uint16_t group, uint16_t unchecked, uint16_t checked,
                           uint8_t alpha, uint16_t gap, uint16_t fontId, const char16_t* caption);
  [[nodiscard]] KVStatus addSliderItem(uint16_t id, uint32_t alignment, uint16_t track, uint16_t knob, uint8_t alpha, uint8_t step);
  [[nodiscard]] KVStatus addLinkItem(uint16_t id, uint32_t alignment, uint16_t fontId, uint16_t normalColour,
                       uint16_t pressedColour, const char16_t* text, const char16_t* address,
                       const char16_t* alternate);
  void clear();
  // Shows text in a new first label row above the others, the last row
  // leaving, as clearing the list and adding the rows again would (ids by
  // place, cursor on the first row, scrolled to the top), but keeps the rows'
  // labels and their wrapped lines. False, the list unchanged, when the last
  // row is not a label.
  bool shiftInLabelText(const char16_t* text);
  void selectIndex(uint16_t n);
  // Puts the cursor on entry n (none past the end) and scrolls it into view.
  void moveCursorTo(uint16_t n);
  void selectId(uint16_t id);
  uint16_t getChosenId() const;
  void removeItem(uint16_t id);
  void removeItemAt(uint16_t n);
  void setItemValue(uint16_t id, uint32_t value);
  void setItemText(uint16_t id, const char16_t* text);
  void replaceItemText(uint16_t id, const char16_t* token, const char16_t* value);
  uint32_t getItemValue(uint16_t id) const;
  const char16_t* getItemText(uint16_t id) const;
  CKVFGadget* getItemGadget(uint16_t id) const;
  void setItemValueAt(uint16_t n, uint32_t value);
  void setItemTextAt(uint16_t n, const char16_t* text);
  void replaceItemTextAt(uint16_t n, const char16_t* token, const char16_t* value);
  uint32_t getItemValueAt(uint16_t n) const;
  const char16_t* getItemTextAt(uint16_t n) const;
  CKVFGadget* getItemGadgetAt(uint16_t n) const;
  int32_t fireChosen();

  uint16_t itemCount() const;
  uint16_t getCursor() const { return m_cursor; }
  uint16_t getChosen() const { return m_chosen; }
  uint16_t getFirstShown() const { return m_firstShown; }
  uint16_t getItemHeight() const { return m_itemHeight; }
  uint16_t getVisibleRows() const { return m_visibleRows; }
  uint16_t getItemWidth() const { return m_itemWidth; }
  // Knob top (below the up arrow) and height in pixels; 0, 0 without items.
  void knobGeometry(int32_t& top, int32_t& height) const;
  CKVFGadgetHandler* itemHandler() const;

 private:
  [[nodiscard]] KVStatus addItem(GadgetDefinition& d, CKVFGadget* item);
  GadgetDefinition itemDefinition(uint16_t id, uint32_t kind, uint32_t alignment) const;
  uint16_t idAt(uint16_t n) const;
  bool hasBar() const { return (m_flags & 2) != 0; }
  void placeArea(int32_t originX, int32_t originY);

  CKVFGadgetListItems m_items;
  bool m_attached = false;
  uint8_t m_flags = 0;
  uint16_t m_minItemHeight = kKVNoId;
  uint16_t m_itemHeight = 1;
  uint16_t m_visibleRows = 0;
  uint16_t m_itemX = 0, m_itemWidth = 0, m_itemY = 1;
  uint16_t m_width = 0, m_height = 0;
  KVFScrollBar m_bar;
  uint16_t m_firstShown = 0;
  uint16_t m_cursor = kKVNoId;
  uint16_t m_chosen = kKVNoId;
  uint16_t m_frameColour = 0, m_backgroundColour = 0, m_chosenColour = 0;
  uint8_t m_frameAlpha = 255, m_backgroundAlpha = 255, m_chosenAlpha = 255;
  uint8_t m_upPressed = 0, m_downPressed = 0;
};

CKVFObject* CreateGadgetList();
