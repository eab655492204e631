/*
 * Builds the services the game runs on, drives them once per tick and tears them down again. The
 * bridge calls initialise at start, then tick and, unless tick returned a negative status, draw.
 * Message handling and requestQuit leave flags behind (sizeChanged, restartRequested,
 * quitRequested) that tick acts on, so services are not rebuilt in the middle of a message. The
 * service pointers are the shared state: they are null outside initialise and shutdown, or after a
 * partial start, so nearly every user tests them first.
 */
#include "framework/kvf_application.h"

#include <new>

#include "core/kv_preferences.h"
#include "core/kv_sound.h"
#include "core/kv_startup.h"
#include "core/kv_plane.h"
#include "core/kv_window.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_controls.h"
#include "framework/kvf_gadget_kinds.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_load_screen.h"
#include "framework/kvf_metrics.h"
#include "framework/kvf_minimise.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_ui.h"

namespace {
constexpr const char* kSource = "kvf_application";

// Window messages the application looks at.
enum : uint32_t {
  // These are the Win32 message numbers (256 is WM_KEYDOWN) and must equal what the core stores in
  // KVMessage::message.
  kMsgSize = 5,
  kMsgSetFocus = 7,
  kMsgKillFocus = 8,
  kMsgKeyDown = 256,
  kMsgKeyUp = 257,
};
}  // namespace

CKVFApplication::CKVFApplication() {
  setTypeId(kKVFTypeApplication, this);
  // Both timer settings live in the core, not in this object, so they outlast it until someone
  // sets them again.
  KVSetTimerInterval(5);
  KVSetTimerOption(10);
}

CKVFApplication::~CKVFApplication() {
  // A derived part is already destroyed here, so this class's own shutdown runs, not an override.
  // It still uses loadScreen, which the game must therefore have cleared if that object is gone.
  CKVFApplication::shutdown();
  factoryMap.clear();
}

uint16_t CKVFApplication::getDisplayModes(const DisplayMode** table) {
  if (table) *table = nullptr;
  return 0;
}

// A game has to override this: with the base version initialise stops with kKVErrGeneral after the
// graphics are up.
const LayoutTable* CKVFApplication::createLayoutTable(uint16_t) { return nullptr; }

void CKVFApplication::updateGame() {}

KVStatus CKVFApplication::restart() {
  // Both steps are virtual, so a game's overrides take part. The request flag is cleared only
  // after both succeed; tick turns a failure into kKVErrQuit.
  KVStatus status = shutdown();
  if (status < 0) return KVF_FAIL(kSource, status);
  status = initialise();
  if (status < 0) return KVF_FAIL(kSource, status);
  restartRequested = 0;
  return kKVOk;
}

KVStatus CKVFApplication::afterTick() { return kKVOk; }

KVStatus CKVFApplication::registerFactories() {
  KVFRegisterGadgetFactories(factoryMap);
  return kKVOk;
}

// Does nothing without a load screen or with a step count of zero or less.
void CKVFApplication::advanceLoadScreen(int steps) {
  if (!loadScreen) return;
  for (int i = 0; i < steps; ++i) loadScreen->advance();
}

KVStatus CKVFApplication::initialise() {
  const DisplayMode* modes = nullptr;
  // Asked again on each start, so a restart can pick up a different set of modes.
  const uint16_t modeCount = getDisplayModes(&modes);
  // The nine advances below are the load screen's share of the start.
  if (loadScreen) loadScreen->addSteps(9);

  KVStatus status = registerFactories();
  if (status < 0) return KVF_FAIL(kSource, status);
  advanceLoadScreen();

  // Each service is linked before its init so that shutdown deletes it even
  // when the init fails. The resource service has no parent.
  resourceManager = new (std::nothrow) CKVFResourceManager();
  status = resourceManager ? resourceManager->init() : kKVErrNoMemory;
  if (status < 0) return KVF_FAIL(kSource, status);
  advanceLoadScreen();

  audioManager = new (std::nothrow) CKVFAudioManager(this);
  status = audioManager ? audioManager->init() : kKVErrNoMemory;
  if (status < 0) return KVF_FAIL(kSource, status);
  advanceLoadScreen();

  graphics = new (std::nothrow) CKVFGraphics(this);
  status = graphics ? graphics->init(modeCount, modes) : kKVErrNoMemory;
  if (status < 0) return KVF_FAIL(kSource, status);
  advanceLoadScreen();

  // The layout depends on the mode that graphics->init settled on, so it cannot be chosen earlier.
  // It is installed before the load screen, metrics and UI are started.
  const LayoutTable* layout = createLayoutTable(graphics->getDisplayMode());
  if (!layout) return KVF_FAIL(kSource, kKVErrGeneral);
  KVFSetLayoutTable(layout);

  if (loadScreen) {
    (void)loadScreen->begin();
    advanceLoadScreen();
  }

  metrics = new (std::nothrow) CKVFMetrics(this);
  if (!metrics) return KVF_FAIL(kSource, kKVErrNoMemory);
  advanceLoadScreen(2);

  ui = new (std::nothrow) CKVFUI(this);
  status = ui ? ui->init() : kKVErrNoMemory;
  if (status < 0) return KVF_FAIL(kSource, status);
  // Completes the nine steps: one each for factories, resources, audio, graphics and the load
  // screen's begin, then two for metrics and two for the UI.
  advanceLoadScreen(2);

  // Set last, so a start that fails part way leaves tick returning 1 without running game logic.
  initialised = 1;
  return kKVOk;
}

KVStatus CKVFApplication::shutdown() {
  // Every destroy clears its link, so a second shutdown does nothing.
  if (audioManager) {
    // Audio goes first; the rest go in the reverse of their creation order, UI, metrics, graphics,
    // resources, so each is deleted before the services made ahead of it. Objects the game
    // created, such as minimise and controls, are left alone.
    audioManager->shutdown();
    delete audioManager;
    audioManager = nullptr;
    advanceLoadScreen();
  }
  if (ui) {
    ui->shutdown();
    delete ui;
    ui = nullptr;
    advanceLoadScreen(2);
  }
  delete metrics;
  metrics = nullptr;
  if (loadScreen) {
    advanceLoadScreen();
    (void)loadScreen->end();
  }
  if (graphics) {
    graphics->shutdown();
    delete graphics;
    graphics = nullptr;
    advanceLoadScreen();
  }
  if (resourceManager) {
    resourceManager->shutdown();
    delete resourceManager;
    resourceManager = nullptr;
    advanceLoadScreen();
  }
  // Without its services no tick may run game logic until initialise again.
  initialised = 0;
  return kKVOk;
}

KVStatus CKVFApplication::tick() {
  if (sizeChanged) {
    // Done before the initialised test, so a size change is answered even when the services are
    // not up.
    KVSetFullScreen(1);
    sizeChanged = 0;
  }
  if (!initialised) return 1;
  // Quit is tested before restart, so services are not rebuilt for an application about to close.
  if (quitRequested) {
    KVCloseWindow();
    return kKVErrQuit;
  }
  if (restartRequested && restart() < 0) return kKVErrQuit;
  updateGame();
  if (metrics) metrics->update();
  if (audioManager) audioManager->update();
  // Game logic, metrics and audio have run by now. A negative status also keeps the bridge from
  // drawing, while 1 skips only the form update and the frame is still drawn.
  const KVStatus status = afterTick();
  if (status < 0) return status;
  if (status == 1) return 1;
  if (ui) ui->update();
  return 1;
}

void CKVFApplication::draw() {
  // Both are needed: the UI draws the forms between the two halves of the graphics work, building
  // the dirty rectangles and flushing them.
  if (quitRequested || !ui || !graphics) return;
  KVDrawToScreen();
  graphics->buildDirtyRects();
  ui->draw();
  if (minimise) minimise->draw();
  graphics->flushPipe();
  graphics->flushDirtyRects();
  graphics->clearRedraw();
}

void CKVFApplication::repaint() {
  if (isQuitting() || !initialised || !graphics) return;
  // Must precede draw, whose last step clears the redraw state.
  graphics->setFullRedraw();
  draw();
  // The frame after a repaint is drawn whole too.
  graphics->setFullRedraw();
}

int32_t CKVFApplication::handleMessage(const KVMessage& message) {
  switch (message.message) {
    case kMsgKillFocus:
      hasFocus = 0;
      KVSetFullScreen(0);
      break;
    case kMsgSetFocus:
      quitRequested = 0;  // a quit asked for before the focus came back is dropped
      hasFocus = 1;
      KVSetFullScreen(1);
      break;
    case kMsgSize: {
      sizeChanged = 1;
      // The size is packed as two signed 16-bit halves: 0x014000F0 gives width 0x00F0 = 240 and
      // height 0x0140 = 320.
      const int32_t width = int16_t(message.second & 0xFFFF);
      const int32_t height = int16_t(message.second >> 16);
      if (graphics && width != 0 && height != 0 &&
          (width != graphics->displayWidth() || height != graphics->displayHeight()) &&
          KVGetFullScreenWanted()) {
        // Display mode and layout table are chosen in initialise, so a new size needs a full
        // restart. A zero dimension, an unchanged size or full screen not being wanted does not
        // ask for one.
        restartRequested = 1;
      }
      break;
    }
    case kMsgKeyDown:
    case kMsgKeyUp:
      if (controls) {
        controls->onKeyEvent(message.first & 0xFFFF, message.second, message.message == kMsgKeyDown ? 1 : 0);
      }
      break;
    default:
      break;
  }
  // Every message still reaches the UI after the handling above, and the UI alone decides whether
  // it counts as consumed.
  return ui ? ui->handleMessage(message) : kKVNotHandled;
}

int32_t CKVFApplication::handlePen(int32_t action, int32_t x, int32_t y) {
  // The minimise object is asked first; a pen event it handles never reaches the forms.
  if (minimise && minimise->handlePen(action, x, y) == kKVHandled) return kKVHandled;
  return ui ? ui->handlePen(action, x, y) : kKVNotHandled;
}

int32_t CKVFApplication::handleKey(uint32_t code, uint32_t argument) {
  bool isVirtual = false;
  switch (code) {
    case 38: case 40: case 37: case 39:  // arrows
    case 13: case 9: case 0xA003:        // Enter, Tab, back-tab
    case 112: case 113:                  // soft keys
    case 0:
      // The listed codes reach the UI with flag 1 and any other code with 0: 13 is passed as
      // virtual, 65 is not.
      isVirtual = true;
      break;
    default:
      break;
  }
  return ui ? ui->handleKey(code, argument, isVirtual ? 1 : 0) : kKVNotHandled;
}

int32_t CKVFApplication::setActive(int32_t flag) {
  // Only losing activation touches the sound here; a nonzero flag is just passed to the UI and
  // does not switch audio back on.
  if (flag == 0) (void)enableAudio(0);  // without audio the game goes on silent
  if (ui) ui->notifyActive(flag);
  return kKVNotHandled;
}

int32_t CKVFApplication::handleCommand(const MenuEvent&) { return kKVNotHandled; }

void CKVFApplication::reportError(const char*, int32_t, KVStatus) {}

bool CKVFApplication::isQuitting() const { return quitRequested || KVIsApplicationStopped(); }

// A screen that cannot change state keeps the old one.
void CKVFApplication::setSuspended(bool flag) { (void)KVSuspendScreen(flag ? 1 : 0); }

bool CKVFApplication::isSuspended() const { return KVIsScreenSuspended() != 0; }

void CKVFApplication::setTimer(uint32_t interval, uint32_t option) {
  // Both values are narrowed to 16 bits: keep interval within 32767 and option within 65535.
  KVSetTimerInterval(int16_t(interval));
  KVSetTimerOption(uint16_t(option));
}

KVStatus CKVFApplication::enableAudio(int32_t flag) {
  KVActivateSound(flag);
  return kKVOk;
}
