/*
 * Renders a named recipe and its JSON parameters into float samples, then packs samples as a WAVE
 * file. A render call goes through renderInto, which builds a Gen holding the parameters, rate and
 * random state and hands it to one recipe function. Recipes either size the buffer and fill it
 * once, or add overlapping events into it and grow it as needed. Raw levels may exceed 1 at that
 * stage; render scales the finished buffer to its peak just once, so wavFile should be given its
 * result.
 */
#include <algorithm>
#include <cmath>
#include <random>

#include "core/kv_bytes.h"
#include "platform/pf_wave_header.h"
#include "tools/kvsynth/synth.h"

namespace kvsynth {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Holds a reference to the parameters, so they must outlive it. All random draws share one
// generator: adding or removing a draw in a recipe changes every later random value in that sound.
struct Gen {
  const nlohmann::json& p;
  uint32_t rate;
  std::mt19937 rng;
  // A missing key and a value that isn't a number both give the fallback, without an error.
  double num(const char* key, double fallback) const {
    return p.contains(key) && p[key].is_number() ? p[key].get<double>() : fallback;
  }
  double noise() { return std::uniform_real_distribution<double>(-1.0, 1.0)(rng); }
  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
  // Negative times count as 0 and fractions are dropped: 0.5 s at 11025 Hz is 5512 frames.
  size_t frames(double seconds) const { return size_t(std::max(0.0, seconds) * rate); }
};

// Attack then exponential decay; `decay` is the time to fall to about 1/e.
double envelope(double t, double attack, double decay) {
  // The attack > 0 test also keeps the division away from zero. The ramp reaches 1 just where the
  // decay starts from 1, so there is no jump.
  if (attack > 0 && t < attack) return t / attack;
  // A decay of 0 holds the level at 1, which bellInto relies on to get the attack alone.
  return decay > 0 ? std::exp(-(t - attack) / decay) : 1.0;
}

// One-pole low-pass filter: y moves a fraction a of the way to each input. 900 Hz at a rate of
// 11025 gives a of about 0.40. A cutoff of 0 or less gives a = 1, which passes the input
// unchanged.
struct OnePole {
  double a = 1, y = 0;
  OnePole(double cutoff, uint32_t rate) { a = cutoff <= 0 ? 1 : 1 - std::exp(-2 * kPi * cutoff / rate); }
  double low(double x) { return y += a * (x - y); }
};

void noise(Gen& g, std::vector<float>& out) {
  const double len = g.num("length", 0.5), attack = g.num("attack", 0.005), decay = g.num("decay", 0.2);
  const double lfo = g.num("lfo", 0), depth = g.num("lfoDepth", 0);
  OnePole lp1(g.num("lowpass", 8000), g.rate), lp2(g.num("lowpass", 8000), g.rate);
  OnePole hp(g.num("highpass", 0), g.rate);
  // With no cutoff, hp would return its whole input and the subtraction below would leave silence,
  // so that step has to be skipped.
  const bool high = g.num("highpass", 0) > 0;
  const double sweep = g.num("sweepTo", 0);  // lowpass moves toward this
  size_t n = g.frames(len);
  out.resize(n);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / g.rate;
    if (sweep > 0) {
      // The cutoff moves in a straight line over the length: from 8000 to 2000 it is 5000 halfway.
      // Only lp1 follows it; lp2 keeps the starting cutoff.
      double fc = g.num("lowpass", 8000) + (sweep - g.num("lowpass", 8000)) * (t / len);
      lp1 = OnePole(fc, g.rate), lp1.y = lp2.y;
    }
    double x = lp2.low(lp1.low(g.noise()));
    if (high) x -= hp.low(x);
    // The level swings between 1 - depth and 1, so a depth of 0.4 gives 0.6 to 1.
    double m = lfo > 0 ? 1 - depth * 0.5 * (1 + std::sin(2 * kPi * lfo * t)) : 1;
    out[i] = float(x * m * envelope(t, attack, decay));
  }
}

void thud(Gen& g, std::vector<float>& out) {
  const double len = g.num("length", 0.6), f0 = g.num("f0", 140), f1 = g.num("f1", 40);
  const double decay = g.num("decay", 0.15), mix = g.num("noise", 0.5), noiseDecay = g.num("noiseDecay", 0.08);
  OnePole lp(g.num("lowpass", 3000), g.rate);
  size_t n = g.frames(len);
  out.resize(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / g.rate;
    // Pitch drops from f0 towards f1 with a 50 ms time constant: 140 to 40 has reached about 77 at
    // 0.05 s. Summing the phase step by step keeps the wave continuous while the frequency
    // changes.
    double f = f1 + (f0 - f1) * std::exp(-t / 0.05);
    phase += 2 * kPi * f / g.rate;
    double tone = std::sin(phase) * envelope(t, 0.002, decay);
    double hiss = lp.low(g.noise()) * envelope(t, 0.001, noiseDecay);
    out[i] = float(tone * (1 - mix * 0.5) + hiss * mix);
  }
}

// Adds a struck tone to what is already in the buffer, growing it with zeros but never shrinking
// it, so strikes can overlap. Later partials are quieter and die faster: the second is divided by
// 1.6 and decays 1.7 times as fast as the first.
void bellInto(std::vector<float>& out, size_t at, uint32_t rate, double freq, double decay, double length, double gain,
              const std::vector<double>& partials) {
  size_t n = size_t(length * rate);
  if (out.size() < at + n) out.resize(at + n);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate, s = 0;
    for (size_t k = 0; k < partials.size(); ++k)
      s += std::sin(2 * kPi * freq * partials[k] * t) * std::exp(-t * (1 + k * 0.7) / decay) / (1 + k * 0.6);
    out[at + i] += float(gain * s * envelope(t, 0.001, 0));
  }
}

std::vector<double> partialsOf(const Gen& g, std::vector<double> fallback) {
  if (g.p.contains("partials") && g.p["partials"].is_array()) {
    std::vector<double> v;
    for (const auto& x : g.p["partials"]) v.push_back(x.get<double>());
    return v;
  }
  return fallback;
}

// Strikes closer together than their length ring over each other: three at the defaults last 0.7 +
// 1.2 = 1.9 s. A count below 1 leaves the buffer empty, which renderInto reports as an error.
void bell(Gen& g, std::vector<float>& out) {
  int strikes = int(g.num("strikes", 1));
  double gap = g.num("gap", 0.35);
  for (int s = 0; s < strikes; ++s)
    bellInto(out, g.frames(s * gap), g.rate, g.num("freq", 660), g.num("decay", 0.6), g.num("length", 1.2), 1.0,
             partialsOf(g, {1, 2.0, 2.76, 4.07, 5.4}));
}

void coins(Gen& g, std::vector<float>& out) {
  int count = int(g.num("count", 6));
  double len = g.num("length", 0.6), freq = g.num("freq", 2800);
  for (int c = 0; c < count; ++c) {
    // The first coin lands at once so the sound has no silent lead-in; the others fall at random
    // within the first 60% of the length.
    double at = c == 0 ? 0 : g.uniform(0, len * 0.6);
    bellInto(out, g.frames(at), g.rate, freq * g.uniform(0.85, 1.25), 0.05, 0.25, g.uniform(0.5, 1.0), {1, 2.4, 3.9});
  }
}

void creak(Gen& g, std::vector<float>& out) {
  const double len = g.num("length", 0.9), f0 = g.num("f0", 90), f1 = g.num("f1", 140), wobble = g.num("wobble", 7);
  OnePole lp(900, g.rate);
  size_t n = g.frames(len);
  out.resize(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / g.rate;
    // The pitch eases from f0 to f1 along a half cosine, 115 at the middle of 90 to 140, with a
    // wobble of 8 Hz either way. Phase counts whole cycles here, not radians, as the sawtooth
    // needs its fractional part.
    double f = f0 + (f1 - f0) * (0.5 - 0.5 * std::cos(kPi * t / len)) + 8 * std::sin(2 * kPi * wobble * t);
    phase += f / g.rate;
    double saw = 2 * (phase - std::floor(phase)) - 1;
    double amp = std::sin(kPi * t / len) * (0.6 + 0.4 * std::abs(std::sin(2 * kPi * 3.1 * t)));
    out[i] = float(lp.low(saw + 0.2 * g.noise()) * amp);
  }
}

// Random delay is at most 30% of the interval, so links strike in order though unevenly.
void chain(Gen& g, std::vector<float>& out) {
  int count = int(g.num("count", 14));
  double interval = g.num("interval", 0.035);
  for (int c = 0; c < count; ++c)
    bellInto(out, g.frames(c * interval + g.uniform(0, interval * 0.3)), g.rate, g.uniform(1800, 3200), 0.02, 0.08,
             g.uniform(0.4, 1.0), {1, 1.7, 3.1});
}

void hammer(Gen& g, std::vector<float>& out) {
  int count = int(g.num("count", 3));
  double interval = g.num("interval", 0.28);
  for (int c = 0; c < count; ++c) {
    size_t at = g.frames(c * interval);
    nlohmann::json tp = {{"length", 0.2}, {"f0", 260}, {"f1", 110}, {"decay", 0.04}, {"noise", 0.7}, {"noiseDecay", 0.03}};
    // The thud gets its own generator, seeded by one draw from the parent, so blows differ. tp
    // must stay alive until thud returns, because tg refers to it.
    Gen tg{tp, g.rate, std::mt19937(g.rng())};
    std::vector<float> t;
    thud(tg, t);
    if (out.size() < at + t.size()) out.resize(at + t.size());
    for (size_t i = 0; i < t.size(); ++i) out[at + i] += t[i];
    bellInto(out, at, g.rate, 1450, 0.05, 0.2, 0.35, {1, 2.7});
  }
}

void gull(Gen& g, std::vector<float>& out) {
  int calls = int(g.num("calls", 3));
  double f0 = g.num("f0", 1900), f1 = g.num("f1", 1100), callLen = 0.22;
  for (int c = 0; c < calls; ++c) {
    // Calls start 0.27 s apart and last 0.22 s, leaving 50 ms of silence between them.
    size_t at = g.frames(c * 0.27);
    size_t n = g.frames(callLen);
    if (out.size() < at + n) out.resize(at + n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
      double t = double(i) / g.rate, u = t / callLen;
      double f = f0 + (f1 - f0) * u + 120 * std::sin(2 * kPi * 30 * t);
      phase += 2 * kPi * f / g.rate;
      double s = std::sin(phase) + 0.4 * std::sin(2 * phase) + 0.2 * std::sin(3 * phase);
      out[at + i] += float(s * std::sin(kPi * u) * 0.5);
    }
  }
}

// Takes phase in cycles, where 1.25 reads as 0.25. A shape name it doesn't know gives a sine.
double wave(const std::string& shape, double phase) {
  double x = phase - std::floor(phase);
  if (shape == "square") return x < 0.5 ? 0.7 : -0.7;
  if (shape == "saw") return 2 * x - 1;
  if (shape == "triangle") return 4 * std::abs(x - 0.5) - 1;
  return std::sin(2 * kPi * x);
}

void notes(Gen& g, std::vector<float>& out) {
  double noteLen = g.num("noteLength", 0.15), decay = g.num("decay", 0.3);
  std::string shape = g.p.value("wave", std::string("square"));
  std::vector<double> list;
  if (g.p.contains("notes"))
    for (const auto& x : g.p["notes"]) list.push_back(x.get<double>());
  double last = g.num("lastLength", noteLen * 3);
  OnePole lp(g.num("lowpass", 4000), g.rate);
  for (size_t k = 0; k < list.size(); ++k) {
    // Notes are MIDI numbers: 69 is 440 Hz and 81, an octave up, is 880 Hz.
    double f = 440.0 * std::pow(2.0, (list[k] - 69) / 12.0);
    double len = k + 1 == list.size() ? last : noteLen;
    // The extra 50 ms leaves room for the gate's fade, which overlaps the start of the next note.
    size_t at = g.frames(k * noteLen), n = g.frames(len + 0.05);
    if (out.size() < at + n) out.resize(at + n);
    for (size_t i = 0; i < n; ++i) {
      double t = double(i) / g.rate;
      double gate = t < len ? 1 : std::exp(-(t - len) / 0.02);
      double vib = 1 + 0.004 * std::sin(2 * kPi * 5.5 * t);
      out[at + i] += float(wave(shape, f * vib * t) * envelope(t, 0.01, decay) * gate);
    }
  }
  // Filtering the finished sum, not single notes, carries the filter's state smoothly across note
  // boundaries.
  for (auto& s : out) s = float(lp.low(s));
}

void eerie(Gen& g, std::vector<float>& out) {
  double len = g.num("length", 1.4);
  std::vector<double> freqs = partialsOf(g, {220, 233, 330, 349});
  size_t n = g.frames(len);
  out.resize(n);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / g.rate, s = 0;
    // Each tone's phase is swung by its own slow sine, 4 Hz for the first and 1 Hz more for each
    // next, so they drift against one another.
    for (size_t k = 0; k < freqs.size(); ++k)
      s += std::sin(2 * kPi * freqs[k] * t + 3 * std::sin(2 * kPi * (4 + k) * t));
    out[i] = float(s / double(freqs.size()) * std::sin(kPi * t / len));
  }
}

// Declared ahead because mix and renderInto call each other; a part may itself be a mix.
bool renderInto(const std::string& recipe, const nlohmann::json& params, uint32_t rate, uint32_t seed,
                std::vector<float>& out, std::string& error);

void mix(Gen& g, std::vector<float>& out, std::string& error) {
  if (!g.p.contains("parts")) return;
  uint32_t s = 1;
  for (const auto& part : g.p["parts"]) {
    std::vector<float> v;
    // Parts come back at their raw level, not scaled to their peak, so "gain" acts on what the
    // recipe produced. A failed part ends the mix, and its message makes the outer renderInto fail
    // as well.
    if (!renderInto(part.value("recipe", std::string()), part.value("params", nlohmann::json::object()), g.rate,
                    g.rng() + s++, v, error))
      return;
    size_t at = size_t(part.value("at", 0.0) * g.rate);
    double gain = part.value("gain", 1.0);
    if (out.size() < at + v.size()) out.resize(at + v.size());
    for (size_t i = 0; i < v.size(); ++i) out[at + i] += float(gain * v[i]);
  }
}

// The error string must be empty on entry, since text left from an earlier call would count as a
// failure.
bool renderInto(const std::string& recipe, const nlohmann::json& params, uint32_t rate, uint32_t seed,
                std::vector<float>& out, std::string& error) {
  Gen g{params, rate, std::mt19937(seed)};
  out.clear();
  if (recipe == "noise") noise(g, out);
  else if (recipe == "thud") thud(g, out);
  else if (recipe == "bell") bell(g, out);
  else if (recipe == "coins") coins(g, out);
  else if (recipe == "creak") creak(g, out);
  else if (recipe == "chain") chain(g, out);
  else if (recipe == "hammer") hammer(g, out);
  else if (recipe == "gull") gull(g, out);
  else if (recipe == "notes") notes(g, out);
  else if (recipe == "eerie") eerie(g, out);
  else if (recipe == "mix") mix(g, out, error);
  else {
    error = "unknown recipe \"" + recipe + "\"";
    return false;
  }
  if (!error.empty()) return false;
  if (out.empty()) {
    error = "recipe \"" + recipe + "\" made no sound";
    return false;
  }
  return true;
}

}  // namespace

bool render(const std::string& recipe, const nlohmann::json& params, uint32_t rate, uint32_t seed,
            std::vector<float>& out, std::string& error) {
  if (!renderInto(recipe, params, rate, seed, out, error)) return false;
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::abs(s));
  // Scales the loudest sample to "gain": a peak of 2 with 0.9 multiplies everything by 0.45.
  // Silence divides by 1 instead of 0.
  const float gain = float(params.value("gain", 0.9)) / (peak > 0 ? peak : 1);
  for (float& s : out) s *= gain;
  // A short fade at the end so no effect stops with a click.
  size_t fade = std::min<size_t>(out.size(), rate / 200);
  // Runs backwards from the last sample, which becomes exactly 0. The fade lasts 5 ms, or 55
  // samples at 11025 Hz.
  for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= float(i) / float(fade);
  return true;
}

// Expects bits to be 8 or 16; other values would take the 16-bit path with a size that doesn't
// match.
std::vector<uint8_t> wavFile(const std::vector<float>& s, uint32_t rate, int bits) {
  const uint32_t bytes = uint32_t(s.size() * (bits / 8));
  std::vector<uint8_t> b(pf::kWaveHeaderSize);
  pf::writeWaveHeader(b.data(), 1, rate, uint16_t(bits), bytes);
  for (float x : s) {
    double v = std::clamp(double(x), -1.0, 1.0);
    if (bits == 8) {
      // Unsigned 8-bit audio has its silence at 128, so -1, 0 and 1 become 1, 128 and 255.
      b.push_back(uint8_t(std::lround(v * 127) + 128));
    } else {
      int16_t q = int16_t(std::lround(v * 32767));
      KVAppendLE16(b, uint16_t(q));
    }
  }
  // RIFF chunks are padded to an even length, and the pad byte isn't counted in the size given to
  // the header. Only 8-bit data with an odd sample count needs it.
  if (bytes & 1) b.push_back(0);
  return b;
}

}  // namespace kvsynth
