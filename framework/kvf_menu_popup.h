// The pop-up menu: a vertical list of rows placed against an anchor point,
// text rows with an optional icon and a sub-menu arrow, or image rows, one
// highlighted. Its rows open further pop-ups beside themselves, to whichever
// side of the screen has more room.
#pragma once
#include <cstdint>
#include <vector>
#include "core/kv_menu_format.h"
#include "framework/kvf_menu.h"

class CKVFMenuPopup : public CKVFMenu {
 public:
  static constexpr uint16_t kNotSelectable = 0x0302;  // keys skip these rows
  static constexpr uint16_t kNotChoosable = 0x0102;   // the pen cannot choose these

  explicit CKVFMenuPopup(CKVFObject* parent);
  ~CKVFMenuPopup() override;

  [[nodiscard]] KVStatus load(uint16_t menuId, const uint8_t* record, size_t size, int16_t x, int16_t y,
                uint8_t placement) override;
  [[nodiscard]] KVStatus loadRoot(uint16_t menuId, const uint8_t* record, size_t size) override;
  void setItemFlags(uint16_t itemId, uint16_t flags) override;
  uint8_t getStyle() const override { return kMenuPopup; }
  int32_t handleKey(uint32_t code, uint8_t isVirtual) override;
  int32_t handlePen(int32_t action, int16_t x, int16_t y) override;
  void onAnimate() override {}
  void draw() override;

  void relayout();
  void selectNext();
  void selectPrevious();
  void activateItem(int16_t row, uint8_t activate);

  void setOpenedFromBar(uint8_t flag) { m_fromBar = flag ? 1 : 0; }
  bool isOpenedFromBar() const { return m_fromBar != 0; }
  bool opensRight() const { return m_opensRight != 0; }
  int16_t getSelected() const { return m_selected; }
  int16_t getSelectedItem() const { return m_selectedItem; }
  uint16_t getRowsShown() const { return m_rowsShown; }
  uint16_t getRowHeight() const { return m_rowHeight; }
  uint16_t getTextColumnWidth() const { return m_textWidth; }
  uint16_t getTextColumnX() const { return m_textX; }
  uint16_t getArrowColumnX() const { return m_arrowX; }
  uint16_t getTopInset() const { return m_insetTop; }

 private:
  uint8_t m_placement = 0;
  int16_t m_anchorX = 0, m_anchorY = 0;
  int16_t m_selected = -1;
  int16_t m_selectedItem = 0;
  ListLook m_look;
  uint16_t m_leftArrow = 0, m_rightArrow = 0;
  uint16_t m_rowsShown = 0;
  uint16_t m_rowHeight = 0;
  uint16_t m_arrowX = 0, m_textX = 0, m_iconX = 0;
  uint16_t m_arrowWidth = 0, m_textWidth = 0, m_iconWidth = 0;
  uint32_t m_opensRight = 0;
  uint16_t m_insetLeft = 0, m_insetTop = 0, m_insetVertical = 0, m_insetHorizontal = 0;
  uint8_t m_fromBar = 0;
  bool m_hasItems = false;
  std::vector<KVFMenuItemRecord> m_items;
};
