// The base of every gadget kind: a rectangle on a form with an id, an
// absolute or anchored position, an alignment, an optional text and value,
// four neighbour links for focus navigation and a focus highlight.
#pragma once
#include <cstdint>
#include <string>
#include "core/kv_types.h"
#include "framework/kvf_layout.h"
#include "framework/kvf_object.h"

class CKVFApplication;
class CKVFFontManager;
class CKVFForm;
class CKVFGraphics;
class CKVFResourceManager;

enum GadgetDirection : int { kDirUp = 0, kDirRight = 1, kDirDown = 2, kDirLeft = 3 };

class CKVFGadget : public CKVFObject {
  friend class CKVFGadgetHandler;  // moves the ids with the places of its gadgets

 public:
  CKVFGadget();
  explicit CKVFGadget(CKVFObject* parent);
  ~CKVFGadget() override;

  // Draws into the rectangle (screen coordinates) at the alpha.
  virtual void draw(const KVRect& rect, uint8_t alpha) = 0;
  // The base fills the rectangle with the focus colour at the focus alpha.
  virtual void drawFocus(const KVRect& rect, uint8_t alpha);
  // Takes the links to the form and the services; -50 when one is missing.
  [[nodiscard]] virtual KVStatus init(const GadgetDefinition& definition);
  virtual int32_t handleKey(uint32_t code, uint8_t isVirtual);
  // x and y in form coordinates.
  virtual int32_t handlePen(int32_t action, int16_t x, int16_t y);
  virtual int32_t handleText(const char16_t* text);
  virtual void update();
  // Resolves anchored placements; the kinds then compute their rectangle.
  virtual void layout();
  virtual bool canFocus();
  virtual void setValue(uint32_t value);
  virtual uint32_t getValue();
  virtual void setText(const char16_t* text);
  virtual const char16_t* getText();
  virtual void replaceText(const char16_t* token, const char16_t* value);
  // The complete gadget object.
  virtual CKVFGadget* getSelf() { return this; }

  void render(uint8_t alpha);
  void invalidate();
  bool isDirty();
  void setFocus(uint8_t flag);
  void getRect(KVRect& out) const { out = m_rect; }
  const KVRect& rect() const { return m_rect; }
  uint16_t getNeighbour(int direction) const;
  // A link to a gadget the screen adds itself, which its layout cannot name.
  void setNeighbour(int direction, uint16_t id);
  void setPlacement(const GadgetPlacement& x, const GadgetPlacement& y);
  void onGadgetRemoved(uint16_t removedId, const uint16_t removedNeighbours[4],
                       const GadgetPlacement& removedX, const GadgetPlacement& removedY);

  uint16_t getId() const { return m_id; }
  uint16_t getRadioGroup() const { return m_radioGroup; }
  bool isFocusable() const { return m_focusable != 0; }
  bool hasFocus() const { return m_focused != 0; }
  const GadgetPlacement& xPlacement() const { return m_x; }
  const GadgetPlacement& yPlacement() const { return m_y; }
  CKVFForm* getForm() const { return m_form; }
  // The form draws this gadget itself, over what it draws after the
  // gadgets: the form's pass over its gadgets leaves it out.
  void setDrawnByForm(bool on) { m_drawnByForm = on; }
  bool drawnByForm() const { return m_drawnByForm; }

 protected:
  // The gadget's rectangle on the screen (form content origin + rectangle).
  KVRect screenRect() const;
  // Copies id, placements, alignment (and, when asked, inset, focus and neighbours).
  void takeCommon(const GadgetDefinition& d, bool focusAndNeighbours);
  // The form's fade + alpha - 255, clamped to 0..255.
  static uint8_t blendAlpha(uint8_t fade, uint8_t alpha);
  // Sets the size and places the rectangle by the alignment: the x value is
  // the left edge, the centre or the right edge; y is the top.
  void placeRect(int32_t width, int32_t height);
  // Inside the rectangle (form coordinates), edges included.
  bool containsPoint(int32_t x, int32_t y) const {
    return x >= m_rect.x && x <= m_rect.x + m_rect.width && y >= m_rect.y && y <= m_rect.y + m_rect.height;
  }
  // The automatic width of the text kinds: from the x value to the nearer
  // content edge on the alignment's side (doubled when centred).
  int32_t automaticWidth() const;
  // The automatic height: from the y value to the bottom of the content (or
  // of the screen while the form has no height of its own).
  int32_t automaticHeight() const;
  // setValue of the text kinds: the text becomes that string (none when it
  // is missing).
  void setTextFromString(uint32_t stringId);
  // The button record's three picture sets (normal, pressed, focused: each a
  // left cap, a middle tile and a right cap) and their alphas; the spinner's
  // record shares the fields.
  static void readPictureSets(const GadgetDefinition& d, uint16_t images[3][3], uint8_t alphas[3]);
  // The width of a strip of those pictures (m_graphics set, images[0] a
  // picture): the left cap alone without a caption or a middle tile, else
  // the left cap, the middle tiles that cover textWidth and the right cap.
  int32_t stripWidth(const uint16_t images[3], int32_t textWidth, bool caption) const;

  CKVFForm* m_form = nullptr;
  CKVFApplication* m_application = nullptr;
  CKVFGraphics* m_graphics = nullptr;
  CKVFFontManager* m_fontManager = nullptr;
  CKVFResourceManager* m_resourceManager = nullptr;
  uint16_t m_id = kKVNoId;
  uint16_t m_radioGroup = kKVNoId;
  uint8_t m_focusable = 0;
  bool m_drawnByForm = false;
  GadgetPlacement m_x, m_y;
  KVRect m_rect;
  uint32_t m_alignment = 0;
  uint16_t m_inset = 0;
  uint16_t m_focusColour = 0;
  uint8_t m_focusAlpha = 127;
  uint8_t m_focused = 0;
  uint32_t m_value = 0;
  bool m_hasText = false;
  std::u16string m_text;
  uint16_t m_neighbours[4] = {kKVNoId, kKVNoId, kKVNoId, kKVNoId};
};
