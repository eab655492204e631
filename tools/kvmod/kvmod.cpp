// kvmod: composes the game's Impulse Tracker module from a readable score.
//   kvmod SCORE OUT.it
// The score (see content/music/README.md) names instruments, then tracks;
// each track is a list of patterns written as voice lines (melody tokens,
// chord names with an accompaniment style, drum strings). Track n starts at
// order position n; its patterns continue at positions after the last track
// start and it loops (or ends in silence) through position jumps.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tools/kvmod/kvmod_writer.h"
#include "tools/tool_files.h"

namespace {

// Turns a text score into a module in two passes. readScore parses the lines into a Score and
// synthesises each instrument's sample as it is defined; Builder then lays out the patterns, the
// order list and the jumps. Channel numbers link the two: the parser files notes, units and
// volumes under them, and the builder uses them as pattern columns. Instrument indexes start at 1
// in order of definition, which leaves 0 for none. Errors are thrown and end in main, so the
// output is written only after the whole score has been built.
constexpr double kPi = 3.14159265358979323846;
// Looped instruments hold 64 samples per cycle at IT note 60 (middle C).
constexpr uint32_t kMelodicRate = 16744;  // 64 x 261.63 Hz
// Drum samples carry their own rate as c5speed, the rate at note 60, so this note plays them at
// the speed they were made.
constexpr int kDrumNote = 60;

// The values are the pattern columns. kChord1 to kChord3 must stay adjacent, as chords() adds 0 to
// 2 to the first; kControl must follow the sounding channels, as the silent pattern cuts the
// columns below it; and a new channel needs its entry in the pans set by run().
enum Channel { kLead, kCounter, kBass, kChord1, kChord2, kChord3, kKick, kSnare, kHat, kControl, kChannels };

struct Error {
  std::string where;
  std::string what;
};

// Being noreturn, it lets number() end in its catch block without a value and lets callers use
// their data right after a check.
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw Error{where, what}; }

// ---- samples ---------------------------------------------------------------

std::vector<int16_t> toPcm(const std::vector<double>& v, double peak = 0.9) {
  // The largest absolute value lands on peak x 32767 (0.9 gives 29490), however many partials were
  // summed. A silent wave is divided by 1 instead of 0.
  double m = 0;
  for (double x : v) m = std::max(m, std::abs(x));
  std::vector<int16_t> out;
  for (double x : v) out.push_back(int16_t(std::lround(x / (m > 0 ? m : 1) * peak * 32767)));
  return out;
}

// A 16-bit sample of the wave, normalised to the peak.
kvmod::Sample wideSample(const std::string& name, const std::vector<double>& v, uint32_t rate, double peak = 0.9) {
  kvmod::Sample s;
  s.name = name;
  s.data = toPcm(v, peak);
  s.wide = true;
  s.c5speed = rate;
  return s;
}

// Sums sines over a whole number of 64-sample cycles, so the end of the loop meets its start
// without a step. Any detune above 0 adds a second copy that fits one more cycle into the same
// span: with 128 cycles the copy makes 129, which still closes the loop, and the two fundamentals
// beat once per pass, about twice a second at middle C.
kvmod::Sample additive(const std::string& name, const std::vector<double>& harmonics, int cycles, double detune) {
  const int n = 64 * cycles;
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) {
    double t = double(i) / 64.0;  // in cycles
    for (size_t h = 0; h < harmonics.size(); ++h) {
      v[i] += harmonics[h] * std::sin(2 * kPi * (h + 1) * t);
      if (detune > 0) v[i] += harmonics[h] * std::sin(2 * kPi * (h + 1) * t * (cycles + 1) / cycles);
    }
  }
  kvmod::Sample s = wideSample(name, v, kMelodicRate);
  s.loop = true;
  s.loopBegin = 0;
  s.loopEnd = uint32_t(n);
  return s;
}

// A plucked string (Karplus-Strong) of one second, not looped.
kvmod::Sample pluck(const std::string& name, double brightness, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> line(64), v;
  for (auto& x : line) x = u(rng);
  for (int i = 0; i < int(kMelodicRate); ++i) {
    size_t k = size_t(i) % 64;
    double next = line[(k + 1) % 64];
    double y = line[k];
    v.push_back(y);
    // The ring of 64 values sets the pitch, as each value comes round once per cycle. Averaging
    // with the next value dulls the tone on each round, and 0.996 lets it die away. Brightness is
    // the share left unaveraged, so the bass at 0.05 dulls faster than the pluck at 0.3.
    line[k] = 0.996 * (brightness * y + (1 - brightness) * 0.5 * (y + next));
  }
  // The string may still sound when the second is over, so the last 400 samples fade in a straight
  // line to avoid a click.
  for (size_t i = v.size() - 400; i < v.size(); ++i) v[i] *= double(v.size() - i) / 400;
  return wideSample(name, v, kMelodicRate);
}

// Mixes a sine that glides from f0 to f1 Hz with noise, each with its own decay time in seconds.
// With f0 and f1 both 0, as for the hat, the phase stays 0 and only the noise is heard.
kvmod::Sample drum(const std::string& name, double f0, double f1, double toneDecay, double noise, double noiseDecay,
                   double length, double highpass, uint32_t seed) {
  const uint32_t rate = 22050;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> v;
  double phase = 0, lp = 0;
  const double a = highpass > 0 ? 1 - std::exp(-2 * kPi * highpass / rate) : 0;
  for (int i = 0; i < int(length * rate); ++i) {
    double t = double(i) / rate;
    // The phase is summed sample by sample because the frequency moves; multiplying the current
    // frequency by t would give another pitch curve.
    phase += 2 * kPi * (f1 + (f0 - f1) * std::exp(-t / 0.03)) / rate;
    double n = u(rng);
    // lp is a one-pole low-pass of the noise, and subtracting it keeps the part above roughly
    // highpass Hz. With highpass 0 the factor a is 0 and the raw noise is used.
    lp += a * (n - lp);
    double hiss = highpass > 0 ? n - lp : n;
    v.push_back(std::sin(phase) * std::exp(-t / toneDecay) + noise * hiss * std::exp(-t / noiseDecay));
  }
  return wideSample(name, v, rate, 0.95);
}

// The base frequency is 16744 / 64, about 261.6 Hz, so note 60 sounds as middle C like the other
// melodic samples. The two upper partials fade faster and leave a plain tone after the strike.
kvmod::Sample glock(const std::string& name) {
  std::vector<double> v;
  const double f = kMelodicRate / 64.0;
  for (int i = 0; i < int(kMelodicRate * 1.2); ++i) {
    double t = double(i) / kMelodicRate;
    v.push_back(std::sin(2 * kPi * f * t) * std::exp(-t / 0.5) + 0.4 * std::sin(2 * kPi * 4 * f * t) * std::exp(-t / 0.15) +
                0.2 * std::sin(2 * kPi * 6.8 * f * t) * std::exp(-t / 0.08));
  }
  return wideSample(name, v, kMelodicRate);
}

// ---- score -----------------------------------------------------------------

struct Instrument {
  int index = 0;  // 1-based
  kvmod::Instrument ins;
  kvmod::Sample sample;
};

// One pattern as parsed, before its notes are checked. Speed and tempo 0 mean no change; beat is
// rows per beat and bar is beats per bar, so 4 and 4 make a bar of 16 rows. The volume of all
// three chord channels is kept in volumeOf under kChord1.
struct PatternSpec {
  std::string name;
  int rows = 64, speed = 0, tempo = 0, beat = 4, bar = 4;
  std::map<int, std::vector<std::string>> lines;  // channel -> tokens
  std::map<int, int> unit;                         // channel -> default rows per token
  std::string style = "none";
  std::vector<std::string> chords;
  int chordUnit = 16;
  std::string chordInstrument, bassInstrument;
  std::map<int, std::string> instrumentOf;  // channel -> instrument name
  std::map<int, int> volumeOf;
  std::string drums;
  int lineNo = 0;
};

// With loop false, the last pattern jumps to a silent pattern instead of back to the first.
struct Track {
  int number = -1;
  std::string name;
  bool loop = true;
  std::vector<PatternSpec> patterns;
};

// Adds the letter's semitone to (octave + 1) x 12: f#4 is 6 + 60 = 66. A 'b' after the letter is a
// flat only when a digit follows it, so bb3 is 10 + 48 = 58. Upper and lower case are the same,
// and notes outside 12 to 107 (c0 to b7) are refused.
int parseNote(const std::string& tok, const std::string& where) {
  // c5, f#4, bb3 (scientific pitch: c4 is middle C, IT note 60)
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  if (tok.size() < 2) fail(where, "bad note \"" + tok + "\"");
  char l = char(std::tolower(tok[0]));
  if (l < 'a' || l > 'g') fail(where, "bad note \"" + tok + "\"");
  int n = base[l - 'a'];
  size_t i = 1;
  if (tok[i] == '#') n++, i++;
  else if (tok[i] == 'b' && i + 1 < tok.size() && std::isdigit(uint8_t(tok[i + 1]))) n--, i++;
  if (i >= tok.size() || !std::isdigit(uint8_t(tok[i]))) fail(where, "bad octave in \"" + tok + "\"");
  int octave = tok[i] - '0';
  int it = (octave + 1) * 12 + n;
  if (it < 12 || it > 107) fail(where, "note out of range \"" + tok + "\"");
  return it;
}

// Chord name -> root (IT note in octave 3) and intervals.
void parseChord(const std::string& c, const std::string& where, int& root, std::vector<int>& intervals) {
  // An accidental counts only as the second character, and what follows is the quality: Bbm7 gives
  // the root bb3 = 58 and then m7.
  root = parseNote(std::string(1, c[0]) + ((c.size() > 1 && (c[1] == '#' || c[1] == 'b')) ? std::string(1, c[1]) : "") + "3", where);
  std::string q = c.substr((c.size() > 1 && (c[1] == '#' || c[1] == 'b')) ? 2 : 1);
  // Each chord has exactly three tones, one for each chord channel, so the sevenths leave out the
  // fifth.
  if (q.empty()) intervals = {0, 4, 7};
  else if (q == "m") intervals = {0, 3, 7};
  else if (q == "7") intervals = {0, 4, 10};
  else if (q == "m7") intervals = {0, 3, 10};
  else if (q == "sus") intervals = {0, 5, 7};
  else if (q == "5") intervals = {0, 7, 12};
  else fail(where, "unknown chord \"" + c + "\"");
}

struct Score {
  std::string title = "Maralto 2";
  int speed = 6, tempo = 125;
  std::map<std::string, Instrument> instruments;
  std::map<int, std::string> defaultInstrument;  // channel -> instrument name
  std::vector<Track> tracks;
};

// Returns -1 for an unknown name. The drum names are found here, but readScore refuses them as
// voice lines because hits come from the drums line.
int channelByName(const std::string& n) {
  static const std::map<std::string, int> names = {{"lead", kLead}, {"counter", kCounter}, {"bass", kBass},
                                                   {"kick", kKick}, {"snare", kSnare}, {"hat", kHat}};
  auto it = names.find(n);
  return it == names.end() ? -1 : it->second;
}

// Reads what is left of the line, so the caller must take the positional words first. A word
// without '=' becomes a key with an empty value, and a repeated key keeps its last value.
std::map<std::string, std::string> keyValues(std::istringstream& in) {
  std::map<std::string, std::string> kv;
  std::string w;
  while (in >> w) {
    size_t eq = w.find('=');
    if (eq == std::string::npos) kv[w] = "";
    else kv[w.substr(0, eq)] = w.substr(eq + 1);
  }
  return kv;
}

// A missing key gives the fallback without a range check. The thrown 0 lands in the same catch as
// the errors of std::stoi, so a value out of range and a text that is no number give the same
// message.
int number(const std::map<std::string, std::string>& kv, const std::string& key, int fallback, int lo, int hi,
           const std::string& where) {
  auto it = kv.find(key);
  if (it == kv.end()) return fallback;
  try {
    int v = std::stoi(it->second);
    if (v < lo || v > hi) throw 0;
    return v;
  } catch (...) {
    fail(where, "\"" + key + "\" must be " + std::to_string(lo) + " to " + std::to_string(hi));
  }
}

// Sustain is read after env because its node indices are checked against the nodes already stored;
// without an env it fails. The seed fixes the noise of the plucked and drum sounds. A missing
// sound is reported like an unknown one.
Instrument makeInstrument(const std::string& name, const std::map<std::string, std::string>& kv, const std::string& where,
                          uint32_t seed) {
  Instrument in;
  const std::string kind = kv.count("sound") ? kv.at("sound") : "";
  if (kind == "fiddle") in.sample = additive(name, {1, 0.55, 0.4, 0.3, 0.24, 0.18, 0.12, 0.09, 0.06, 0.04}, 16, 0);
  else if (kind == "whistle") in.sample = additive(name, {1, 0.12, 0.05, 0.02}, 16, 0);
  else if (kind == "accordion") in.sample = additive(name, {1, 0.7, 0.5, 0.35, 0.3, 0.2, 0.12, 0.08}, 128, 1);
  else if (kind == "horn") in.sample = additive(name, {1, 0.8, 0.6, 0.4, 0.25, 0.12, 0.06}, 16, 0);
  else if (kind == "pluck") in.sample = pluck(name, 0.3, seed);
  else if (kind == "bass") in.sample = pluck(name, 0.05, seed);
  else if (kind == "glock") in.sample = glock(name);
  else if (kind == "kick") in.sample = drum(name, 150, 55, 0.18, 0.25, 0.02, 0.45, 0, seed);
  else if (kind == "snare") in.sample = drum(name, 220, 180, 0.05, 0.9, 0.12, 0.3, 800, seed);
  else if (kind == "hat") in.sample = drum(name, 0, 0, 0.001, 1.0, 0.03, 0.12, 5000, seed);
  else fail(where, "unknown sound \"" + kind + "\"");
  in.ins.name = name;
  // Envelope "tick:value,..." with an optional sustain "a-b" (node indices).
  if (kv.count("env")) {
    std::stringstream ss(kv.at("env"));
    std::string node;
    while (std::getline(ss, node, ',')) {
      size_t c = node.find(':');
      if (c == std::string::npos) fail(where, "envelope nodes are tick:value");
      int tick = std::stoi(node.substr(0, c)), value = std::stoi(node.substr(c + 1));
      if (tick < 0 || tick > 255 || value < 0 || value > 64) fail(where, "envelope node out of range");
      if (!in.ins.envelope.empty() && tick <= in.ins.envelope.back().tick) fail(where, "envelope ticks must rise");
      // The text says tick:value, but the node is filled with the value first.
      in.ins.envelope.push_back({value, tick});
    }
    if (in.ins.envelope.size() > 25) fail(where, "at most 25 envelope nodes");
  }
  if (kv.count("sustain")) {
    const std::string& s = kv.at("sustain");
    size_t d = s.find('-');
    // A single number holds one node: without a '-', substr takes the whole text and the end is
    // set to the beginning.
    in.ins.sustainBegin = std::stoi(s.substr(0, d));
    in.ins.sustainEnd = d == std::string::npos ? in.ins.sustainBegin : std::stoi(s.substr(d + 1));
    if (in.ins.sustainBegin > in.ins.sustainEnd || in.ins.sustainEnd >= int(in.ins.envelope.size()))
      fail(where, "sustain nodes outside the envelope");
  }
  in.sample.volume = number(kv, "vol", 64, 0, 64, where);
  return in;
}

Score readScore(const std::string& path) {
  std::ifstream f(path);
  if (!f) fail(path, "cannot read");
  Score s;
  // track and pat point at the last elements of growing vectors. A push_back may move the
  // elements, so each pointer is set again right after one, and pat is cleared when a new track
  // begins.
  Track* track = nullptr;
  PatternSpec* pat = nullptr;
  std::string line;
  int lineNo = 0;
  while (std::getline(f, line)) {
    ++lineNo;
    const std::string where = path + ":" + std::to_string(lineNo);
    // A comment starts with '#' at the line start or after a space (c#4 is a note).
    for (size_t h = line.find('#'); h != std::string::npos; h = line.find('#', h + 1))
      if (h == 0 || std::isspace(uint8_t(line[h - 1]))) {
        line.resize(h);
        break;
      }
    std::istringstream in(line);
    std::string head;
    if (!(in >> head)) continue;
    if (head == "title") {
      std::getline(in, s.title);
      s.title.erase(0, s.title.find_first_not_of(" \""));
      // For a title of only quotes and spaces the search gives npos, and npos + 1 wraps to 0, so
      // the erase still has a valid start.
      s.title.erase(s.title.find_last_not_of(" \"") + 1);
    } else if (head == "instrument") {
      std::string name;
      in >> name;
      auto kv = keyValues(in);
      // The seed follows the order of definition, 7 for the first instrument and 8 for the next,
      // so moving an instrument in the score changes its noise.
      Instrument ins = makeInstrument(name, kv, where, uint32_t(s.instruments.size() + 7));
      ins.index = int(s.instruments.size()) + 1;
      // Must come before the store: a second entry under one name would not grow the map, and the
      // next instrument would get an index already in use.
      if (s.instruments.count(name)) fail(where, "instrument \"" + name + "\" defined twice");
      s.instruments[name] = ins;
    } else if (head == "track") {
      Track t;
      in >> t.number >> t.name;
      std::string mode;
      in >> mode;
      if (t.number < 0 || t.number > 9) fail(where, "track numbers are 0 to 9");
      if (mode != "loop" && mode != "once") fail(where, "a track ends with \"loop\" or \"once\"");
      t.loop = mode == "loop";
      for (auto& o : s.tracks)
        if (o.number == t.number) fail(where, "track " + std::to_string(t.number) + " defined twice");
      s.tracks.push_back(t);
      track = &s.tracks.back();
      pat = nullptr;
    } else if (head == "pattern") {
      if (!track) fail(where, "a pattern belongs to a track");
      PatternSpec p;
      in >> p.name;
      auto kv = keyValues(in);
      p.rows = number(kv, "rows", 64, 8, 200, where);
      p.speed = number(kv, "speed", 0, 0, 31, where);
      p.tempo = number(kv, "tempo", 0, 0, 255, where);
      p.beat = number(kv, "beat", 4, 1, 16, where);
      p.bar = number(kv, "bar", 4, 2, 12, where);
      // 0 means no change. Below 32 the tracker's tempo command slides the tempo instead of
      // setting it.
      if (p.tempo && p.tempo < 32) fail(where, "tempo below 32");
      p.lineNo = lineNo;
      track->patterns.push_back(p);
      pat = &track->patterns.back();
    } else {
      if (!pat) fail(where, "\"" + head + "\" outside a pattern");
      // voice[/unit][@instrument][!volume]:
      if (head.back() != ':') fail(where, "a voice line starts with its name and a colon");
      head.pop_back();
      int unit = 0, vol = -1;
      std::string insName;
      // Suffixes are cut from the end backwards, so they must be written in the order unit,
      // instrument, volume: lead/4@fiddle!40 gives up 40, then fiddle, then 4, and leaves lead.
      if (size_t b = head.find('!'); b != std::string::npos) vol = std::stoi(head.substr(b + 1)), head.resize(b);
      if (size_t a = head.find('@'); a != std::string::npos) insName = head.substr(a + 1), head.resize(a);
      if (size_t sl = head.find('/'); sl != std::string::npos) unit = std::stoi(head.substr(sl + 1)), head.resize(sl);
      if (!insName.empty() && !s.instruments.count(insName)) fail(where, "unknown instrument \"" + insName + "\"");
      std::vector<std::string> tokens;
      std::string t;
      while (in >> t) tokens.push_back(t);
      if (head == "chords") {
        std::string style = tokens.empty() ? "" : tokens[0];
        if (style != "march" && style != "waltz" && style != "jig" && style != "pad" && style != "strum")
          fail(where, "chords begin with a style: march, waltz, jig, pad or strum");
        pat->style = style;
        pat->chords.assign(tokens.begin() + 1, tokens.end());
        // Without a unit a chord lasts one bar, 16 rows for beat 4 and bar 4.
        pat->chordUnit = unit ? unit : pat->beat * pat->bar;
        pat->chordInstrument = insName;
        if (vol >= 0) pat->volumeOf[kChord1] = vol;
      } else if (head == "drums") {
        // The words are joined, so spaces only group the hits for reading, and a second drums line
        // continues the string.
        for (auto& x : tokens) pat->drums += x;
      } else {
        int ch = channelByName(head);
        if (ch < 0 || ch == kKick || ch == kSnare || ch == kHat) fail(where, "unknown voice \"" + head + "\"");
        // A voice without notes only names the instrument the chords' bass uses.
        if (!tokens.empty()) pat->lines[ch] = tokens;
        pat->unit[ch] = unit ? unit : 2;
        if (!insName.empty()) pat->instrumentOf[ch] = insName;
        if (vol >= 0) pat->volumeOf[ch] = vol;
      }
    }
  }
  if (s.tracks.empty()) fail(path, "no tracks");
  // Required even when no pattern has drums, because drums() looks the three up with at() and
  // makes no check of its own.
  for (const char* need : {"kick", "snare", "hat"})
    if (!s.instruments.count(need)) fail(path, std::string("the drums need an instrument named \"") + need + "\"");
  return s;
}

// ---- layout ------------------------------------------------------------------

struct Builder {
  const Score& score;
  kvmod::Module mod;

  int instrumentIndex(const std::string& name, const std::string& where) const {
    auto it = score.instruments.find(name);
    if (it == score.instruments.end()) fail(where, "unknown instrument \"" + name + "\"");
    return it->second.index;
  }

  // Dropping rows outside the pattern lets the chord styles write whole bars near its end. A later
  // call on the same cell replaces the earlier note but leaves the effect command alone.
  void place(kvmod::Pattern& p, int row, int ch, int note, int ins, int vol) {
    if (row < 0 || row >= p.rows) return;
    kvmod::Cell& c = p.at(row, ch);
    c.note = note;
    c.instrument = ins;
    c.volume = vol;
  }

  // Moves the row on by each token's length, the number after ':' or else the line's unit. With
  // unit 2, "c5:4 ~ r e5:8" puts c5 at row 0, writes nothing for the hold at 4, a note-off at 6
  // and e5 at 8, and ends at row 16.
  void voice(kvmod::Pattern& p, const PatternSpec& spec, int ch, const std::string& where) {
    auto it = spec.lines.find(ch);
    if (it == spec.lines.end()) return;
    const int unit = spec.unit.at(ch);
    auto ins = spec.instrumentOf.find(ch);
    if (ins == spec.instrumentOf.end()) fail(where, "voice needs an instrument (@name)");
    const int index = instrumentIndex(ins->second, where);
    const int vol = spec.volumeOf.count(ch) ? spec.volumeOf.at(ch) : -1;
    int row = 0;
    for (const std::string& tok0 : it->second) {
      std::string tok = tok0;
      int len = unit;
      if (size_t c = tok.find(':'); c != std::string::npos) len = std::stoi(tok.substr(c + 1)), tok.resize(c);
      if (tok == "~") {  // hold
      } else if (tok == "r") {
        place(p, row, ch, 255, 0, -1);  // note off
      } else {
        place(p, row, ch, parseNote(tok, where), index, vol);
      }
      row += len;
    }
    // place() has dropped any notes past the end without a word, so this check is what reports a
    // line that is too long.
    if (row != p.rows) fail(where, "voice lasts " + std::to_string(row) + " rows, the pattern " + std::to_string(p.rows));
  }

  void chords(kvmod::Pattern& p, const PatternSpec& spec, const std::string& where) {
    if (spec.chords.empty()) return;
    if (spec.chordInstrument.empty()) fail(where, "chords need an instrument (@name)");
    const int ins = instrumentIndex(spec.chordInstrument, where);
    // 0 stands for no bass. The accompaniment's bass also stays out when the pattern has bass
    // notes of its own, so the two do not mix on one channel.
    const int bassIns = spec.instrumentOf.count(kBass) ? instrumentIndex(spec.instrumentOf.at(kBass), where) : 0;
    const int vol = spec.volumeOf.count(kChord1) ? spec.volumeOf.at(kChord1) : 36;
    const int beat = spec.beat, bar = spec.beat * spec.bar;
    int row = 0;
    for (const std::string& c0 : spec.chords) {
      std::string c = c0;
      int len = spec.chordUnit;
      if (size_t k = c.find(':'); k != std::string::npos) len = std::stoi(c.substr(k + 1)), c.resize(k);
      int root;
      std::vector<int> iv;
      parseChord(c, where, root, iv);
      // For a C chord the root is 48: the chord sounds at 60, 64 and 67, the bass at 36 and its
      // fifth at 43.
      const int upper = root + 12;  // chord tones around middle C
      // With length 0 no note-off is written, and the chord rings until the next note on its
      // channels.
      auto stab = [&](int r, int length) {
        for (int k = 0; k < 3; ++k) {
          place(p, r, kChord1 + k, upper + iv[k], ins, vol);
          if (length > 0 && r + length < p.rows) place(p, r + length, kChord1 + k, 255, 0, -1);
        }
      };
      auto bass = [&](int r, int note) {
        if (bassIns && !spec.lines.count(kBass)) place(p, r, kBass, note, bassIns, -1);
      };
      // A style is written a whole bar at a time, so a 32-row chord in bars of 16 gets it twice. A
      // chord shorter than a bar also writes the full bar, and the next chord then overwrites the
      // cells it uses.
      for (int r = row; r < row + len; r += bar) {
        if (spec.style == "pad") {
          stab(r, 0);
          bass(r, root - 12);
          bass(r + bar / 2, root - 12 + 7);
        } else if (spec.style == "march") {
          // With beat 4 and bar 4: bass root at row 0, chord at 4 until 6, bass fifth at 8, chord
          // at 12 until 14.
          for (int b = 0; b < spec.bar; ++b) {
            if (b % 2 == 0) bass(r + b * beat, root - 12 + (b == 2 ? 7 : 0));
            else stab(r + b * beat, beat / 2);
          }
        } else if (spec.style == "waltz") {
          bass(r, root - 12);
          stab(r + beat, beat / 2);
          stab(r + 2 * beat, beat / 2);
        } else if (spec.style == "jig") {  // a bar of two dotted beats
          // With beat 2 and bar 6 the bar has 12 rows: bass at 0 and 6, chords at 4 and 10, each
          // held for 2 rows.
          bass(r, root - 12);
          bass(r + bar / 2, root - 12 + 7);
          stab(r + beat * 2, beat);
          stab(r + bar / 2 + beat * 2, beat);
        } else if (spec.style == "strum") {
          for (int b = 0; b < spec.bar; ++b) stab(r + b * beat, 0);
          bass(r, root - 12);
          bass(r + bar / 2, root - 12 + 7);
        }
      }
      row += len;
    }
    if (row != p.rows) fail(where, "chords last " + std::to_string(row) + " rows, the pattern " + std::to_string(p.rows));
  }

  // One character is one row, and the string repeats to fill the pattern: 16 characters play four
  // times in 64 rows. B is kick and snare together, s and h are softer hits, and a character not
  // tested here is a rest.
  void drums(kvmod::Pattern& p, const PatternSpec& spec) {
    if (spec.drums.empty()) return;
    const int kick = score.instruments.at("kick").index, snare = score.instruments.at("snare").index,
              hat = score.instruments.at("hat").index;
    for (int r = 0; r < p.rows; ++r) {
      char c = spec.drums[size_t(r) % spec.drums.size()];
      if (c == 'K' || c == 'B') place(p, r, kKick, kDrumNote, kick, c == 'B' ? 64 : 52);
      if (c == 'S' || c == 's' || c == 'B') place(p, r, kSnare, kDrumNote, snare, c == 's' ? 24 : 44);
      if (c == 'H' || c == 'h') place(p, r, kHat, kDrumNote, hat, c == 'h' ? 18 : 30);
    }
  }

  // Speed and tempo go on row 0, while run() later puts the jump on the last row of the control
  // channel. Patterns have at least 8 rows, so the two do not collide.
  kvmod::Pattern build(const PatternSpec& spec, const std::string& where) {
    kvmod::Pattern p(spec.rows, kChannels);
    voice(p, spec, kLead, where);
    voice(p, spec, kCounter, where);
    voice(p, spec, kBass, where);
    chords(p, spec, where);
    drums(p, spec);
    // Command 1 sets the speed and 20 the tempo. A cell holds one effect, so when both are given
    // the tempo moves to the hat channel, beside any hit placed there.
    if (spec.speed) p.at(0, kControl).command = 1, p.at(0, kControl).info = spec.speed;
    if (spec.tempo) {
      // Speed and tempo both at row 0: tempo goes on the counter-melody
      // channel's effect column when the control channel already has one.
      kvmod::Cell& c = p.at(0, kControl).command ? p.at(0, kHat) : p.at(0, kControl);
      if (c.command) fail(where, "no free effect column for the tempo");
      c.command = 20;
      c.info = spec.tempo;
    }
    return p;
  }

  // Gives the patterns their order slots first and only notes the jumps as pairs; the jump
  // commands are written at the end, when the silent pattern has its place too.
  void run(const std::string& path) {
    mod.name = score.title;
    mod.speed = score.speed;
    mod.tempo = score.tempo;
    mod.globalVolume = 128;
    mod.mixVolume = 48;
    // One pan for each channel, in the order of the Channel enum; 32 is the centre.
    mod.pans = {26, 38, 32, 18, 32, 46, 32, 28, 36, 32};
    std::vector<const Instrument*> ordered(score.instruments.size());
    // The map runs by name, but cells refer to instruments by index, so the list is put back in
    // order of definition. Each instrument brings one sample, which is why the index also serves
    // as the sample number.
    for (auto& [name, ins] : score.instruments) ordered[size_t(ins.index - 1)] = &ins;
    for (const Instrument* in : ordered) {
      kvmod::Instrument i = in->ins;
      i.sample = in->index;
      mod.instruments.push_back(i);
      mod.samples.push_back(in->sample);
    }
    // The first slots are kept for track starts. With tracks 0 (three patterns) and 2 (two
    // patterns), firstFree is 3: track 0 takes slots 0, 3 and 4, track 2 takes 2 and 5, and slot 1
    // stays unused.
    int firstFree = 0;
    for (const Track& t : score.tracks) firstFree = std::max(firstFree, t.number + 1);
    // Order slots: track n's first pattern at n, the rest from firstFree on.
    std::vector<int> orders(size_t(firstFree), -1);
    std::vector<kvmod::Pattern> patterns;
    std::vector<std::pair<int, int>> jumps;  // (pattern, target order)
    int silence = -1;
    for (const Track& t : score.tracks) {
      if (t.patterns.empty()) fail(path, "track " + t.name + " has no patterns");
      std::vector<int> slots;
      for (size_t i = 0; i < t.patterns.size(); ++i) {
        int slot = i == 0 ? t.number : int(orders.size());
        if (i > 0) orders.push_back(-1);
        slots.push_back(slot);
        const std::string where = path + ":" + std::to_string(t.patterns[i].lineNo);
        patterns.push_back(build(t.patterns[i], where));
        orders[size_t(slot)] = int(patterns.size()) - 1;
      }
      for (size_t i = 0; i < slots.size(); ++i) {
        int target;
        // Each pattern gets a jump, even to a neighbouring slot, because the slot after a track's
        // start may belong to another track.
        if (i + 1 < slots.size()) target = slots[i + 1];
        else if (t.loop) target = slots[0];
        else {
          // Made on first need and shared by the tracks that play once.
          if (silence < 0) {
            silence = int(orders.size());
            orders.push_back(-1);
          }
          target = silence;
        }
        jumps.push_back({orders[size_t(slots[i])], target});
      }
    }
    if (silence >= 0) {
      kvmod::Pattern quiet(16, kChannels);
      for (int c = 0; c < kControl; ++c) quiet.at(0, c).note = 254;  // cut what still sounds
      patterns.push_back(quiet);
      orders[size_t(silence)] = int(patterns.size()) - 1;
      // The silent pattern jumps to itself, so playback stays there and does not run on into other
      // slots.
      jumps.push_back({int(patterns.size()) - 1, silence});
    }
    for (int& o : orders)
      if (o < 0) {
        // In the order list 254 is the marker that players skip. The silent slot already has its
        // pattern here, so only unused track numbers are still -1.
        o = 254;  // a track number not used
      }
    for (auto [pat, target] : jumps) {
      // On the last row the jump takes effect after the whole pattern has played.
      kvmod::Cell& c = patterns[size_t(pat)].at(patterns[size_t(pat)].rows - 1, kControl);
      c.command = 2;  // B: jump to the order position
      c.info = target;
    }
    // The limit on orders also keeps each jump target within the single byte of an effect's
    // parameter.
    if (orders.size() > 255 || patterns.size() > 200) fail(path, "too many patterns");
    mod.orders = orders;
    mod.patterns = patterns;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kvmod SCORE OUT.it\n");
    return 2;
  }
  try {
    Score score = readScore(argv[1]);
    // Builder holds a reference to score, so score must outlive it.
    Builder b{score, {}};
    b.run(argv[1]);
    std::vector<uint8_t> bytes = kvmod::writeIT(b.mod);
    if (!toolfiles::writeFile(argv[2], bytes)) {
      std::fprintf(stderr, "kvmod: cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const Error& e) {
    std::fprintf(stderr, "%s: %s\n", e.where.c_str(), e.what.c_str());
    return 1;
  } catch (const std::exception& e) {
    // Failures of std::stoi in lengths, units and envelopes arrive here without a line number, so
    // only the score's path is named.
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
