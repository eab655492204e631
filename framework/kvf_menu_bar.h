// The menu bar: a row of text items across the whole width of the screen at
// its top or bottom edge, one highlighted. An item reports a command or opens
// its pop-up below (or above) itself; left and right move along the bar and
// open the neighbour's pop-up at once.
#pragma once
#include <cstdint>
#include <vector>
#include "core/kv_menu_format.h"
#include "framework/kvf_menu.h"

class CKVFMenuBar : public CKVFMenu {
 public:
  // Items a bar does not show, and those its keys also skip.
  static constexpr uint16_t kNotShown = 0x020B;
  static constexpr uint16_t kNotSelectable = 0x030B;

  explicit CKVFMenuBar(CKVFObject* parent);
  ~CKVFMenuBar() override;

  [[nodiscard]] KVStatus load(uint16_t menuId, const uint8_t* record, size_t size, int16_t x, int16_t y,
                uint8_t placement) override;
  [[nodiscard]] KVStatus loadRoot(uint16_t menuId, const uint8_t* record, size_t size) override;
  void setItemFlags(uint16_t itemId, uint16_t flags) override;
  uint8_t getStyle() const override { return kMenuBar; }
  int32_t handleKey(uint32_t code, uint8_t isVirtual) override;
  int32_t handlePen(int32_t action, int16_t x, int16_t y) override;
  void onAnimate() override {}
  void draw() override;

  void relayout();
  void selectNext();
  void selectPrevious();
  void activateItem(int16_t index, uint8_t activate);
  // The item shown under screen x; -1 (0xFFFF) right of all of them.
  int16_t hitItem(int16_t x) const;
  int16_t itemX(int16_t index) const;
  int16_t itemWidth(int16_t index) const;

  int16_t getSelected() const { return m_selected; }
  int16_t getSelectedItem() const { return m_selectedItem; }
  uint16_t getItemsShown() const { return m_itemsShown; }
  uint16_t getItemFlags(size_t index) const { return index < m_items.size() ? m_items[index].flags : 0; }

 private:
  void innerRect(int16_t& x, int16_t& y, int16_t& w, int16_t& h) const;

  uint8_t m_placement = 0;
  int16_t m_anchorY = 0;
  int16_t m_selected = -1;
  int16_t m_selectedItem = 0;
  ListLook m_look;
  uint16_t m_itemsShown = 0;
  uint16_t m_insetLeft = 0, m_insetTop = 0, m_insetVertical = 0, m_insetHorizontal = 0;
  std::vector<int16_t> m_widths;  // of the items shown, in order
  uint16_t m_margin = 0;
  bool m_hasItems = false;
  std::vector<KVFMenuItemRecord> m_items;
};
