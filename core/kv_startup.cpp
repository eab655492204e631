#include "core/kv_startup.h"

#include <cstring>
#include <string>

#include "core/kv_alert.h"
#include "core/kv_app_hooks.h"
#include "core/kv_core_state.h"
#include "core/kv_database.h"
#include "core/kv_preferences.h"
#include "core/kv_settings.h"
#include "core/kv_font.h"
#include "core/kv_resource.h"
#include "core/kv_screen.h"
#include "core/kv_sound.h"
#include "core/kv_system.h"
#include "core/kv_window.h"
#include "platform/pf_files.h"
#include "platform/pf_folders.h"
#include "platform/pf_instance.h"
#include "platform/pf_msgbox.h"
#include "platform/pf_window.h"
#include "platform/pf_utf8.h"

KVStartupParameters gKVStartup;
KVShellState gKVShell;

namespace {
bool gSaveFolderUnwritable = false;
bool gHoldsInstanceLock = false;
KVStatus gStartStatus = kKVOk;

void releaseInstanceLock() {
  if (gHoldsInstanceLock) pf::releaseInstance();
  gHoldsInstanceLock = false;
}

// Handles one message of the loop: dispatch, then the stop sequence once a
// close has been asked for.
void handleLoopMessage(const pf::Message& message) {
  pf::dispatchMessage(message);
  if ((gKVLibraryState.requestedState == kKVStateClose || gKVShell.quit) && gKVShell.mainWindow != 0) {
    KVStopApplication();
    uintptr_t window = gKVShell.mainWindow;
    pf::destroyWindow(window);
    gKVShell.mainWindow = 0;
  }
}
}  // namespace


void KVSetSaveFolderUnwritable(bool unwritable) { gSaveFolderUnwritable = unwritable; }
bool KVIsSaveFolderUnwritable() { return gSaveFolderUnwritable; }

void KVResetShell() {
  std::memset(&gKVStartup, 0, sizeof gKVStartup);
  std::memset(&gKVShell, 0, sizeof gKVShell);
}

void KVPrepareStartup(uintptr_t instance) {
  KVResetShell();
  gKVStartup.creator = kKVDefaultCreator;
  gKVStartup.fullScreenSuspendHook = KVFullScreenSuspendHook;
  gKVShell.instance = instance;
  gKVShell.powerOn = 1;
  KVGetStartupParameters(&gKVStartup);
}

int32_t WinMain(uintptr_t instance, uintptr_t, const char*, int32_t showCommand) {
  KVPrepareStartup(instance);

  gStartStatus = kKVOk;
  KVStatus status = KVInitInstance(instance, showCommand);
  if (status < 0) {
    gStartStatus = status;
    KVOnError(status);
    KVStopApplication();
    if (gKVShell.mainWindow) {
      pf::destroyWindow(gKVShell.mainWindow);
      gKVShell.mainWindow = 0;
    }
    // The destroyed window posted its quit; nobody reads it after a failed start.
    pf::Message drain;
    while (pf::peekMessage(&drain)) {
    }
    releaseInstanceLock();
    return 0;
  }
  int32_t code = KVRunMessageLoop();
  releaseInstanceLock();
  return code;
}

KVStatus KVGetStartStatus() { return gStartStatus; }

int32_t KVRunMessageLoop() {
  pf::Message message;
  while (pf::getMessage(&message)) handleLoopMessage(message);
  return int32_t(message.first);
}

bool KVPumpMessages(int32_t* exitCode, int32_t maxMessages) {
  pf::Message message;
  for (int32_t n = 0; (maxMessages < 0 || n < maxMessages) && pf::peekMessage(&message); ++n) {
    if (message.message == pf::kMsgQuit) {
      if (exitCode) *exitCode = int32_t(message.first);
      return false;
    }
    handleLoopMessage(message);
  }
  return true;
}

int32_t KVGetStartupParameters(KVStartupParameters* record) { return AppGetStartupParameters(record); }

KVStatus KVInitInstance(uintptr_t instance, int32_t showCommand) {
  gKVShell.instance = instance;
  KVLoadString(gKVStartup.windowClassStringId, gKVShell.windowClass, 128);
  KVLoadString(gKVStartup.titleStringId, gKVShell.title, 128);
  KVLoadString(gKVStartup.secondKeyStringId, gKVShell.secondKey, 512);
  KVLoadString(gKVStartup.registryKeyStringId, gKVShell.registryKey, 512);

  if (KVActivateExistingInstance(gKVShell.windowClass, gKVShell.title)) return kKVErrOtherInstance;
  KVFindFontsAhead();
  KVRegisterWindowClass(instance, gKVShell.windowClass);

  uintptr_t window = pf::createMainWindow(gKVShell.windowClass, gKVShell.title, WndProc);
  if (!window) return kKVErrGeneral;
  gKVShell.mainWindow = window;

  for (int32_t level = 0; level <= 9; ++level) {
    KVStatus status = KVStartApplication(level);
    if (status < 0) return status;
  }
  pf::showWindow(window, showCommand);
  pf::updateWindow(window);
  return kKVOk;
}

KVStatus KVStartApplication(int32_t level) {
  switch (level) {
    case 1:
      (void)KVOpenPreferences();  // defaults stand in for settings that cannot be read
      (void)KVLoadLibraryPreferences();  // defaults stand in for settings that cannot be read
      KVSeedRandomAtStart();
      return kKVOk;
    case 2:
      KVAddStartupResourceSources(gKVStartup.creator);
      return kKVOk;
    case 3: {
      KVStatus status = KVStartGraphics();
      if (status < 0) return status;
      status = KVStartSound();
      if (status < 0) return status;
      status = KVStartStub();
      return status < 0 ? status : kKVOk;
    }
    case 4:
      return KVStartFont();
    case 5: {
      if (gKVLibrarySettings.firstRun == 0) {
        KVStatus status = AppOnFirstRun();
        if (status < 0) return status;
        gKVLibrarySettings.firstRun = 1;
        KVInitLanguage();
        KVSetOrientation(2);
      }
      gKVShell.lastTick = KVGetTicks();
      gKVShell.started = 1;
      KVStatus status = AppStart();
      // Every block has been read by its owner now.
      if (status >= 0) KVReportSettingsDamage();
      return status < 0 ? status : kKVOk;
    }
    case 9:
      if (gKVShell.fullScreenAllowed && KVGetPlatform() == kKVPlatformSmartPhone4)
        pf::showWindow(gKVShell.mainWindow, 1);
      return kKVOk;
    default:
      return kKVOk;
  }
}

KVStatus KVStopApplication() {
  if (gKVShell.stopped) return kKVOk;
  gKVShell.stopped = 1;
  if (gKVShell.started) AppStop();
  KVStopFont();
  KVStopStub();
  KVStopSound();
  KVStopGraphics();
  (void)KVSaveLibraryPreferences();  // shutting down: nothing more can be done about a failed write
  // The settings file is written here, once; the one before stays when it fails.
  const KVDatabaseHandle* settings = KVSettingsHandle();
  const bool settingsOpen = settings && settings->database && settings->database->isOpen();
  if (KVClosePreferences() < 0 && settingsOpen && !gSaveFolderUnwritable)
    pf::tellUser(u"Maralto 2 could not save its settings. The settings saved before are kept as they were. Check "
                 u"that the save folder can be written to and that the disk has room.",
                 pf::kBoxOk | pf::kBoxIconExclamation | pf::kBoxSetForeground);
  return kKVOk;
}

uint8_t KVIsApplicationStopped() { return gKVShell.stopped; }

int32_t KVRegisterWindowClass(uintptr_t, const char16_t*) {
  // One window class exists; the window procedure is given at creation.
  return 1;
}

int32_t KVActivateExistingInstance(const char16_t*, const char16_t*) {
  // The lock lives beside the settings: two programs sharing one save folder
  // would overwrite each other's databases.
  std::string folder = pf::folderSetting("SaveDir");
  if (folder.empty()) folder = pf::currentFolder();
  std::string why;
  switch (pf::acquireInstance(folder, &why)) {
    case pf::InstanceResult::OtherRunning:
      return 1;
    case pf::InstanceResult::Acquired:
      gHoldsInstanceLock = true;
      // With the lock held no other copy is writing here: what a write left
      // half done before a crash can go.
      pf::removeLeftoverTemporaries(folder, KVGetCreator());
      return 0;
    case pf::InstanceResult::Failed:
    default: {
      // A folder we cannot lock in should not keep the game from starting,
      // but the player hears what it costs, once: a save folder that cannot
      // be written was named at the start, and the lock is the same cause.
      if (gSaveFolderUnwritable) return 0;
      const std::u16string lock = pf::utf16FromUtf8((folder + "/maralto2.lock").c_str());
      pf::tellUser(u"Maralto 2 could not take its lock file " + lock + u" (" + pf::utf16FromUtf8(why.c_str()) +
                       u"). The game runs, but a second copy started on the same save folder would not be "
                       u"stopped, and the two could write over each other's saved games.",
                   pf::kBoxOk | pf::kBoxIconExclamation | pf::kBoxSetForeground);
      return 0;
    }
  }
}

uintptr_t KVGetInstance() { return gKVShell.instance; }
uintptr_t KVGetWindow() { return gKVShell.mainWindow; }
uint32_t KVGetCreator() { return gKVStartup.creator; }
uint32_t KVCreator() { return gKVStartup.creator; }
const KVStartupParameters& KVGetStartupRecord() { return gKVStartup; }
KVStatus KVStartStub() { return kKVOk; }
KVStatus KVStopStub() { return kKVOk; }
