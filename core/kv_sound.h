// The core's sound functions. The core owns the calls (start level 3, the
// stop sequence, activation, the service call after each message); the audio
// layer supplies the device behind them by installing a backend. Without one
// the calls reach a null device that always succeeds, so a machine without
// any audio device still starts.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

struct KVSoundBackend {
  KVStatus (*start)() = nullptr;
  KVStatus (*stop)() = nullptr;
  KVStatus (*activate)(int32_t flag) = nullptr;
  KVStatus (*service)() = nullptr;
  int32_t (*deviceType)() = nullptr;
  KVStatus (*loadSamples)() = nullptr;
  void (*unloadSamples)() = nullptr;
};

void KVSetSoundBackend(const KVSoundBackend& backend);

[[nodiscard]] KVStatus KVStartSound();
// Teardown: nothing is left to undo when it fails; callers need not check.
KVStatus KVStopSound();
// Reports its own failure; callers may go on without checking.
KVStatus KVActivateSound(int32_t flag);
[[nodiscard]] KVStatus KVServiceSound();
int32_t KVGetSoundDeviceType();
[[nodiscard]] KVStatus _LoadSampleResources();
void _UnloadSampleResources();
