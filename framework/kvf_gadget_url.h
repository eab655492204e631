// A line of link text: a tap, or Enter while focused, opens its address in
// the desktop's web browser. With an address it is drawn in the system font
// in a palette colour by its state; without one it is plain word-wrapped text
// in a bitmap font that cannot take the focus.
#pragma once
#include <cstdint>
#include <string>
#include "framework/kvf_gadget.h"

class CKVFGadgetURL : public CKVFGadget {
 public:
  static constexpr const char* kTypeName = "gdtURL";
  // The command line "http://" + address, with its terminating zero, fits 100
  // characters; a longer address is refused.
  static constexpr size_t kCommandLineSize = 100;
  static constexpr size_t kMaxAddress = kCommandLineSize - 8;

  CKVFGadgetURL();
  explicit CKVFGadgetURL(CKVFObject* parent);
  ~CKVFGadgetURL() override;

  KVStatus serialize(KVFStream& stream) override;
  void draw(const KVRect& rect, uint8_t alpha) override;
  void drawFocus(const KVRect& rect, uint8_t alpha) override;
  KVStatus init(const GadgetDefinition& definition) override;
  int32_t handleKey(uint32_t code, uint8_t isVirtual) override;
  int32_t handlePen(int32_t action, int16_t x, int16_t y) override;
  void layout() override;
  bool canFocus() override { return m_hasAddress != 0; }
  // The texts change only through the three setters below.
  void setValue(uint32_t) override {}
  void setText(const char16_t*) override {}
  void replaceText(const char16_t*, const char16_t*) override {}

  void setLinkText(const char16_t* text);
  void setAddress(const char16_t* text);
  void setAlternateText(const char16_t* text);
  // Starts the browser on "http://" + address. 0 when started or when there is
  // no address; -18 for an address that is too long or holds anything but
  // printable URL characters; -1 when the browser could not be started.
  // Failures are reported.
  KVStatus openLink();
  void relayout();

  const char16_t* shownText() const { return m_shown; }
  bool isPressed() const { return m_pressed != 0; }

 private:
  struct Text {
    bool present = false;
    std::u16string text;
    bool filled() const { return present && !text.empty(); }
  };
  void setOne(Text& t, const char16_t* text);
  bool bitmapText() const { return !m_hasAddress && m_font != kKVNoId; }

  uint8_t m_pressed = 0;
  uint16_t m_normalColour = kKVNoId, m_focusedColour = kKVNoId, m_pressedColour = kKVNoId;
  Text m_link, m_address, m_alternate;
  uint16_t m_width = kKVNoId;
  uint16_t m_font = kKVNoId;
  uint8_t m_hasAddress = 0;
  const char16_t* m_shown = nullptr;
  uint16_t m_textHeight = 0;
};

CKVFObject* CreateGadgetURL();

// True when the address may follow "http://": at most kMaxAddress characters,
// each a printable URL character (letters, digits and -._~:/?#[]@!$&'()*+,;=%).
bool KVFIsSafeAddress(const char16_t* address, size_t length);
