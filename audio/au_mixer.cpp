#include "audio/au_mixer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Wider runs where the processor has them, chosen once at start.
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KV_MIX_AVX2 1
#include <immintrin.h>
#else
#define KV_MIX_AVX2 0
#endif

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
inline int32_t sampleAt(const uint8_t* p) {
  if constexpr (Type == kAuSampleU8) {
    return int32_t(*p) - 128;
  } else if constexpr (Type == kAuSampleS8) {
    return int32_t(int8_t(*p));
  } else {
    return int16_t(KVReadLE16(p));
  }
}

template <int Type>
inline int32_t term(const uint8_t* p, int32_t volume) {
  if constexpr (Type == kAuSampleS16) return (sampleAt<Type>(p) * volume) / 256;
  else return sampleAt<Type>(p) * volume;
}

template <int Type>
constexpr size_t kBytesPerSample = Type == kAuSampleS16 ? 2 : 1;

// One frame with the bounds test; the path for states the runs below do not
// take (a fraction carrying whole samples, a step so large it could wrap).
template <int Type, bool Stereo>
inline void mixOneFrame(const uint8_t*& pos, uint32_t& frac, const AuVoice& v, int32_t* acc) {
  const int32_t t = term<Type>(pos, v.volume);
  if constexpr (Stereo) {
    acc[0] += ((15 - v.pan) * t) / 16;
    acc[1] += (v.pan * t) / 16;
  } else {
    acc[0] += t;
  }
  frac += v.step;
  const size_t advance = size_t(frac >> 16) * kBytesPerSample<Type>;
  frac &= 0xFFFF;
  pos = advance >= size_t(v.end - pos) ? v.loopStart : pos + advance;
}

// A run of n frames that never reaches the sample's end, so no frame needs a
// bounds test. The phase counts 16.16 samples from base; with a fraction
// below one sample and a step that cannot wrap 32 bits, adding the step to a
// 64-bit phase gives exactly the positions of the per-frame 32-bit update.
template <int Type, bool Stereo>
inline uint64_t mixRunScalar(const uint8_t* base, uint64_t phase, uint32_t step, int32_t n, int32_t* acc,
                             int32_t volume, int32_t left, int32_t right) {
  for (int32_t i = 0; i < n; ++i) {
    const int32_t t = term<Type>(base + size_t(phase >> 16) * kBytesPerSample<Type>, volume);
    if constexpr (Stereo) {
      acc[2 * i] += (left * t) / 16;
      acc[2 * i + 1] += (right * t) / 16;
    } else {
      acc[i] += t;
    }
    phase += step;
  }
  return phase;
}

#if defined(__SSE2__)
// x / 2^bits truncating toward zero, as the C++ division does.
template <int Bits>
inline __m128i divPow2(__m128i x) {
  const __m128i bias = _mm_and_si128(_mm_srai_epi32(x, 31), _mm_set1_epi32((1 << Bits) - 1));
  return _mm_srai_epi32(_mm_add_epi32(x, bias), Bits);
}

// Each 32-bit lane holds a 16-bit value in its low half and zero above, so
// the pairwise multiply-add is a plain signed 16 x 16 -> 32 multiply.
inline __m128i mul16(__m128i a, __m128i b) { return _mm_madd_epi16(a, b); }

inline __m128i lanes16(int32_t a, int32_t b, int32_t c, int32_t d) {
  return _mm_setr_epi32(int32_t(uint16_t(a)), int32_t(uint16_t(b)), int32_t(uint16_t(c)), int32_t(uint16_t(d)));
}

inline void addTo(int32_t* acc, __m128i v) {
  __m128i* p = reinterpret_cast<__m128i*>(acc);
  _mm_storeu_si128(p, _mm_add_epi32(_mm_loadu_si128(p), v));
}

// Inserts the sample at base + index lane J of idx into 16-bit lane L of v.
template <int Type, int J, int L>
inline __m128i fetch(__m128i v, const uint8_t* base, __m128i idx) {
  const size_t at = size_t(_mm_extract_epi16(idx, 2 * J)) * kBytesPerSample<Type>;
  return _mm_insert_epi16(v, sampleAt<Type>(base + at), L);
}

// The same run eight frames at a time: the offsets of the eight samples come
// from one vector add, the samples are fetched one by one, and the products,
// the pan split and the sums are formed four lanes at once. Needs every
// multiplier to fit 16 bits (see vectorFits) and a step below 4096 samples,
// so that eight steps fit 32 bits and each offset 15.
template <int Type, bool Stereo>
inline uint64_t mixRunVector(const uint8_t* base, uint64_t phase, uint32_t step, int32_t n, int32_t* acc,
                             int32_t volume, int32_t left, int32_t right) {
  constexpr size_t bps = kBytesPerSample<Type>;
  const __m128i stepsLo = _mm_setr_epi32(0, int32_t(step), int32_t(2 * step), int32_t(3 * step));
  const __m128i stepsHi = _mm_add_epi32(stepsLo, _mm_set1_epi32(int32_t(4 * step)));
  const uint32_t step8 = 8 * step;
  // Multipliers sit in the low half of each lane with zero above, so the
  // multiply-add ignores whatever the other operand holds in its high half.
  const __m128i vol = _mm_set1_epi32(uint16_t(volume));
  // 8-bit: (pan * (s * volume)) / 16 == (s * (pan * volume)) / 16 exactly.
  const int32_t l = Type == kAuSampleS16 ? left : left * volume;
  const int32_t r = Type == kAuSampleS16 ? right : right * volume;
  const __m128i pan = lanes16(l, r, l, r);
  // Offsets, not pointers: after the last block the next one may lie past the end.
  size_t at = size_t(phase >> 16) * bps;
  uint32_t frac = uint32_t(phase & 0xFFFF);
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const uint8_t* const p = base + at;
    const __m128i f = _mm_set1_epi32(int32_t(frac));
    const __m128i ia = _mm_srli_epi32(_mm_add_epi32(f, stepsLo), 16);
    const __m128i ib = _mm_srli_epi32(_mm_add_epi32(f, stepsHi), 16);
    const uint32_t next = frac + step8;
    __m128i a = _mm_setzero_si128(), b = _mm_setzero_si128();
    if constexpr (!Stereo) {
      // One sample in the low half of each 32-bit lane.
      a = fetch<Type, 0, 0>(a, p, ia); a = fetch<Type, 1, 2>(a, p, ia);
      a = fetch<Type, 2, 4>(a, p, ia); a = fetch<Type, 3, 6>(a, p, ia);
      b = fetch<Type, 0, 0>(b, p, ib); b = fetch<Type, 1, 2>(b, p, ib);
      b = fetch<Type, 2, 4>(b, p, ib); b = fetch<Type, 3, 6>(b, p, ib);
      a = mul16(a, vol);
      b = mul16(b, vol);
      if constexpr (Type == kAuSampleS16) {
        a = divPow2<8>(a);
        b = divPow2<8>(b);
      }
      addTo(acc + i, a);
      addTo(acc + i + 4, b);
    } else {
      // Each sample twice in a 32-bit lane: s0 s0 s1 s1 ... in a, s4 s4 ... in b.
      a = fetch<Type, 0, 0>(a, p, ia); a = fetch<Type, 1, 2>(a, p, ia);
      a = fetch<Type, 2, 4>(a, p, ia); a = fetch<Type, 3, 6>(a, p, ia);
      b = fetch<Type, 0, 0>(b, p, ib); b = fetch<Type, 1, 2>(b, p, ib);
      b = fetch<Type, 2, 4>(b, p, ib); b = fetch<Type, 3, 6>(b, p, ib);
      if constexpr (Type == kAuSampleS16) {
        a = divPow2<8>(mul16(a, vol));
        b = divPow2<8>(mul16(b, vol));
      } else {
        a = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
        b = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
      }
      const __m128i t16 = _mm_packs_epi32(a, b);  // t0 .. t7, each fits 16 bits
      const __m128i lo = _mm_unpacklo_epi16(t16, t16), hi = _mm_unpackhi_epi16(t16, t16);
      int32_t* out = acc + 2 * i;
      addTo(out, divPow2<4>(mul16(_mm_unpacklo_epi32(lo, lo), pan)));
      addTo(out + 4, divPow2<4>(mul16(_mm_unpackhi_epi32(lo, lo), pan)));
      addTo(out + 8, divPow2<4>(mul16(_mm_unpacklo_epi32(hi, hi), pan)));
      addTo(out + 12, divPow2<4>(mul16(_mm_unpackhi_epi32(hi, hi), pan)));
    }
    at += size_t(next >> 16) * bps;
    frac = next & 0xFFFF;
  }
  phase = (uint64_t(at / bps) << 16) | frac;
  return mixRunScalar<Type, Stereo>(base, phase, step, n - i, Stereo ? acc + 2 * i : acc + i, volume, left, right);
}

#if KV_MIX_AVX2
#define KV_AVX2 __attribute__((target("avx2")))

template <int Bits>
KV_AVX2 inline __m256i divPow2x8(__m256i x) {
  const __m256i bias = _mm256_and_si256(_mm256_srai_epi32(x, 31), _mm256_set1_epi32((1 << Bits) - 1));
  return _mm256_srai_epi32(_mm256_add_epi32(x, bias), Bits);
}

KV_AVX2 inline void addTo8(int32_t* acc, __m256i v) {
  __m256i* p = reinterpret_cast<__m256i*>(acc);
  _mm256_storeu_si256(p, _mm256_add_epi32(_mm256_loadu_si256(p), v));
}

// A voice in the blocks of eight frames that read within its sample and so
// need no test: fetched from one 32-byte load when a block's samples lie that
// close together (Contiguous), else from a gather. A volume that is not
// negative keeps each product's sign the sample's, so the multiply-add also
// adds the rounding of the truncating divides: a negative value's lane holds
// -1 above it, and the multiplier holds minus the bias there.
template <int Type, bool Stereo, bool Contiguous>
struct WideBlocks {
  static constexpr size_t bps = kBytesPerSample<Type>;
  const uint8_t* base;
  size_t at;
  uint32_t frac;
  uint32_t step8;
  __m256i steps, volBiased, panBiased;

  KV_AVX2 WideBlocks(const uint8_t* b, size_t a, uint32_t f, uint32_t step, int32_t volume, int32_t left, int32_t right)
      : base(b), at(a), frac(f), step8(8 * step) {
    const int32_t st = int32_t(step);
    steps = _mm256_setr_epi32(0, st, 2 * st, 3 * st, 4 * st, 5 * st, 6 * st, 7 * st);
    volBiased = _mm256_set1_epi32(int32_t(uint16_t(volume)) | (Type == kAuSampleS16 ? -255 * 65536 : 0));
    const int32_t l = uint16_t(Type == kAuSampleS16 ? left : left * volume);
    const int32_t r = uint16_t(Type == kAuSampleS16 ? right : right * volume);
    panBiased = _mm256_or_si256(_mm256_setr_epi32(l, r, l, r, l, r, l, r), _mm256_set1_epi32(-15 * 65536));
  }

  // The next block's terms (the first four frames' in lo when stereo, all
  // eight in lo when mono), then on to the block after.
  KV_AVX2 inline void next(__m256i& lo, __m256i& hi) {
    constexpr int wordShift = bps == 2 ? 1 : 2, bitShift = bps == 2 ? 4 : 3, sampleBits = int(8 * bps);
    const __m256i idx = _mm256_srli_epi32(_mm256_add_epi32(_mm256_set1_epi32(int32_t(frac)), steps), 16);
    // Each sample up to the top of its lane, then down with its sign.
    __m256i s;
    if constexpr (Contiguous) {
      const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + at));
      const __m256i words = _mm256_permutevar8x32_epi32(block, _mm256_srli_epi32(idx, wordShift));
      const __m256i up = _mm256_andnot_si256(idx, _mm256_set1_epi32(bps == 2 ? 1 : 3));
      s = _mm256_sllv_epi32(words, _mm256_slli_epi32(up, bitShift));
    } else {
      s = _mm256_i32gather_epi32(reinterpret_cast<const int*>(base + at), idx, int(bps));
      s = _mm256_slli_epi32(s, 32 - sampleBits);
    }
    if constexpr (Type == kAuSampleU8) s = _mm256_sub_epi32(_mm256_srli_epi32(s, 24), _mm256_set1_epi32(128));
    else s = _mm256_srai_epi32(s, 32 - sampleBits);
    if constexpr (!Stereo) {
      lo = _mm256_madd_epi16(s, volBiased);
      if constexpr (Type == kAuSampleS16) lo = _mm256_srai_epi32(lo, 8);
    } else {
      __m256i t = s;
      if constexpr (Type == kAuSampleS16) t = _mm256_srai_epi32(_mm256_madd_epi16(s, volBiased), 8);
      const __m256i a = _mm256_permutevar8x32_epi32(t, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
      const __m256i b = _mm256_permutevar8x32_epi32(t, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7));
      lo = _mm256_srai_epi32(_mm256_madd_epi16(a, panBiased), 4);
      hi = _mm256_srai_epi32(_mm256_madd_epi16(b, panBiased), 4);
    }
    const uint32_t following = frac + step8;
    at += size_t(following >> 16) * bps;
    frac = following & 0xFFFF;
  }
};

// Whether a block of this step may take its samples from one 32-byte load.
template <int Type>
inline bool contiguousBlocks(uint32_t step) {
  return ((0xFFFFu + 7 * uint64_t(step)) >> 16) * kBytesPerSample<Type> + 4 <= 32;
}

// How many blocks from at and frac read within the sample's bytes, at most n / 8.
template <int Type, bool Contiguous>
inline int32_t wideBlockCount(size_t bytes, size_t at, uint32_t frac, uint32_t step, int32_t n) {
  constexpr size_t bps = kBytesPerSample<Type>;
  const size_t need = Contiguous ? 32 : size_t((0xFFFFu + 7 * uint64_t(step)) >> 16) * bps + 4;
  if (bytes < need || step == 0) return 0;
  const uint64_t phase = (uint64_t(at / bps) << 16) | frac;
  const uint64_t limit = uint64_t((bytes - need) / bps + 1) << 16;  // the first block start that reads too far
  if (phase >= limit) return 0;
  const uint64_t step8 = 8 * uint64_t(step);
  return int32_t(std::min<uint64_t>(uint64_t(n / 8), (limit - phase + step8 - 1) / step8));
}

// The blocks of a run that need no test; advances at and frac past them and
// returns the frames done.
template <int Type, bool Stereo, bool Contiguous>
KV_AVX2 int32_t mixBlocksAvx2(const uint8_t* base, size_t bytes, size_t& at, uint32_t& frac, uint32_t step, int32_t n,
                              int32_t* acc, int32_t volume, int32_t left, int32_t right) {
  const int32_t blocks = wideBlockCount<Type, Contiguous>(bytes, at, frac, step, n);
  WideBlocks<Type, Stereo, Contiguous> v(base, at, frac, step, volume, left, right);
  constexpr int channels = Stereo ? 2 : 1;
  for (int32_t b = 0; b < blocks; ++b) {
    __m256i lo, hi;
    v.next(lo, hi);
    addTo8(acc + 8 * channels * b, lo);
    if constexpr (Stereo) addTo8(acc + 16 * b + 8, hi);
  }
  at = v.at;
  frac = v.frac;
  return 8 * blocks;
}

// The run eight frames at a time: the eight samples come from one 32-byte
// load when they lie that close together, else from one gather of four bytes
// per sample; stops where a fetch could pass the sample's end, and leaves the
// rest to the narrower run. Same limits as mixRunVector.
template <int Type, bool Stereo>
KV_AVX2 uint64_t mixRunAvx2(const uint8_t* base, const uint8_t* end, uint64_t phase, uint32_t step, int32_t n,
                            int32_t* acc, int32_t volume, int32_t left, int32_t right) {
  constexpr size_t bps = kBytesPerSample<Type>;
  const int32_t st = int32_t(step);
  const __m256i steps = _mm256_setr_epi32(0, st, 2 * st, 3 * st, 4 * st, 5 * st, 6 * st, 7 * st);
  const uint32_t step7 = 7 * step, step8 = 8 * step;
  const __m256i vol = _mm256_set1_epi32(uint16_t(volume));
  const int32_t l = uint16_t(Type == kAuSampleS16 ? left : left * volume);
  const int32_t r = uint16_t(Type == kAuSampleS16 ? right : right * volume);
  const __m256i pan = _mm256_setr_epi32(l, r, l, r, l, r, l, r);
  const __m256i firstFour = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
  const __m256i lastFour = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
  const size_t bytes = size_t(end - base);
  size_t at = size_t(phase >> 16) * bps;
  uint32_t frac = uint32_t(phase & 0xFFFF);
  int32_t i = 0;
  // Most blocks lie well inside the sample: how many is one divide, and
  // they run without a test.
  if (volume >= 0) {
    if (contiguousBlocks<Type>(step))
      i = mixBlocksAvx2<Type, Stereo, true>(base, bytes, at, frac, step, n, acc, volume, left, right);
    else i = mixBlocksAvx2<Type, Stereo, false>(base, bytes, at, frac, step, n, acc, volume, left, right);
  }
  for (; i + 8 <= n; i += 8) {
    const size_t last = size_t((frac + step7) >> 16) * bps;
    if (at + last + 4 > bytes) break;
    const uint8_t* const p = base + at;
    const __m256i idx = _mm256_srli_epi32(_mm256_add_epi32(_mm256_set1_epi32(int32_t(frac)), steps), 16);
    __m256i s;
    if (last + 4 <= 32 && at + 32 <= bytes) {
      // All eight within the next 32 bytes: one load, then each lane picks
      // its 32-bit word and shifts its sample down to the low bits.
      constexpr int perWord = int(4 / bps), wordShift = perWord == 2 ? 1 : 2;
      const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      const __m256i words = _mm256_permutevar8x32_epi32(block, _mm256_srli_epi32(idx, wordShift));
      const __m256i within = _mm256_and_si256(idx, _mm256_set1_epi32(perWord - 1));
      s = _mm256_srlv_epi32(words, _mm256_slli_epi32(within, bps == 2 ? 4 : 3));
    } else {
      s = _mm256_i32gather_epi32(reinterpret_cast<const int*>(p), idx, int(bps));
    }
    if constexpr (Type == kAuSampleU8) {
      s = _mm256_sub_epi32(_mm256_and_si256(s, _mm256_set1_epi32(0xFF)), _mm256_set1_epi32(128));
    } else if constexpr (Type == kAuSampleS8) {
      s = _mm256_srai_epi32(_mm256_slli_epi32(s, 24), 24);
    }
    // A 16-bit sample is the low half of its lane; the multiply-add by a
    // multiplier with zero above ignores the next sample in the high half.
    if constexpr (!Stereo) {
      __m256i t = _mm256_madd_epi16(s, vol);
      if constexpr (Type == kAuSampleS16) t = divPow2x8<8>(t);
      addTo8(acc + i, t);
    } else {
      __m256i t = s;
      if constexpr (Type == kAuSampleS16) t = divPow2x8<8>(_mm256_madd_epi16(s, vol));
      const __m256i a = _mm256_permutevar8x32_epi32(t, firstFour);
      const __m256i b = _mm256_permutevar8x32_epi32(t, lastFour);
      addTo8(acc + 2 * i, divPow2x8<4>(_mm256_madd_epi16(a, pan)));
      addTo8(acc + 2 * i + 8, divPow2x8<4>(_mm256_madd_epi16(b, pan)));
    }
    const uint32_t next = frac + step8;
    at += size_t(next >> 16) * bps;
    frac = next & 0xFFFF;
  }
  phase = (uint64_t(at / bps) << 16) | frac;
  return mixRunVector<Type, Stereo>(base, phase, step, n - i, Stereo ? acc + 2 * i : acc + i, volume, left, right);
}

bool detectAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool kHasAvx2 = detectAvx2();
#endif

// Whether every factor of the vector run fits a signed 16-bit lane.
template <int Type, bool Stereo>
inline bool vectorFits(int32_t volume, uint32_t step) {
  if (step >= 0x10000000u) return false;
  if constexpr (!Stereo) return true;
  else if constexpr (Type == kAuSampleS16) return volume >= -255 && volume <= 256;  // |s * v / 256| fits
  else return volume >= -2184 && volume <= 2184;  // 15 * v fits
}
#endif

// Samples from pos to the end, a lone trailing byte of a 16-bit sample counted.
template <int Type>
inline uint64_t samplesLeft(const uint8_t* pos, const uint8_t* end) {
  return (uint64_t(end - pos) + kBytesPerSample<Type> - 1) / kBytesPerSample<Type>;
}

// Of the next frames, those whose sample lies before the end, room samples
// on; the last of them moves the position to the end or past it.
inline int32_t runFrames(uint64_t room, uint32_t frac, uint32_t step, int32_t frames) {
  const uint64_t reach = (room << 16) - frac;
  // Most runs end with the chunk, which a multiply shows without a divide.
  const uint64_t remaining = uint64_t(frames);
  return int32_t(remaining * step < reach ? remaining : std::min(remaining, (reach + step - 1) / step));
}

template <int Type, bool Stereo>
void mixVoice(AuVoice& v, int32_t* acc, int32_t frames) {
  constexpr size_t bps = kBytesPerSample<Type>;
  constexpr int channels = Stereo ? 2 : 1;
  const uint8_t* pos = v.position;
  const uint8_t* const end = v.end;
  const uint32_t step = v.step;
  const int32_t volume = v.volume;
  const int32_t left = 15 - v.pan, right = v.pan;
  uint32_t frac = v.fraction;
  if (pos < v.start || pos >= end) pos = v.loopStart;
  int32_t i = 0;
  while (i < frames && pos) {
    if (frac > 0xFFFF || step > 0xFFFF0000u) {
      mixOneFrame<Type, Stereo>(pos, frac, v, acc + channels * i);
      ++i;
      continue;
    }
    const uint64_t room = samplesLeft<Type>(pos, end);
    const int32_t n = runFrames(room, frac, step, frames - i);
#if defined(__SSE2__)
    int32_t* const a = acc + channels * i;
    uint64_t phase;
    if (!vectorFits<Type, Stereo>(volume, step)) phase = mixRunScalar<Type, Stereo>(pos, frac, step, n, a, volume, left, right);
#if KV_MIX_AVX2
    else if (kHasAvx2) phase = mixRunAvx2<Type, Stereo>(pos, end, frac, step, n, a, volume, left, right);
#endif
    else phase = mixRunVector<Type, Stereo>(pos, frac, step, n, a, volume, left, right);
#else
    const uint64_t phase = mixRunScalar<Type, Stereo>(pos, frac, step, n, acc + channels * i, volume, left, right);
#endif
    i += n;
    frac = uint32_t(phase & 0xFFFF);
    const uint64_t whole = phase >> 16;
    // Reaching the end drops the overshoot: the loop start, or null for a one-shot.
    pos = whole >= room ? v.loopStart : pos + size_t(whole) * bps;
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

#if KV_MIX_AVX2
// Two voices of one kind through their blocks together, so each output
// frame is loaded and stored once for both.
template <int Type, bool Stereo, bool Contiguous>
KV_AVX2 void mixPairAvx2(AuVoice& a, AuVoice& b, int32_t blocks, int32_t* acc) {
  WideBlocks<Type, Stereo, Contiguous> x(a.position, 0, a.fraction, a.step, a.volume, 15 - a.pan, a.pan);
  WideBlocks<Type, Stereo, Contiguous> y(b.position, 0, b.fraction, b.step, b.volume, 15 - b.pan, b.pan);
  constexpr int channels = Stereo ? 2 : 1;
  for (int32_t j = 0; j < blocks; ++j) {
    __m256i xl, xh, yl, yh;
    x.next(xl, xh);
    y.next(yl, yh);
    addTo8(acc + 8 * channels * j, _mm256_add_epi32(xl, yl));
    if constexpr (Stereo) addTo8(acc + 16 * j + 8, _mm256_add_epi32(xh, yh));
  }
  a.position += x.at;
  a.fraction = x.frac;
  b.position += y.at;
  b.fraction = y.frac;
}

// The blocks a voice can run beside another from the start of k frames, and
// its kind (type and fetch) for the pairing. They stop before the run's last
// frame, so the voice stays inside its sample for the single pass after.
template <int Type, bool Stereo>
int32_t pairableBlocks(const AuVoice& v, int32_t k, int& kind) {
  if (!vectorFits<Type, Stereo>(v.volume, v.step)) return 0;
  const int32_t n = runFrames(samplesLeft<Type>(v.position, v.end), v.fraction, v.step, k);
  const bool contiguous = contiguousBlocks<Type>(v.step);
  const size_t bytes = size_t(v.end - v.position);
  const int32_t blocks = contiguous ? wideBlockCount<Type, true>(bytes, 0, v.fraction, v.step, n)
                                    : wideBlockCount<Type, false>(bytes, 0, v.fraction, v.step, n);
  kind = 2 * (Type == kAuSampleS16 ? 2 : Type) + (contiguous ? 1 : 0);
  return std::min(blocks, (n - 1) / 8);
}

template <bool Stereo>
int32_t pairableBlocksAnyType(const AuVoice& v, int32_t k, int& kind) {
  // The states the single pass treats frame by frame, or moves first, stay its own.
  if (!v.position || v.position < v.start || v.position >= v.end || v.fraction > 0xFFFF || v.step == 0 ||
      v.step > 0xFFFF0000u || v.volume < 0)
    return 0;
  switch (v.sampleType) {
    case kAuSampleU8: return pairableBlocks<kAuSampleU8, Stereo>(v, k, kind);
    case kAuSampleS8: return pairableBlocks<kAuSampleS8, Stereo>(v, k, kind);
    case kAuSampleS16: return pairableBlocks<kAuSampleS16, Stereo>(v, k, kind);
    default: return 0;
  }
}

template <bool Stereo>
void mixPairAnyKind(int kind, AuVoice& a, AuVoice& b, int32_t blocks, int32_t* acc) {
  switch (kind) {
    case 0: mixPairAvx2<kAuSampleU8, Stereo, false>(a, b, blocks, acc); break;
    case 1: mixPairAvx2<kAuSampleU8, Stereo, true>(a, b, blocks, acc); break;
    case 2: mixPairAvx2<kAuSampleS8, Stereo, false>(a, b, blocks, acc); break;
    case 3: mixPairAvx2<kAuSampleS8, Stereo, true>(a, b, blocks, acc); break;
    case 4: mixPairAvx2<kAuSampleS16, Stereo, false>(a, b, blocks, acc); break;
    default: mixPairAvx2<kAuSampleS16, Stereo, true>(a, b, blocks, acc); break;
  }
}

// Pairs the voices of a kind and mixes each pair's common blocks from the
// start of k frames; done[i] is the frames voice i has had.
template <bool Stereo>
void mixPairs(AuVoice* voices, int32_t count, int32_t* acc, int32_t k, int32_t* done) {
  int waiting[6] = {-1, -1, -1, -1, -1, -1};
  int32_t blocks[AuMixer::kVoices];  // each set before it is read
  for (int32_t i = 0; i < count; ++i) {
    int kind = 0;
    blocks[i] = pairableBlocksAnyType<Stereo>(voices[i], k, kind);
    if (blocks[i] <= 0) continue;
    const int j = waiting[kind];
    if (j < 0) {
      waiting[kind] = int(i);
      continue;
    }
    waiting[kind] = -1;
    const int32_t common = std::min(blocks[i], blocks[j]);
    mixPairAnyKind<Stereo>(kind, voices[j], voices[i], common, acc);
    done[i] = done[j] = 8 * common;
  }
}
#endif

// out = clamp((gain * acc) >> shift, -32767, 32767) for n samples.
void writeOutput(int16_t* out, const int32_t* acc, int32_t n, int32_t gain, int shift) {
  int32_t i = 0;
#if defined(__SSE2__)
  // Past +-limit the result is clamped anyway, so the accumulator may be
  // clamped there first; gain * limit then fits 32 bits.
  const int32_t limit = int32_t(((int64_t(32767) << shift) + gain - 1) / gain) + 1;
  const __m128i hi = _mm_set1_epi32(limit), lo = _mm_set1_epi32(-limit);
  const __m128i g = _mm_set1_epi32(gain), floor = _mm_set1_epi16(-32767);
  const __m128i count = _mm_cvtsi32_si128(shift);
  auto scale = [&](__m128i a) {
    __m128i m = _mm_cmpgt_epi32(a, hi);
    a = _mm_or_si128(_mm_and_si128(m, hi), _mm_andnot_si128(m, a));
    m = _mm_cmpgt_epi32(lo, a);
    a = _mm_or_si128(_mm_and_si128(m, lo), _mm_andnot_si128(m, a));
    // The low 32 bits of the unsigned products are the signed ones.
    const __m128i even = _mm_mul_epu32(a, g);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), g);
    const __m128i p = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                         _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    return _mm_sra_epi32(p, count);
  };
  for (; i + 8 <= n; i += 8) {
    const __m128i a = scale(_mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i)));
    const __m128i b = scale(_mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i + 4)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_max_epi16(_mm_packs_epi32(a, b), floor));
  }
#endif
  for (; i < n; ++i) {
    const int64_t s = (int64_t(gain) * acc[i]) >> shift;
    out[i] = int16_t(std::clamp<int64_t>(s, -32767, 32767));
  }
}

#if KV_MIX_AVX2
// writeOutput sixteen samples at a time.
KV_AVX2 void writeOutputAvx2(int16_t* out, const int32_t* acc, int32_t n, int32_t gain, int shift) {
  const int32_t limit = int32_t(((int64_t(32767) << shift) + gain - 1) / gain) + 1;
  const __m256i hi = _mm256_set1_epi32(limit), lo = _mm256_set1_epi32(-limit);
  const __m256i g = _mm256_set1_epi32(gain), floor = _mm256_set1_epi16(-32767);
  const __m128i count = _mm_cvtsi32_si128(shift);
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + i));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + i + 8));
    a = _mm256_sra_epi32(_mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(a, lo), hi), g), count);
    b = _mm256_sra_epi32(_mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(b, lo), hi), g), count);
    // The pack works within 128-bit halves; put the quarters back in order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), _MM_SHUFFLE(3, 1, 2, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_max_epi16(packed, floor));
  }
  writeOutput(out + i, acc + i, n - i, gain, shift);
}
#endif

}  // namespace

void AuMixer::mix(int16_t* out, int32_t frames) {
  const int channels = stereo_ ? 2 : 1;
  const int32_t perChunk = chunk_ / channels;
  const int32_t count = voiceCount_;
  const int32_t gain = 768 / (count > 0 ? count : 1);
  const int shift = stereo_ ? 5 : 6;
  int32_t* acc = buffer_.get();
  while (frames > 0) {
    int32_t k = std::min(frames, perChunk);
    std::memset(acc, 0, sizeof(int32_t) * size_t(k * channels));
    int32_t done[kVoices];
    std::fill_n(done, count, 0);
#if KV_MIX_AVX2
    if (kHasAvx2 && stereo_) mixPairs<true>(voices_, count, acc, k, done);
    else if (kHasAvx2) mixPairs<false>(voices_, count, acc, k, done);
#endif
    for (int32_t i = 0; i < count; ++i) {
      AuVoice& v = voices_[i];
      if (!v.position) continue;
      int32_t* const rest = acc + channels * done[i];
      if (stereo_) mixVoiceAnyType<true>(v, rest, k - done[i]);
      else mixVoiceAnyType<false>(v, rest, k - done[i]);
    }
#if KV_MIX_AVX2
    if (kHasAvx2) writeOutputAvx2(out, acc, k * channels, gain, shift);
    else writeOutput(out, acc, k * channels, gain, shift);
#else
    writeOutput(out, acc, k * channels, gain, shift);
#endif
    out += k * channels;
    frames -= k;
  }
}
