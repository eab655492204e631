// Impulse Tracker playback: patterns of any row count, instruments with a
// keyboard and a volume envelope, host channels, the volume column and
// exponential pitch slides.
#pragma once
#include "audio/au_song_player.h"

extern const uint16_t* const kAuSlideTable;  // 255 entries

class AuImpulseTrackerSong;

class AuImpulseTrackerPlayer : public AuSongPlayer {
 public:
  AuImpulseTrackerPlayer();
  void setVolume(int32_t volume) override;
  void setSong(AuSong* song) override;

  AuRowCell cells[64];
  uint8_t lastMask[64] = {}, lastNote[64] = {}, lastInstrument[64] = {}, lastVolume[64] = {};
  uint8_t lastCommand[64] = {}, lastInfo[64] = {};
  int8_t hostMap[32];
  int16_t rowCount = 64;

 protected:
  void processRow() override;
  void processTick() override;
  int32_t rowsInPattern() const override { return rowCount; }
  void setPattern(int32_t p) override;
  void resetFormat() override;

 private:
  // The song typed once when it is set: the player asks for it per channel and tick.
  const AuImpulseTrackerSong* typedSong_ = nullptr;
  const AuImpulseTrackerSong* itSong() const { return song ? typedSong_ : nullptr; }
  bool usesInstruments() const;
  int hostOf(int p) const;
  int allocateChannel(int p);
  void unpackRow();
  void triggerNote(int p, bool onRow);
  void globalEffects(int p);
  void rowEffects(int p, int h);
  void laterEffects(int p, int h);
  void volumeSlide(int h, uint8_t info, bool tick0);
  void tonePorta(int h, uint8_t note, uint8_t info, bool tick0);
  void slideTowardTarget(int h);
  void setHalfPeriod(int h, int32_t p);
  void updateVolumeEnvelope(int h);
  int32_t channelVolume(int h) const;
  void applyChannel(int h, bool pitch = true);
};
