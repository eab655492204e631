// The core's own preferences blocks and the settings database calls the
// start and stop sequences make. The blocks are the core's global records
// (kv_core_state.h), read and written in memory through the accessors below
// and stored by KVSaveLibraryPreferences.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/kv_types.h"

// Unsaved block of prefs id KV, 12 bytes.
struct KVLibraryState {
  uint16_t timerOption;     // stored, not read by the core
  int16_t tickInterval;     // 1/100 s; below 1 no ticks
  uint32_t currentState;
  uint32_t requestedState;  // the loop ends the program at 256
};
static_assert(sizeof(KVLibraryState) == 12);

// Saved block of prefs id KV, 200 bytes; bytes not named are zero.
struct KVLibrarySettings {
  uint8_t unused0[152];
  uint32_t soundMode;          // 152: 1 sound off
  uint8_t unused1[16];
  uint8_t firstRun;            // 172: 0 until the first start completed level 5
  uint8_t unused2[3];
  uint8_t soundInitialised;    // 176
  uint8_t unused3;
  uint16_t musicVolume;        // 178: 0..256
  uint16_t effectsVolume;      // 180: 0..256
  uint8_t musicMuted;          // 182
  uint8_t effectsMuted;        // 183
  uint8_t unused4[10];
  uint16_t language;           // 194
  uint32_t orientation;        // 196: 1..4 for 0, 90, 180, 270 degrees
};
static_assert(sizeof(KVLibrarySettings) == 200);
static_assert(offsetof(KVLibrarySettings, soundMode) == 152);
static_assert(offsetof(KVLibrarySettings, firstRun) == 172);
static_assert(offsetof(KVLibrarySettings, soundInitialised) == 176);
static_assert(offsetof(KVLibrarySettings, musicVolume) == 178);
static_assert(offsetof(KVLibrarySettings, effectsVolume) == 180);
static_assert(offsetof(KVLibrarySettings, musicMuted) == 182);
static_assert(offsetof(KVLibrarySettings, language) == 194);
static_assert(offsetof(KVLibrarySettings, orientation) == 196);

// Fills both blocks with the defaults of a first run (no stored blocks).
void KVSetDefaultLibraryPreferences();

// Settings that failed their own checks and were replaced by their
// defaults, by what the player knows them as ("the key map"); the owner of
// the block notes it when it reads it.
void KVNoteSettingsDamage(const char16_t* what);
// Once, after the start has read every block: keeps the settings file as it
// was beside the one the stop writes ("<file>.damaged") and says what was
// reset. Nothing when every block passed its checks. The user databases are
// not the settings' concern.
void KVReportSettingsDamage();

[[nodiscard]] KVStatus KVOpenPreferences();
[[nodiscard]] KVStatus KVClosePreferences();
[[nodiscard]] KVStatus KVLoadLibraryPreferences();
[[nodiscard]] KVStatus KVSaveLibraryPreferences();
void KVSetLanguagePref(uint16_t language);
uint16_t KVGetLanguagePref();
void KVSetOrientation(uint32_t code);
uint32_t KVGetOrientation();
void KVClearFirstRunFlag();
void KVSetTimerOption(uint16_t value);
uint16_t KVGetTimerOption();
// The sound part of the saved block, which the audio layer and the
// framework's audio manager keep.
uint32_t KVGetSoundModePref();
void KVSetSoundModePref(uint32_t mode);
uint8_t KVGetSoundInitialisedPref();
void KVSetSoundInitialisedPref(uint8_t initialised);
uint16_t KVGetMusicVolumePref();
void KVSetMusicVolumePref(uint16_t volume);
uint16_t KVGetEffectsVolumePref();
void KVSetEffectsVolumePref(uint16_t volume);
uint8_t KVGetMusicMutedPref();
void KVSetMusicMutedPref(uint8_t muted);
uint8_t KVGetEffectsMutedPref();
void KVSetEffectsMutedPref(uint8_t muted);
