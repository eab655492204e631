/*
 * Checks wave output calls and keeps the buffer flags, then hands the work to the windowed or the
 * headless back end, whichever was started. A buffer must be prepared before it is written, and
 * can be neither written again nor unprepared while its queued flag is set. One atomic volume
 * serves device 0 and is read anew for each block of samples.
 */
#include "platform/pf_audio.h"

#include <atomic>

#include "platform/pf_audio_backend.h"
#include "platform/pf_backend_impl.h"

namespace pf {

namespace {
std::atomic<uint32_t> gDeviceVolume{0xFFFFFFFFu};
}

uint32_t waveOutGetVolume(uint32_t index) { return index == 0 ? gDeviceVolume.load() : 0; }

bool waveOutSetVolume(uint32_t index, uint32_t volume) {
  if (index != 0) return false;
  gDeviceVolume.store(volume);
  return true;
}

bool waveVolumeIsFull() { return (gDeviceVolume.load() & 0xFFFF) == 0xFFFF; }

void applyWaveVolume(int16_t* samples, size_t count) {
  // The +1 makes level 0xFFFF exactly unity, so full volume can skip the loop. Level 0x7FFF gives
  // 0x8000, and a sample of 1000 becomes 500.
  const int32_t scale = int32_t(gDeviceVolume.load() & 0xFFFF) + 1;  // 0x10000 is unity
  if (scale == 0x10000 || !samples) return;
  for (size_t i = 0; i < count; ++i) samples[i] = int16_t((int32_t(samples[i]) * scale) >> 16);
}

uint32_t waveOutDeviceCount() {
  return backendKind() == BackendKind::Sdl ? detail::windowedBackend()->audioDeviceCount() : 1;
}

WaveOut* waveOutOpen(uint32_t index, const WaveFormat& format, WaveCallback callback, void* instance) {
  if (format.channels < 1 || format.channels > 2 || format.rate == 0) return nullptr;
  if (backendKind() == BackendKind::Sdl) return detail::windowedBackend()->openAudio(index, format, callback, instance);
  return index == 0 ? headlessaudio::open(format, callback, instance) : nullptr;
}

bool waveOutPrepare(WaveOut* out, WaveHeader* header) {
  if (!out || !header || !header->data || header->length == 0) return false;
  header->flags = (header->flags & ~kWaveDone) | kWavePrepared;
  return true;
}

bool waveOutUnprepare(WaveOut* out, WaveHeader* header) {
  if (!out || !header || (header->flags & kWaveQueued)) return false;
  header->flags &= ~kWavePrepared;
  return true;
}

bool waveOutWrite(WaveOut* out, WaveHeader* header) {
  if (!out || !header || !(header->flags & kWavePrepared) || (header->flags & kWaveQueued)) return false;
  header->played = 0;
  // Set before write(), because the back end's audio thread may play and hand back the buffer at
  // once; a refusal takes the queued flag away again.
  header->flags = (header->flags & ~kWaveDone) | kWaveQueued;
  if (!out->write(header)) {
    header->flags &= ~kWaveQueued;
    return false;
  }
  return true;
}

void waveOutPause(WaveOut* out) { if (out) out->pause(); }
void waveOutRestart(WaveOut* out) { if (out) out->restart(); }
void waveOutReset(WaveOut* out) { if (out) out->reset(); }
void waveOutClose(WaveOut* out) { delete out; }

}  // namespace pf
