// The audio device: the one object through which the program makes sound.
// AuMultichannelAudioDevice embeds the mixer and runs the effect slots;
// AuWin32AudioDevice feeds the mix to the platform's waveform output.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "audio/au_mixer.h"
#include "audio/au_wave_data.h"
#include "core/kv_types.h"

namespace pf { struct WaveOut; struct WaveHeader; }

// Failures come back as KVStatus and must not be ignored, hence [[nodiscard]]. The virtual
// destructor lets a device be deleted through this type.
class AuAudioDevice {
 public:
  virtual ~AuAudioDevice() = default;
  [[nodiscard]] virtual KVStatus init() = 0;
  [[nodiscard]] virtual KVStatus close() = 0;
  [[nodiscard]] virtual KVStatus setActive(bool on) = 0;
  // outChannel may be null; otherwise it receives the slot used, or -1 when the sound was not
  // started.
  [[nodiscard]] virtual KVStatus playSample(KVWaveData* sample, uint16_t period, uint16_t priority,
                              int32_t* outChannel, uint8_t flag) = 0;
  [[nodiscard]] virtual KVStatus stopAll() = 0;
  [[nodiscard]] virtual KVStatus setVolume(int32_t volume) = 0;
  virtual int16_t getVolume() = 0;
  [[nodiscard]] virtual KVStatus flushPendingSounds() = 0;
  virtual int32_t getDeviceType() = 0;
  virtual bool supportsChannelControl() = 0;
  virtual bool supportsSamples() = 0;
  virtual bool supportsCapability() = 0;
};

// Slot i drives mixer voice i, so both take the same index.
struct AuEffectSlot {
  uint8_t busy = 0;
  // Borrowed, and kept after the sound ends: call releaseSample before freeing the sample.
  KVWaveData* sample = nullptr;
  uint16_t period = 0;
  uint16_t priority = 0;
  uint8_t flag = 0;
};

class AuMultichannelAudioDevice : public AuAudioDevice {
 public:
  // slot() masks its index with 3, so a new value here needs a new mask there.
  static constexpr int kMaxEffectSlots = 4;

  AuMultichannelAudioDevice();

  [[nodiscard]] KVStatus playSample(KVWaveData* sample, uint16_t period, uint16_t priority,
                      int32_t* outChannel, uint8_t flag) override;
  [[nodiscard]] KVStatus stopAll() override;
  [[nodiscard]] KVStatus setVolume(int32_t volume) override;
  int16_t getVolume() override { return int16_t(volume_); }
  [[nodiscard]] KVStatus flushPendingSounds() override;
  bool supportsChannelControl() override { return isSupported(); }
  bool supportsSamples() override { return isSupported(); }
  bool supportsCapability() override { return isSupported(); }
  bool isSupported() const { return true; }

  // Takes no lock: hold the device lock while using the mixer, since the output's callback may be
  // rendering it.
  AuMixer* getMixer() { return &mixer_; }
  // An open output keeps the format it was given, so change this before setActive(true).
  void setStereo(bool on) { std::lock_guard<std::recursive_mutex> g(lock_); mixer_.setStereo(on); }
  void setEffectVoiceCount(int16_t n);
  uint16_t effectSlotCount() const { return effectSlotCount_; }
  const AuEffectSlot& slot(int i) const { return slots_[i & 3]; }
  // The device lock exists for the device's whole life, so every caller that
  // can reach the voices finds it.
  void lock() { lock_.lock(); }
  void unlock() { lock_.unlock(); }
  std::recursive_mutex& mutex() { return lock_; }
  // Stops every effect voice playing from this sample and forgets any pending
  // start of it, so its data can be freed.
  void releaseSample(const KVWaveData* sample);
  // Relaxed order is enough because the watchdog just compares two readings for change.
  uint32_t refillCount() const { return refillCounter_.load(std::memory_order_relaxed); }

 protected:
  void startMixerSound(KVWaveData* sample, uint16_t period, int slot);

  // 256 leaves a 16-bit sample at its own level, as the mixer divides by 256.
  uint16_t volume_ = 256;
  uint16_t effectSlotCount_ = 1;
  AuEffectSlot slots_[kMaxEffectSlots];
  std::atomic<uint32_t> refillCounter_{0};
  AuMixer* mixerPointer_ = nullptr;
  // Recursive because locked methods call others that lock again, as playSample does with
  // startMixerSound.
  std::recursive_mutex lock_;
  AuMixer mixer_;
};

class AuWin32AudioDevice final : public AuMultichannelAudioDevice {
 public:
  static constexpr int kBufferFrames = 2560;

  AuWin32AudioDevice() = default;
  // Needed to join the watchdog: destroying a std::thread that is still joinable ends the program.
  ~AuWin32AudioDevice() override;

  [[nodiscard]] KVStatus init() override;
  [[nodiscard]] KVStatus close() override;
  [[nodiscard]] KVStatus setActive(bool on) override;
  [[nodiscard]] KVStatus playSample(KVWaveData* sample, uint16_t period, uint16_t priority,
                      int32_t* outChannel, uint8_t flag) override;
  int32_t getDeviceType() override { return 3; }
  bool playing() const { return playing_.load(); }

 private:
  static void completion(void* instance, int message, pf::WaveHeader* header);
  void refill(int header);
  void watchdog();

  // Set before the watchdog starts and cleared after it is joined, so that thread can read it
  // unlocked.
  pf::WaveOut* out_ = nullptr;
  uint32_t deviceIndex_ = 0;
  pf::WaveHeader* headers_ = nullptr;  // two
  // Atomic because the callback and the watchdog test it without the device lock.
  std::atomic<bool> playing_{false};
  std::thread watchdog_;
  std::mutex watchdogMutex_;
  std::condition_variable watchdogWake_;
  bool watchdogStop_ = false;
};

// Returns null when allocation fails; the caller owns the device and calls init before use.
AuAudioDevice* KVNewWin32AudioDevice();
