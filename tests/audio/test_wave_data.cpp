/*
 * Checks how KVWaveData reads WAV images and ADPCM data held in memory, and turns ADPCM into 8-bit
 * PCM. The helpers build a file from the inside out: fmt makes a format body, ck wraps a body as a
 * chunk, and wav joins chunks behind a RIFF header. A test then attaches the bytes under a kind
 * and inspects the fields; requireKind comes after attach and may decode. The decoder is also
 * compared with ffmpeg, which needs that program and a writable temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "audio/au_wave_data.h"

namespace {

void put32(std::vector<uint8_t>& b, uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); }
void put16(std::vector<uint8_t>& b, uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
// A declared size of ~0u means the true one; another value lets a test lie about the length. The
// pad byte follows the real body, as RIFF chunks start on even offsets.
void chunk(std::vector<uint8_t>& b, const char* id, const std::vector<uint8_t>& body, uint32_t declared = ~0u) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(id[i]));
  put32(b, declared == ~0u ? uint32_t(body.size()) : declared);
  for (uint8_t x : body) b.push_back(x);
  if (body.size() & 1) b.push_back(0);
}
// One channel: 22050 Hz at 16 bits gives 44100 bytes a second and a block of 2.
std::vector<uint8_t> fmt(uint16_t tag, uint32_t rate, uint16_t bits) {
  std::vector<uint8_t> f;
  put16(f, tag);
  put16(f, 1);
  put32(f, rate);
  put32(f, rate * bits / 8);
  put16(f, bits / 8);
  put16(f, bits);
  return f;
}
std::vector<uint8_t> wav(const std::vector<std::vector<uint8_t>>& chunks) {
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const auto& c : chunks) b.insert(b.end(), c.begin(), c.end());
  // The RIFF size leaves out its own 8-byte header.
  uint32_t size = uint32_t(b.size() - 8);
  std::memcpy(&b[4], &size, 4);
  return b;
}
std::vector<uint8_t> ck(const char* id, const std::vector<uint8_t>& body, uint32_t declared = ~0u) {
  std::vector<uint8_t> b;
  chunk(b, id, body, declared);
  return b;
}

TEST(WaveData, PlaysOnlyTheDataChunkAfterOthers) {
  std::vector<uint8_t> pcm = {1, 2, 3, 4, 5};
  auto file = wav({ck("fmt ", fmt(1, 11025, 8)), ck("LIST", {9, 9, 9}), ck("fact", {0, 0, 0, 0}), ck("data", pcm)});
  KVWaveData w;
  ASSERT_EQ(w.attach(file.data(), uint32_t(file.size()), kKVSamplePcm), 0);
  EXPECT_EQ(w.kind, kKVSamplePcm);
  EXPECT_EQ(w.rate, 11025);
  EXPECT_EQ(w.bitsPerSample, 8);
  ASSERT_EQ(w.byteCount, 5u);
  EXPECT_EQ(std::memcmp(w.samples, pcm.data(), 5), 0);
  EXPECT_EQ(w.requireKind(kKVSamplePcm), 0);
  // PCM is not turned into ADPCM; the conversion goes the other way only.
  EXPECT_EQ(w.requireKind(kKVSampleAdpcm), kKVErrFormatRefused);
}

TEST(WaveData, SixteenBitAndClampedData) {
  // Seven bytes hold three whole 16-bit samples.
  auto odd = wav({ck("fmt ", fmt(1, 22050, 16)), ck("data", {1, 0, 2, 0, 3, 0, 4})});
  KVWaveData w;
  ASSERT_EQ(w.attach(odd.data(), uint32_t(odd.size()), kKVSamplePcm), 0);
  EXPECT_EQ(w.bitsPerSample, 16);
  EXPECT_EQ(w.byteCount, 6u);  // whole samples only
  auto longer = wav({ck("fmt ", fmt(1, 22050, 16)), ck("data", {1, 0, 2, 0}, 1000)});
  // The same object is attached twice; the second call replaces the first result.
  ASSERT_EQ(w.attach(longer.data(), uint32_t(longer.size()), kKVSamplePcm), 0);
  EXPECT_EQ(w.byteCount, 4u);  // clamped to the bytes present
}

TEST(WaveData, HostileFilesAreRefused) {
  std::vector<uint8_t> ok = wav({ck("fmt ", fmt(1, 8000, 8)), ck("data", {1, 2})});
  // In the size case the LIST body starts at 44, and 44 + 0xFFFFFFF0 wraps to 28 in 32 bits, back
  // inside the fmt chunk; a scan that added them would go round again.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"short", {'R', 'I', 'F', 'F'}},
      {"not RIFF", [&] { auto b = ok; b[0] = 'X'; return b; }()},
      {"not WAVE", [&] { auto b = ok; b[8] = 'X'; return b; }()},
      {"compressed format", wav({ck("fmt ", fmt(2, 8000, 4)), ck("data", {1, 2})})},
      {"24-bit", wav({ck("fmt ", fmt(1, 8000, 24)), ck("data", {1, 2, 3})})},
      {"rate 0", wav({ck("fmt ", fmt(1, 0, 8)), ck("data", {1, 2})})},
      {"no data", wav({ck("fmt ", fmt(1, 8000, 8)), ck("LIST", {1, 2, 3, 4})})},
      {"data before fmt", wav({ck("data", {1, 2}), ck("fmt ", fmt(1, 8000, 8))})},
      {"chunk size past the end", wav({ck("fmt ", fmt(1, 8000, 8)), ck("LIST", {1}, 0xFFFFFFF0u), ck("data", {1})})},
      {"short fmt", wav({ck("fmt ", {1, 0, 1, 0})})},
  };
  for (const Case& c : cases) {
    KVWaveData w;
    EXPECT_EQ(w.attach(c.bytes.data(), uint32_t(c.bytes.size()), kKVSamplePcm), kKVErrGeneral) << c.what;
    // A refused file leaves the object empty, so requireKind then refuses it too.
    EXPECT_EQ(w.kind, kKVSampleEmpty) << c.what;
  }
  KVWaveData w;
  EXPECT_EQ(w.attach(nullptr, 10, kKVSamplePcm), kKVErrGeneral);
  EXPECT_EQ(w.requireKind(kKVSamplePcm), kKVErrFormatRefused);
}

TEST(WaveData, PadByteAfterOddChunkIsHonoured) {
  // "LIST" of 3 bytes is followed by one pad byte; without it the scan
  // would land one byte early and miss "data".
  auto file = wav({ck("fmt ", fmt(1, 8000, 8)), ck("LIST", {7, 7, 7}), ck("data", {42})});
  KVWaveData w;
  ASSERT_EQ(w.attach(file.data(), uint32_t(file.size()), kKVSamplePcm), 0);
  EXPECT_EQ(w.byteCount, 1u);
  EXPECT_EQ(w.samples[0], 42);
}

TEST(WaveData, AdpcmZeroNibblesAndLength) {
  std::vector<uint8_t> adpcm(8, 0);
  KVWaveData w;
  ASSERT_EQ(w.attach(adpcm.data(), uint32_t(adpcm.size()), kKVSampleAdpcm), 0);
  EXPECT_EQ(w.kind, kKVSampleAdpcm);
  // Attaching only notes the ADPCM bytes; asking for PCM decodes them, two samples from each byte.
  ASSERT_EQ(w.requireKind(kKVSamplePcm), 0);
  EXPECT_EQ(w.kind, kKVSamplePcm);
  EXPECT_EQ(w.byteCount, 16u);
  EXPECT_EQ(w.rate, 8000);
  EXPECT_EQ(w.bitsPerSample, 8);
  // predictor +15 per nibble: 15, 30 ... 240 -> >> 8 is 0, so 128 throughout
  for (uint32_t i = 0; i < w.byteCount; ++i) EXPECT_EQ(w.samples[i], 128) << i;
  EXPECT_NE(w.samples, adpcm.data());  // decoded into a buffer of its own
  w.clear();
  EXPECT_EQ(w.kind, kKVSampleEmpty);
}

// Debian's ffmpeg decodes Yamaha ADPCM (format tag 0x20) independently.
TEST(WaveData, AdpcmMatchesFfmpegYamahaDecoder) {
  if (std::system("ffmpeg -hide_banner -loglevel quiet -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg missing";
  // A fixed seed repeats the same data on each run.
  std::mt19937 rng(1234);
  std::vector<uint8_t> adpcm(4000);
  // Bias the nibbles like real audio: small steps mostly, some large.
  for (auto& b : adpcm) {
    int lo = int(rng() % 16), hi = int(rng() % 16);
    // Mask 0x9 keeps the sign and the lowest bit, so three nibbles in four are a small step.
    if (rng() % 4) lo &= 0x9;
    if (rng() % 4) hi &= 0x9;
    b = uint8_t(lo | (hi << 4));
  }
  // fmt() would give 4-bit data a block of 4 / 8 = 0 bytes, so the format body is written out here
  // with 1.
  std::vector<uint8_t> f;
  put16(f, 0x20);
  put16(f, 1);
  put32(f, 8000);
  put32(f, 4000);
  put16(f, 1);
  put16(f, 4);
  auto file = wav({ck("fmt ", f), ck("data", adpcm)});
  std::string dir = ::testing::TempDir();
  std::string in = dir + "/kv_adpcm.wav", out = dir + "/kv_adpcm.raw";
  std::FILE* fp = std::fopen(in.c_str(), "wb");
  ASSERT_TRUE(fp);
  std::fwrite(file.data(), 1, file.size(), fp);
  std::fclose(fp);
  std::string cmd = "ffmpeg -hide_banner -loglevel error -y -i " + in + " -f s16le -acodec pcm_s16le " + out;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // The 16 spare samples let the count below notice output that is too long.
  std::vector<int16_t> ref(adpcm.size() * 2 + 16);
  fp = std::fopen(out.c_str(), "rb");
  ASSERT_TRUE(fp);
  size_t n = std::fread(ref.data(), 2, ref.size(), fp);
  std::fclose(fp);
  ASSERT_EQ(n, adpcm.size() * 2);
  std::vector<uint8_t> ours(adpcm.size() * 2);
  KVWaveData::decodeAdpcm(adpcm.data(), uint32_t(adpcm.size()), ours.data());
  int worst = 0;
  for (size_t i = 0; i < n; ++i) {
    // Brings a 16-bit sample to unsigned 8 bits: 1000 >> 8 is 3, which gives 131.
    int expect = (std::max<int>(ref[i], -32767) >> 8) + 128;
    worst = std::max(worst, std::abs(int(ours[i]) - expect));
  }
  EXPECT_LE(worst, 1);
}

}  // namespace
