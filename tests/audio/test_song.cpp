// Module parsing: fields, limits and hostile files.
#include <cmath>
#include <cstring>
#include <functional>

#include "tests/audio/song_fixture.h"

namespace {
using namespace autest;

// Tracker files store numbers low byte first: 0x1300 becomes 00 13.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) { b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8); }
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { put16(b, at, v & 0xFFFF); put16(b, at + 2, v >> 16); }
uint32_t get32(const std::vector<uint8_t>& b, size_t at) { uint32_t v; std::memcpy(&v, &b[at], 4); return v; }
uint16_t get16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

TEST(S3MSong, HeaderChannelsSamplesAndSlides) {
  kvmod::Module m = basicModule(3);
  m.samples[0].volume = 40;
  m.samples[0].loopBegin = 100;
  auto bytes = kvmod::writeS3M(m);
  // Each byte from 0x40 sets up one channel. R1 pans fully right, 15, and L4 fully left, 0.
  bytes[0x40] = 8;     // R1
  bytes[0x41] = 255;   // disabled
  bytes[0x42] = 3;     // L4
  put16(bytes, 0x28, 0x1300);
  put16(bytes, 0x26, 0);
  auto song = loadSong<AuScreamTrackerSong>(bytes);
  EXPECT_STREQ(song->name, "test");
  EXPECT_EQ(song->channels[0].pan, 15);
  EXPECT_FALSE(song->channels[1].enabled);
  EXPECT_EQ(song->channels[2].pan, 0);
  // The disabled channel 1 still counts, because the count runs up to the last enabled channel.
  EXPECT_EQ(song->countChannels(), 3);
  EXPECT_TRUE(song->fastSlides) << "Cwt/v 0x1300 slides fast without flag 0x40";
  const AuSongSample& s = song->samples[0];
  EXPECT_EQ(s.length, 1000u);
  EXPECT_EQ(s.defaultVolume, 40);
  EXPECT_EQ(s.loopStart, s.start + 100);
  EXPECT_EQ(s.end, s.start + 1000);
  EXPECT_EQ(s.sampleType, kAuSampleU8);
  // The ratio is 8280 / C speed in 4096ths, rounded to nearest: 33914880 / 8363 = 4055.35 gives
  // 4055.
  EXPECT_EQ(s.frequencyRatio, ((8280u << 12) + 8363 / 2) / 8363);

  // Flag 0x40 is still clear, so the version alone makes the difference.
  put16(bytes, 0x28, 0x1320);
  song = loadSong<AuScreamTrackerSong>(bytes);
  EXPECT_FALSE(song->fastSlides);
}

TEST(ITSong, PansSamplesInstrumentsAndPatterns) {
  kvmod::Module m = basicModule(4, 32);
  // IT pans of 0 to 64 are divided by 4, so 32 becomes 8. 100 stands for surround and is placed in
  // the middle.
  m.pans = {32, 64, 100, 0};
  kvmod::Sample wide = squareSample(1000, false);
  wide.wide = true;
  m.samples.push_back(wide);
  kvmod::Sample silent = squareSample(10, false, 0);
  m.samples.push_back(silent);
  kvmod::Instrument ins;
  // Samples count from 1 in the file, 0 being none, so 2 is the wide sample at index 1.
  ins.sample = 2;
  ins.envelope = {{64, 0}, {32, 5}, {32, 9}, {0, 20}};
  ins.sustainBegin = 1;
  ins.sustainEnd = 2;
  m.instruments.push_back(ins);
  auto bytes = kvmod::writeIT(m);
  bytes[0x43] = 200;  // channel 3 disabled
  auto song = loadSong<AuImpulseTrackerSong>(bytes);
  EXPECT_EQ(song->channels[0].pan, 8);
  EXPECT_EQ(song->channels[1].pan, 16);  // the mixer holds it at 15
  EXPECT_EQ(song->channels[2].pan, 8);   // surround
  EXPECT_FALSE(song->channels[3].enabled);
  EXPECT_EQ(song->countChannels(), 3);
  // The pointers span bytes: 1000 samples of 16 bits take 2000.
  EXPECT_EQ(song->samples[1].end - song->samples[1].start, 2000);
  EXPECT_EQ(song->samples[1].sampleType, kAuSampleS16);
  EXPECT_EQ(song->samples[0].sampleType, kAuSampleS8);
  EXPECT_EQ(song->samples[2].frequencyRatio, 0u) << "C speed 0 cannot sound";
  EXPECT_EQ(song->patternRows[0], 32);
  ASSERT_TRUE(song->instrumentsFlag);
  const AuEnvelope& e = song->instruments[0].volumeEnvelope;
  EXPECT_EQ(e.nodeCount, 4);
  // Value 1 turns the envelope on and value 4 its sustain loop.
  EXPECT_EQ(e.flags & 5, 5);
  EXPECT_EQ(e.nodes[3].tick, 20);
  EXPECT_EQ(song->instruments[0].keyboard[60], 2);
}

std::vector<uint8_t> validIT() {
  kvmod::Module m = basicModule(2);
  kvmod::Instrument ins;
  ins.envelope = {{64, 0}, {0, 10}};
  m.instruments.push_back(ins);
  m.patterns[0].at(0, 0).note = 60;
  m.patterns[0].at(0, 0).instrument = 1;
  return kvmod::writeIT(m);
}

TEST(ITSong, HostileFilesAreRefused) {
  const auto good = validIT();
  // The file has one order and its closing 255 after the 0xC0-byte header, then one 4-byte offset
  // each for the instrument, sample and pattern, at 0xC2, 0xC6 and 0xCA.
  const uint32_t ins = get32(good, 0xC0 + 2);
  const uint32_t smp = get32(good, 0xC0 + 2 + 4);
  const uint32_t pat = get32(good, 0xC0 + 2 + 8);
  struct Case {
    const char* what;
    // Plain function pointers cannot capture, so the three offsets are passed in. The counts sit
    // in the header: orders at 0x20, samples at 0x24, patterns at 0x26.
    void (*mutate)(std::vector<uint8_t>&, uint32_t, uint32_t, uint32_t);
  } cases[] = {
      {"too many samples", [](auto& b, uint32_t, uint32_t, uint32_t) { put16(b, 0x24, 101); }},
      {"too many patterns", [](auto& b, uint32_t, uint32_t, uint32_t) { put16(b, 0x26, 300); }},
      {"tables past the end", [](auto& b, uint32_t, uint32_t, uint32_t) { put16(b, 0x20, 0xFFFF); }},
      {"instrument past the end", [](auto& b, uint32_t, uint32_t, uint32_t) { put32(b, 0xC0 + 2, uint32_t(b.size() - 10)); }},
      {"26 envelope nodes", [](auto& b, uint32_t i, uint32_t, uint32_t) { b[i + 0x131] = 26; }},
      {"pattern past the end", [](auto& b, uint32_t, uint32_t, uint32_t) { put32(b, 0xC0 + 10, uint32_t(b.size() - 2)); }},
      {"pattern of 0 rows", [](auto& b, uint32_t, uint32_t, uint32_t p) { put16(b, p + 2, 0); }},
  };
  for (const Case& c : cases) {
    auto bytes = good;
    c.mutate(bytes, ins, smp, pat);
    AuImpulseTrackerSong song;
    EXPECT_NE(song.loadImage(bytes), 0) << c.what;
    EXPECT_FALSE(song.loaded) << c.what;
  }
  // Every truncation is either refused or stays inside the file.
  for (size_t n = 0; n < good.size(); n += 7) {
    // The first pass loads an empty image. Steps of 7 bytes cut two- and four-byte fields at
    // varying places.
    AuImpulseTrackerSong song;
    (void)song.loadImage(std::vector<uint8_t>(good.begin(), good.begin() + n));  // refused or not, it must not crash
  }
}

// The file still loads: each bad field is replaced by a harmless value instead of failing the
// whole module.
TEST(ITSong, OutOfRangeFieldsAreNeutralised) {
  auto bytes = validIT();
  const uint32_t ins = get32(bytes, 0xC0 + 2);
  const uint32_t smp = get32(bytes, 0xC0 + 6);
  bytes[ins + 0x134] = 1;  // sustain begin 1 .. end 5 of 2 nodes
  bytes[ins + 0x135] = 5;
  bytes[ins + 0x130] |= 4;
  // The keyboard table holds note and sample pairs from 0x40, so the sample byte of note 60 is at
  // 0x41 + 120.
  bytes[ins + 0x41 + 2 * 60] = 77;  // a sample the song lacks
  put32(bytes, smp + 0x34, 900);    // loop begin beyond loop end
  put32(bytes, smp + 0x38, 800);
  // The loop flag, 16, is set as well, or the loop points would not be used at all.
  bytes[smp + 0x12] |= 16;
  auto song = loadSong<AuImpulseTrackerSong>(bytes);
  EXPECT_EQ(song->instruments[0].volumeEnvelope.flags & 4, 0);
  EXPECT_EQ(song->instruments[0].keyboard[60], 0);
  // No loop start means that the sample plays once to its end.
  EXPECT_EQ(song->samples[0].loopStart, nullptr);
}

TEST(S3MSong, HostileFilesAreRefused) {
  kvmod::Module m = basicModule(2);
  const auto good = kvmod::writeS3M(m);
  const uint16_t ordNum = get16(good, 0x20);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Each case changes a fresh copy of the good file, so one fault is tested at a time.
  auto mut = [&](const char* what, auto f) {
    auto b = good;
    f(b);
    cases.push_back({what, b});
  };
  mut("101 samples", [](auto& b) { put16(b, 0x22, 101); });
  mut("300 patterns", [](auto& b) { put16(b, 0x24, 300); });
  mut("order list past the end", [](auto& b) { put16(b, 0x20, 0xFFFF); });
  // Pointers to samples and then patterns follow the orders, two bytes each, so the first
  // pattern's is 2 past the only sample's. It counts units of 16 bytes: 0xFFFF is offset 1048560.
  mut("pattern past the end", [&](auto& b) { put16(b, 0x60 + ordNum + 2, 0xFFFF); });
  // 252 announces a table of default pans after the pointers, and the file is cut just where that
  // table would start.
  mut("default pans past the end", [&](auto& b) { b[0x35] = 252; b.resize(0x60 + ordNum + 4); });
  // The header alone takes 0x60 bytes.
  cases.push_back({"short", std::vector<uint8_t>(good.begin(), good.begin() + 0x50)});
  for (const Case& c : cases) {
    AuScreamTrackerSong song;
    EXPECT_NE(song.loadImage(c.bytes), 0) << c.what;
  }
  AuScreamTrackerSong song;
  EXPECT_NE(song.load("/nonexistent/none.s3m"), 0);
  EXPECT_NE(song.load(::testing::TempDir()), 0) << "a folder is no module";
}

// One bad sample costs that sample only: it takes notes and stays silent,
// and the rest of the module plays.
TEST(Songs, UnplayableSamplesAreSilent) {
  kvmod::Module m = basicModule(2);
  m.samples.push_back(squareSample(500));
  kvmod::Sample packed = squareSample(3000, false);
  packed.compressed = true;
  m.samples.push_back(packed);
  const auto it = kvmod::writeIT(m);
  const auto s3m = kvmod::writeS3M(m);
  const uint32_t itSmp = get32(it, 0xC0 + 2);  // the first sample's header
  // Without instruments the sample offsets follow the orders directly; the packed sample is the
  // third, and its header holds the data offset at 0x48.
  const uint32_t packedData = get32(it, get32(it, 0xC0 + 2 + 8) + 0x48);
  const uint16_t ordNum = get16(s3m, 0x20);
  const uint32_t s3mIns = uint32_t(get16(s3m, 0x60 + ordNum)) * 16;
  // In the packed data a two-byte block length comes first. Its next nine bits all set make the
  // first code of an 8-bit block, which switches to a width outside the valid range.
  struct Case {
    const char* what;
    bool it;
    std::function<void(std::vector<uint8_t>&)> mutate;
    int bad;  // the sample made unplayable, 0-based
  } cases[] = {
      {"IT header past the end", true, [](auto& b) { put32(b, 0xC0 + 2, 0xFFFFFFF0u); }, 0},
      {"IT data past the end", true, [&](auto& b) { put32(b, itSmp + 0x48, uint32_t(b.size() - 4)); }, 0},
      {"IT length huge", true, [&](auto& b) { put32(b, itSmp + 0x30, 0x80000000u); }, 0},
      {"IT compressed data cut short", true, [](auto& b) { b.resize(b.size() - 40); }, 2},
      {"IT compressed block too long", true, [&](auto& b) { put16(b, packedData, 0xFFFF); }, 2},
      {"IT compressed width out of range", true, [&](auto& b) { b[packedData + 2] = 0xFF; b[packedData + 3] = 0x01; }, 2},
      {"S3M header past the end", false, [&](auto& b) { put16(b, 0x60 + ordNum, 0xFFFF); }, 0},
      {"S3M data past the end", false, [&](auto& b) { put16(b, s3mIns + 0x0E, 0xFFFF); }, 0},
  };
  for (const Case& c : cases) {
    auto bytes = c.it ? it : s3m;
    c.mutate(bytes);
    std::unique_ptr<AuSong> song;
    if (c.it) song = std::make_unique<AuImpulseTrackerSong>();
    else song = std::make_unique<AuScreamTrackerSong>();
    ASSERT_EQ(song->loadImage(bytes), 0) << c.what;
    const AuSongSample& bad = song->samples[c.bad];
    EXPECT_NE(bad.length, 0u) << c.what << ": the sample still takes notes";
    EXPECT_EQ(bad.start, nullptr) << c.what;
    EXPECT_EQ(bad.frequencyRatio, 0u) << c.what << ": and cannot sound";
    // Sample 1 is untouched in each case, as bad is 0 or 2.
    EXPECT_NE(song->samples[1].start, nullptr) << c.what << ": the others play";
    EXPECT_NE(song->samples[1].frequencyRatio, 0u) << c.what;
  }
}

// Compressed samples decode to exactly the data the writer packed: 8 and 16
// bits, one and two deltas, more than one block, every width in use.
TEST(ITSong, CompressedSamplesDecode) {
  kvmod::Sample varied;
  // The data changes character every 7000 samples, from silence to quiet to loud, which drives the
  // packer through small and large bit widths. A block unpacks to 0x8000 bytes, so 70000 samples
  // take three blocks at 8 bits and five at 16.
  for (int i = 0; i < 70000; ++i) {
    const double env = (i / 7000) % 3 == 0 ? 0.0 : (i / 7000) % 3 == 1 ? 0.02 : 0.9;
    int v = int(32767 * env * std::sin(i * 0.05 * (1 + i / 20000)));
    if (i % 9001 < 40) v = (i * 7919) % 65536 - 32768;  // bursts of large jumps
    varied.data.push_back(int16_t(v));
  }
  for (bool wide : {false, true})
    for (bool second : {false, true}) {
      SCOPED_TRACE(testing::Message() << "second " << int(second));
      kvmod::Module m = basicModule(1);
      m.samples.clear();
      // Both samples hold the same data, so the unpacked one is checked byte for byte against the
      // plain one.
      kvmod::Sample plain = varied;
      plain.wide = wide;
      kvmod::Sample packed = plain;
      packed.compressed = true;
      packed.secondDelta = second;
      m.samples = {plain, packed};
      const auto bytes = kvmod::writeIT(m);
      auto song = loadSong<AuImpulseTrackerSong>(bytes);
      const AuSongSample& a = song->samples[0];
      const AuSongSample& b = song->samples[1];
      ASSERT_NE(b.start, nullptr) << wide << second;
      ASSERT_EQ(b.length, a.length);
      EXPECT_EQ(b.sampleType, a.sampleType);
      EXPECT_EQ(std::memcmp(a.start, b.start, a.length), 0) << "wide " << wide << ", 2.15 " << second;
      // The file holds both samples; 0x400 bytes are allowed for headers and tables.
      EXPECT_LT(bytes.size(), 2 * a.length + 0x400) << "packed smaller than plain";
    }
}

// Lengths and loop points count samples, the file's format flag gives the
// sign, the loop end is where a loop turns, and C speeds are kept whole.
TEST(Songs, SampleFormatsLoopsAndSpeeds) {
  struct Case {
    const char* what;
    bool it, wide, signedS3M;
    // 133808 does not fit 16 bits: cut to them it would read as 2736. Its ratio is 33914880 /
    // 133808 = 253.46, rounded to 253.
    uint32_t c5;
  } cases[] = {
      {"S3M 8-bit unsigned", false, false, false, 8363},  {"S3M 8-bit signed", false, false, true, 8363},
      {"S3M 16-bit unsigned", false, true, false, 8363},  {"S3M 16-bit signed", false, true, true, 8363},
      {"IT 8-bit", true, false, false, 8363},             {"IT 16-bit", true, true, false, 8363},
      {"S3M C speed 133808", false, false, false, 133808}, {"IT C speed 133808", true, true, false, 133808},
  };
  for (const Case& c : cases) {
    kvmod::Module m = basicModule(1);
    m.s3mSignedSamples = c.signedS3M;
    kvmod::Sample& s = m.samples[0];
    s = squareSample(1000, true, c.c5);
    // The top byte of -30000 is -118, which an unsigned sample stores as 128 - 118 = 10.
    s.data[0] = -30000;
    s.wide = c.wide;
    s.loopBegin = 100;
    s.loopEnd = 600;
    auto bytes = c.it ? kvmod::writeIT(m) : kvmod::writeS3M(m);
    std::unique_ptr<AuSong> song;
    if (c.it) song = std::make_unique<AuImpulseTrackerSong>();
    else song = std::make_unique<AuScreamTrackerSong>();
    ASSERT_EQ(song->loadImage(bytes), 0) << c.what;
    const AuSongSample& a = song->samples[0];
    const int width = c.wide ? 2 : 1;
    EXPECT_EQ(a.length, 1000u * width) << c.what;
    EXPECT_EQ(a.loopStart, a.start + 100 * width) << c.what;
    // The end follows the loop and not the length: 600 samples, or 1200 bytes at 16 bits, while
    // length still counts all 1000.
    EXPECT_EQ(a.end, a.start + 600 * width) << c.what;
    EXPECT_EQ(a.cSpeed, c.c5) << c.what;
    EXPECT_EQ(a.frequencyRatio, ((8280u << 12) + c.c5 / 2) / c.c5) << c.what;
    // The first sample reads as -30000 (its top byte for 8 bits).
    if (c.wide) {
      EXPECT_EQ(a.sampleType, kAuSampleS16) << c.what;
      EXPECT_EQ(int16_t(a.start[0] | (a.start[1] << 8)), -30000) << c.what;
    } else if (c.it || c.signedS3M) {
      EXPECT_EQ(a.sampleType, kAuSampleS8) << c.what;
      EXPECT_EQ(int8_t(a.start[0]), -30000 >> 8) << c.what;
    } else {
      EXPECT_EQ(a.sampleType, kAuSampleU8) << c.what;
      EXPECT_EQ(int(a.start[0]) - 128, -30000 >> 8) << c.what;
    }
  }
}

}  // namespace
