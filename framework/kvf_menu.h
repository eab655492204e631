// The base of the three menu kinds (quick menu, menu bar, pop-up menu): the
// resource id, the rectangle on the screen, the open, closing and fade state,
// and the services the menu draws with. A menu lives on the stack of its
// form's menu handler, which creates, loads and deletes it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "core/kv_menu_format.h"
#include "core/kv_types.h"
#include "framework/kvf_events.h"
#include "framework/kvf_object.h"

class CKVFFontManager;
class CKVFForm;
class CKVFGraphics;
class CKVFMenuHandler;
class CKVFMetrics;
class CKVFResourceManager;

class CKVFMenu : public CKVFObject {
 public:
  static constexpr int16_t kFadeVisible = 0;
  static constexpr int16_t kFadeHidden = 255;
  // The fade moves this many levels per 1/100 s.
  static constexpr int16_t kFadeSpeed = 20;

  explicit CKVFMenu(CKVFObject* parent);
  ~CKVFMenu() override;

  // Load as a sub-menu anchored at x, y (record: the kMNU bytes). The base
  // takes the services from the application: -50 without one.
  [[nodiscard]] virtual KVStatus load(uint16_t menuId, const uint8_t* record, size_t size, int16_t x, int16_t y,
                        uint8_t placement);
  // Load as a form's root menu; each kind computes its anchor.
  [[nodiscard]] virtual KVStatus loadRoot(uint16_t menuId, const uint8_t* record, size_t size);
  virtual void setItemFlags(uint16_t itemId, uint16_t flags) = 0;
  virtual void show(uint8_t open);
  virtual uint8_t getStyle() const = 0;
  // 1 handled, 2 not.
  virtual int32_t handleKey(uint32_t code, uint8_t isVirtual) = 0;
  // Screen coordinates: 1 handled, 2 outside this menu, 0 (quick menu) not on a button.
  virtual int32_t handlePen(int32_t action, int16_t x, int16_t y) = 0;
  virtual void onAnimate();
  virtual void draw() = 0;

  void invalidate();
  bool needsRedraw() const;
  void drawIfVisible();
  void animate();

  uint16_t getMenuId() const { return m_menuId; }
  int16_t getX() const { return m_x; }
  int16_t getY() const { return m_y; }
  int16_t getWidth() const { return m_width; }
  int16_t getHeight() const { return m_height; }
  bool isOpen() const { return m_open != 0; }
  bool isClosing() const { return m_closing != 0; }
  void setClosing() { m_closing = 1; }
  bool isAnimated() const { return m_animated != 0; }
  void setAnimated(uint8_t flag) { m_animated = flag ? 1 : 0; }
  int16_t getFadeLevel() const { return m_fade; }
  void setFadeLevel(int16_t level) { m_fade = level; }

 protected:
  CKVFMenuHandler* handler() const;
  CKVFForm* form() const;
  // A brightness or alpha of the record at the current fade level; 0 or
  // less is not drawn.
  int32_t faded(uint16_t brightness) const { return int32_t(brightness) - m_fade; }
  static int16_t screenWidth();
  static int16_t screenHeight();
  int16_t blobWidth(uint16_t id) const;
  int16_t blobHeight(uint16_t id) const;
  void sendEvent(uint32_t kind, uint16_t itemId) const;
  // The label string; empty when it is missing.
  std::u16string label(uint16_t stringId) const;
  // The tiled frame of bars and pop-ups around the menu's rectangle (frame:
  // the eight blob ids from the top-left corner); a tile of no size is not
  // repeated.
  void drawTiledFrame(const uint16_t frame[8], uint8_t alpha) const;

  // The look of a bar or pop-up from its record: RGB565 colours with their
  // alphas, the fonts with their brightness, and the tiled frame.
  struct ListLook {
    uint16_t background = 0, backgroundAlpha = 0;
    uint16_t highlight = 0, highlightAlpha = 0;
    uint16_t dim = 0, dimAlpha = 0;
    uint16_t font = kKVNoId, textBrightness = 0;
    uint16_t dimFont = kKVNoId, dimBrightness = 0;
    uint16_t frame[8] = {kKVNoId, kKVNoId, kKVNoId, kKVNoId, kKVNoId, kKVNoId, kKVNoId, kKVNoId};
    uint16_t frameBrightness = 0;
  };
  static ListLook listLook(const KVFMenuRecord& r);
  // setItemFlags of bars and pop-ups: every item of that id takes the
  // run-time (high) byte of flags.
  static void setRunTimeFlags(std::vector<KVFMenuItemRecord>& items, uint16_t itemId, uint16_t flags);

  // The item lists of bars and pop-ups. Their selection is a rank among the
  // items shown (selected, -1 for none) and that item's index (selectedItem);
  // hidden names the flags that leave an item out of the shown ones.
  static int16_t shownRank(const std::vector<KVFMenuItemRecord>& items, size_t index, uint16_t hidden);
  // Moves the selection one step (+1 or -1) round the items to the next one
  // without any of skip's flags, going round once at most: a list without
  // such an item is left without a selection.
  static void stepSelection(const std::vector<KVFMenuItemRecord>& items, int32_t step, uint16_t skip,
                            uint16_t hidden, int16_t& selected, int16_t& selectedItem);
  // The shown item of that rank, selected, unless it has one of refuse's
  // flags (then nullptr and the selection stays).
  static const KVFMenuItemRecord* pickShown(const std::vector<KVFMenuItemRecord>& items, int16_t rank,
                                            uint16_t hidden, uint16_t refuse, int16_t& selected,
                                            int16_t& selectedItem);

  CKVFGraphics* m_graphics = nullptr;
  CKVFResourceManager* m_resourceManager = nullptr;
  CKVFFontManager* m_fontManager = nullptr;
  CKVFMetrics* m_metrics = nullptr;
  uint16_t m_menuId = kKVNoId;
  int16_t m_x = 0, m_y = 0, m_width = 0, m_height = 0;
  uint8_t m_animated = 0;
  int16_t m_fade = kFadeHidden;
  uint8_t m_open = 0;
  uint8_t m_closing = 0;
};
