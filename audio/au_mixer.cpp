#include "audio/au_mixer.h"

#include <algorithm>
#include <cstring>

#include "core/kv_bytes.h"

const uint16_t kAuPeriodTable[12] = {1712, 1616, 1524, 1440, 1356, 1280,
                                     1208, 1140, 1076, 1016, 960,  907};

void AuVoice::setSample(const uint8_t* s, const uint8_t* e, const uint8_t* loop,
                        uint32_t factor, uint8_t type) {
  // A 16-bit voice reads two bytes at a time: drop an odd trailing byte so
  // no read can reach past the end.
  if (type == kAuSampleS16 && s && e > s && ((e - s) & 1)) --e;
  if (!s || e < s) e = s;
  if (loop && (loop < s || loop >= e)) loop = nullptr;
  if (loop && type == kAuSampleS16 && ((loop - s) & 1)) --loop;
  start = s;
  end = e;
  loopStart = loop;
  frequencyFactor = factor;
  sampleType = type;
}

void AuVoice::setOffset(uint32_t bytes) {
  if (!start) return;
  if (sampleType == kAuSampleS16) bytes &= ~1u;
  // An offset at or past the end must not be followed: a looping sample
  // continues at its loop, a one-shot stops.
  if (bytes >= uint32_t(end - start)) {
    position = loopStart;
    return;
  }
  position = start + bytes;
}

void AuVoice::setPeriod(int32_t period) {
  int32_t h = period >> 1;
  int64_t d = (int64_t(frequencyFactor) * h) >> 12;
  int32_t rateDiv = outputRate >> 5;
  // Unusable pitches (zero, negative, or no rate) leave the voice as it is.
  if (d <= 0 || rateDiv == 0) return;
  halfPeriod = h;
  int64_t s = ((int64_t(14143864) / d) << 10) / rateDiv;
  step = uint32_t(std::min<int64_t>(s, 0xFFFFFFFFll));
}

void AuVoice::trigger(int32_t period) {
  if (frequencyFactor == 0) {
    stop();
    return;
  }
  setPeriod(period);
  position = (start && end > start) ? start : nullptr;
}

void AuVoice::setNote(int32_t octave, int32_t note) {
  if (note < 0 || note > 11) return;
  int32_t period = (octave < 0 || octave >= 32) ? 0 : ((kAuPeriodTable[note] * 16) >> octave);
  trigger(2 * period);
}

AuMixer::AuMixer() : buffer_(new int32_t[kChunk]) {}
AuMixer::~AuMixer() = default;

void AuMixer::setOutputRate(uint16_t rate) {
  outputRate_ = rate;
  for (AuVoice& v : voices_) {
    v.outputRate = rate;
    v.periodTable = kAuPeriodTable;
  }
}

void AuMixer::setVoiceCount(int16_t n) {
  voiceCount_ = std::clamp<int16_t>(n, 0, kVoices);
  for (AuVoice& v : voices_) {
    v = AuVoice{};
    v.periodTable = kAuPeriodTable;
    if (outputRate_) v.outputRate = outputRate_;
  }
}

void AuMixer::stopAllVoices() {
  for (AuVoice& v : voices_) v.stop();
}

void AuMixer::setTickCallback(AuTickCallback fn, void* argument) {
  tick_ = fn;
  tickArgument_ = argument;
  samplesUntilTick_ = 0;
  samplesSinceTick_ = 0;
}

void AuMixer::render(int16_t* out, int32_t frames) {
  if (!tick_) {
    mix(out, frames);
    return;
  }
  const int channels = stereo_ ? 2 : 1;
  while (frames > 0) {
    if (samplesUntilTick_ <= 0) {
      int32_t next = tick_(this, tickArgument_, samplesSinceTick_);
      // A callback that asks for no frames would make this loop spin.
      samplesUntilTick_ = next > 0 ? next : 1;
      samplesSinceTick_ = 0;
    }
    int32_t k = std::min(frames, samplesUntilTick_);
    mix(out, k);
    frames -= k;
    samplesSinceTick_ += k;
    samplesUntilTick_ -= k;
    out += k * channels;
  }
}

namespace {

template <int Type>
inline int32_t term(const uint8_t* p, int32_t volume) {
  if constexpr (Type == kAuSampleU8) {
    return (int32_t(*p) - 128) * volume;
  } else if constexpr (Type == kAuSampleS8) {
    return int32_t(int8_t(*p)) * volume;
  } else {
    int32_t s = int16_t(KVReadLE16(p));
    return (s * volume) / 256;
  }
}

template <int Type, bool Stereo>
void mixVoice(AuVoice& v, int32_t* acc, int32_t frames) {
  constexpr size_t bytesPerSample = Type == kAuSampleS16 ? 2 : 1;
  const uint8_t* pos = v.position;
  const uint8_t* const end = v.end;
  const uint8_t* const loop = v.loopStart;
  const int32_t volume = v.volume;
  const int32_t left = 15 - v.pan, right = v.pan;
  const uint32_t step = v.step;
  uint32_t frac = v.fraction;
  if (pos < v.start || pos >= end) pos = loop;
  for (int32_t i = 0; i < frames && pos; ++i) {
    int32_t t = term<Type>(pos, volume);
    if constexpr (Stereo) {
      acc[2 * i] += (left * t) / 16;
      acc[2 * i + 1] += (right * t) / 16;
    } else {
      acc[i] += t;
    }
    frac += step;
    size_t advance = size_t(frac >> 16) * bytesPerSample;
    frac &= 0xFFFF;
    if (advance >= size_t(end - pos)) {
      pos = loop;  // the overshoot is dropped; null ends a one-shot
    } else {
      pos += advance;
    }
  }
  v.position = pos;
  v.fraction = frac;
}

template <bool Stereo>
void mixVoiceAnyType(AuVoice& v, int32_t* acc, int32_t frames) {
  switch (v.sampleType) {
    case kAuSampleU8: mixVoice<kAuSampleU8, Stereo>(v, acc, frames); break;
    case kAuSampleS8: mixVoice<kAuSampleS8, Stereo>(v, acc, frames); break;
    case kAuSampleS16: mixVoice<kAuSampleS16, Stereo>(v, acc, frames); break;
    default: break;  // unknown types are left alone
  }
}

}  // namespace

void AuMixer::mix(int16_t* out, int32_t frames) {
  const int channels = stereo_ ? 2 : 1;
  const int32_t perChunk = chunk_ / channels;
  const int32_t count = voiceCount_;
  const int64_t gain = 768 / (count > 0 ? count : 1);
  const int shift = stereo_ ? 5 : 6;
  int32_t* acc = buffer_.get();
  while (frames > 0) {
    int32_t k = std::min(frames, perChunk);
    std::memset(acc, 0, sizeof(int32_t) * size_t(k * channels));
    for (int32_t i = 0; i < count; ++i) {
      AuVoice& v = voices_[i];
      if (!v.position) continue;
      if (stereo_) mixVoiceAnyType<true>(v, acc, k);
      else mixVoiceAnyType<false>(v, acc, k);
    }
    for (int32_t i = 0; i < k * channels; ++i) {
      int64_t s = (gain * acc[i]) >> shift;
      out[i] = int16_t(std::clamp<int64_t>(s, -32767, 32767));
    }
    out += k * channels;
    frames -= k;
  }
}
