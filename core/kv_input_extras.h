// The input method's composition string and the waveform output's device
// volume, as the UI's message translation reads and sets them. On the desktop
// the back end (or a test) supplies the composition string.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

// Sets the text of the current composition; none: no input-method context.
void KVSetCompositionString(const KVChar* text);
// Copies the composition string into buffer (at most capacity characters,
// not terminated) and returns its length in bytes; -1 when there is no
// input-method context.
int32_t KVGetCompositionString(KVChar* buffer, uint32_t capacity);
// Length in bytes of the composition string; -1 without a context.
int32_t KVGetCompositionLength();

// Device volume of waveform output device 0 (the low 16 bits are the level;
// 0xFFFFFFFF at start); the platform's outputs scale what they play by it.
uint32_t KVGetWaveOutVolume(uint32_t device);
[[nodiscard]] KVStatus KVSetWaveOutVolume(uint32_t device, uint32_t volume);
