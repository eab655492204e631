/*
 * Plays pattern songs by turning each row into settings for the mixer voices. processRow unpacks a
 * row into cells, starts notes, runs the effects, then steps the envelopes and writes volume and
 * pitch to the voices; processTick repeats the later stages on the ticks between rows, from the
 * same cells. Pattern channels (p) hold the row's data, and host channels (h) hold the sounding
 * state. hostMap joins the two when the song uses instruments; otherwise the numbers are equal.
 */
#include "audio/au_it_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "audio/au_song.h"

namespace {
// A command byte counts letters from A = 1, so G is 7 and T is 20.
enum { kA = 1, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM, kN, kO, kP, kQ, kR, kS, kT };

const std::array<uint16_t, 255>& slideTable() {
  static const std::array<uint16_t, 255> table = [] {
    std::array<uint16_t, 255> t{};
    // Entry i is the growth, in units of 1/8192, of a slide by (i + 1) / 96 octave: entry 95 is
    // 8192 * (2 - 1) = 8192, a full doubling.
    for (int i = 0; i < 255; ++i) t[i] = uint16_t(std::lround(8192.0 * (std::exp2((i + 1) / 96.0) - 1.0)));
    return t;
  }();
  return table;
}

// Volume-column tone portamento speeds for stored values 194..203.
const uint8_t kVolumePortaInfo[10] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 255};
bool volumeColumnPorta(uint8_t v) { return v >= 194 && v <= 203; }
}  // namespace

const uint16_t* const kAuSlideTable = slideTable().data();

AuImpulseTrackerPlayer::AuImpulseTrackerPlayer() {
  slideMultiplier = 4;
  std::fill(std::begin(cells), std::end(cells), AuRowCell{});
  std::fill(std::begin(hostMap), std::end(hostMap), int8_t(-1));
  slideTable = kAuSlideTable;
}

void AuImpulseTrackerPlayer::setSong(AuSong* s) {
  {
    // No song while the typed pointer changes, so the refill never pairs
    // the old song with the new pointer.
    MainLock g(*this);
    song = nullptr;
    typedSong_ = dynamic_cast<const AuImpulseTrackerSong*>(s);
  }
  AuSongPlayer::setSong(s);
}

bool AuImpulseTrackerPlayer::usesInstruments() const {
  const AuImpulseTrackerSong* s = itSong();
  return s && s->instrumentsFlag && s->instruments;
}

void AuImpulseTrackerPlayer::resetFormat() {
  for (int c = 0; c < songChannelCount; ++c) channels[c].released = channels[c].free = 1;
  std::fill(std::begin(hostMap), std::end(hostMap), int8_t(-1));
  slideTable = kAuSlideTable;
  rowCount = 64;
}

void AuImpulseTrackerPlayer::setVolume(int32_t v) {
  MainLock g(*this);
  playerVolume = v;
  if (!mixer || !songLoaded()) return;
  for (int h = 0; h < songChannelCount; ++h) applyChannel(h, false);
}

void AuImpulseTrackerPlayer::setPattern(int32_t p) {
  rowCount = int16_t(std::max<int>(1, song->patternRows[p]));
  beginPattern(p, 8);
}

// A zero byte ends the row. The mask's low four bits read new values, its high four repeat the
// channel's last ones, and either kind fills the cell. If the data runs out inside an entry, that
// cell stays empty.
void AuImpulseTrackerPlayer::unpackRow() {
  std::fill(std::begin(cells), std::end(cells), AuRowCell{});
  uint8_t b;
  while (nextPatternByte(b) && b != 0) {
    // 129 means channel 0 with a new mask byte after it; 1 means channel 0 with its last mask.
    const int c = (b - 1) & 63;
    uint8_t mask = lastMask[c];
    if ((b & 128) && !nextPatternByte(mask)) break;
    lastMask[c] = mask;
    AuRowCell& cell = cells[c];
    if ((mask & 1) && !nextPatternByte(lastNote[c])) break;
    if ((mask & 2) && !nextPatternByte(lastInstrument[c])) break;
    if (mask & 4) {
      uint8_t v;
      if (!nextPatternByte(v)) break;
      // Kept one higher so that 0 can mean no volume: a stored 64 becomes 65.
      lastVolume[c] = uint8_t(v + 1);
    }
    if ((mask & 8) && (!nextPatternByte(lastCommand[c]) || !nextPatternByte(lastInfo[c]))) break;
    if (mask & (1 | 16)) cell.note = lastNote[c];
    if (mask & (2 | 32)) cell.instrument = lastInstrument[c];
    if (mask & (4 | 64)) cell.volume = lastVolume[c];
    if (mask & (8 | 128)) {
      cell.command = lastCommand[c];
      cell.info = lastInfo[c];
    }
  }
}

int AuImpulseTrackerPlayer::hostOf(int p) const {
  if (!usesInstruments()) return p;
  return p < 32 ? hostMap[p] : -1;
}

// Keeps the present host if it is free, else takes the first free one, then the first released
// one, and at last its own host or number p. triggerNote frees the old host beforehand, so its
// search serves channels that have none.
int AuImpulseTrackerPlayer::allocateChannel(int p) {
  int h = hostMap[p];
  if (!(h >= 0 && channels[h].free)) {
    int chosen = -1;
    for (int i = 0; i < songChannelCount && chosen < 0; ++i)
      if (channels[i].free) chosen = i;
    for (int i = 0; i < songChannelCount && chosen < 0; ++i)
      if (channels[i].released) chosen = i;
    if (chosen < 0) chosen = h >= 0 ? h : p;
    h = chosen;
  }
  // A host serves one pattern channel at a time, so a former user loses its mapping and its
  // effects no longer reach this voice.
  for (int q = 0; q < 32; ++q)
    if (hostMap[q] == h) hostMap[q] = -1;
  hostMap[p] = int8_t(h);
  return h;
}

// On the row this handles note, instrument and volume column; on later ticks it just continues a
// volume-column tone portamento.
void AuImpulseTrackerPlayer::triggerNote(int p, bool onRow) {
  const AuRowCell& cell = cells[p];
  const bool volPorta = volumeColumnPorta(cell.volume);
  int h;
  if (onRow) {
    // With a tone portamento the note is a target to slide to, so it does not restart the sample.
    const bool newNote = cell.note >= 1 && cell.note <= 253 && cell.command != kG && !volPorta;
    if (newNote) {
      if (usesInstruments()) {
        int old = hostMap[p];
        if (old >= 0) channels[old].released = channels[old].free = 1;
        h = allocateChannel(p);
      } else {
        h = p;
      }
    } else {
      h = hostOf(p);
      if (h < 0) return;
    }
    AuChannel& ch = channels[h];
    AuVoice& v = voiceOf(h);
    if (cell.instrument != 0) {
      int smp = -1;
      if (usesInstruments()) {
        if (cell.instrument <= song->instrumentCount) {
          const AuInstrument& ins = itSong()->instruments[cell.instrument - 1];
          ch.instrument = cell.instrument;
          if (cell.note < 120) smp = ins.keyboard[cell.note];
          if (cell.command != kG && !volPorta) ch.envelopeTick = ch.envelopeNode = 0;
        }
      } else {
        smp = cell.instrument;
      }
      // An empty or out-of-range sample is ignored, and the channel keeps its previous sample and
      // volume.
      if (smp >= 1 && smp <= song->sampleCount && song->samples[smp - 1].length != 0) {
        ch.sample = uint8_t(smp);
        ch.volume = song->samples[smp - 1].defaultVolume;
      }
    }
    if (newNote) {
      if (ch.sample) {
        const AuSongSample& s = song->samples[ch.sample - 1];
        v.setSample(s.start, s.end, s.loopStart, s.frequencyRatio, s.sampleType);
      }
      v.setPan(ch.pan);
      // Comes after setSample because it starts the voice; note 61 gives octave 5, semitone 1. The
      // half period it computes is read back below as the base for slides.
      v.setNote(cell.note / 12, cell.note % 12);
      ch.note = cell.note % 12;
      ch.octave = cell.note / 12;
      ch.halfPeriod = int16_t(v.halfPeriod);
      ch.released = ch.free = 0;
    } else if (cell.note == 254) {
      ch.released = ch.free = 1;
      v.stop();
    } else if (cell.note == 255) {
      ch.released = 1;
    }
  } else {
    h = hostOf(p);
    if (h < 0) return;
  }
  if (cell.volume != 0) {
    if (onRow && cell.volume - 1 <= 64) channels[h].volume = int16_t(cell.volume - 1);
    if (volPorta) tonePorta(h, cell.note, kVolumePortaInfo[cell.volume - 194], onRow);
  }
}

void AuImpulseTrackerPlayer::setHalfPeriod(int h, int32_t p) {
  channels[h].halfPeriod = int16_t(p);
  // Doubled because AuVoice::setPeriod halves its argument.
  voiceOf(h).setPeriod(2 * p);
}

// Moves by a ratio, not a fixed step, and stops at the target. Amount 384 gives index 95 and r =
// 8192, so one call at most doubles or halves the half period.
void AuImpulseTrackerPlayer::slideTowardTarget(int h) {
  AuChannel& ch = channels[h];
  const int32_t index = ch.slideAmount / 4 - 1;
  if (index < 0 || index > 254 || ch.portaTarget <= 0) return;  // no amount yet: no slide
  const int64_t r = slideTable[index];
  int64_t p = ch.halfPeriod;
  if (p < ch.portaTarget) p = std::min<int64_t>(p + (p * r) / 8192, ch.portaTarget);
  else if (p > ch.portaTarget) p = std::max<int64_t>((p * 8192) / (r + 8192), ch.portaTarget);
  setHalfPeriod(h, int32_t(p));
}

void AuImpulseTrackerPlayer::tonePorta(int h, uint8_t note, uint8_t info, bool tick0) {
  AuChannel& ch = channels[h];
  if (tick0) {
    // Same formula as AuVoice::setNote, so target and halfPeriod share a scale. The amount below
    // is shared with E and F, and info 0 keeps the last one.
    if (note > 0 && note < 120) ch.portaTarget = (periodTable[note % 12] * 16) >> (note / 12);
    if (info > 0) ch.slideAmount = int16_t(4 * info);
  }
  slideTowardTarget(h);
}

void AuImpulseTrackerPlayer::volumeSlide(int h, uint8_t info, bool tick0) {
  AuChannel& ch = channels[h];
  if (info) ch.volumeSlideMemory = info;
  info = ch.volumeSlideMemory;
  // Works in half steps: a delta of +1 on volume 20 gives 41, which rounds down to 20 on an odd
  // tick and up to 21 on an even one, so the volume moves every second tick.
  int32_t twice = std::clamp<int32_t>(2 * ch.volume + slideDelta(info, tick0, true), 0, 128);
  ch.volume = int16_t((tickInRow & 1) ? twice / 2 : (twice + 1) / 2);
}

// Separate from rowEffects because these must act even when the pattern channel has no host.
void AuImpulseTrackerPlayer::globalEffects(int p) {
  const AuRowCell& cell = cells[p];
  switch (cell.command) {
    case kA: speed = cell.info; break;
    case kB: jumpToOrder(cell.info); break;
    case kC: jumpToOrder(uint8_t(orderPosition + 1)); break;
    case kT: setTempo(cell.info); break;
    default: break;
  }
}

void AuImpulseTrackerPlayer::rowEffects(int p, int h) {
  const AuRowCell& cell = cells[p];
  AuChannel& ch = channels[h];
  const uint8_t info = cell.info;
  switch (cell.command) {
    case kD: volumeSlide(h, info, true); break;
    case kE:
    case kF:
      // Just stores the amount; the slide itself runs in laterEffects.
      if (info > 0) ch.slideAmount = int16_t(4 * info);
      break;
    case kG: tonePorta(h, cell.note, info, true); break;
    case kH: {
      if (info > 0) {
        int y = info & 15;
        // With the flag clear the depth is quartered: y = 13 gives 3, and 12 after the multiplier
        // of 4.
        if (!(song->flags & 16)) y = (y >> 2) & 3;
        ch.vibratoSpeed = info >> 4;
        ch.vibratoDepth = uint8_t(slideMultiplier * y);
      }
      if (!(song->flags & 16)) vibrato(h);
      break;
    }
    case kK:  // the volume slide, and the vibrato going on (H with info 0)
      volumeSlide(h, info, true);
      if (!(song->flags & 16)) vibrato(h);
      break;
    // Must follow triggerNote, since starting a note puts the position back to the start.
    case kO: voiceOf(h).setOffset(256u * info); break;
    case kS:
      if ((info >> 4) == 8) ch.pan = info & 15;
      break;
    case kT: setTempo(info); break;
    default: break;
  }
}

void AuImpulseTrackerPlayer::laterEffects(int p, int h) {
  const AuRowCell& cell = cells[p];
  AuChannel& ch = channels[h];
  switch (cell.command) {
    case kD: volumeSlide(h, cell.info, false); break;
    case kE:
      // Amounts of 896 and up, that is info 224 or more, do not slide here; the lower bound keeps
      // the table index from going below 0.
      if (ch.slideAmount < 896 && ch.slideAmount >= 4) {
        int64_t hp = ch.halfPeriod;
        hp = std::min<int64_t>(hp + (hp * slideTable[ch.slideAmount / 4 - 1]) / 8192, 27392);
        setHalfPeriod(h, int32_t(hp));
      }
      break;
    case kF:
      if (ch.slideAmount < 896 && ch.slideAmount >= 4) {
        int64_t hp = ch.halfPeriod;
        hp = std::max<int64_t>((hp * 8192) / (slideTable[ch.slideAmount / 4 - 1] + 8192), 56);
        setHalfPeriod(h, int32_t(hp));
      }
      break;
    case kG: slideTowardTarget(h); break;
    // CHECKME: the end-of-tick step rewrites the voice's pitch, so the
    // vibrato offset is not heard in IT songs; kept as the player has always behaved.
    case kH: vibrato(h); break;
    case kK:
      volumeSlide(h, cell.info, false);
      vibrato(h);
      break;
    case kS:
      if ((cell.info >> 4) == 12 && tickInRow == (cell.info & 15)) voiceOf(h).setVolume(0);
      break;
    default: break;
  }
}

void AuImpulseTrackerPlayer::updateVolumeEnvelope(int h) {
  AuChannel& ch = channels[h];
  // 64 is the neutral value, since applyChannel divides by 64.
  if (!usesInstruments() || ch.instrument == 0 || ch.instrument > song->instrumentCount) {
    ch.envelopeValue = 64;
    return;
  }
  const AuEnvelope& e = itSong()->instruments[ch.instrument - 1].volumeEnvelope;
  if (!(e.flags & 1)) {
    ch.envelopeValue = 64;
    if (ch.released) ch.free = 1;
    return;
  }
  uint32_t t = ch.envelopeTick;
  uint32_t n = ch.envelopeNode;
  int32_t value = ch.envelopeValue;
  bool moved = false;
  while (n < e.nodeCount && t == e.nodes[n].tick) {
    ++n;
    value = e.nodes[n - 1].value;
    moved = true;
  }
  if (n >= e.nodeCount) ch.free = 1;
  // Until release, passing the sustain end goes back to the sustain's first node.
  if ((e.flags & 4) && n > e.sustainEnd && !ch.released) {
    n = e.sustainBegin + 1u;
    t = e.nodes[e.sustainBegin].tick;
    value = e.nodes[e.sustainBegin].value;
    moved = true;
  }
  // Between nodes the value is interpolated: from (0, 64) to (10, 0), tick 5 gives 64 - 64 * 5 /
  // 10 = 32.
  if (!moved && n > 0 && n < e.nodeCount) {
    const AuEnvelopeNode& a = e.nodes[n - 1];
    const AuEnvelopeNode& b = e.nodes[n];
    if (b.tick == a.tick) value = a.value;
    else value = a.value + (int32_t(b.value) - a.value) * (int32_t(t) - a.tick) / (int32_t(b.tick) - a.tick);
  }
  ch.envelopeTick = uint8_t(t + 1);
  ch.envelopeNode = uint8_t(n);
  ch.envelopeValue = uint8_t(std::clamp<int32_t>(value, 0, 255));
}

int32_t AuImpulseTrackerPlayer::channelVolume(int h) const {
  const AuChannel& ch = channels[h];
  if (ch.volume <= 0) return 0;
  // Global volume 128, channel 64 and player 256 give 64; each division truncates.
  return ((song->globalVolume * ch.volume) / 128 * playerVolume) / 256;
}

void AuImpulseTrackerPlayer::applyChannel(int h, bool pitch) {
  AuVoice& v = voiceOf(h);
  v.setVolume((channels[h].envelopeValue * channelVolume(h)) / 64);
  if (pitch) v.setPeriod(2 * channels[h].halfPeriod);
}

void AuImpulseTrackerPlayer::processRow() {
  if (!startOrderPattern()) return;
  unpackRow();
  // All notes come first, as a new one may take over another channel's host; hostOf is asked after
  // that.
  for (int c = 0; c < songChannelCount; ++c) triggerNote(c, true);
  for (int c = 0; c < songChannelCount; ++c) {
    globalEffects(c);
    int h = hostOf(c);
    if (h >= 0) rowEffects(c, h);
  }
  for (int h = 0; h < songChannelCount; ++h) {
    updateVolumeEnvelope(h);
    applyChannel(h);
  }
}

void AuImpulseTrackerPlayer::processTick() {
  for (int c = 0; c < songChannelCount; ++c) triggerNote(c, false);
  for (int c = 0; c < songChannelCount; ++c) {
    int h = hostOf(c);
    if (h >= 0) laterEffects(c, h);
  }
  for (int h = 0; h < songChannelCount; ++h) {
    updateVolumeEnvelope(h);
    applyChannel(h);
  }
}
