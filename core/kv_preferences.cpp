// The settings database, its preferences blocks and the core's own blocks.
#include <cstring>
#include <string>

#include "core/kv_core_state.h"
#include "core/kv_database.h"
#include "core/kv_dbfolders.h"
#include "core/kv_preferences.h"
#include "core/kv_settings.h"
#include "core/kv_startup.h"
#include "platform/pf_files.h"

namespace {

// The record checksum's constants (the program's own; never change them:
// stored blocks and user records carry checksums made with them).
constexpr uint32_t kChecksumSeed = 0x5A3C;
constexpr uint8_t kChecksumByteMask = 0xA5;
constexpr uint32_t kChecksumMultiplier = 7;
constexpr uint32_t kChecksumFinalMask = 0x6D2B79F5;

struct SettingsHolder {
  KVDatabaseHandle handle;
  SettingsHolder() { (void)KVDatabaseHandleInit(&handle); }  // it only clears the handle
  ~SettingsHolder() { KVDatabaseHandleDelete(&handle); }
};

}  // namespace

KVDatabaseHandle* KVSettingsHandle() {
  static SettingsHolder holder;
  return &holder.handle;
}

KVStatus KVDatabaseHandleInit(KVDatabaseHandle* handle) {
  if (!handle) return kKVErrNoMemory;
  if (!handle->database) handle->database = KVNewResourceDatabase();
  return handle->database ? kKVOk : kKVErrNoMemory;
}

void KVDatabaseHandleDelete(KVDatabaseHandle* handle) {
  if (!handle) return;
  delete handle->database;
  handle->database = nullptr;
}

void KVGetSettingsDatabaseName(KVChar* name, size_t capacity) {
  if (!name || !capacity) return;
  static const KVChar kSuffix[] = u"-Settings";
  const size_t suffix = sizeof kSuffix / sizeof kSuffix[0] - 1;
  // The title is cut so that the name fits the header's name field.
  size_t room = kKVDatabaseNameMax - suffix;
  if (capacity - 1 < suffix) return void(name[0] = 0);
  if (room > capacity - 1 - suffix) room = capacity - 1 - suffix;
  size_t n = 0;
  for (; n < room && n < 128 && gKVShell.title[n]; ++n) name[n] = gKVShell.title[n];
  for (size_t i = 0; i < suffix; ++i) name[n++] = kSuffix[i];
  name[n] = 0;
}

namespace {
struct SettingsName {
  KVChar text[kKVDatabaseNameMax + 1];
  SettingsName() { KVGetSettingsDatabaseName(text, sizeof text / sizeof text[0]); }
};
}  // namespace

KVStatus KVOpenSettingsDatabase(KVDatabaseHandle* handle) {
  if (!handle || !handle->database) return kKVErrNoMemory;
  SettingsName name;
  return handle->database->open(name.text, KVGetCreator(), kKVTypePREF, false, false);
}

KVStatus KVCreateSettingsDatabase(KVDatabaseHandle* handle) {
  if (!handle || !handle->database) return kKVErrNoMemory;
  SettingsName name;
  return handle->database->create(name.text, KVGetCreator(), kKVTypePREF);
}

KVStatus KVSaveSettingsDatabase(KVDatabaseHandle* handle) {
  if (!handle || !handle->database) return kKVErrNoMemory;
  return handle->database->save();
}

KVStatus KVCloseSettingsDatabase(KVDatabaseHandle* handle) {
  if (!handle || !handle->database) return kKVErrNoMemory;
  return handle->database->close();
}

KVStatus KVRemoveSettingsDatabase(KVDatabaseHandle* handle) {
  if (!handle || !handle->database) return kKVErrNoMemory;
  return handle->database->remove();
}

KVStatus KVOpenPreferences() {
  KVDatabaseHandle* h = KVSettingsHandle();
  if (!h->database) return kKVErrNoMemory;
  if (h->database->isOpen()) return kKVOk;  // never create over an open database
  KVStatus status = KVOpenSettingsDatabase(h);
  if (status == kKVOk) return status;
  // Creating replaces whatever file lies where the new one goes: a damaged
  // settings file (or another program's) is kept aside instead.
  SettingsName name;
  std::string path;
  if (KVBuildDatabasePath(path, name.text, true, 0, false) != kKVOk)
    // An empty path means no old file to keep aside.
    (void)KVBuildDatabasePath(path, name.text, true, kKVCurrentFolderLocation, false);
  if (!path.empty() && pf::pathExists(path)) pf::moveFileAside(path);
  status = KVCreateSettingsDatabase(h);
  if (status < 0) return status;
  return KVOpenSettingsDatabase(h);
}

KVStatus KVClosePreferences() { return KVCloseSettingsDatabase(KVSettingsHandle()); }

KVStatus KVSavePreferences() { return KVSaveSettingsDatabase(KVSettingsHandle()); }

KVStatus KVWritePrefsEntry(KVDatabaseHandle* handle, uint16_t prefsId, bool saved, uint32_t size, const void* data) {
  if (!handle || !handle->database) return kKVErrNoMemory;
  const uint32_t type = KVPrefsType(prefsId, saved);
  CKVResourceDatabaseWin32* db = handle->database;
  if (db->hasResource(type, 0)) {
    KVStatus status = db->removeResource(type, 0);
    if (status < 0) return status;
  }
  return db->addResource(type, 0, size, data);
}

uint32_t KVReadPrefsEntry(KVDatabaseHandle* handle, uint16_t prefsId, bool saved, uint32_t max, void* buffer) {
  if (!handle || !handle->database || !buffer) return 0;
  int32_t n = handle->database->readResource(KVPrefsType(prefsId, saved), 0, max, buffer);
  return n > 0 ? uint32_t(n) : 0;
}

uint32_t KVGetPrefsEntrySize(KVDatabaseHandle* handle, uint16_t prefsId, bool saved) {
  if (!handle || !handle->database) return 0;
  return handle->database->getResourceSize(KVPrefsType(prefsId, saved), 0);
}

KVStatus KVReadPreferences(uint16_t prefsId, bool saved, void* buffer, uint32_t size) {
  KVDatabaseHandle* h = KVSettingsHandle();
  if (!buffer || KVGetPrefsEntrySize(h, prefsId, saved) != size) return kKVErrGeneral;
  if (size == 0) return h->database->hasResource(KVPrefsType(prefsId, saved), 0) ? kKVOk : kKVErrGeneral;
  return KVReadPrefsEntry(h, prefsId, saved, size, buffer) == size ? kKVOk : kKVErrGeneral;
}

uint32_t KVGetPreferencesSize(uint16_t prefsId, bool saved) {
  return KVGetPrefsEntrySize(KVSettingsHandle(), prefsId, saved);
}

KVStatus KVWritePreferences(uint16_t prefsId, bool saved, const void* data, uint32_t size) {
  return KVWritePrefsEntry(KVSettingsHandle(), prefsId, saved, size, data);
}

KVStatus KVWriteCheckedPreferences(uint16_t prefsId, bool saved, void* data, uint32_t size, bool checked) {
  if (checked) {
    if (!data || size < 4) return kKVErrGeneral;  // no room for the checksum
    const uint32_t sum = KVComputeRecordChecksum(data, size);
    std::memcpy(data, &sum, 4);
  }
  return KVWritePreferences(prefsId, saved, data, size);
}

KVStatus KVReadCheckedPreferences(uint16_t prefsId, bool saved, void* buffer, uint32_t size, bool checked) {
  KVStatus status = KVReadPreferences(prefsId, saved, buffer, size);
  if (status != kKVOk || !checked) return status;
  if (size < 4) return kKVErrGeneral;
  uint32_t stored;
  std::memcpy(&stored, buffer, 4);
  return stored == KVComputeRecordChecksum(buffer, size) ? kKVOk : kKVErrGeneral;
}

uint32_t KVComputeRecordChecksum(const void* data, uint32_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint32_t sum = kChecksumSeed;
  for (uint32_t i = 4; i < size; ++i) sum += ((uint32_t(p[i] ^ uint8_t(i) ^ kChecksumByteMask)) * kChecksumMultiplier) + i;
  return sum ^ kChecksumFinalMask;
}

KVStatus KVLoadLibraryPreferences() {
  std::memset(&gKVLibraryState, 0, sizeof gKVLibraryState);
  std::memset(&gKVLibrarySettings, 0, sizeof gKVLibrarySettings);
  if (KVReadPreferences(kKVPrefsIdLibrary, false, &gKVLibraryState, sizeof gKVLibraryState) != kKVOk) {
    gKVLibraryState.timerOption = 10;
    gKVLibraryState.tickInterval = -1;
    gKVLibraryState.currentState = kKVStateRunning;
    gKVLibraryState.requestedState = kKVStateRunning;
  }
  if (KVReadPreferences(kKVPrefsIdLibrary, true, &gKVLibrarySettings, sizeof gKVLibrarySettings) != kKVOk) {
    std::memset(&gKVLibrarySettings, 0, sizeof gKVLibrarySettings);
    gKVLibrarySettings.soundMode = 3;
  }
  // The stored blocks are not trusted. 256 is never stored as a request (it
  // only sets the quit flag), so a stored one would end every start at once.
  KVLibraryState& state = gKVLibraryState;
  if (state.requestedState == 256) state.requestedState = state.currentState;
  if (state.requestedState == 256) state.currentState = state.requestedState = 512;
  KVLibrarySettings& settings = gKVLibrarySettings;
  if (settings.musicVolume > 256) settings.musicVolume = 256;
  if (settings.effectsVolume > 256) settings.effectsVolume = 256;
  if (settings.orientation > 4) settings.orientation = 4;
  return kKVOk;
}

KVStatus KVSaveLibraryPreferences() {
  // Both records are written even when the first fails; the first failure is returned.
  const KVStatus state = KVWritePreferences(kKVPrefsIdLibrary, false, &gKVLibraryState, sizeof gKVLibraryState);
  const KVStatus settings = KVWritePreferences(kKVPrefsIdLibrary, true, &gKVLibrarySettings, sizeof gKVLibrarySettings);
  return state < 0 ? state : settings;
}

void KVSetLanguagePref(uint16_t language) { gKVLibrarySettings.language = language; }
uint16_t KVGetLanguagePref() { return gKVLibrarySettings.language; }
void KVSetOrientation(uint32_t code) { gKVLibrarySettings.orientation = code; }
uint32_t KVGetOrientation() { return gKVLibrarySettings.orientation; }
void KVClearFirstRunFlag() { gKVLibrarySettings.firstRun = 0; }
void KVSetTimerOption(uint16_t value) { gKVLibraryState.timerOption = value; }
uint16_t KVGetTimerOption() { return gKVLibraryState.timerOption; }
uint32_t KVGetSoundModePref() { return gKVLibrarySettings.soundMode; }
void KVSetSoundModePref(uint32_t mode) { gKVLibrarySettings.soundMode = mode; }
uint8_t KVGetSoundInitialisedPref() { return gKVLibrarySettings.soundInitialised; }
void KVSetSoundInitialisedPref(uint8_t initialised) { gKVLibrarySettings.soundInitialised = initialised; }
uint16_t KVGetMusicVolumePref() { return gKVLibrarySettings.musicVolume; }
void KVSetMusicVolumePref(uint16_t volume) { gKVLibrarySettings.musicVolume = volume; }
uint16_t KVGetEffectsVolumePref() { return gKVLibrarySettings.effectsVolume; }
void KVSetEffectsVolumePref(uint16_t volume) { gKVLibrarySettings.effectsVolume = volume; }
uint8_t KVGetMusicMutedPref() { return gKVLibrarySettings.musicMuted; }
void KVSetMusicMutedPref(uint8_t muted) { gKVLibrarySettings.musicMuted = muted; }
uint8_t KVGetEffectsMutedPref() { return gKVLibrarySettings.effectsMuted; }
void KVSetEffectsMutedPref(uint8_t muted) { gKVLibrarySettings.effectsMuted = muted; }
