// Playback rules of the Scream Tracker 3 and Impulse Tracker players.
#include <fstream>
#include <iterator>

#include "tests/audio/song_fixture.h"

namespace {
using namespace autest;
// Effects are numbered by letter from 1, so D is 4 and T is 20.
enum { A = 1, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T };

// Volume -1 leaves the volume column empty and instrument 0 gives none.
kvmod::Cell note(int n, int ins = 1, int vol = -1) {
  kvmod::Cell c;
  c.note = n;
  c.instrument = ins;
  c.volume = vol;
  return c;
}
kvmod::Cell fx(int command, int info) {
  kvmod::Cell c;
  c.command = command;
  c.info = info;
  return c;
}

// A tick lasts rate x 2.5 / tempo samples on average: the fraction is
// carried from tick to tick, so no tempo drifts.
TEST(Players, TicksKeepTheTempoExactly) {
  // The first tick is rounded down: at 99, 55125 / 99 = 556.8 gives 556. The file's tempo of 20 is
  // raised to 32.
  struct Case {
    int tempo, played, first;
  } cases[] = {{125, 125, 441}, {20, 32, 1722}, {62, 62, 889}, {99, 99, 556}, {150, 150, 367}, {255, 255, 216}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    kvmod::Module m = basicModule(1);
    m.tempo = c.tempo;
    for (bool it : {false, true}) {
      SCOPED_TRACE(testing::Message() << "it " << int(it));
      auto h = it ? itHarness(m) : s3mHarness(m);
      h->step();
      EXPECT_EQ(h->player->tempo, c.played);
      EXPECT_EQ(h->next, c.first) << "tempo " << c.tempo;
      int64_t total = h->next;
      const int ticks = 1000;
      for (int i = 1; i < ticks; ++i) {
        h->step();
        total += h->next;
      }
      const double exact = 22050 * 2.5 * ticks / c.played;
      // Dropping the fraction on each tick would lose about 818 samples at tempo 99.
      EXPECT_NEAR(double(total), exact, 1.0) << "tempo " << c.tempo << (it ? " IT" : " S3M");
    }
  }
}

// Speed 1 makes each row one tick. Four ticks at 99 last 2227.27 samples, so losing the fraction
// at each change would cost over 13 samples in 50 passes, more than the 2 allowed.
TEST(Players, TempoChangeKeepsTheCarriedTime) {
  kvmod::Module m = basicModule(1, 8);
  m.speed = 1;
  m.tempo = 150;
  m.patterns[0].at(0, 0) = fx(T, 150);
  m.patterns[0].at(4, 0) = fx(T, 99);
  auto h = itHarness(m);
  int64_t total = 0;
  for (int i = 0; i < 8 * 50; ++i) {
    h->step();
    total += h->next;
  }
  // Rows 0..3 at 150, rows 4..7 at 99, over and over (the change carries).
  const double exact = 50 * 4 * 22050 * 2.5 * (1.0 / 150 + 1.0 / 99);
  EXPECT_NEAR(double(total), exact, 2.0);
}

// 96 steps last three patterns of 32 rows. Entry 254 is passed over without taking a tick, and the
// closing 255 sends the player back to the first order.
TEST(Players, OrderListSkipsAndRestarts) {
  kvmod::Module m = basicModule(1, 32);
  m.patterns.emplace_back(32, 1);
  m.speed = 1;
  m.orders = {0, 254, 1};  // the writer closes the list with 255
  auto h = itHarness(m);
  std::vector<int> seen;
  for (int i = 0; i < 32 * 3; ++i) {
    h->step();
    if (h->player->row == 0) seen.push_back(h->player->pattern);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 0}));
}

TEST(Players, UnplayableOrderListDoesNotSpin) {
  kvmod::Module m = basicModule(1);
  m.orders = {254, 254, 9};  // 9 names no pattern
  auto h = itHarness(m);
  for (int i = 0; i < 200; ++i) h->step();  // returns every time
  // With nothing to play, a step still ends, with a wait of 8000 samples.
  EXPECT_EQ(h->next, 8000);
  auto song = std::make_unique<AuScreamTrackerSong>();
  auto bytes = kvmod::writeS3M(m);
  ASSERT_EQ(song->loadImage(bytes), 0);
  EXPECT_FALSE(song->hasPlayableOrder());
}

// The break's info of 0x10 names a row, but play goes on at row 0.
TEST(Players, BreakContinuesAtRowZeroOfTheNextOrder) {
  kvmod::Module m = basicModule(1);
  m.patterns.emplace_back(64, 1);
  m.speed = 1;
  m.orders = {0, 1};
  m.patterns[0].at(3, 0) = fx(C, 0x10);
  auto h = s3mHarness(m);
  h->steps(5);
  EXPECT_EQ(h->player->orderPosition, 1);
  EXPECT_EQ(h->player->row, 0);
}

// A plain slide skips the row's first tick, so 0x04 works on five of six: 30 - 20 = 10. Fast
// slides use all six: 30 - 24 = 6, and a start of 20 stops at 0. An F nibble makes a fine slide,
// applied once: 0xF3 gives 27 and 0x3F gives 33.
TEST(Players, S3MVolumeSlides) {
  struct Case {
    int info, start;
    bool fast;
    int after;  // volume after the row's 6 ticks
  } cases[] = {{0x04, 20, false, 0}, {0x04, 20, true, 0}, {0x04, 30, false, 10}, {0x04, 30, true, 6},
               {0xF3, 30, false, 27}, {0x3F, 30, false, 33}, {0x30, 30, false, 45}};
  for (const Case& c : cases) {
    kvmod::Module m = basicModule(1);
    m.patterns[0].at(0, 0) = note(48, 1, c.start);
    m.patterns[0].at(0, 0).command = D;
    m.patterns[0].at(0, 0).info = c.info;
    auto bytes = kvmod::writeS3M(m);
    if (c.fast) bytes[0x26] |= 0x40;
    Harness h(loadSong<AuScreamTrackerSong>(bytes));
    h.steps(6);
    EXPECT_EQ(h.channel(0).volume, c.after) << std::hex << c.info << " fast " << c.fast;
  }
}

// Only the plain slide moves the period: nothing on the first tick, then 0x40 x 4 = 256 on the
// second.
TEST(Players, S3MPortamentoArpeggioOfRules) {
  kvmod::Module m = basicModule(3);
  m.patterns[0].at(0, 0) = note(48);
  m.patterns[0].at(0, 0).command = E;
  m.patterns[0].at(0, 0).info = 0x40;
  m.patterns[0].at(0, 1) = note(48);
  m.patterns[0].at(0, 1).command = E;
  m.patterns[0].at(0, 1).info = 0xF2;
  m.patterns[0].at(0, 2) = note(48);
  m.patterns[0].at(0, 2).command = F;  // no amount yet: no slide
  auto h = s3mHarness(m);
  h->step();
  EXPECT_EQ(h->channel(0).halfPeriod, 856);
  h->step();
  EXPECT_EQ(h->channel(0).halfPeriod, 856 + 256);
  EXPECT_EQ(h->channel(1).halfPeriod, 856);
  EXPECT_EQ(h->channel(2).halfPeriod, 856);
}

TEST(Players, SpeedZeroMakesEveryTickARow) {
  kvmod::Module m = basicModule(1);
  m.patterns[0].at(0, 0) = fx(A, 0);
  auto h = s3mHarness(m);
  h->steps(4);
  EXPECT_EQ(h->player->row, 3);
}

// The cut zeroes the voice while the channel keeps its 50. At six ticks a row, the steps end on
// ticks 2 and 3 of row 0, then on the first ticks of rows 1 and 2.
TEST(Players, S3MNoteCutSilencesOnlyTheVoice) {
  kvmod::Module m = basicModule(1);
  m.patterns[0].at(0, 0) = note(48, 1, 50);
  m.patterns[0].at(0, 0).command = S;
  m.patterns[0].at(0, 0).info = 0xC3;
  m.patterns[0].at(1, 0) = note(48, 0);
  m.patterns[0].at(2, 0) = note(-1, 1);
  auto h = s3mHarness(m);
  h->steps(3);
  EXPECT_GT(h->voice(0).volume, 0);
  h->step();  // tick 3
  EXPECT_EQ(h->voice(0).volume, 0);
  EXPECT_EQ(h->channel(0).volume, 50);
  h->steps(2 + 1);  // row 1: a bare note does not restore it
  EXPECT_EQ(h->voice(0).volume, 0);
  h->steps(6);  // row 2: the instrument does
  EXPECT_GT(h->voice(0).volume, 0);
}

// The first 4 of the 32 voices are not the song's, so 28 of its 32 channels play.
TEST(Players, SongChannelsStayInsideTheVoices) {
  kvmod::Module m = basicModule(32);
  for (int c = 0; c < 32; ++c) m.patterns[0].at(0, c) = note(60);
  auto h = itHarness(m);
  EXPECT_EQ(h->player->songChannelCount, 28);
  EXPECT_EQ(h->mixer.voiceCount(), 32);
  h->steps(12);
  for (int v = 4; v < 32; ++v) EXPECT_FALSE(h->mixer.voice(v).idle()) << v;
}

TEST(Players, ITPatternRowCountAndMaskReuse) {
  kvmod::Module m = basicModule(2, 32);
  m.patterns.emplace_back(64, 2);
  m.orders = {0, 1};
  m.speed = 1;
  auto bytes = kvmod::writeIT(m);
  // Pattern 1 by hand: row 0 channel 1 note+instrument with a mask; row 1 a
  // channel byte without bit 7 reuses that mask; row 2 mask 16+32 repeats
  // the remembered note and instrument.
  auto h = std::make_unique<Harness>(loadSong<AuImpulseTrackerSong>(bytes));
  AuSong& song = *h->song;
  // A row is a channel byte, a mask if bit 7 is set, the fields the mask names and a closing 0.
  // Mask 0x03 means that a note and an instrument follow.
  const uint8_t rows[] = {0x81, 0x03, 62, 1, 0, 0x01, 64, 1, 0, 0x81, 0x30, 0};
  // Steps over the pattern's 8-byte header and writes into the song's own image.
  uint8_t* p = const_cast<uint8_t*>(song.patternPointers[1]) + 8;
  ASSERT_GE(song.patternEnds[1] - p, ptrdiff_t(sizeof rows));
  std::memcpy(p, rows, sizeof rows);
  h->steps(32);
  EXPECT_EQ(h->player->pattern, 0);
  h->step();
  EXPECT_EQ(h->player->pattern, 1) << "a 32-row pattern ends after row 31";
  auto* it = static_cast<AuImpulseTrackerPlayer*>(h->player.get());
  EXPECT_EQ(it->cells[0].note, 62);
  h->step();
  EXPECT_EQ(it->cells[0].note, 64);
  EXPECT_EQ(it->cells[0].instrument, 1);
  h->step();
  EXPECT_EQ(it->cells[0].note, 64);
  EXPECT_EQ(it->cells[0].instrument, 1);
}

// Nodes are value and tick pairs. Instrument 1 falls from 64 to 0 in 10 ticks. Instrument 2 loops
// over nodes 1 and 2, both at 48, until it is released.
kvmod::Module instrumentModule(int channels) {
  kvmod::Module m = basicModule(channels);
  kvmod::Instrument ins;
  ins.envelope = {{64, 0}, {0, 10}};
  m.instruments.push_back(ins);
  kvmod::Instrument held;
  held.envelope = {{64, 0}, {48, 4}, {48, 8}, {0, 12}};
  held.sustainBegin = 1;
  held.sustainEnd = 2;
  m.instruments.push_back(held);
  return m;
}

TEST(Players, ITHostChannels) {
  kvmod::Module m = instrumentModule(3);
  m.speed = 1;
  for (int r = 0; r < 8; r += 2) {
    m.patterns[0].at(r, 0) = note(60, 2);
    m.patterns[0].at(r + 1, 1) = note(62, 2);
  }
  m.patterns[0].at(9, 2) = note(64, 2);
  auto h = itHarness(m);
  auto* it = static_cast<AuImpulseTrackerPlayer*>(h->player.get());
  h->steps(8);
  EXPECT_EQ(it->hostMap[0], 0) << "alternating channels keep their own hosts";
  EXPECT_EQ(it->hostMap[1], 1);
  EXPECT_EQ(it->hostMap[2], -1);
  // Give channel 2's note nowhere free but host 0 released: it takes it,
  // and channel 0 loses its host.
  it->channels[2].free = 0;
  it->channels[2].released = 0;
  it->channels[0].released = 1;
  it->channels[0].free = 0;
  // Plays rows 8 and 9, the second with channel 2's first note.
  h->steps(2);
  EXPECT_EQ(it->hostMap[2], 0);
  EXPECT_EQ(it->hostMap[0], -1);
}

TEST(Players, ITEnvelopeRampAndSustain) {
  kvmod::Module m = instrumentModule(2);
  m.speed = 1;
  m.patterns[0].at(0, 0) = note(60, 1);
  m.patterns[0].at(0, 1) = note(60, 2);
  m.patterns[0].at(20, 1) = note(255, 0);
  auto h = itHarness(m);
  std::vector<int> ramp;
  for (int t = 0; t < 12; ++t) {
    h->step();
    ramp.push_back(h->channel(0).envelopeValue);
  }
  // The envelope loses 6.4 a tick and fractions are rounded up: tick 2 is 64 - 12.8 = 51.2 and
  // reads 52.
  EXPECT_EQ(ramp, (std::vector<int>{64, 58, 52, 45, 39, 32, 26, 20, 13, 7, 0, 0}));
  EXPECT_TRUE(h->channel(0).free);
  EXPECT_EQ(h->channel(1).envelopeValue, 48) << "held by the sustain loop";
  EXPECT_FALSE(h->channel(1).free);
  h->steps(9);  // row 20: note off
  EXPECT_TRUE(h->channel(1).released);
  // At most 8 envelope ticks remain after the loop's start, so 12 steps reach the end.
  h->steps(12);
  EXPECT_EQ(h->channel(1).envelopeValue, 0);
  EXPECT_TRUE(h->channel(1).free);
}

// On the doubled scale channel 1 goes from 120 to 115, and halving rounds down: 119 reads 59.
// Channel 0 climbs to 125 in row 0; row 1's info of 0 repeats the slide, and 130 is held at 128,
// which reads 64.
TEST(Players, ITVolumeSlidesOnTwiceTheVolume) {
  kvmod::Module m = basicModule(2);
  m.patterns[0].at(0, 0) = note(60, 1, 60);
  m.patterns[0].at(0, 0).command = D;
  m.patterns[0].at(0, 0).info = 0x10;
  m.patterns[0].at(0, 1) = note(60, 1, 60);
  m.patterns[0].at(0, 1).command = D;
  m.patterns[0].at(0, 1).info = 0x01;
  m.patterns[0].at(1, 0) = fx(D, 0);
  auto h = itHarness(m);
  std::vector<int> down;
  for (int t = 0; t < 6; ++t) {
    h->step();
    down.push_back(h->channel(1).volume);
  }
  EXPECT_EQ(down, (std::vector<int>{60, 59, 59, 58, 58, 57}));
  h->steps(6);
  EXPECT_EQ(h->channel(0).volume, 64);
}

TEST(Players, ITExponentialSlides) {
  kvmod::Module m = basicModule(3);
  m.patterns[0].at(0, 0) = note(60);
  m.patterns[0].at(0, 0).command = E;
  m.patterns[0].at(0, 0).info = 96;
  m.patterns[0].at(0, 1) = note(60);
  m.patterns[0].at(0, 1).command = F;
  m.patterns[0].at(0, 1).info = 0xF1;
  m.patterns[0].at(0, 2) = note(60);
  m.patterns[0].at(1, 2) = note(72, 0, 202);  // stored 203: volume-column portamento, amount 4 x 255
  auto h = itHarness(m);
  h->step();
  EXPECT_EQ(h->channel(0).halfPeriod, 856);
  h->step();
  EXPECT_EQ(h->channel(0).halfPeriod, 1712) << "one octave down per later tick";
  h->step();
  EXPECT_EQ(h->channel(0).halfPeriod, 3424);
  EXPECT_EQ(h->channel(1).halfPeriod, 856);
  // Step 7 is row 1's first tick. Note 72 lies an octave above 60, so the glide stops at 856 / 2 =
  // 428.
  h->steps(4);
  EXPECT_EQ(h->channel(2).slideAmount, 1020);
  EXPECT_EQ(h->channel(2).portaTarget, 428);
  EXPECT_EQ(h->channel(2).halfPeriod, 428);
}

// Amount n uses entry n - 1, which holds 8192 x (2^(n/96) - 1), rounded: the part of the period a
// slide adds, in 8192ths. Amount 96 gives 8192, so 856 becomes 1712.
TEST(Players, SlideTable) {
  EXPECT_EQ(kAuSlideTable[0], 59);
  EXPECT_EQ(kAuSlideTable[1], 119);
  EXPECT_EQ(kAuSlideTable[2], 179);
  EXPECT_EQ(kAuSlideTable[95], 8192);
  EXPECT_EQ(kAuSlideTable[254], 43450);
}

}  // namespace

namespace {
// Seeds of the fuzz targets, among them modules that once kept the tick loop
// going for ever: each must play through 2000 ticks.
TEST(Players, FuzzSeedsPlayThrough) {
  for (const char* name : {"it/small.it", "it/stall-regression.it", "s3m/small.s3m"}) {
    std::ifstream f(std::string(KV_SOURCE_DIR) + "/fuzz/corpus/" + name, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A missing seed reads as an empty buffer and is caught here.
    ASSERT_FALSE(b.empty()) << name;
    std::unique_ptr<AuSong> song;
    // The folder at the start of the name picks the loader.
    if (std::string(name).rfind("s3m", 0) == 0) song = std::make_unique<AuScreamTrackerSong>();
    else song = std::make_unique<AuImpulseTrackerSong>();
    ASSERT_EQ(song->loadImage(b), 0) << name;
    Harness h(std::move(song));
    h.steps(2000);
    EXPECT_GT(h.next, 0) << name;
  }
}
}  // namespace
