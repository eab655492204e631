// A form's menus as a stack: the root menu from the form's kMNU id at the
// bottom, the sub-menus that menus open above it. Keys and pen actions go to
// the menus from the top down before the form sees them; while a bar or a
// pop-up is open the form is suspended (once) and resumed when the last one
// closes. Closed sub-menus stay on the stack until the next update.
#pragma once
#include <cstdint>
#include "core/kv_types.h"
#include "framework/kvf_object.h"

class CKVFForm;
class CKVFMenu;

class CKVFMenuHandler : public CKVFObject {
 public:
  // Sub-menus open above the root at most this deep; a chain of menus that
  // open one another ends there.
  static constexpr int kMaxDepth = 8;

  explicit CKVFMenuHandler(CKVFObject* parent);
  ~CKVFMenuHandler() override;

  // Replaces the whole stack by the root menu of that kMNU id: -50 when the
  // resource is missing, -9 for a kind other than 0..2 or no memory.
  [[nodiscard]] KVStatus setMenu(uint16_t menuId);
  // Pushes the menu of that id at an anchor point. Refused (-18) when a
  // menu of that id is already open on the stack, -2 past kMaxDepth.
  [[nodiscard]] KVStatus openSubMenu(uint16_t menuId, int16_t x, int16_t y, uint8_t placement);
  void closeTopMenu();
  void closeAll();
  void clear();
  // Once per form update: deletes closing menus, steps the others' fade.
  void update();
  // Whether a menu that takes input is open (a quick root alone is not).
  bool isOpen() const;
  void invalidateAll();
  bool isDirty() const;
  void drawAll();
  // The root menu's id, kKVNoId without a root.
  uint16_t getMenuId() const;
  void setItemFlags(uint16_t itemId, uint16_t flags);
  // Opens or closes the root menu.
  void toggle();
  int32_t handleKey(uint32_t code, uint32_t argument, uint8_t isVirtual);
  // Screen coordinates.
  int32_t handlePen(int32_t action, int16_t x, int16_t y);
  void setAnimated(uint8_t flag);

  // The stack, for the form and for tests.
  int getMenuCount() const;
  CKVFMenu* getTopMenu() const;  // the topmost menu not closing
  CKVFMenu* getRootMenu() const { return m_root ? m_root->menu : nullptr; }
  bool isFormSuspended() const { return m_suspended != 0; }

 private:
  struct Node {
    CKVFMenu* menu = nullptr;
    Node* below = nullptr;
    Node* above = nullptr;
  };

  [[nodiscard]] KVStatus create(uint16_t menuId, bool root, int16_t x, int16_t y, uint8_t placement, Node** out);
  Node* topOpenNode() const;
  CKVFForm* owner() const;
  void showEvent(uint16_t menuId);
  // Suspends the form when a menu has opened and resumes it when the last
  // one has closed, so that the form is suspended once at most.
  void settleForm();
  void destroy(Node* node);
  void freeCleared();
  struct Walk;

  Node* m_top = nullptr;
  Node* m_root = nullptr;
  uint8_t m_animated = 0;
  uint8_t m_suspended = 0;  // this handler has suspended the form
  uint8_t m_destroying = 0;
  int m_busy = 0;              // walks in progress
  Node* m_cleared = nullptr;   // menus cleared during a walk, freed after it
};
