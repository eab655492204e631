// Module parsing: fields, limits and hostile files.
#include <cstring>

#include "tests/audio/song_fixture.h"

namespace {
using namespace autest;

void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) { b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8); }
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { put16(b, at, v & 0xFFFF); put16(b, at + 2, v >> 16); }
uint32_t get32(const std::vector<uint8_t>& b, size_t at) { uint32_t v; std::memcpy(&v, &b[at], 4); return v; }
uint16_t get16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

TEST(S3MSong, HeaderChannelsSamplesAndSlides) {
  kvmod::Module m = basicModule(3);
  m.samples[0].volume = 40;
  m.samples[0].loopBegin = 100;
  auto bytes = kvmod::writeS3M(m);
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
  EXPECT_EQ(song->countChannels(), 3);
  EXPECT_TRUE(song->fastSlides) << "Cwt/v 0x1300 slides fast without flag 0x40";
  const AuSongSample& s = song->samples[0];
  EXPECT_EQ(s.length, 1000u);
  EXPECT_EQ(s.defaultVolume, 40);
  EXPECT_EQ(s.loopStart, s.start + 100);
  EXPECT_EQ(s.end, s.start + 1000);
  EXPECT_EQ(s.sampleType, kAuSampleU8);
  EXPECT_EQ(s.frequencyRatio, ((8280u << 12) + 8363 / 2) / 8363);

  put16(bytes, 0x28, 0x1320);
  song = loadSong<AuScreamTrackerSong>(bytes);
  EXPECT_FALSE(song->fastSlides);
}

TEST(ITSong, PansSamplesInstrumentsAndPatterns) {
  kvmod::Module m = basicModule(4, 32);
  m.pans = {32, 64, 100, 0};
  kvmod::Sample wide = squareSample(1000, false);
  wide.wide = true;
  m.samples.push_back(wide);
  kvmod::Sample silent = squareSample(10, false, 0);
  m.samples.push_back(silent);
  kvmod::Instrument ins;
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
  EXPECT_EQ(song->samples[1].end - song->samples[1].start, 2000);
  EXPECT_EQ(song->samples[1].sampleType, kAuSampleS16);
  EXPECT_EQ(song->samples[0].sampleType, kAuSampleS8);
  EXPECT_EQ(song->samples[2].frequencyRatio, 0u) << "C speed 0 cannot sound";
  EXPECT_EQ(song->patternRows[0], 32);
  ASSERT_TRUE(song->instrumentsFlag);
  const AuEnvelope& e = song->instruments[0].volumeEnvelope;
  EXPECT_EQ(e.nodeCount, 4);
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
  const uint32_t ins = get32(good, 0xC0 + 2);
  const uint32_t smp = get32(good, 0xC0 + 2 + 4);
  const uint32_t pat = get32(good, 0xC0 + 2 + 8);
  struct Case {
    const char* what;
    void (*mutate)(std::vector<uint8_t>&, uint32_t, uint32_t, uint32_t);
  } cases[] = {
      {"too many samples", [](auto& b, uint32_t, uint32_t, uint32_t) { put16(b, 0x24, 101); }},
      {"too many patterns", [](auto& b, uint32_t, uint32_t, uint32_t) { put16(b, 0x26, 300); }},
      {"tables past the end", [](auto& b, uint32_t, uint32_t, uint32_t) { put16(b, 0x20, 0xFFFF); }},
      {"instrument past the end", [](auto& b, uint32_t, uint32_t, uint32_t) { put32(b, 0xC0 + 2, uint32_t(b.size() - 10)); }},
      {"26 envelope nodes", [](auto& b, uint32_t i, uint32_t, uint32_t) { b[i + 0x131] = 26; }},
      {"sample header past the end", [](auto& b, uint32_t, uint32_t, uint32_t) { put32(b, 0xC0 + 6, 0xFFFFFFF0u); }},
      {"sample data past the end", [](auto& b, uint32_t, uint32_t s, uint32_t) { put32(b, s + 0x48, uint32_t(b.size() - 4)); }},
      {"sample length huge", [](auto& b, uint32_t, uint32_t s, uint32_t) { put32(b, s + 0x30, 0x80000000u); }},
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
    AuImpulseTrackerSong song;
    song.loadImage(std::vector<uint8_t>(good.begin(), good.begin() + n));
  }
}

TEST(ITSong, OutOfRangeFieldsAreNeutralised) {
  auto bytes = validIT();
  const uint32_t ins = get32(bytes, 0xC0 + 2);
  const uint32_t smp = get32(bytes, 0xC0 + 6);
  bytes[ins + 0x134] = 1;  // sustain begin 1 .. end 5 of 2 nodes
  bytes[ins + 0x135] = 5;
  bytes[ins + 0x130] |= 4;
  bytes[ins + 0x41 + 2 * 60] = 77;  // a sample the song lacks
  put32(bytes, smp + 0x34, 900);    // loop begin beyond loop end
  put32(bytes, smp + 0x38, 800);
  bytes[smp + 0x12] |= 16;
  auto song = loadSong<AuImpulseTrackerSong>(bytes);
  EXPECT_EQ(song->instruments[0].volumeEnvelope.flags & 4, 0);
  EXPECT_EQ(song->instruments[0].keyboard[60], 0);
  EXPECT_EQ(song->samples[0].loopStart, nullptr);
}

TEST(S3MSong, HostileFilesAreRefused) {
  kvmod::Module m = basicModule(2);
  const auto good = kvmod::writeS3M(m);
  const uint16_t ordNum = get16(good, 0x20);
  const uint32_t insPtr = uint32_t(get16(good, 0x60 + ordNum)) * 16;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  auto mut = [&](const char* what, auto f) {
    auto b = good;
    f(b);
    cases.push_back({what, b});
  };
  mut("101 samples", [](auto& b) { put16(b, 0x22, 101); });
  mut("300 patterns", [](auto& b) { put16(b, 0x24, 300); });
  mut("order list past the end", [](auto& b) { put16(b, 0x20, 0xFFFF); });
  mut("instrument past the end", [&](auto& b) { put16(b, 0x60 + ordNum, 0xFFFF); });
  mut("sample data past the end", [&](auto& b) { put16(b, insPtr + 0x0E, 0xFFFF); });
  mut("pattern past the end", [&](auto& b) { put16(b, 0x60 + ordNum + 2, 0xFFFF); });
  mut("default pans past the end", [&](auto& b) { b[0x35] = 252; b.resize(0x60 + ordNum + 4); });
  cases.push_back({"short", std::vector<uint8_t>(good.begin(), good.begin() + 0x50)});
  for (const Case& c : cases) {
    AuScreamTrackerSong song;
    EXPECT_NE(song.loadImage(c.bytes), 0) << c.what;
  }
  AuScreamTrackerSong song;
  EXPECT_NE(song.load("/nonexistent/none.s3m"), 0);
}

}  // namespace
