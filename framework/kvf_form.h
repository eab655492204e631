// One screen or dialog, built from its kFRM layout resource: a frame of eight
// tiled pieces, an optional title bar with a centred title, a background and
// the gadgets its gadget handler owns. Screens derive from it and fill the
// hook operations (onFormEvent, onGadgetEvent, onKey, onPen, onUpdate, onDraw).
#pragma once
#include <cstdint>
#include <string>
#include "core/kv_types.h"
#include "framework/kvf_events.h"
#include "framework/kvf_layout.h"
#include "framework/kvf_object.h"

class CKVFApplication;
class CKVFDatabase;
class CKVFFontManager;
class CKVFGadget;
class CKVFGadgetHandler;
class CKVFGraphics;
class CKVFMenuHandler;
class CKVFResourceManager;

constexpr uint32_t kKVTypeFRM = KV_FOURCC('k', 'F', 'R', 'M');

class CKVFForm : public CKVFObject {
 public:
  CKVFForm();
  ~CKVFForm() override;

  // Reads the layout resource of that id and builds the gadgets; sends
  // FormEvent 0 (opened). -9 no gadget handler, -5 no layout, -50 no
  // application, -18 a damaged layout.
  [[nodiscard]] virtual KVStatus load(uint16_t formId, uint32_t argument);
  [[nodiscard]] virtual KVStatus update();
  virtual void setActive(int32_t flag);
  virtual int32_t handleKey(uint32_t code, uint32_t argument, uint8_t isVirtual);
  // x and y in screen coordinates.
  virtual int32_t handlePen(int32_t action, int32_t x, int32_t y);
  virtual int32_t handleText(const char16_t* text);
  virtual int32_t onGadgetEvent(const GadgetEvent& event);
  virtual int32_t onKey(const KeyEvent& event);
  virtual int32_t onPen(const PenEvent& event, int16_t x, int16_t y);
  virtual int32_t onFormEvent(const FormEvent& event);
  virtual int32_t onMenuEvent(const MenuEvent& event);
  [[nodiscard]] virtual KVStatus onUpdate();
  virtual void onDrawBackground();
  // True when onDrawBackground paints every dirty cell of the background
  // opaquely: the background colour is then not filled in first.
  virtual bool paintsWholeBackground() const { return false; }
  virtual void onDraw();
  // Asks to close: while the application's forms may not close (always, in
  // this program) it asks the application to quit; otherwise the form flags
  // itself for closing. 1, or 2 without an application. Screens close by
  // markClosing or through the form handler instead.
  virtual int32_t close();

  // Saved state (kvf_form_state.cpp): the gadget block, the menu id, the
  // argument and the class's own fields, in that order. A class with a
  // custom state size writes that block itself instead of its serialize.
  virtual uint16_t customStateSize();
  [[nodiscard]] virtual KVStatus saveCustomState(uint32_t size, uint32_t position, CKVFDatabase* database, void* buffer);
  [[nodiscard]] virtual KVStatus restoreCustomState(uint32_t size, uint32_t position, CKVFDatabase* database, void* buffer);
  // Bytes a saved state needs, two spare bytes included (kKVFStateTooLarge
  // when it would not fit a stream).
  static constexpr uint32_t kKVFStateTooLarge = 0xFFFFFFFF;
  uint32_t serializedSize() override;
  [[nodiscard]] KVStatus saveState(KVFStream& stream, CKVFDatabase* database);
  // The form must have been loaded from the layout it was saved with: -50
  // when the gadgets differ. The saved menu is installed by the next update.
  [[nodiscard]] KVStatus restoreState(KVFStream& stream, CKVFDatabase* database);
  // A form saved under another user-interface language is restored only
  // when its class sets this.
  bool restoresDespiteLanguage() const { return m_restoreDespiteLanguage != 0; }
  void setRestoreDespiteLanguage(bool flag) { m_restoreDespiteLanguage = flag ? 1 : 0; }

  bool isActive() const;
  void invalidate();
  void suspend();
  void resume();
  void claimCells();
  void draw();

  void setTitle(const char16_t* text);
  void setTitleFromResource(uint16_t stringId);
  const char16_t* getTitle() const { return m_hasTitle ? m_title.c_str() : nullptr; }
  [[nodiscard]] KVStatus setMenuId(uint16_t menuId);
  void collapseMenu();
  void setMenuItemFlags(uint16_t itemId, uint16_t flags);
  void toggleMenu();
  void clearMenus();

  void moveBy(int32_t dx, int32_t dy, bool clamp);
  void centreOnScreen();
  void layout();
  void layoutTitle();
  void fitToGadgets();

  CKVFGadget* getGadget(uint16_t id) const;
  void getGadgetBounds(uint16_t id, KVRect& out) const;
  uint32_t getGadgetValue(uint16_t id) const;
  const char16_t* getGadgetText(uint16_t id) const;
  void selectInGroup(uint16_t group, uint16_t id);
  uint16_t getGadgetNeighbour(uint16_t id, int direction) const;
  void addGadget(const GadgetDefinition& definition, CKVFGadget* gadget);
  void removeGadget(uint16_t id);
  void setGadgetValue(uint16_t id, uint32_t value);
  void setGadgetText(uint16_t id, const char16_t* text);
  void replaceGadgetText(uint16_t id, const char16_t* token, const char16_t* value);
  void setGadgetPlacement(uint16_t id, const GadgetPlacement& x, const GadgetPlacement& y);

  void setBackgroundColour(uint16_t colour);
  bool isDirty() const;
  bool hasNoFocusedGadget() const;
  [[nodiscard]] KVStatus reload();

  // Drawing in form coordinates (shifted by the content origin).
  void fillRect(const KVRect& rect, uint16_t flags, uint8_t alpha, uint16_t colour);
  void fillGradient(const KVRect& rect, uint16_t flags, uint8_t alpha, uint16_t top, uint16_t bottom);
  void drawFrameRect(const KVRect& rect, int16_t thickness, uint8_t alpha, uint16_t colour);
  void invalidateRect(const KVRect& rect);
  bool rectNeedsRedraw(const KVRect& rect) const;

  uint16_t getFormId() const { return m_formId; }
  uint32_t getArgument() const { return m_argument; }
  bool isClosing() const { return m_closing != 0; }
  // Sets the closing flag and invalidates; the form handler removes the form
  // in its next tick.
  void markClosing();
  uint8_t getInactiveCount() const { return m_inactiveCount; }
  bool isFullScreen() const { return m_fullScreen != 0; }
  void setFullScreen(bool flag) { m_fullScreen = flag ? 1 : 0; }
  bool fitsHeight() const { return m_fitHeight != 0; }
  bool isDragging() const { return m_dragging != 0; }
  uint8_t getFade() const { return m_fade; }
  uint16_t getInset() const { return m_inset; }
  const KVRect& getFrameRect() const { return m_frame; }
  const KVRect& getTitleRect() const { return m_titleRect; }
  const KVRect& getBackgroundRect() const { return m_background; }
  const KVRect& getContentRect() const { return m_content; }
  // What the form paints whole whenever it draws: the screen when it is full
  // screen, its background when that is opaque; nothing while it is closing
  // or dragged as an outline, or when it is see-through.
  KVRect getPaintedRect() const;
  CKVFGadgetHandler* getGadgetHandler() const { return m_gadgets; }
  CKVFMenuHandler* getMenuHandler() const { return m_menus; }
  CKVFGraphics* getGraphics() const { return m_graphics; }
  CKVFFontManager* getFontManager() const { return m_fontManager; }
  CKVFResourceManager* getResourceManager() const { return m_resourceManager; }
  CKVFApplication* getApplication() const;

 protected:
  bool hasFrame() const { return m_framePieces[0] != kKVFNone; }
  void afterGadgetChange();
  int16_t blobW(uint16_t id) const;
  int16_t blobH(uint16_t id) const;

  uint16_t m_formId = 0;
  uint8_t m_closing = 0;
  uint8_t m_inactiveCount = 1;
  uint32_t m_argument = 0;
  bool m_hasTitle = false;
  std::u16string m_title;
  uint8_t m_outlineDrag = 1;
  uint8_t m_dragging = 0;
  int16_t m_dragX = 0, m_dragY = 0;
  uint16_t m_pendingMenuId = kKVNoId;
  CKVFMenuHandler* m_menus = nullptr;
  uint16_t m_framePieces[8] = {kKVFNone, kKVFNone, kKVFNone, kKVFNone, kKVFNone, kKVFNone, kKVFNone, kKVFNone};
  uint8_t m_frameAlpha = 255;
  uint16_t m_titlePieces[3] = {kKVFNone, kKVFNone, kKVFNone};
  uint8_t m_titleBarAlpha = 255;
  uint16_t m_titleFont = kKVFNone;
  uint8_t m_titleTextAlpha = 255;
  uint16_t m_backgroundColour = 0;
  uint8_t m_backgroundAlpha = 255;
  uint16_t m_focusColour = 0;
  uint8_t m_focusAlpha = 255;
  uint16_t m_inset = 0;
  uint8_t m_restoreDespiteLanguage = 0;
  uint8_t m_fitHeight = 0;
  uint8_t m_fade = 255;
  uint8_t m_fullScreen = 0;
  CKVFGraphics* m_graphics = nullptr;
  CKVFResourceManager* m_resourceManager = nullptr;
  CKVFFontManager* m_fontManager = nullptr;
  CKVFGadgetHandler* m_gadgets = nullptr;
  KVRect m_frame, m_titleRect, m_background, m_content;
};
