// The single application object. The core's hooks reach it through the
// bridge; it creates and owns the framework's services and carries out the
// quit and restart requests on the next tick.
#pragma once
#include <cstdint>
#include "core/kv_app_hooks.h"
#include "framework/kvf_display_mode.h"
#include "framework/kvf_factory.h"
#include "framework/kvf_object.h"

struct MenuEvent;
class CKVFAudioManager;
class CKVFControls;
class CKVFFontManager;
class CKVFGraphics;
class CKVFHighscores;
class CKVFLoadScreen;
class CKVFMetrics;
class CKVFMinimise;
class CKVFPreferences;
class CKVFResourceManager;
class CKVFUI;

using KVFScaleMultiply = int32_t (*)(int32_t);
using KVFScaleDivide = int16_t (*)(int32_t);

class CKVFApplication : public CKVFObject {
 public:
  CKVFApplication();
  ~CKVFApplication() override;

  // Hands out the display modes the application accepts; returns their number.
  virtual uint16_t getDisplayModes(const DisplayMode** table);
  // The layout table of a display mode; none makes initialise fail.
  virtual const LayoutTable* createLayoutTable(uint16_t displayMode);
  // The game's per-tick logic, run before the forms.
  virtual void updateGame();
  [[nodiscard]] virtual KVStatus restart();
  // Negative ends the tick with that status; 1 ends it before the forms update.
  [[nodiscard]] virtual KVStatus afterTick();
  [[nodiscard]] virtual KVStatus registerFactories();
  [[nodiscard]] virtual KVStatus initialise();
  // Teardown: nothing is left to undo when it fails; callers need not check.
  virtual KVStatus shutdown();
  virtual void draw();
  virtual void repaint();
  // 1 when the message is consumed, 2 otherwise.
  virtual int32_t handleMessage(const KVMessage& message);
  virtual int32_t handlePen(int32_t action, int32_t x, int32_t y);
  virtual int32_t handleKey(uint32_t code, uint32_t argument);
  // Always 2, so the core applies its own activation handling too.
  virtual int32_t setActive(int32_t flag);
  // Menu commands no form handled: 1 handled, 2 not.
  virtual int32_t handleCommand(const MenuEvent& event);
  // Where every object's failures are reported; the base keeps nothing.
  virtual void reportError(const char* source, int32_t line, KVStatus status);
  // The game's preferences and high-score tables, which the game creates and
  // owns, for the objects that show or change them; the base keeps none.
  virtual CKVFPreferences* getPreferences() const { return nullptr; }
  virtual CKVFHighscores* getHighscores() const { return nullptr; }

  // Called by the core's tick hook; the order of its steps is fixed.
  [[nodiscard]] KVStatus tick();
  void requestQuit() { quitRequested = 1; }
  bool isQuitting() const;
  void setSuspended(bool flag);
  bool isSuspended() const;
  void setTimer(uint32_t interval, uint32_t option);
  [[nodiscard]] KVStatus enableAudio(int32_t flag);

  uint8_t restartRequested = 0;
  uint8_t quitRequested = 0;
  uint8_t hasFocus = 1;
  uint8_t initialised = 0;
  uint8_t sizeChanged = 0;
  KVFFactoryMap factoryMap;  // class names to factories (saved forms, gadget kinds)
  uint32_t tickCounter = 0;  // counted and read by the game only
  CKVFLoadScreen* loadScreen = nullptr;  // the game's, while it exists
  CKVFMinimise* minimise = nullptr;      // created by the game
  CKVFAudioManager* audioManager = nullptr;        // owned
  CKVFGraphics* graphics = nullptr;                // owned
  CKVFMetrics* metrics = nullptr;                  // owned
  CKVFResourceManager* resourceManager = nullptr;  // owned
  CKVFUI* ui = nullptr;                            // owned; owns the form handler
  CKVFFontManager* fontManager = nullptr;          // created by the game
  CKVFControls* controls = nullptr;  // the game keeps its controls elsewhere
  uint8_t formsMayClose = 0;
  KVFScaleMultiply scaleMultiplyX = nullptr;
  KVFScaleDivide scaleDivideX = nullptr;
  KVFScaleMultiply scaleMultiplyY = nullptr;
  KVFScaleDivide scaleDivideY = nullptr;

 private:
  void advanceLoadScreen(int steps = 1);
};
