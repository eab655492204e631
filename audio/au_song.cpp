#include "audio/au_song.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "audio/au_it_player.h"
#include "audio/au_st3_player.h"

AuSong::AuSong() : samples(new AuSongSample[kMaxSamples]) {}
AuSong::~AuSong() { AuSong::unload(); }

KVStatus AuSong::load(const std::string& path) {
  if (!readFile(path)) return kKVErrGeneral;
  return loaded ? kKVOk : kKVErrGeneral;
}

KVStatus AuSong::unload() {
  fileImage.reset();
  fileSize = 0;
  loaded = 0;
  return kKVOk;
}

bool AuSong::readFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || uint64_t(size) > kMaxFileSize || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return false;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(size_t(size));
  } catch (const std::bad_alloc&) {
    std::printf("Failed to allocate %ld bytes\n", size);
    std::fclose(f);
    return false;
  }
  bool ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  return ok && loadImage(std::move(bytes)) == kKVOk;
}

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

void AuSong::setSampleSpeed(AuSongSample& s, uint16_t c) {
  s.cSpeed = c;
  if (s.length != 0 && c != 0) s.frequencyRatio = ((8280u << 12) + c / 2) / c;
}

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
  const uint32_t insTable = 0x60 + orderCount;
  const uint32_t patTable = insTable + 2u * sampleCount;
  const uint32_t panTable = patTable + 2u * patternCount;
  if (!inside(0x60, orderCount) || !inside(insTable, 2u * sampleCount) ||
      !inside(patTable, 2u * patternCount) || (defaultPan && !inside(panTable, 32)))
    return false;
  for (int c = 0; c < kChannels; ++c) {
    uint8_t b = u8(0x40 + c);
    if (b < 16) {
      channels[c].enabled = 1;
      channels[c].pan = b < 8 ? 0 : 15;
    }
  }
  orderList = fileImage.get() + 0x60;
  const uint8_t* image = fileImage.get();
  for (int i = 0; i < sampleCount; ++i) {
    AuSongSample& s = samples[i];
    uint32_t at = uint32_t(u16(insTable + 2 * i)) * 16;
    if (at == 0) continue;  // no header: an empty slot
    if (!inside(at, 0x50)) return false;
    s.dataOffset = uint32_t(u16(at + 0x0E)) * 16;
    s.length = u16(at + 0x10);
    s.defaultVolume = u8(at + 0x1C);
    uint8_t flag = u8(at + 0x1F);
    s.sampleType = (flag & 4) ? 3 : 0;
    if (s.length) {
      if (!inside(s.dataOffset, s.length)) return false;
      s.start = image + s.dataOffset;
      s.end = s.start + s.length;
      uint32_t loopBegin = u32(at + 0x14), loopEnd = u32(at + 0x18);
      if ((flag & 1) && loopBegin < loopEnd && loopBegin < s.length) s.loopStart = s.start + loopBegin;
    }
    setSampleSpeed(s, u16(at + 0x20));
  }
  for (int p = 0; p < patternCount; ++p) {
    uint32_t at = uint32_t(u16(patTable + 2 * p)) * 16;
    if (at == 0) continue;
    if (!inside(at, 2)) return false;
    uint64_t stop = uint64_t(at) + 2 + u16(at);
    patternPointers[p] = image + at;
    patternEnds[p] = image + (stop < fileSize ? stop : fileSize);
  }
  if (defaultPan)
    for (int c = 0; c < kChannels; ++c) channels[c].pan = u8(panTable + c) & 15;
  fastSlides = version == 0x1300 || (flags & 0x40);
  return true;
}

// ---- Impulse Tracker ------------------------------------------------------

AuSongPlayer* AuImpulseTrackerSong::createPlayer() { return new (std::nothrow) AuImpulseTrackerPlayer(); }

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
  if (!inside(0xC0, orderCount) || !inside(patTable, 4u * patternCount)) return false;
  for (int c = 0; c < kChannels; ++c) {
    uint8_t b = u8(0x40 + c);
    if (b <= 64) {
      channels[c].enabled = 1;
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
      if (!inside(at, 0x130 + 6 + 75)) return false;
      ins.globalVolume = u8(at + 0x18);
      ins.defaultPan = u8(at + 0x19);
      for (int n = 0; n < 120; ++n) {
        uint8_t s = u8(at + 0x41 + 2 * n);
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
      if (e.loopBegin > e.loopEnd || e.loopEnd >= e.nodeCount) e.flags &= ~2u;
      if (e.sustainBegin > e.sustainEnd || e.sustainEnd >= e.nodeCount) e.flags &= ~4u;
    }
  } else {
    instrumentsFlag = 0;
  }

  for (int i = 0; i < sampleCount; ++i) {
    AuSongSample& s = samples[i];
    uint32_t at = u32(smpTable + 4 * i);
    if (!inside(at, 0x50)) return false;
    s.globalVolume = u8(at + 0x11);
    uint8_t flag = u8(at + 0x12);
    s.defaultVolume = u8(at + 0x13);
    s.defaultPan = u8(at + 0x2F);
    const bool wide = flag & 2;
    uint64_t frames = u32(at + 0x30);
    uint64_t loopBegin = u32(at + 0x34), loopEnd = u32(at + 0x38);
    uint64_t bytes = wide ? frames * 2 : frames;
    s.dataOffset = u32(at + 0x48);
    s.sampleType = wide ? 3 : 1;
    if (bytes) {
      if (!inside(s.dataOffset, bytes)) return false;
      s.length = uint32_t(bytes);
      s.start = image + s.dataOffset;
      s.end = s.start + s.length;
      if ((flag & 16) && loopBegin < loopEnd && loopBegin < frames)
        s.loopStart = s.start + (wide ? loopBegin * 2 : loopBegin);
    }
    setSampleSpeed(s, u16(at + 0x3C));
  }

  for (int p = 0; p < patternCount; ++p) {
    uint32_t at = u32(patTable + 4 * p);
    if (at == 0) continue;  // empty pattern of 64 rows
    if (!inside(at, 8)) return false;
    uint16_t rows = u16(at + 2);
    if (rows == 0) return false;
    uint64_t stop = uint64_t(at) + 8 + u16(at);
    patternRows[p] = rows;
    patternPointers[p] = image + at;
    patternEnds[p] = image + (stop < fileSize ? stop : fileSize);
  }
  return true;
}
