#include "framework/kvf_application.h"

#include "core/kv_preferences.h"
#include "core/kv_sound.h"
#include "core/kv_startup.h"
#include "core/kv_window.h"
#include "framework/kvf_app_services.h"

namespace {
constexpr const char* kSource = "kvf_application";

// Window messages the application looks at.
enum : uint32_t {
  kMsgSize = 5,
  kMsgSetFocus = 7,
  kMsgKillFocus = 8,
  kMsgKeyDown = 256,
  kMsgKeyUp = 257,
};
}  // namespace

CKVFApplication::CKVFApplication() {
  setTypeId(kKVFTypeApplication, this);
  KVSetTimerInterval(5);
  KVSetTimerOption(10);
}

CKVFApplication::~CKVFApplication() {
  CKVFApplication::shutdown();
  factoryMap.clear();
}

uint16_t CKVFApplication::getDisplayModes(const DisplayMode** table) {
  if (table) *table = nullptr;
  return 0;
}

const LayoutTable* CKVFApplication::createLayoutTable(uint16_t) { return nullptr; }

void CKVFApplication::updateGame() {}

KVStatus CKVFApplication::restart() {
  KVStatus status = shutdown();
  if (status < 0) return reportFailure(kSource, __LINE__, status);
  status = initialise();
  if (status < 0) return reportFailure(kSource, __LINE__, status);
  restartRequested = 0;
  return kKVOk;
}

KVStatus CKVFApplication::afterTick() { return kKVOk; }

KVStatus CKVFApplication::registerFactories() { return KVFServiceRegisterGadgetFactories(*this); }

void CKVFApplication::advanceLoadScreen(int steps) {
  if (!loadScreen) return;
  for (int i = 0; i < steps; ++i) KVFServiceLoadScreenAdvance(*this);
}

KVStatus CKVFApplication::initialise() {
  const DisplayMode* modes = nullptr;
  const uint16_t modeCount = getDisplayModes(&modes);
  // The nine advances below are the load screen's share of the start.
  if (loadScreen) KVFServiceLoadScreenAddSteps(*this, 9);

  KVStatus status = registerFactories();
  if (status < 0) return reportFailure(kSource, __LINE__, status);
  advanceLoadScreen();

  status = KVFServiceCreateResourceManager(*this);
  if (status < 0) return reportFailure(kSource, __LINE__, status);
  advanceLoadScreen();

  status = KVFServiceCreateAudioManager(*this);
  if (status < 0) return reportFailure(kSource, __LINE__, status);
  advanceLoadScreen();

  status = KVFServiceCreateGraphics(*this, modeCount, modes);
  if (status < 0) return reportFailure(kSource, __LINE__, status);
  advanceLoadScreen();

  const LayoutTable* layout = createLayoutTable(KVFServiceDisplayMode(*this));
  if (!layout) return reportFailure(kSource, __LINE__, kKVErrGeneral);
  KVFSetLayoutTable(layout);

  if (loadScreen) {
    KVFServiceLoadScreenBegin(*this);
    advanceLoadScreen();
  }

  status = KVFServiceCreateMetrics(*this);
  if (status < 0) return reportFailure(kSource, __LINE__, status);
  advanceLoadScreen(2);

  status = KVFServiceCreateUI(*this);
  if (status < 0) return reportFailure(kSource, __LINE__, status);
  advanceLoadScreen(2);

  initialised = 1;
  return kKVOk;
}

KVStatus CKVFApplication::shutdown() {
  // Every destroy clears its link, so a second shutdown does nothing.
  if (audioManager) {
    KVFServiceDestroyAudioManager(*this);
    advanceLoadScreen();
  }
  if (ui) {
    KVFServiceDestroyUI(*this);
    advanceLoadScreen(2);
  }
  if (metrics) KVFServiceDestroyMetrics(*this);
  if (loadScreen) {
    advanceLoadScreen();
    KVFServiceLoadScreenEnd(*this);
  }
  if (graphics) {
    KVFServiceDestroyGraphics(*this);
    advanceLoadScreen();
  }
  if (resourceManager) {
    KVFServiceDestroyResourceManager(*this);
    advanceLoadScreen();
  }
  // Without its services no tick may run game logic until initialise again.
  initialised = 0;
  return kKVOk;
}

KVStatus CKVFApplication::tick() {
  if (sizeChanged) {
    KVSetFullScreen(1);
    sizeChanged = 0;
  }
  if (!initialised) return 1;
  if (quitRequested) {
    KVCloseWindow();
    return kKVErrQuit;
  }
  if (restartRequested && restart() < 0) return kKVErrQuit;
  updateGame();
  if (metrics) KVFServiceUpdateMetrics(*this);
  if (audioManager) KVFServiceUpdateAudioManager(*this);
  const KVStatus status = afterTick();
  if (status < 0) return status;
  if (status == 1) return 1;
  if (ui) KVFServiceUpdateUI(*this);
  return 1;
}

void CKVFApplication::draw() {
  if (quitRequested || !ui || !graphics) return;
  KVFServiceDrawToScreen();
  KVFServiceBuildDirtyRects(*this);
  KVFServiceDrawUI(*this);
  if (minimise) KVFServiceDrawMinimise(*this);
  KVFServiceFlushPipe(*this);
  KVFServiceFlushDirtyRects(*this);
  KVFServiceClearRedraw(*this);
}

void CKVFApplication::repaint() {
  if (isQuitting() || !initialised || !graphics) return;
  KVFServiceSetFullRedraw(*this);
  draw();
  // The frame after a repaint is drawn whole too.
  KVFServiceSetFullRedraw(*this);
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
      const int32_t width = int16_t(message.second & 0xFFFF);
      const int32_t height = int16_t(message.second >> 16);
      if (graphics && width != 0 && height != 0 &&
          (width != KVFServiceDisplayWidth(*this) || height != KVFServiceDisplayHeight(*this)) &&
          KVGetFullScreenWanted()) {
        restartRequested = 1;
      }
      break;
    }
    case kMsgKeyDown:
    case kMsgKeyUp:
      if (controls) {
        KVFServiceControlsKeyEvent(*this, message.first & 0xFFFF, message.second,
                                   message.message == kMsgKeyDown ? 1 : 0);
      }
      break;
    default:
      break;
  }
  return KVFServiceUIHandleMessage(*this, message);
}

int32_t CKVFApplication::handlePen(int32_t action, int32_t x, int32_t y) {
  if (minimise && KVFServiceMinimiseHandlePen(*this, action, x, y) == kKVHandled) return kKVHandled;
  return KVFServiceUIHandlePen(*this, action, x, y);
}

int32_t CKVFApplication::handleKey(uint32_t code, uint32_t argument) {
  bool isVirtual = false;
  switch (code) {
    case 38: case 40: case 37: case 39:  // arrows
    case 13: case 9: case 0xA003:        // Enter, Tab, back-tab
    case 112: case 113:                  // soft keys
    case 0:
      isVirtual = true;
      break;
    default:
      break;
  }
  return KVFServiceUIHandleKey(*this, code, argument, isVirtual);
}

int32_t CKVFApplication::setActive(int32_t flag) {
  if (flag == 0) enableAudio(0);
  KVFServiceUINotifyActive(*this, flag);
  return kKVNotHandled;
}

int32_t CKVFApplication::handleCommand(const MenuEvent&) { return kKVNotHandled; }

void CKVFApplication::reportError(const char*, int32_t, KVStatus) {}

bool CKVFApplication::isQuitting() const { return quitRequested || KVIsApplicationStopped(); }

void CKVFApplication::setSuspended(bool flag) { KVSuspendScreen(flag ? 1 : 0); }

bool CKVFApplication::isSuspended() const { return KVIsScreenSuspended() != 0; }

void CKVFApplication::setTimer(uint32_t interval, uint32_t option) {
  KVSetTimerInterval(int16_t(interval));
  KVSetTimerOption(uint16_t(option));
}

KVStatus CKVFApplication::enableAudio(int32_t flag) {
  KVActivateSound(flag);
  return kKVOk;
}
