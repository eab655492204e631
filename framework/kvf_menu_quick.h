// The soft-key menu: two image buttons with centred labels at the two bottom
// (or top) corners of the screen, answering the soft keys and taps. Always
// visible while it is on the stack; it never counts as an open menu, and pen
// actions away from its buttons go on to the form.
#pragma once
#include <cstdint>
#include "core/kv_menu_format.h"
#include "framework/kvf_menu.h"

class CKVFMenuQuickButton {
 public:
  CKVFMenuQuickButton() = default;

  void init(const KVFQuickButtonRecord& record, int16_t x, int16_t y, CKVFGraphics* graphics,
            CKVFResourceManager* resources, CKVFFontManager* fonts);
  // 1 when present, else 2.
  int32_t isPresent() const { return m_present ? 1 : 2; }
  void invalidate() const;
  bool needsRedraw() const;
  // 0 released on the button (chosen), 1 taken, 2 not for this button.
  int32_t handlePen(int32_t action, int16_t x, int16_t y);
  void draw(int16_t fade, uint16_t font) const;

  int16_t width() const;
  int16_t height() const;
  bool isPressed() const { return m_pressed != 0; }
  uint16_t action() const { return m_action; }
  uint16_t label() const { return m_label; }
  uint8_t flags() const { return m_flags; }
  int16_t x() const { return m_x; }
  int16_t y() const { return m_y; }

 private:
  CKVFGraphics* m_graphics = nullptr;
  CKVFResourceManager* m_resources = nullptr;
  CKVFFontManager* m_fonts = nullptr;
  uint8_t m_present = 0;
  uint16_t m_pressed = 0;
  uint16_t m_label = kKVNoId;
  uint16_t m_action = kKVNoId;
  uint8_t m_flags = 0;
  uint16_t m_pressedImage = kKVNoId;
  uint8_t m_pressedBrightness = 0;
  uint16_t m_image = kKVNoId;
  uint8_t m_brightness = 0;
  int16_t m_x = 0, m_y = 0;
};

class CKVFMenuQuick : public CKVFMenu {
 public:
  explicit CKVFMenuQuick(CKVFObject* parent);
  ~CKVFMenuQuick() override;

  [[nodiscard]] KVStatus load(uint16_t menuId, const uint8_t* record, size_t size, int16_t x, int16_t y,
                uint8_t placement) override;
  [[nodiscard]] KVStatus loadRoot(uint16_t menuId, const uint8_t* record, size_t size) override;
  void setItemFlags(uint16_t, uint16_t) override {}
  void show(uint8_t) override {}
  uint8_t getStyle() const override { return kMenuQuick; }
  int32_t handleKey(uint32_t code, uint8_t isVirtual) override;
  int32_t handlePen(int32_t action, int16_t x, int16_t y) override;
  void onAnimate() override {}
  void draw() override;

  // Chooses button 0 (left) or 1 (right).
  void activate(int index);
  const CKVFMenuQuickButton& button(int index) const { return index == 0 ? m_left : m_right; }

 private:
  uint8_t m_placement = 0;
  uint16_t m_font = 0;
  CKVFMenuQuickButton m_left, m_right;
};
