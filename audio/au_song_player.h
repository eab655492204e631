// Base of the tracker players: song position, timing counted in output
// samples, 32 channel records and the effects both formats share. The player
// has no thread: the mixer's tick callback drives it from the device refill.
#pragma once
#include <cstdint>
#include <mutex>

#include "audio/au_mixer.h"
#include "core/kv_types.h"

class AuAudioDevice;
class AuMultichannelAudioDevice;
class AuSong;

struct AuChannel {
  int16_t volume = 0;  // 0..64
  int16_t halfPeriod = 0;
  uint8_t note = 0, octave = 0;
  uint8_t sample = 0;      // 1-based, 0 none
  uint8_t instrument = 0;  // IT
  uint8_t pan = 0;
  uint8_t volumeSlideMemory = 0;
  int16_t slideAmount = 0;
  int32_t portaTarget = 0;
  uint8_t vibratoDepth = 0, vibratoSpeed = 0;
  int8_t vibratoPosition = 0;
  uint8_t envelopeTick = 0, envelopeNode = 0, envelopeValue = 0;
  uint8_t released = 0, free = 0;
};

struct AuRowCell {
  uint8_t note = 0, instrument = 0, volume = 0, command = 0, info = 0;
};

extern const uint8_t kAuSineTable[32];

class AuSongPlayer {
 public:
  AuSongPlayer();
  virtual ~AuSongPlayer();
  AuSongPlayer(const AuSongPlayer&) = delete;
  AuSongPlayer& operator=(const AuSongPlayer&) = delete;

  // Stops the voices and goes back to the song's start; the format's own
  // state is reset by resetFormat.
  virtual void reset();
  virtual void setVolume(int32_t volume);
  virtual KVStatus attachDevice(AuAudioDevice* device);
  virtual KVStatus setMixer(AuMixer* mixer);
  virtual void setSong(AuSong* song);

  // Starts playback from order entry n (after a reset: a track).
  void setOrderPosition(int32_t n);
  int32_t tick(int32_t elapsed);
  static int32_t tickCallback(AuMixer* mixer, void* player, int32_t elapsed);

  AuMixer* mixer = nullptr;
  int32_t orderPosition = 0;
  int32_t pattern = 0;
  int32_t row = 0;
  int32_t tickInRow = 0;
  int32_t samplesIntoTick = 0;
  int32_t tempo = 125;
  int32_t samplesPerTick = 441;
  int32_t speed = 6;
  int32_t playerVolume = 256;
  int32_t globalVolume = 64;
  uint8_t newPattern = 1;
  uint8_t jumpPending = 0, jumpOrder = 0, jumpRow = 0;
  AuSong* song = nullptr;
  AuChannel channels[32];
  int16_t slideMultiplier = 4;
  const uint8_t* sineTable = kAuSineTable;
  const uint16_t* periodTable = kAuPeriodTable;
  const uint16_t* slideTable = nullptr;
  int16_t effectVoiceCount = 4;
  int16_t songChannelCount = 0;

 protected:
  // Main-thread changes take the device lock before the player's own, the
  // order the refill uses.
  class MainLock {
   public:
    explicit MainLock(AuSongPlayer& p);
    ~MainLock();
   private:
    AuSongPlayer& p_;
    bool device_;
  };

  virtual void processRow() = 0;
  virtual void processTick() = 0;
  virtual int32_t rowsInPattern() const { return 64; }
  virtual void setPattern(int32_t p) = 0;
  // Called by reset, under the lock, after the shared state is reset.
  virtual void resetFormat() = 0;

  bool songLoaded() const;
  AuVoice& voiceOf(int channel) { return mixer->voice(effectVoiceCount + channel); }
  int32_t channelLimit() const;  // song channels that fit behind the effect voices
  // Length of the tick now playing, from the tempo and the carried fraction.
  void computeSamplesPerTick();
  // Ends the tick now playing: its fraction is carried, the next one is sized.
  void startNextTick();
  // Tempo in beats per minute; slower than 32 plays at 32.
  void setTempo(int32_t bpm);
  // Jumps to the order entry's first row once the current row is done.
  void jumpToOrder(uint8_t order);
  // Handles the order step when a new pattern is due; false when the row is
  // to be processed on a later pass (a skipped entry).
  bool startOrderPattern();
  static int32_t slideDelta(uint8_t info, bool tick0, bool fast);
  void vibrato(int channel);
  // Starts reading pattern p's packed rows behind its header of the given size.
  void beginPattern(int32_t p, size_t headerSize);
  // The next byte of the packed rows; false at their end.
  bool nextPatternByte(uint8_t& out) {
    if (!readPosition_ || readPosition_ >= readEnd_) return false;
    out = *readPosition_++;
    return true;
  }

  std::recursive_mutex lock_;
  AuMultichannelAudioDevice* device_ = nullptr;
  const uint8_t* readPosition_ = nullptr;
  const uint8_t* readEnd_ = nullptr;
  int32_t orderSkips_ = 0;
  int64_t tickCarry_ = 0;  // 0 <= carry < 2 x tempo

 private:
  int64_t tickNumerator() const;
};
