// Waveform audio output: 16-bit PCM buffers are queued with write() and handed
// back one at a time through the completion callback once they have played.
// The SDL2 back end plays them on the sound card; the headless one plays them
// only when pumped (optionally into a WAV file), so runs stay deterministic.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace pf {

struct WaveFormat {
  uint16_t channels = 1;  // 1 or 2, interleaved
  uint32_t rate = 22050;  // frames per second; samples are signed 16-bit
};

enum : uint32_t {
  kWaveDone = 1,      // played and handed back
  kWavePrepared = 2,
  kWaveQueued = 16,
};

struct WaveHeader {
  int16_t* data = nullptr;
  uint32_t length = 0;  // bytes
  uint32_t flags = 0;
  uint32_t played = 0;  // bytes consumed so far (back end's own)
};

constexpr int kWaveMessageDone = 957;

// Runs on the back end's audio thread (SDL) or the pumping thread (headless).
using WaveCallback = void (*)(void* instance, int message, WaveHeader* header);

struct WaveOut;

uint32_t waveOutDeviceCount();
// nullptr when the device cannot be opened.
WaveOut* waveOutOpen(uint32_t index, const WaveFormat& format, WaveCallback callback, void* instance);
bool waveOutPrepare(WaveOut* out, WaveHeader* header);
bool waveOutUnprepare(WaveOut* out, WaveHeader* header);
bool waveOutWrite(WaveOut* out, WaveHeader* header);
void waveOutPause(WaveOut* out);
void waveOutRestart(WaveOut* out);
// Drops every queued buffer (flagged done, no callback) and stops playing.
void waveOutReset(WaveOut* out);
// Must not be called while holding a lock that the callback takes.
void waveOutClose(WaveOut* out);

// The device volume of an output (the handheld's waveOutGetVolume and
// waveOutSetVolume): the low 16 bits are the level, 0 silent to 0xFFFF full; like
// a device without separate channel levels, both channels follow it. Full at
// start. Both back ends scale what they play by it; full leaves samples as
// they are.
uint32_t waveOutGetVolume(uint32_t index);
bool waveOutSetVolume(uint32_t index, uint32_t volume);
// Scales samples by the volume of device 0 (back ends only).
void applyWaveVolume(int16_t* samples, size_t count);
bool waveVolumeIsFull();

// Headless back end: plays this many milliseconds of every open output
// (frames are counted exactly over successive calls). The virtual clock
// calls it as it advances; tests may call it directly.
void headlessAudioAdvance(uint32_t milliseconds);
// Headless back end: plays exactly this many frames.
void headlessAudioPumpFrames(uint32_t frames);
// Headless back end: every frame played from now on is also written to this
// WAV file (16-bit PCM, the output's format), finished when the output
// closes. "" stops. False when the file cannot be created.
bool setAudioOutFile(const std::string& path);

}  // namespace pf
