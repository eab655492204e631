#include "audio/au_song_player.h"

#include <algorithm>

#include "audio/au_audio_device.h"
#include "audio/au_song.h"

const uint8_t kAuSineTable[32] = {0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212,
                                  224, 235, 244, 250, 253, 255, 253, 250, 244, 235, 224,
                                  212, 197, 180, 161, 141, 120, 97,  74,  49,  24};

AuSongPlayer::AuSongPlayer() = default;
// A player must not be called back once it is gone.
AuSongPlayer::~AuSongPlayer() {
  if (device_) device_->lock();
  if (mixer && mixer->tickArgument() == this) mixer->setTickCallback(nullptr, nullptr);
  if (device_) device_->unlock();
}

AuSongPlayer::MainLock::MainLock(AuSongPlayer& p) : p_(p), device_(p.device_ != nullptr) {
  if (device_) p_.device_->lock();
  p_.lock_.lock();
}
AuSongPlayer::MainLock::~MainLock() {
  p_.lock_.unlock();
  if (device_) p_.device_->unlock();
}

bool AuSongPlayer::songLoaded() const { return song && song->loaded; }

int32_t AuSongPlayer::channelLimit() const {
  return std::max<int32_t>(0, AuMixer::kVoices - std::max<int32_t>(0, effectVoiceCount));
}

int64_t AuSongPlayer::tickNumerator() const {
  const int32_t rate = mixer && mixer->outputRate() ? mixer->outputRate() : 22050;
  return int64_t(rate) * 5 + tickCarry_;
}

// A tick lasts rate x 2.5 / tempo samples: each tick takes the whole part and
// hands the fraction (in units of 1 / (2 x tempo)) on to the next, so a song
// keeps its tempo exactly over time.
void AuSongPlayer::computeSamplesPerTick() {
  samplesPerTick = int32_t(std::max<int64_t>(1, tickNumerator() / (2 * int64_t(tempo))));
}

void AuSongPlayer::startNextTick() {
  tickCarry_ = tickNumerator() % (2 * int64_t(tempo));
  samplesIntoTick = 0;
  computeSamplesPerTick();
}

void AuSongPlayer::setTempo(int32_t bpm) {
  const int32_t t = std::max<int32_t>(bpm, 32);
  // The fraction carried so far keeps its length in samples.
  if (t != tempo && tempo > 0) tickCarry_ = tickCarry_ * t / tempo;
  tempo = t;
  computeSamplesPerTick();
}

void AuSongPlayer::jumpToOrder(uint8_t order) {
  jumpPending = 1;
  jumpOrder = order;
  jumpRow = 0;
}

KVStatus AuSongPlayer::attachDevice(AuAudioDevice* device) {
  auto* multi = dynamic_cast<AuMultichannelAudioDevice*>(device);
  if (!device || !device->supportsChannelControl() || !multi) return kKVErrFormatRefused;
  multi->setEffectVoiceCount(effectVoiceCount);
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    device_ = multi;
  }
  return setMixer(multi->getMixer());
}

KVStatus AuSongPlayer::setMixer(AuMixer* m) {
  {
    MainLock g(*this);
    mixer = m;
    if (mixer) {
      mixer->setVoiceCount(int16_t(effectVoiceCount + songChannelCount));
      mixer->setTickCallback(&AuSongPlayer::tickCallback, this);
    }
  }
  reset();
  return kKVOk;
}

void AuSongPlayer::setSong(AuSong* s) {
  {
    MainLock g(*this);
    song = nullptr;
    if (mixer) mixer->stopAllVoices();
    songChannelCount = int16_t(s ? std::min<int32_t>(s->countChannels(), channelLimit()) : 0);
    if (mixer) mixer->setVoiceCount(int16_t(songChannelCount + effectVoiceCount));
    song = s;
  }
  reset();
}

void AuSongPlayer::reset() {
  MainLock g(*this);
  tickCarry_ = 0;
  if (mixer) {
    mixer->stopAllVoices();
    if (songLoaded()) {
      setTempo(song->initialTempo);
      speed = song->initialSpeed;
    }
  }
  for (auto& ch : channels) ch = AuChannel{};
  jumpPending = jumpOrder = jumpRow = 0;
  if (song)
    for (int c = 0; c < songChannelCount; ++c) channels[c].pan = song->channels[c].pan;
  sineTable = kAuSineTable;
  periodTable = kAuPeriodTable;
  orderPosition = pattern = row = tickInRow = samplesIntoTick = 0;
  newPattern = 1;
  orderSkips_ = 0;
  resetFormat();
  if (mixer) mixer->clearTickCounters();
}

void AuSongPlayer::setVolume(int32_t v) {
  MainLock g(*this);
  playerVolume = v;
  if (!mixer || !songLoaded()) return;
  for (int c = 0; c < songChannelCount; ++c)
    voiceOf(c).setVolume(((channels[c].volume * song->globalVolume) / 64 * playerVolume) / 256);
}

void AuSongPlayer::setOrderPosition(int32_t n) {
  MainLock g(*this);
  orderPosition = n;
}

int32_t AuSongPlayer::tickCallback(AuMixer*, void* player, int32_t elapsed) {
  return static_cast<AuSongPlayer*>(player)->tick(elapsed);
}

int32_t AuSongPlayer::tick(int32_t elapsed) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (!songLoaded() || !song->hasPlayableOrder()) return 8000;
  if (!newPattern) samplesIntoTick += elapsed;
  // Every pass either plays a row or skips an order entry (bounded); the
  // count only guards against a song that would keep the loop going.
  int passes = 0;
  do {
    if (samplesIntoTick >= samplesPerTick) {
      startNextTick();
      ++tickInRow;
    }
    if (tickInRow >= speed) {
      tickInRow = 0;
      if (jumpPending) {
        row = jumpRow;
        orderPosition = jumpOrder;
        newPattern = 1;
        jumpPending = 0;
      } else {
        ++row;
      }
    }
    if (row >= rowsInPattern()) {
      row = 0;
      newPattern = 1;
      ++orderPosition;
    }
    if (orderPosition >= song->orderCount || orderPosition < 0) orderPosition = 0;
    if (samplesIntoTick != 0) break;
    // A new pattern always starts on its first tick: a pass that left the
    // loop early (a speed or tempo change mid-row) must not run its later
    // ticks with the pattern still pending, which would never end.
    if (newPattern) tickInRow = 0;
    if (tickInRow == 0) processRow();
    else processTick();
  } while (newPattern && ++passes < 4096);
  return samplesPerTick - samplesIntoTick;
}

bool AuSongPlayer::startOrderPattern() {
  if (!newPattern) return true;
  if (orderPosition >= song->orderCount || orderPosition < 0) orderPosition = 0;
  uint8_t entry = song->orderList[orderPosition];
  if (entry == 255) {
    orderPosition = 0;
    entry = song->orderList[0];
  }
  if (!song->playableEntry(entry)) {
    // 254 and entries naming no pattern are skipped; a list that is all
    // skips must not keep the tick loop going, so after one full pass the
    // position plays empty rows and tries again a pattern later.
    if (++orderSkips_ > song->orderCount + 1) {
      orderSkips_ = 0;
      newPattern = 0;
      pattern = -1;
      readPosition_ = readEnd_ = nullptr;
      row = tickInRow = samplesIntoTick = 0;
      return true;
    }
    ++orderPosition;
    return false;
  }
  orderSkips_ = 0;
  setPattern(entry);
  newPattern = 0;
  return true;
}

void AuSongPlayer::beginPattern(int32_t p, size_t headerSize) {
  pattern = p;
  readPosition_ = song->patternPointers[p] ? song->patternPointers[p] + headerSize : nullptr;
  readEnd_ = song->patternEnds[p];
  row = tickInRow = samplesIntoTick = 0;
}

void AuSongPlayer::vibrato(int c) {
  AuChannel& ch = channels[c];
  int32_t p = ch.vibratoPosition;
  int32_t offset = (sineTable[p & 31] * ch.vibratoDepth) >> 7;
  if (p < 0) offset = -offset;
  p += ch.vibratoSpeed;
  if (p > 31) p -= 64;
  ch.vibratoPosition = int8_t(p);
  voiceOf(c).setPeriod(2 * (ch.halfPeriod + offset));
}

int32_t AuSongPlayer::slideDelta(uint8_t info, bool tick0, bool fast) {
  const int x = info >> 4, y = info & 15;
  if (x == 0) return (!tick0 || fast) ? -y : 0;
  if (y == 0) return (!tick0 || fast) ? x : 0;
  if (x == 15) return tick0 ? -y : 0;
  if (y == 15) return tick0 ? x : 0;
  return 0;
}
