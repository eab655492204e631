// Tracker modules read whole into memory: Scream Tracker 3 (S3M) and Impulse
// Tracker (IT). Sample data and packed patterns are used in place, except
// samples the mixer cannot read as stored (compressed, unsigned 16-bit),
// which are decoded into buffers of the song. Every count, pointer and offset
// is checked against the file when it is parsed; a sample that cannot be
// played is silent, and the rest of the module plays.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/kv_bytes.h"
#include "core/kv_types.h"

class AuSongPlayer;

struct AuSongSample {
  uint32_t dataOffset = 0;
  uint32_t length = 0;        // bytes; 0 an empty slot
  uint8_t defaultVolume = 0;  // 0..64
  uint8_t globalVolume = 0;
  uint8_t sampleType = 0;     // the mixer's type
  uint8_t defaultPan = 0;
  uint32_t cSpeed = 0;
  uint32_t frequencyRatio = 0;
  const uint8_t* start = nullptr;      // null with a length: a silent sample
  const uint8_t* loopStart = nullptr;
  const uint8_t* end = nullptr;        // the loop end when looping
};

struct AuEnvelopeNode {
  uint8_t value = 0;
  uint16_t tick = 0;
};

struct AuEnvelope {
  uint8_t flags = 0;  // bit 0 on, bit 1 loop, bit 2 sustain loop
  uint8_t nodeCount = 0;
  uint8_t loopBegin = 0, loopEnd = 0;
  uint8_t sustainBegin = 0, sustainEnd = 0;
  AuEnvelopeNode nodes[25];
};

struct AuInstrument {
  uint8_t globalVolume = 0;
  uint8_t defaultPan = 0;
  uint8_t keyboard[120] = {};  // sample number per note, 0 none
  AuEnvelope volumeEnvelope;
  AuEnvelope unusedEnvelopes[2];
};

struct AuChannelSetting {
  uint8_t enabled = 0;
  uint8_t pan = 0;
  uint8_t volume = 0;
};

class AuSong {
 public:
  static constexpr int kMaxSamples = 100;
  static constexpr int kMaxPatterns = 256;
  static constexpr int kChannels = 32;
  static constexpr uint32_t kMaxFileSize = 64u << 20;

  AuSong();
  virtual ~AuSong();
  AuSong(const AuSong&) = delete;
  AuSong& operator=(const AuSong&) = delete;

  // 0, or -1 when the file cannot be read or is not a valid module.
  virtual KVStatus load(const std::string& path);
  virtual KVStatus unload();
  virtual AuSongPlayer* createPlayer() = 0;
  virtual int countChannels() const;

  bool readFile(const std::string& path);
  // Takes the whole file image and parses it (the path load also ends here).
  KVStatus loadImage(std::vector<uint8_t> bytes);
  static void setSampleSpeed(AuSongSample& sample, uint32_t c);

  // An order entry that names a pattern of this song.
  bool playableEntry(uint8_t entry) const { return entry < patternCount && entry < 254; }
  bool hasPlayableOrder() const { return hasPlayableOrder_; }

  char name[29] = {};
  uint16_t orderCount = 0;
  uint16_t sampleCount = 0, instrumentCount = 0;
  uint16_t patternCount = 0;
  uint16_t flags = 0, version = 0;
  uint8_t globalVolume = 0;
  uint8_t initialSpeed = 0, initialTempo = 0;
  uint8_t stereo = 0;
  uint8_t defaultPan = 0;
  const uint8_t* orderList = nullptr;
  const uint8_t* patternPointers[kMaxPatterns] = {};  // null: empty pattern
  const uint8_t* patternEnds[kMaxPatterns] = {};      // one past the packed data
  uint16_t patternRows[kMaxPatterns] = {};
  uint8_t fastSlides = 0;
  std::unique_ptr<uint8_t[]> fileImage;
  uint32_t fileSize = 0;
  uint8_t loaded = 0;
  std::unique_ptr<AuSongSample[]> samples;
  AuChannelSetting channels[kChannels];

 protected:
  virtual bool parse() = 0;
  void resetRecords();
  uint8_t u8(uint32_t at) const { return fileImage[at]; }
  uint16_t u16(uint32_t at) const { return KVReadLE16(fileImage.get() + at); }
  uint32_t u32(uint32_t at) const { return KVReadLE32(fileImage.get() + at); }
  bool inside(uint64_t at, uint64_t bytes) const { return at <= fileSize && bytes <= fileSize - at; }
  void findPlayableOrder();
  // Points the sample at frames x width bytes of data; a loop that ends
  // past the data ends with it, and one of no length is no loop.
  static void placeSample(AuSongSample& s, const uint8_t* data, uint64_t frames, uint32_t width, bool loop,
                          uint64_t loopBegin, uint64_t loopEnd);
  // A sample that takes notes but has nothing to play.
  static void silenceSample(AuSongSample& s, uint64_t bytes);
  // A buffer of the song's own for decoded sample data; null without memory.
  uint8_t* sampleBuffer(size_t bytes);
  // Unsigned 16-bit data in the file become signed in a buffer of the song.
  const uint8_t* signed16(const uint8_t* data, uint64_t frames);

  bool hasPlayableOrder_ = false;
  std::vector<std::unique_ptr<uint8_t[]>> sampleBuffers_;
};

class AuScreamTrackerSong final : public AuSong {
 public:
  AuSongPlayer* createPlayer() override;

 protected:
  bool parse() override;
};

class AuImpulseTrackerSong final : public AuSong {
 public:
  AuSongPlayer* createPlayer() override;
  KVStatus unload() override;

  uint8_t instrumentsFlag = 0;
  std::unique_ptr<AuInstrument[]> instruments;
  uint16_t special = 0;
  uint8_t mixVolume = 0;

 protected:
  bool parse() override;
};
