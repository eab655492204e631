// The settings database, its preferences blocks and the core's own blocks.
#include <cstring>
#include <string>
#include <vector>

#include "core/kv_alert.h"
#include "core/kv_bytes.h"
#include "core/kv_core_state.h"
#include "core/kv_database.h"
#include "core/kv_dbfolders.h"
#include "core/kv_preferences.h"
#include "core/kv_settings.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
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

struct SettingsName {
  KVChar text[kKVDatabaseNameMax + 1];
  SettingsName() { KVGetSettingsDatabaseName(text, sizeof text / sizeof text[0]); }
};

// What the start found damaged in the settings, and the name the file
// could not be read at all was moved aside to.
struct SettingsDamage {
  std::vector<std::u16string> what;
  std::string movedTo;
  bool reported = false;
};
SettingsDamage& settingsDamage() {
  static SettingsDamage damage;
  return damage;
}

// A language the device can report (KVGetSystemLanguage), or none yet
// before the first start has stored one.
bool isKnownLanguage(uint16_t language, uint8_t firstRun) {
  if (language == 0) return firstRun == 0;
  for (uint16_t known : {1031, 1033, 1034, 1036, 1040, 1046})
    if (language == known) return true;
  return false;
}

}  // namespace

void KVNoteSettingsDamage(const char16_t* what) {
  SettingsDamage& d = settingsDamage();
  if (!what) return;
  for (const std::u16string& w : d.what)
    if (w == what) return;
  d.what.push_back(what);
}

void KVReportSettingsDamage() {
  SettingsDamage& d = settingsDamage();
  if (d.reported || (d.what.empty() && d.movedTo.empty())) return;
  d.reported = true;
  SettingsName name;
  const std::u16string file = std::u16string(name.text) + u".pdb";
  std::u16string text;
  if (!d.movedTo.empty()) {
    text = u"Maralto 2 could not read its settings " + file + u". They are back to their defaults (the key map, the "
           u"hall of fame, the sound and the last captain), and the file as it was is kept beside them as " +
           KVFileNameOf(d.movedTo) + u". The captains' logs are not touched.";
  } else {
    std::u16string list;
    for (size_t i = 0; i < d.what.size(); ++i)
      list += (i == 0 ? u"" : i + 1 == d.what.size() ? u" and " : u", ") + d.what[i];
    std::string kept;
    const KVStatus st = KVKeepDatabaseFileAside(name.text, kept);
    const std::u16string keptName = KVFileNameOf(kept);
    text = u"Maralto 2 found damage in its settings " + file + u" and set what was damaged back to the defaults: " + list + u". " +
           (st == kKVOk && !kept.empty() ? u"The settings as they were are kept beside them as " + keptName + u"."
                                         : u"The settings as they were could not be kept beside them.") +
           u" The captains' logs are not touched.";
  }
  KVShowApplicationMessage(text.c_str());
}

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
  settingsDamage() = SettingsDamage();  // a new start reads them anew
  KVStatus status = KVOpenSettingsDatabase(h);
  if (status == kKVOk) return status;
  // Creating replaces whatever file lies where the new one goes: a damaged
  // settings file (or another program's) is kept aside instead.
  SettingsName name;
  std::string path;
  if (KVBuildDatabasePath(path, name.text, true, 0, false) != kKVOk)
    // An empty path means no old file to keep aside.
    (void)KVBuildDatabasePath(path, name.text, true, kKVCurrentFolderLocation, false);
  if (!path.empty() && pf::pathExists(path)) {
    const std::string aside = pf::asideName(path);
    if (pf::moveFileAside(path)) settingsDamage().movedTo = aside;
  }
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
  return KVRecordChecksumMatches(buffer, size, stored) ? kKVOk : kKVErrGeneral;
}

namespace {
// One byte's share of the record checksum. Earlier builds XORed only the low
// byte of the position; their records longer than 256 bytes carry that sum.
uint32_t checksumTerm(uint8_t byte, uint32_t i) { return (byte ^ i ^ kChecksumByteMask) * kChecksumMultiplier + i; }
uint32_t earlierChecksumTerm(uint8_t byte, uint32_t i) {
  return uint8_t(byte ^ i ^ kChecksumByteMask) * kChecksumMultiplier + i;
}
}  // namespace

uint32_t KVComputeRecordChecksum(const void* data, uint32_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint32_t sum = kChecksumSeed;
  for (uint32_t i = 4; i < size; ++i) sum += checksumTerm(p[i], i);
  return sum ^ kChecksumFinalMask;
}

bool KVRecordChecksumMatches(const void* data, uint32_t size, uint32_t stored) {
  if (stored == KVComputeRecordChecksum(data, size)) return true;
  if (size <= 256) return false;  // both sums are the same
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint32_t sum = kChecksumSeed;
  for (uint32_t i = 4; i < size; ++i) sum += earlierChecksumTerm(p[i], i);
  return stored == (sum ^ kChecksumFinalMask);
}

bool KVRecordChecksumHolds(const uint8_t* data, uint32_t size) {
  return data && size > 4 && KVRecordChecksumMatches(data, size, KVReadBE32(data));
}

std::vector<uint32_t> KVRecordLengthsWithChecksum(const void* data, uint32_t size, uint32_t checksum) {
  std::vector<uint32_t> lengths;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint32_t sum = kChecksumSeed, earlier = kChecksumSeed;
  for (uint32_t i = 4; i < size; ++i) {
    sum += checksumTerm(p[i], i);
    earlier += earlierChecksumTerm(p[i], i);
    if ((sum ^ kChecksumFinalMask) == checksum || (earlier ^ kChecksumFinalMask) == checksum) lengths.push_back(i + 1);
  }
  return lengths;
}

KVStatus KVLoadLibraryPreferences() {
  std::memset(&gKVLibraryState, 0, sizeof gKVLibraryState);
  std::memset(&gKVLibrarySettings, 0, sizeof gKVLibrarySettings);
  // A block that is there but fails its checks is damage; one that is not
  // there is a first start.
  if (KVGetPreferencesSize(kKVPrefsIdLibrary, false) != 0 &&
      KVGetPreferencesSize(kKVPrefsIdLibrary, false) != sizeof gKVLibraryState)
    KVNoteSettingsDamage(u"the program's state");
  if (KVGetPreferencesSize(kKVPrefsIdLibrary, true) != 0 &&
      KVGetPreferencesSize(kKVPrefsIdLibrary, true) != sizeof gKVLibrarySettings)
    KVNoteSettingsDamage(u"the sound, the screen's turn and the language");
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
  if (settings.musicVolume > 256 || settings.effectsVolume > 256) KVNoteSettingsDamage(u"the sound");
  if (settings.musicVolume > 256) settings.musicVolume = 256;
  if (settings.effectsVolume > 256) settings.effectsVolume = 256;
  if (settings.orientation > 4) {
    KVNoteSettingsDamage(u"the screen's turn");
    settings.orientation = 4;
  }
  // The language has no checksum: one no device reports is damage. Every
  // screen the captains saved carries the language it was saved under, so
  // the default is the one the first start stored, the device's.
  if (!isKnownLanguage(settings.language, settings.firstRun)) {
    KVNoteSettingsDamage(u"the language");
    settings.language = KVGetSystemLanguage();
  }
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
