// Scream Tracker 3 playback.
#pragma once
#include "audio/au_song_player.h"

// Supplies the song player's row and tick steps for this format. processRow() fills cells, indexed
// by channel, and processTick() reads them again until the next row.
class AuScreamTrackerPlayer : public AuSongPlayer {
 public:
  AuScreamTrackerPlayer();

  AuRowCell cells[32];

 protected:
  void processRow() override;
  void processTick() override;
  void setPattern(int32_t p) override;
  void resetFormat() override;

 private:
  void unpackRow();
  void triggerNote(int c);
  void rowEffects(int c);
  void laterEffects(int c);
  void volumeSlide(int c, uint8_t info, bool tick0);
  int32_t voiceVolume(int c, int32_t global) const;
};
