// The settings database ("<title>-Settings", type PREF, the program's
// creator) and its preferences blocks. A block is the resource of id 0 whose
// type is the 16-bit prefs id in the high half and 'SA' (saved) or 'UN'
// (unsaved) in the low half. Blocks change in memory only; the file is
// written when the preferences are closed (stop sequence) or saved.
#pragma once
#include <vector>
#include <cstddef>
#include <cstdint>
#include "core/kv_preferences.h"
#include "core/kv_types.h"

class CKVResourceDatabaseWin32;

constexpr uint32_t kKVTypePREF = KV_FOURCC('P', 'R', 'E', 'F');
constexpr uint16_t kKVPrefsIdLibrary = uint16_t(('K' << 8) | 'V');
constexpr uint16_t kKVPrefsIdControls = uint16_t(('C' << 8) | 'M');

// Holder of a database object.
struct KVDatabaseHandle {
  CKVResourceDatabaseWin32* database = nullptr;
};

// The global holder of the settings database.
KVDatabaseHandle* KVSettingsHandle();

[[nodiscard]] KVStatus KVDatabaseHandleInit(KVDatabaseHandle* handle);
void KVDatabaseHandleDelete(KVDatabaseHandle* handle);

// -9 when the holder has no database object.
[[nodiscard]] KVStatus KVOpenSettingsDatabase(KVDatabaseHandle* handle);
[[nodiscard]] KVStatus KVCreateSettingsDatabase(KVDatabaseHandle* handle);
[[nodiscard]] KVStatus KVSaveSettingsDatabase(KVDatabaseHandle* handle);
[[nodiscard]] KVStatus KVCloseSettingsDatabase(KVDatabaseHandle* handle);
[[nodiscard]] KVStatus KVRemoveSettingsDatabase(KVDatabaseHandle* handle);

// KVOpenPreferences (kv_preferences.h) opens the settings database; when
// missing, creates it and opens it again. A file that is there but cannot be
// read (damaged, or of another kind) is renamed "<file>.damaged" first, never
// overwritten. KVClosePreferences writes it back and closes it.
// Writes it now, keeping it open.
[[nodiscard]] KVStatus KVSavePreferences();
// The settings database's name: "<window title>-Settings".
void KVGetSettingsDatabaseName(KVChar* name, size_t capacity);

// The block type for a prefs id and kind.
constexpr uint32_t KVPrefsType(uint16_t prefsId, bool saved) {
  return (uint32_t(prefsId) << 16) | (saved ? 0x5341u : 0x554Eu);
}

[[nodiscard]] KVStatus KVWritePrefsEntry(KVDatabaseHandle* handle, uint16_t prefsId, bool saved, uint32_t size, const void* data);
// Copies min(block size, max) bytes; that count, 0 when missing.
uint32_t KVReadPrefsEntry(KVDatabaseHandle* handle, uint16_t prefsId, bool saved, uint32_t max, void* buffer);
uint32_t KVGetPrefsEntrySize(KVDatabaseHandle* handle, uint16_t prefsId, bool saved);

// 0 only when the stored block has exactly size bytes (all copied); -1
// otherwise, and the buffer is untouched.
[[nodiscard]] KVStatus KVReadPreferences(uint16_t prefsId, bool saved, void* buffer, uint32_t size);
uint32_t KVGetPreferencesSize(uint16_t prefsId, bool saved);
[[nodiscard]] KVStatus KVWritePreferences(uint16_t prefsId, bool saved, const void* data, uint32_t size);
// Checked blocks carry KVComputeRecordChecksum in their first word (machine
// byte order). The write stores it into data first.
[[nodiscard]] KVStatus KVWriteCheckedPreferences(uint16_t prefsId, bool saved, void* data, uint32_t size, bool checked);
// -1 also when the checksum does not match (the buffer then holds the block).
[[nodiscard]] KVStatus KVReadCheckedPreferences(uint16_t prefsId, bool saved, void* buffer, uint32_t size, bool checked);

// The record checksum over bytes 4 .. size - 1, as every record is written.
uint32_t KVComputeRecordChecksum(const void* data, uint32_t size);
// Whether stored is the record checksum of data's size bytes: the one written
// now, or the one earlier builds wrote (which differs past 256 bytes). Every
// check of a stored checksum goes through here.
bool KVRecordChecksumMatches(const void* data, uint32_t size, uint32_t stored);
// Whether a record of size bytes (more than 4) carries its own checksum in
// its first four, big-endian.
bool KVRecordChecksumHolds(const uint8_t* data, uint32_t size);
// The lengths n from 5 to size, shortest first, at which either record
// checksum of data's first n bytes equals checksum (one pass over the data).
std::vector<uint32_t> KVRecordLengthsWithChecksum(const void* data, uint32_t size, uint32_t checksum);
