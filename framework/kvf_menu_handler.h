// A form's menus: the root menu from the layout and the levels opened from
// it. This is the form's side of the contract; the menus themselves (quick
// menu, menu bar, pop-up) fill it in. Until a menu resource is installed the
// handler holds no menu: nothing is open and every key and pen goes on.
#pragma once
#include <cstdint>
#include "core/kv_types.h"
#include "framework/kvf_object.h"

class CKVFMenuHandler : public CKVFObject {
 public:
  explicit CKVFMenuHandler(CKVFObject* parent);
  ~CKVFMenuHandler() override;

  // Installs the root menu of that kMNU id.
  KVStatus setMenu(uint16_t menuId);
  // The root menu's id, 0xFFFF without one.
  uint16_t getMenuId() const { return m_menuId; }
  bool isOpen() const { return m_open != 0; }
  // Opens or closes the root menu.
  void toggle();
  void closeAll();
  void clear();
  void setItemFlags(uint16_t itemId, uint16_t flags);
  int32_t handleKey(uint32_t code, uint32_t argument, uint8_t isVirtual);
  int32_t handlePen(int32_t action, int16_t x, int16_t y);
  void update();
  void drawAll();
  void invalidateAll();
  bool isDirty() const { return false; }

 private:
  uint16_t m_menuId = 0xFFFF;
  uint8_t m_open = 0;
};
