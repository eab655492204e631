/*
 * Plays sound effects through a software mixer and pushes the mix to the platform's waveform
 * output. playSample picks a slot and starts the mixer voice of the same index; the sound then
 * advances as refill renders the mixer into one of two buffers. init sets the mixer up, and
 * setActive(true) opens the output, fills both buffers and starts a stall-checking thread, after
 * which the output's callback keeps refilling. One recursive lock guards slots, voices and
 * headers, while the thread's stop flag has a mutex of its own.
 */
#include "audio/au_audio_device.h"

#include <chrono>
#include <new>

#include "platform/pf_audio.h"

AuMultichannelAudioDevice::AuMultichannelAudioDevice() { mixerPointer_ = &mixer_; }

// Clamps to 0..4, so -1 gives 0 and 9 gives 4. With 0 slots playSample starts nothing and reports
// channel -1.
void AuMultichannelAudioDevice::setEffectVoiceCount(int16_t n) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  effectSlotCount_ = uint16_t(n < 0 ? 0 : (n > kMaxEffectSlots ? kMaxEffectSlots : n));
}

KVStatus AuMultichannelAudioDevice::setVolume(int32_t v) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  volume_ = uint16_t(v);
  const int32_t count = mixer_.voiceCount();
  // With 4 voices, 4 slots and v = 256 each voice gets 4 * 256 / 4 = 256; with 1 slot the 4 voices
  // count as 2, giving 128.
  const int32_t each = count <= effectSlotCount_ ? (count * v) / 4 : ((count / 2) * v) / 4;
  for (int i = 0; i < effectSlotCount_; ++i) mixer_.voice(i).setVolume(each);
  return kKVOk;
}

KVStatus AuMultichannelAudioDevice::stopAll() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  mixer_.stopAllVoices();
  return kKVOk;
}

void AuMultichannelAudioDevice::startMixerSound(KVWaveData* sample, uint16_t period, int slot) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  AuVoice& v = mixer_.voice(slot);
  // A rate of 0 gives factor 0, on which trigger stops the voice instead of starting it.
  uint32_t factor = sample->rate ? kAuEffectFactorNumerator / sample->rate : 0;
  uint8_t type = sample->bitsPerSample == 8 ? kAuSampleU8 : kAuSampleS16;
  // The sample must be in place before trigger, which takes the start position and pitch factor
  // from the voice. The null loop makes it play once.
  v.setSample(sample->samples, sample->samples + sample->byteCount, nullptr, factor, type);
  v.setVolume(volume_);
  v.setPan(8);
  v.trigger(period);
}

KVStatus AuMultichannelAudioDevice::playSample(KVWaveData* sample, uint16_t period, uint16_t priority,
                                               int32_t* outChannel, uint8_t flag) {
  if (!sample) {
    if (outChannel) *outChannel = -1;
    return kKVErrResourceNotFound;
  }
  std::lock_guard<std::recursive_mutex> g(lock_);
  int chosen = -1;
  // An idle voice is preferred whatever the priority; failing that, the first slot with a lower
  // priority is taken over, which need not be the lowest.
  for (int i = 0; i < effectSlotCount_ && chosen < 0; ++i)
    if (!slots_[i].busy && mixer_.voice(i).idle()) chosen = i;
  for (int i = 0; i < effectSlotCount_ && chosen < 0; ++i)
    if (slots_[i].priority < priority) chosen = i;
  // Finding no slot is not an error: the caller gets kKVOk and learns of it from channel -1.
  if (chosen < 0) {
    if (outChannel) *outChannel = -1;
    return kKVOk;
  }
  AuEffectSlot& s = slots_[chosen];
  s.flag = flag;
  s.busy = 1;
  s.sample = sample;
  s.period = period;
  s.priority = priority;
  startMixerSound(sample, period, chosen);
  if (outChannel) *outChannel = chosen;
  s.busy = 0;
  // One less than asked, so a sound of equal priority can replace this one: played at 5, the slot
  // keeps 4 and a new 5 gets in.
  s.priority = uint16_t(s.priority - 1);
  return kKVOk;
}

KVStatus AuMultichannelAudioDevice::flushPendingSounds() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  for (int i = 0; i < effectSlotCount_; ++i) {
    AuEffectSlot& s = slots_[i];
    if (!s.busy) continue;
    if (s.sample) startMixerSound(s.sample, s.period, i);
    s.busy = 0;
    s.priority = uint16_t(s.priority - 1);
  }
  return kKVOk;
}

void AuMultichannelAudioDevice::releaseSample(const KVWaveData* sample) {
  if (!sample) return;
  std::lock_guard<std::recursive_mutex> g(lock_);
  const uint8_t* lo = sample->samples;
  const uint8_t* hi = lo ? lo + sample->byteCount : nullptr;
  // Covers all four slots, not just effectSlotCount_ of them, because a slot left out by a lowered
  // count may still be playing this data.
  for (int i = 0; i < kMaxEffectSlots; ++i) {
    AuVoice& v = mixer_.voice(i);
    if (lo && v.start >= lo && v.start < hi) v.stop();
    if (slots_[i].sample == sample) {
      slots_[i].sample = nullptr;
      slots_[i].busy = 0;
    }
  }
}

// ---- waveform output ------------------------------------------------------

AuWin32AudioDevice::~AuWin32AudioDevice() { (void)setActive(false); }  // the device is going away either way

KVStatus AuWin32AudioDevice::init() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  effectSlotCount_ = 4;
  mixer_.setVoiceCount(4);
  mixer_.setStereo(false);
  mixer_.setOutputRate(22050);
  mixer_.setTickCallback(nullptr, nullptr);
  return kKVOk;
}

KVStatus AuWin32AudioDevice::close() { return setActive(false); }

KVStatus AuWin32AudioDevice::playSample(KVWaveData* sample, uint16_t period, uint16_t priority,
                                        int32_t* outChannel, uint8_t flag) {
  if (sample && sample->requireKind(kKVSamplePcm) != kKVOk) return kKVErrFormatRefused;
  return AuMultichannelAudioDevice::playSample(sample, period, priority, outChannel, flag);
}

KVStatus AuWin32AudioDevice::setActive(bool on) {
  if (on) {
    if (playing_) return kKVOk;
    pf::WaveFormat format;
    {
      std::lock_guard<std::recursive_mutex> g(lock_);
      format.channels = mixer_.stereo() ? 2 : 1;
      format.rate = mixer_.outputRate();
    }
    const uint32_t count = pf::waveOutDeviceCount();
    if (count == 0) return kKVOk;  // no output at all: start silently
    // Opened outside the device lock: the output's own lock is taken before
    // ours when it calls back.
    pf::WaveOut* out = nullptr;
    uint32_t index = 0;
    for (uint32_t i = 0; i < count && !out; ++i) {
      out = pf::waveOutOpen(i, format, &AuWin32AudioDevice::completion, this);
      if (out) index = i;
    }
    if (!out) return kKVErrGeneral;
    std::unique_lock<std::recursive_mutex> g(lock_);
    deviceIndex_ = index;
    // Mono gives 1 * 2 * 2560 = 5120 bytes a header, about 116 ms at 22050 Hz. Allocating that
    // many int16_t makes 10240 bytes, room for both.
    const uint32_t bytes = format.channels * 2u * kBufferFrames;
    headers_ = new (std::nothrow) pf::WaveHeader[2];
    int16_t* buffers = new (std::nothrow) int16_t[bytes];  // two headers of `bytes` bytes
    if (!headers_ || !buffers) {
      delete[] headers_;
      delete[] buffers;
      headers_ = nullptr;
      g.unlock();
      pf::waveOutClose(out);
      return kKVErrGeneral;
    }
    for (int i = 0; i < 2; ++i) {
      headers_[i] = pf::WaveHeader{};
      headers_[i].data = buffers + i * (bytes / 2);
      headers_[i].length = bytes;
    }
    // Both must be set before the two refills, which return early without them.
    out_ = out;
    playing_ = true;
    refill(0);
    refill(1);
    {
      std::lock_guard<std::mutex> w(watchdogMutex_);
      // Clears the flag left by an earlier stop; otherwise the new thread would end at once.
      watchdogStop_ = false;
    }
    watchdog_ = std::thread(&AuWin32AudioDevice::watchdog, this);
    return kKVOk;
  }

  // Cleared first so that callbacks stop refilling. The thread is joined before out_ changes
  // because it reads out_ without the device lock.
  playing_ = false;
  if (watchdog_.joinable()) {
    {
      std::lock_guard<std::mutex> w(watchdogMutex_);
      watchdogStop_ = true;
    }
    watchdogWake_.notify_all();
    watchdog_.join();
  }
  pf::WaveOut* out;
  {
    std::lock_guard<std::recursive_mutex> g(lock_);
    out = out_;
    out_ = nullptr;
  }
  if (out) {
    // Not under the device lock: closing waits for a running callback, which
    // takes that lock to refill.
    pf::waveOutReset(out);
    pf::waveOutClose(out);
  }
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (headers_) {
    // Both headers share one array that begins at header 0's data, so this frees it for both.
    delete[] headers_[0].data;
    delete[] headers_;
    headers_ = nullptr;
  }
  return kKVOk;
}

void AuWin32AudioDevice::refill(int index) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  // Counts calls, even those that fill nothing, so the watchdog sees that callbacks still arrive.
  refillCounter_.fetch_add(1, std::memory_order_relaxed);
  if (!playing_ || !out_ || !headers_) return;
  pf::WaveHeader& h = headers_[index];
  if (h.flags & pf::kWaveDone) {
    pf::waveOutUnprepare(out_, &h);
    h.flags = 0;
  } else if (h.flags & pf::kWavePrepared) {
    return;  // still queued
  }
  const int32_t frames = int32_t(mixer_.stereo() ? h.length / 4 : h.length / 2);
  mixerPointer_->render(h.data, frames);
  if (!pf::waveOutPrepare(out_, &h)) {
    h.flags = 0;
    return;
  }
  if (!pf::waveOutWrite(out_, &h)) h.flags = 0;
}

void AuWin32AudioDevice::completion(void* instance, int message, pf::WaveHeader*) {
  auto* self = static_cast<AuWin32AudioDevice*>(instance);
  if (message != pf::kWaveMessageDone || !self->playing_) return;
  // Tries both without asking which one finished; refill skips a header that is still queued.
  self->refill(0);
  self->refill(1);
}

// A stall check: when no refill happened for 500 ms the output is kicked.
void AuWin32AudioDevice::watchdog() {
  std::unique_lock<std::mutex> w(watchdogMutex_);
  while (!watchdogStop_) {
    uint32_t before = refillCount();
    if (watchdogWake_.wait_for(w, std::chrono::milliseconds(500), [this] { return watchdogStop_; })) break;
    if (refillCount() == before && playing_) {
      pf::WaveOut* out = out_;
      pf::waveOutPause(out);
      pf::waveOutRestart(out);
    }
  }
}

AuAudioDevice* KVNewWin32AudioDevice() { return new (std::nothrow) AuWin32AudioDevice(); }
