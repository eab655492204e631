/*
 * Turns the bytes of a tracker module into song records that a player can walk: order list,
 * pattern ranges, channel settings and samples ready for the mixer. A load reads the whole file,
 * keeps a private copy of the bytes, then lets the format's parse() check that image and fill the
 * records. Patterns, orders and most samples are pointers into the image, not copies; samples that
 * need conversion or decompression live in buffers the song owns. The records are therefore good
 * only until the next unload or load. A damaged sample is made silent, while a damaged table or
 * pattern offset rejects the file.
 */
#include "audio/au_song.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audio/au_it_player.h"
#include "audio/au_song_samples.h"
#include "audio/au_st3_player.h"
#include "platform/pf_files.h"
#include "platform/pf_sysinfo.h"

AuSong::AuSong() : samples(new AuSongSample[kMaxSamples]) {}
// The qualified call releases only what the base owns, because a derived song's part is already
// destroyed by this point.
AuSong::~AuSong() { AuSong::unload(); }

// Unreadable file, lack of memory and rejected contents all come back as kKVErrGeneral here; only
// a direct loadImage() call reports kKVErrNoMemory.
KVStatus AuSong::load(const std::string& path) {
  if (!readFile(path)) return kKVErrGeneral;
  return loaded ? kKVOk : kKVErrGeneral;
}

// Frees the memory but not the records that point into it. That is why loadImage() follows it with
// resetRecords(), both before parsing and after a failed parse.
KVStatus AuSong::unload() {
  sampleBuffers_.clear();
  fileImage.reset();
  fileSize = 0;
  loaded = 0;
  return kKVOk;
}

bool AuSong::readFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  pf::ReadStatus status = pf::readWholeFile(path, kMaxFileSize, bytes);
  if (status == pf::ReadStatus::noMemory) pf::debugOutput("Failed to allocate the module's bytes\n");
  return status == pf::ReadStatus::ok && loadImage(std::move(bytes)) == kKVOk;
}

// The old song is dropped before the new bytes are even checked, so a failed load leaves an empty
// song rather than the previous one. A song with no playable order still loads; that fact is only
// recorded.
KVStatus AuSong::loadImage(std::vector<uint8_t> bytes) {
  unload();
  resetRecords();
  if (bytes.empty() || bytes.size() > kMaxFileSize) return kKVErrGeneral;
  fileImage.reset(new (std::nothrow) uint8_t[bytes.size()]);
  if (!fileImage) return kKVErrNoMemory;
  std::memcpy(fileImage.get(), bytes.data(), bytes.size());
  fileSize = uint32_t(bytes.size());
  loaded = 1;
  if (!parse()) {
    unload();
    resetRecords();
    return kKVErrGeneral;
  }
  findPlayableOrder();
  return kKVOk;
}

void AuSong::resetRecords() {
  std::memset(name, 0, sizeof name);
  orderCount = sampleCount = instrumentCount = patternCount = 0;
  flags = version = 0;
  globalVolume = initialSpeed = initialTempo = stereo = defaultPan = fastSlides = 0;
  orderList = nullptr;
  for (int i = 0; i < kMaxPatterns; ++i) {
    patternPointers[i] = patternEnds[i] = nullptr;
    // A pattern whose file offset is 0 never gets its own row count, so this default makes it 64
    // empty rows.
    patternRows[i] = 64;
  }
  for (int i = 0; i < kMaxSamples; ++i) samples[i] = AuSongSample{};
  for (auto& c : channels) c = AuChannelSetting{};
  hasPlayableOrder_ = false;
}

void AuSong::findPlayableOrder() {
  hasPlayableOrder_ = false;
  for (uint32_t i = 0; i < orderCount; ++i) {
    if (orderList[i] == 255) break;  // the list ends here for the player too
    if (playableEntry(orderList[i])) hasPlayableOrder_ = true;
  }
}

// Takes loop bounds in frames and stores byte pointers. A looped sample ends at its loop end, so
// the tail behind it is not played, while length keeps the full size. Example: 1000 frames of
// width 2 with loop 200 to 600 give length 2000, loopStart at data + 400 and end at data + 1200.
// An empty or reversed loop is ignored.
void AuSong::placeSample(AuSongSample& s, const uint8_t* data, uint64_t frames, uint32_t width, bool loop,
                         uint64_t loopBegin, uint64_t loopEnd) {
  s.length = uint32_t(frames * width);
  s.start = data;
  s.end = data + s.length;
  s.loopStart = nullptr;
  loopEnd = std::min(loopEnd, frames);
  if (loop && loopBegin < loopEnd) {
    s.loopStart = data + loopBegin * width;
    s.end = data + loopEnd * width;
  }
}

// Marks a sample that exists but cannot sound: length is at least 1, unlike an empty slot's 0,
// while the null start keeps setSampleSpeed() from giving it a ratio.
void AuSong::silenceSample(AuSongSample& s, uint64_t bytes) {
  s.length = uint32_t(std::clamp<uint64_t>(bytes, 1, UINT32_MAX));
  s.start = s.loopStart = s.end = nullptr;
}

// The song keeps ownership until unload(). The returned pointer stays valid while the vector
// grows, since only the owning pointers move, not the blocks. Null means no memory.
uint8_t* AuSong::sampleBuffer(size_t bytes) {
  std::unique_ptr<uint8_t[]> b(new (std::nothrow) uint8_t[bytes ? bytes : 1]);
  if (!b) return nullptr;
  uint8_t* p = b.get();
  sampleBuffers_.push_back(std::move(b));
  return p;
}

const uint8_t* AuSong::signed16(const uint8_t* data, uint64_t frames) {
  uint8_t* out = sampleBuffer(size_t(frames * 2));
  if (out) AuCopySigned16(data, size_t(frames), out);
  return out;
}

// Call this after placeSample() or silenceSample(), since the ratio depends on length and start.
// It is 8280 * 4096 / c rounded to nearest, so a speed of 8280 gives 4096 and 16560 gives 2048. A
// speed of 0 is stored but leaves the ratio alone, which avoids dividing by zero.
void AuSong::setSampleSpeed(AuSongSample& s, uint32_t c) {
  s.cSpeed = c;
  if (s.length != 0 && s.start && c != 0) s.frequencyRatio = uint32_t(((uint64_t(8280) << 12) + c / 2) / c);
}

// Returns the highest enabled channel plus one, not the number enabled: with only channels 0 and 5
// on, the result is 6.
int AuSong::countChannels() const {
  int n = 0;
  for (int i = 0; i < kChannels; ++i)
    if (channels[i].enabled) n = i + 1;
  return n;
}

// ---- Scream Tracker 3 -----------------------------------------------------

AuSongPlayer* AuScreamTrackerSong::createPlayer() { return new (std::nothrow) AuScreamTrackerPlayer(); }

bool AuScreamTrackerSong::parse() {
  if (fileSize < 0x60) return false;
  for (int i = 0; i < 28 && fileImage[i]; ++i) name[i] = char(fileImage[i]);
  orderCount = u16(0x20);
  sampleCount = u16(0x22);
  patternCount = u16(0x24);
  flags = u16(0x26);
  version = u16(0x28);
  globalVolume = u8(0x30);
  initialSpeed = u8(0x31);
  initialTempo = u8(0x32);
  stereo = u8(0x33) >> 7;
  defaultPan = u8(0x35) == 252;
  if (sampleCount > kMaxSamples || patternCount > kMaxPatterns) return false;
  // The tables follow the order list without gaps. With 10 orders, 5 samples and 3 patterns they
  // start at 0x6A, 0x74 and 0x7A.
  const uint32_t insTable = 0x60 + orderCount;
  const uint32_t patTable = insTable + 2u * sampleCount;
  const uint32_t panTable = patTable + 2u * patternCount;
  if (!inside(0x60, orderCount) || !inside(insTable, 2u * sampleCount) ||
      !inside(patTable, 2u * patternCount) || (defaultPan && !inside(panTable, 32)))
    return false;
  for (int c = 0; c < kChannels; ++c) {
    uint8_t b = u8(0x40 + c);
    // Values 0 to 7 go hard left and 8 to 15 hard right; any other value leaves the channel
    // disabled.
    if (b < 16) {
      channels[c].enabled = 1;
      channels[c].pan = b < 8 ? 0 : 15;
    }
  }
  orderList = fileImage.get() + 0x60;
  const uint8_t* image = fileImage.get();
  // The file's sample format: 1 signed, 2 unsigned.
  const bool signedSamples = u16(0x2A) == 1;
  for (int i = 0; i < sampleCount; ++i) {
    AuSongSample& s = samples[i];
    uint32_t at = uint32_t(u16(insTable + 2 * i)) * 16;
    if (at == 0) continue;  // no header: an empty slot
    if (!inside(at, 0x50)) {
      silenceSample(s, 1);
      continue;
    }
    if (u8(at) != 1) continue;  // not a sample (empty or an AdLib instrument)
    // The offset is split, high byte first and then the low word, and counts units of 16 bytes:
    // high 1 and low 2 give 0x10002 * 16 = 0x100020.
    s.dataOffset = ((uint32_t(u8(at + 0x0D)) << 16) | u16(at + 0x0E)) * 16;
    // Held in 64 bits so that frames * width cannot wrap before the bounds check.
    const uint64_t frames = u32(at + 0x10);
    s.defaultVolume = u8(at + 0x1C);
    const uint8_t flag = u8(at + 0x1F);
    const bool wide = flag & 4;
    const uint32_t width = wide ? 2 : 1;
    s.sampleType = wide ? kAuSampleS16 : (signedSamples ? kAuSampleS8 : kAuSampleU8);
    if (frames) {
      const uint8_t* data = inside(s.dataOffset, frames * width) ? image + s.dataOffset : nullptr;
      // The mixer has no unsigned 16-bit type, so such data is converted into an owned buffer. If
      // that fails, data is null and the sample falls silent.
      if (data && wide && !signedSamples) data = signed16(data, frames);
      if (data) placeSample(s, data, frames, width, flag & 1, u32(at + 0x14), u32(at + 0x18));
      else silenceSample(s, frames * width);
    }
    setSampleSpeed(s, u32(at + 0x20));
  }
  for (int p = 0; p < patternCount; ++p) {
    uint32_t at = uint32_t(u16(patTable + 2 * p)) * 16;
    if (at == 0) continue;
    if (!inside(at, 2)) return false;
    // The length word does not count itself, hence the 2. A pattern running past the file is cut
    // at its end, not rejected.
    uint64_t stop = uint64_t(at) + 2 + u16(at);
    patternPointers[p] = image + at;
    patternEnds[p] = image + (stop < fileSize ? stop : fileSize);
  }
  // Runs after the left/right defaults so that the file's own pan table replaces them.
  if (defaultPan)
    for (int c = 0; c < kChannels; ++c) channels[c].pan = u8(panTable + c) & 15;
  fastSlides = version == 0x1300 || (flags & 0x40);
  return true;
}

// ---- Impulse Tracker ------------------------------------------------------

AuSongPlayer* AuImpulseTrackerSong::createPlayer() { return new (std::nothrow) AuImpulseTrackerPlayer(); }

// Instruments belong to this class, so they go first and the base then frees the image and sample
// buffers.
KVStatus AuImpulseTrackerSong::unload() {
  instruments.reset();
  instrumentsFlag = 0;
  return AuSong::unload();
}

bool AuImpulseTrackerSong::parse() {
  instruments.reset();
  instrumentsFlag = 0;
  if (fileSize < 0xC0) return false;
  for (int i = 0; i < 26 && fileImage[4 + i]; ++i) name[i] = char(fileImage[4 + i]);
  orderCount = u16(0x20);
  instrumentCount = u16(0x22);
  sampleCount = u16(0x24);
  patternCount = u16(0x26);
  version = u16(0x28);
  flags = u16(0x2C);
  special = u16(0x2E);
  globalVolume = u8(0x30);
  mixVolume = u8(0x31);
  initialSpeed = u8(0x32);
  initialTempo = u8(0x33);
  stereo = (flags & 1) && u8(0x34) != 0;
  fastSlides = 1;
  if (sampleCount > kMaxSamples || patternCount > kMaxPatterns || instrumentCount > 255) return false;
  const uint32_t insTable = 0xC0 + orderCount;
  const uint32_t smpTable = insTable + 4u * instrumentCount;
  const uint32_t patTable = smpTable + 4u * sampleCount;
  // The tables lie back to back, so when there are patterns, this range check also covers the
  // instrument and sample tables before them.
  if (!inside(0xC0, orderCount) || !inside(patTable, 4u * patternCount)) return false;
  for (int c = 0; c < kChannels; ++c) {
    uint8_t b = u8(0x40 + c);
    if (b <= 64) {
      channels[c].enabled = 1;
      // Scales 0..64 to the mixer's pan steps: 32 becomes 8, the same centre that the value 100
      // gets below.
      channels[c].pan = b / 4;
    } else if (b == 100) {
      channels[c].enabled = 1;
      channels[c].pan = 8;
    }
    channels[c].volume = u8(0x80 + c);
  }
  orderList = fileImage.get() + 0xC0;
  const uint8_t* image = fileImage.get();

  instrumentsFlag = (flags & 4) ? 1 : 0;
  if (instrumentsFlag && instrumentCount > 0) {
    instruments.reset(new (std::nothrow) AuInstrument[instrumentCount]);
    if (!instruments) return false;
    for (int i = 0; i < instrumentCount; ++i) {
      AuInstrument& ins = instruments[i];
      uint32_t at = u32(insTable + 4 * i);
      // The envelope at 0x130 needs a 6-byte head and 25 nodes of 3 bytes; one check covers every
      // read of this instrument.
      if (!inside(at, 0x130 + 6 + 75)) return false;
      ins.globalVolume = u8(at + 0x18);
      ins.defaultPan = u8(at + 0x19);
      for (int n = 0; n < 120; ++n) {
        uint8_t s = u8(at + 0x41 + 2 * n);
        // Sample numbers count from 1; one beyond the sample table becomes 0, so the keyboard
        // never refers past it.
        ins.keyboard[n] = s <= sampleCount ? s : 0;
      }
      AuEnvelope& e = ins.volumeEnvelope;
      uint32_t ea = at + 0x130;
      e.flags = u8(ea);
      e.nodeCount = u8(ea + 1);
      e.loopBegin = u8(ea + 2);
      e.loopEnd = u8(ea + 3);
      e.sustainBegin = u8(ea + 4);
      e.sustainEnd = u8(ea + 5);
      if (e.nodeCount > 25) return false;
      for (int n = 0; n < 25; ++n) {
        e.nodes[n].value = u8(ea + 6 + 3 * n);
        e.nodes[n].tick = u16(ea + 7 + 3 * n);
      }
      if (e.nodeCount == 0) e.flags &= ~1u;
      // Loop and sustain bounds are node indexes, both inclusive. With 4 nodes a loop of 1 to 3
      // stays, but 1 to 4 has its flag cleared, so the envelope plays without that loop.
      if (e.loopBegin > e.loopEnd || e.loopEnd >= e.nodeCount) e.flags &= ~2u;
      if (e.sustainBegin > e.sustainEnd || e.sustainEnd >= e.nodeCount) e.flags &= ~4u;
    }
  } else {
    // Also reached when the flag is set but the file holds no instruments, so a set flag
    // guarantees a non-null array.
    instrumentsFlag = 0;
  }

  for (int i = 0; i < sampleCount; ++i) {
    AuSongSample& s = samples[i];
    uint32_t at = u32(smpTable + 4 * i);
    if (!inside(at, 0x50)) {
      silenceSample(s, 1);
      continue;
    }
    s.globalVolume = u8(at + 0x11);
    const uint8_t flag = u8(at + 0x12);
    s.defaultVolume = u8(at + 0x13);
    const uint8_t convert = u8(at + 0x2E);
    s.defaultPan = u8(at + 0x2F);
    const bool wide = flag & 2, compressed = flag & 8;
    const uint32_t width = wide ? 2 : 1;
    // Compressed data always decode to signed samples.
    const bool signedData = compressed || (convert & 1);
    const uint64_t frames = (flag & 1) ? u32(at + 0x30) : 0;  // bit 0: the sample has data
    s.dataOffset = u32(at + 0x48);
    s.sampleType = wide ? kAuSampleS16 : (signedData ? kAuSampleS8 : kAuSampleU8);
    if (frames) {
      const uint8_t* data = nullptr;
      if (compressed) {
        // A stereo sample's left channel comes first and is the one played.
        const bool fits = s.dataOffset <= fileSize &&
                          AuCompressedItSampleFits(image + s.dataOffset, fileSize - s.dataOffset, uint32_t(frames), wide);
        // The buffer is requested only once the fit check passes, so a bad frame count does not
        // cause a huge allocation. A failed decode leaves data null and the sample silent.
        uint8_t* out = fits ? sampleBuffer(size_t(frames * width)) : nullptr;
        if (out && AuDecodeCompressedItSample(image + s.dataOffset, fileSize - s.dataOffset, uint32_t(frames), wide,
                                              convert & 4, out))
          data = out;
      } else if (inside(s.dataOffset, frames * width)) {
        data = image + s.dataOffset;
        if (wide && !signedData) data = signed16(data, frames);
      }
      if (data) placeSample(s, data, frames, width, flag & 16, u32(at + 0x34), u32(at + 0x38));
      else silenceSample(s, frames * width);
    }
    setSampleSpeed(s, u32(at + 0x3C));
  }

  for (int p = 0; p < patternCount; ++p) {
    uint32_t at = u32(patTable + 4 * p);
    if (at == 0) continue;  // empty pattern of 64 rows
    if (!inside(at, 8)) return false;
    uint16_t rows = u16(at + 2);
    // Unlike an offset of 0, a stored pattern must have rows; zero rejects the whole file.
    if (rows == 0) return false;
    // The stored length leaves out the 8-byte pattern header, which the pointer below still
    // includes.
    uint64_t stop = uint64_t(at) + 8 + u16(at);
    patternRows[p] = rows;
    patternPointers[p] = image + at;
    patternEnds[p] = image + (stop < fileSize ? stop : fileSize);
  }
  return true;
}
