// The ordered list of a form's gadgets: adopts and initialises them, keeps the
// focus, routes pen, keys and text, moves the focus along neighbour links, and
// saves and restores the state of every gadget as one block.
#pragma once
#include <cstdint>
#include <vector>
#include "core/kv_types.h"
#include "framework/kvf_layout.h"
#include "framework/kvf_object.h"

class CKVFGadget;

class CKVFGadgetHandler : public CKVFObject {
 public:
  CKVFGadgetHandler();
  explicit CKVFGadgetHandler(CKVFObject* parent);
  ~CKVFGadgetHandler() override;

  // -1 for no gadget; the gadget's init status otherwise (a failed gadget is deleted).
  [[nodiscard]] KVStatus addGadget(const GadgetDefinition& definition, CKVFGadget* gadget);
  void removeGadget(uint16_t id);
  void clear();
  void setFocus(uint16_t id);
  uint16_t getFocusId() const;
  CKVFGadget* getFocused() const { return m_focused; }

  void setValue(uint16_t id, uint32_t value);
  uint32_t getValue(uint16_t id) const;
  void setText(uint16_t id, const char16_t* text);
  const char16_t* getText(uint16_t id) const;
  void replaceText(uint16_t id, const char16_t* token, const char16_t* value);
  CKVFGadget* getGadget(uint16_t id) const;
  // Leaves the rectangle unchanged for an absent id.
  void getGadgetBounds(uint16_t id, KVRect& out) const;
  uint16_t getNeighbour(uint16_t id, int direction) const;
  void setGadgetBounds(uint16_t id, const GadgetPlacement& x, const GadgetPlacement& y);

  CKVFGadget* getByIndex(uint16_t n) const;
  // Moves gadget n to the front, those before it one place back; the ids stay
  // with the places, so gadget n takes the first id and each moved one the next.
  void moveToFront(uint16_t n);
  uint16_t indexOfId(uint16_t id) const;
  CKVFGadget* findEntry(uint16_t id) const;
  uint16_t getCount() const { return uint16_t(m_gadgets.size()); }

  void selectInGroup(uint16_t group, uint16_t id);
  void updateAll();
  void renderAll(uint8_t alpha);
  void invalidateAll();
  void layoutAll();
  int32_t handleText(const char16_t* text);
  bool anyNeedsRedraw() const;
  // Bounding box of every gadget in form coordinates; 0, 0, 0, 0 without gadgets.
  void getBounds(KVRect& out) const;
  void relayoutGadget(uint16_t id);

  int32_t handlePen(int32_t action, int16_t x, int16_t y);
  int32_t handleKey(uint32_t code, uint8_t isVirtual);

  // Reading takes a block saved against another layout too: the form's own
  // state after it still comes back, and the saved gadget states are taken
  // only where they can be matched to the gadgets without a guess.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;

  CKVFGadget* keyboardGadget() const { return m_keyboard; }

 private:
  // Follows the neighbour links from `from` in a direction to the first
  // gadget that can take the focus. At most as many steps as there are
  // gadgets, so a loop of gadgets that cannot take the focus ends.
  CKVFGadget* walk(CKVFGadget* from, int direction, CKVFGadget** lastReached) const;

  struct SavedGadget;
  // Reads past `count` saved entries with scratch gadgets of their kinds,
  // noting each entry's kind and where its fields lie; nothing of the form's
  // gadgets changes.
  KVStatus walkSaved(KVFStream& stream, uint16_t count, std::vector<SavedGadget>& saved) const;
  // The walked block did not match the gadgets one for one.
  KVStatus takeMatched(KVFStream& stream, const std::vector<SavedGadget>& saved, uint16_t focus);

  CKVFGadget* m_keyboard = nullptr;
  std::vector<CKVFGadget*> m_gadgets;  // in the order they were added
  CKVFGadget* m_focused = nullptr;
};
