// Software mixer: up to 32 sample voices mixed into signed 16-bit PCM, mono
// or interleaved stereo. Integer and fixed-point only; no lock of its own
// (the audio device's lock guards it).
#pragma once
#include <cstdint>
#include <memory>

class AuMixer;

// Frequency factor of a sound effect at its own rate: 4096 * 8363 / rate.
constexpr uint32_t kAuEffectFactorNumerator = 34254848;

struct AuVoice {
  uint32_t frequencyFactor = 0;  // 0: the voice cannot sound
  int32_t halfPeriod = 0;
  uint32_t step = 0;             // 16.16 samples per output frame
  int16_t volume = 0;
  int16_t pan = 0;               // 0 left .. 15 right
  uint32_t fraction = 0;
  const uint8_t* start = nullptr;
  const uint8_t* position = nullptr;   // null: idle
  const uint8_t* loopStart = nullptr;  // null: no loop
  const uint8_t* end = nullptr;
  uint16_t outputRate = 0;
  uint8_t sampleType = 0;              // 0 unsigned 8, 1 signed 8, 3 signed 16 LE
  const uint16_t* periodTable = nullptr;

  void setSample(const uint8_t* start, const uint8_t* end, const uint8_t* loopStart,
                 uint32_t frequencyFactor, uint8_t sampleType);
  void setVolume(int32_t v) { volume = int16_t(v); }
  void setPan(int32_t p) { pan = int16_t(p < 0 ? 0 : (p > 15 ? 15 : p)); }
  void setOffset(uint32_t bytes);
  void setPeriod(int32_t period);
  void stop() { position = nullptr; }
  void trigger(int32_t period);
  void setNote(int32_t octave, int32_t note);
  bool idle() const { return position == nullptr; }
};

enum : uint8_t { kAuSampleU8 = 0, kAuSampleS8 = 1, kAuSampleS16 = 3 };

// The twelve periods of one octave, C to B.
extern const uint16_t kAuPeriodTable[12];

// Called from render(): returns the frames until it wants to be called again.
using AuTickCallback = int32_t (*)(AuMixer* mixer, void* argument, int32_t elapsed);

class AuMixer {
 public:
  static constexpr int kVoices = 32;
  // Accumulator samples per pass: a whole song tick at the usual rates, so a
  // voice's run is seldom cut and its set-up is paid once a tick.
  static constexpr int kChunk = 2048;

  AuMixer();
  ~AuMixer();
  AuMixer(const AuMixer&) = delete;
  AuMixer& operator=(const AuMixer&) = delete;

  void setOutputRate(uint16_t rate);
  void setVoiceCount(int16_t n);
  void stopAllVoices();
  void setTickCallback(AuTickCallback fn, void* argument);
  void* tickArgument() const { return tickArgument_; }
  void clearTickCounters() { samplesUntilTick_ = 0; samplesSinceTick_ = 0; }
  void render(int16_t* out, int32_t frames);

  void setStereo(bool on) { stereo_ = on; }
  bool stereo() const { return stereo_; }
  uint16_t outputRate() const { return outputRate_; }
  int16_t voiceCount() const { return voiceCount_; }
  AuVoice& voice(int i) { return voices_[i & (kVoices - 1)]; }
  AuVoice* voices() { return voices_; }

 private:
  void mix(int16_t* out, int32_t frames);

  AuVoice voices_[kVoices];
  int16_t voiceCount_ = 0;
  uint16_t outputRate_ = 0;
  bool stereo_ = false;
  AuTickCallback tick_ = nullptr;
  void* tickArgument_ = nullptr;
  int32_t samplesUntilTick_ = 0;
  int32_t samplesSinceTick_ = 0;
  std::unique_ptr<int32_t[]> buffer_;
  int16_t chunk_ = kChunk;
};
