/*
 * Turns packed pattern rows into changes to the voices. processRow() unpacks a row into cells,
 * then for each channel starts its note and runs the effects that act on the row itself.
 * processTick() applies the continuing effects from the same cells, which therefore have to stay
 * untouched until the next row. Volume, pitch and effect memory live in the channel, and the voice
 * is set from them.
 */
#include "audio/au_st3_player.h"

#include <algorithm>
#include <cstring>

#include "audio/au_song.h"

namespace {
enum { kA = 1, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM, kN, kO, kP, kQ, kR, kS, kT, kU, kV };
// The low nibble is the semitone, 0 to 11. Zero, the value of a cleared cell, and 254, which stops
// the voice, both fail.
bool validNote(uint8_t n) { return n >= 1 && n <= 253 && (n & 15) < 12; }
}  // namespace

AuScreamTrackerPlayer::AuScreamTrackerPlayer() { slideMultiplier = 4; }

void AuScreamTrackerPlayer::resetFormat() {
  if (songLoaded()) globalVolume = song->globalVolume;
}

void AuScreamTrackerPlayer::setPattern(int32_t p) {
  beginPattern(p, 2);
}

void AuScreamTrackerPlayer::unpackRow() {
  // Channels the row leaves out must not repeat the last row's cell.
  std::fill(std::begin(cells), std::end(cells), AuRowCell{});
  uint8_t b;
  while (nextPatternByte(b) && b != 0) {
    // Five bits keep the index within the 32 cells. 0xA3 is channel 3, followed by note,
    // instrument, command and info.
    AuRowCell& cell = cells[b & 31];
    if (b & 32) {
      if (!nextPatternByte(cell.note) || !nextPatternByte(cell.instrument)) break;
    }
    if (b & 64) {
      uint8_t v;
      if (!nextPatternByte(v)) break;
      // Stored one higher so that 0 can mean no volume given; triggerNote() takes the one off
      // again.
      cell.volume = uint8_t(v + 1);
    }
    if (b & 128) {
      if (!nextPatternByte(cell.command) || !nextPatternByte(cell.info)) break;
    }
  }
}

int32_t AuScreamTrackerPlayer::voiceVolume(int c, int32_t global) const {
  // Volume 32 at global 48 gives 24, and a playerVolume of 128 makes that 12.
  return ((channels[c].volume * global) / 64 * playerVolume) / 256;
}

void AuScreamTrackerPlayer::processRow() {
  if (!startOrderPattern()) return;
  unpackRow();
  for (int c = 0; c < songChannelCount; ++c) {
    triggerNote(c);
    rowEffects(c);
  }
}

void AuScreamTrackerPlayer::processTick() {
  for (int c = 0; c < songChannelCount; ++c) laterEffects(c);
}

// An instrument without a note resets the volume but not the voice's sample. A note under kG
// becomes a slide target in rowEffects(), so it does not restart the voice.
void AuScreamTrackerPlayer::triggerNote(int c) {
  const AuRowCell& cell = cells[c];
  AuChannel& ch = channels[c];
  AuVoice& v = voiceOf(c);
  if (cell.instrument != 0 && cell.instrument <= song->sampleCount &&
      song->samples[cell.instrument - 1].length != 0) {
    ch.sample = cell.instrument;
    ch.volume = song->samples[cell.instrument - 1].defaultVolume;
    v.setVolume(voiceVolume(c, globalVolume));
  }
  if (validNote(cell.note) && cell.note != 254 && cell.command != kG) {
    if (ch.sample) {
      const AuSongSample& s = song->samples[ch.sample - 1];
      v.setSample(s.start, s.end, s.loopStart, s.frequencyRatio, s.sampleType);
    }
    v.setPan(ch.pan);
    // Note 0x45 is semitone 5 in octave 5.
    v.setNote((cell.note >> 4) + 1, cell.note & 15);
    ch.note = cell.note & 15;
    ch.octave = uint8_t((cell.note >> 4) + 1);
    ch.halfPeriod = int16_t(v.halfPeriod);
  } else if (cell.note == 254) {
    v.stop();
  }
  // Comes after the instrument so that the row's own volume wins over the sample's default.
  if (cell.volume != 0) {
    ch.volume = int16_t((cell.volume - 1) & 127);
    v.setVolume(voiceVolume(c, globalVolume));
  }
  v.setPeriod(2 * ch.halfPeriod);
}

void AuScreamTrackerPlayer::volumeSlide(int c, uint8_t info, bool tick0) {
  AuChannel& ch = channels[c];
  // Zero info repeats the last nonzero one, a memory kD and kK share.
  if (info) ch.volumeSlideMemory = info;
  info = ch.volumeSlideMemory;
  int32_t d = slideDelta(info, tick0, song->fastSlides);
  ch.volume = int16_t(std::clamp<int32_t>(ch.volume + d, 0, 64));
  voiceOf(c).setVolume(voiceVolume(c, song->globalVolume));
}

void AuScreamTrackerPlayer::rowEffects(int c) {
  const AuRowCell& cell = cells[c];
  AuChannel& ch = channels[c];
  const uint8_t info = cell.info;
  switch (cell.command) {
    case kA: speed = info; break;
    case kB: jumpToOrder(info); break;
    case kC: jumpToOrder(uint8_t(orderPosition + 1)); break;
    case kD: volumeSlide(c, info, true); break;
    case kE:
    case kF:
      // kE, kF and kG share slideAmount, and zero info keeps the previous amount. laterEffects()
      // does the sliding.
      if (info > 0) ch.slideAmount = int16_t(slideMultiplier * info);
      break;
    case kG:
      if (validNote(cell.note) && cell.note != 254)
        ch.portaTarget = (periodTable[cell.note & 15] * 16) >> ((cell.note >> 4) + 1);
      if (info > 0) ch.slideAmount = int16_t(slideMultiplier * info);
      break;
    case kH:
      if (info > 0) {
        ch.vibratoSpeed = info >> 4;
        ch.vibratoDepth = uint8_t(slideMultiplier * (info & 15));
      }
      break;
    case kK: volumeSlide(c, info, true); break;
    // triggerNote() has already run for this channel, so the offset follows its setSample() and
    // setNote().
    case kO: voiceOf(c).setOffset(256u * info); break;
    case kS:
      if ((info >> 4) == 8) ch.pan = info & 15;
      break;
    case kT: setTempo(info); break;
    case kV: globalVolume = info; break;
    default: break;
  }
}

void AuScreamTrackerPlayer::laterEffects(int c) {
  const AuRowCell& cell = cells[c];
  AuChannel& ch = channels[c];
  AuVoice& v = voiceOf(c);
  switch (cell.command) {
    case kD: volumeSlide(c, cell.info, false); break;
    case kE:
      // With a multiplier of 4, info 224 and above gives 896 or more and does not slide here.
      if (ch.slideAmount < 896) {
        ch.halfPeriod = int16_t(std::min<int32_t>(ch.halfPeriod + ch.slideAmount, 0x6B00));
        v.setPeriod(2 * ch.halfPeriod);
      }
      break;
    case kF:
      if (ch.slideAmount < 896) {
        ch.halfPeriod = int16_t(std::max<int32_t>(ch.halfPeriod - ch.slideAmount, 56));
        v.setPeriod(2 * ch.halfPeriod);
      }
      break;
    case kG: {
      int32_t p = ch.halfPeriod;
      // The slide stops on the target: from 1000 towards 1010 by 16 ends at 1010.
      if (p < ch.portaTarget) p = std::min(p + ch.slideAmount, ch.portaTarget);
      else if (p > ch.portaTarget) p = std::max(p - ch.slideAmount, ch.portaTarget);
      ch.halfPeriod = int16_t(p);
      v.setPeriod(2 * ch.halfPeriod);
      break;
    }
    case kH: vibrato(c); break;
    case kK:
      volumeSlide(c, cell.info, false);
      vibrato(c);
      break;
    case kS:
      // Silences the voice only; ch.volume keeps its value for later slides.
      if ((cell.info >> 4) == 12 && tickInRow == (cell.info & 15)) v.setVolume(0);
      break;
    default: break;
  }
}
