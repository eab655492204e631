// The in-game panel: the parchment, the frame pieces, the captain's portrait
// and the money panel drawn over the title, the character select, the port,
// the sailing map and the battle. Each of those forms owns one as its child
// and draws it from its own drawing; on the port it also adds the port-menu
// button and opens the port menu. Its drawing goes through a canvas, so that
// what it draws on each screen and in each display mode can be checked.
#pragma once
#include <cstdint>
#include "framework/kvf_layout.h"
#include "framework/kvf_object.h"
#include "game/model/app_ids.h"

class CKVFApplication;
class CKVFForm;
class CKVFGadgetButton;
class CKVFGadgetList;
class CKVFGraphics;
class CKVFResourceManager;
class COBJLog;
struct GadgetEvent;

// What the panel draws with: the form's graphics in the game, a recorder in
// tests. Coordinates are the screen's.
class AppHudCanvas {
 public:
  virtual ~AppHudCanvas() = default;
  virtual bool needsRedraw(int16_t x, int16_t y, int16_t w, int16_t h) = 0;
  virtual uint16_t blobWidth(uint16_t id) = 0;
  virtual uint16_t blobHeight(uint16_t id) = 0;
  virtual void fill(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour) = 0;
  virtual void blob(uint16_t id, int16_t x, int16_t y) = 0;
  virtual void portrait(int16_t x, int16_t y) = 0;
  virtual void text(const char16_t* text, int16_t x, int16_t y, int16_t width, uint8_t alignment) = 0;
  // Renders the port-menu button when any part of it is dirty.
  virtual void button(uint16_t gadgetId) = 0;
};

class COBJHUD : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4113;
  static constexpr uint16_t kPortMenuButton = 3505;
  static constexpr uint16_t kPortMenuForm = kAppFormPortMenu;
  static constexpr uint16_t kPortMenuLabel = 2245;
  static constexpr uint16_t kRecentLogList = 4145;
  static constexpr int kRecentLogItems = 11;
  static constexpr int kLabelSize = 100;
  // The panel's pictures.
  enum Blob : uint16_t {
    kFrameBottom = 500, kFrameTop = 501, kDatePanel = 502, kMoneyBack = 505,
    kLandscapeFrame = 507, kLandscapeLeft = 508, kLandscapeRight = 509, kPortraitFrame = 2200,
  };
  enum Text : uint16_t { kMoneyLabel = 2401, kSavingsLabel = 2402, kDebtLabel = 2600 };
  enum class Screen : uint8_t { None, Title, Port, Map, Battle };

  // The parent is the enclosing form.
  explicit COBJHUD(CKVFObject* parent);
  ~COBJHUD() override;

  // Finds the application, its graphics, the enclosing form and the
  // resources (-50 for the first one missing, reported) and takes the
  // screen from the form's id.
  virtual KVStatus init();
  virtual KVStatus release();
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;

  // The argument is not used. On the port it adds the port-menu button.
  KVStatus createGadgets(uint16_t unused);
  // Gadget 3505 opens the port menu; anything else is ignored.
  KVStatus handleGadget(const GadgetEvent& event);
  virtual KVStatus draw();
  KVStatus drawMoneyPanel();
  // The same, on any canvas, for a display mode letter.
  void drawOn(AppHudCanvas& canvas, uint16_t mode) const;
  void drawMoneyPanelOn(AppHudCanvas& canvas, int16_t formX, int16_t formY) const;

  // A framed button of the panel's style; the label is read into the
  // caller's buffer of kLabelSize characters (65535: no label).
  static GadgetDefinition& makeGadgetDef(GadgetDefinition& out, uint16_t id, int16_t x, int16_t y,
                                         uint32_t alignment, const uint16_t neighbours[4], uint16_t labelId,
                                         char16_t* label, CKVFResourceManager* resources);
  // The building button the port-menu button leads up to in that port
  // (65535 for an id that is not one of the twenty ports).
  static uint16_t portMenuUpNeighbour(int16_t portId);
  static Screen screenOfForm(uint16_t formId);

  Screen screen() const { return m_screen; }
  bool gadgetsMade() const { return m_gadgetsMade != 0; }
  void setScreen(Screen screen) { m_screen = screen; }

 private:
  uint8_t m_gadgetsMade = 0;
  CKVFGadgetButton* m_button = nullptr;  // owned by the form once added
  Screen m_screen = Screen::None;
  CKVFGraphics* m_graphics = nullptr;
  CKVFApplication* m_application = nullptr;
  CKVFForm* m_form = nullptr;
  CKVFResourceManager* m_resources = nullptr;
};

// The recent-log list (gadget 4145): the newest entries of the log, at most
// eleven, newest first. A form without the list is left alone.
void AppFillRecentLogList(CKVFForm* form, const COBJLog* log);
// The indexes of those entries, newest first; returns how many.
int AppRecentLogEntries(const COBJLog& log, uint16_t out[COBJHUD::kRecentLogItems]);
