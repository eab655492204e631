// Headless waveform output: nothing plays until the caller pumps it; what is
// played can be written to a WAV file so a run can be listened to.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/pf_audio_backend.h"
#include "platform/pf_headless.h"
#include "platform/pf_wave_header.h"

namespace pf {
namespace {

// One file shared by all outputs. The header waits for the first samples because the format is
// known only then, and that format holds until the file is closed.
class WavSink {
 public:
  ~WavSink() { close(); }
  bool open(const std::string& path) {
    close();
    // An empty path just closes the current file and counts as success.
    if (path.empty()) return true;
    file_ = std::fopen(path.c_str(), "wb");
    return file_ != nullptr;
  }
  void close() {
    if (!file_) return;
    finish();
    std::fclose(file_);
    file_ = nullptr;
    headerWritten_ = false;
    dataBytes_ = 0;
  }
  void write(const int16_t* samples, size_t count, const WaveFormat& format) {
    if (!file_) return;
    if (!headerWritten_) {
      format_ = format;
      writeHeader();
      headerWritten_ = true;
    }
    if (waveVolumeIsFull()) {
      std::fwrite(samples, sizeof(int16_t), count, file_);  // the host is little-endian
    } else {
      // The samples are const and belong to the caller, so the volume is applied to a copy, 256
      // samples at a time.
      int16_t scaled[256];
      for (size_t at = 0; at < count; at += 256) {
        const size_t n = std::min<size_t>(256, count - at);
        std::copy(samples + at, samples + at + n, scaled);
        applyWaveVolume(scaled, n);
        std::fwrite(scaled, sizeof(int16_t), n, file_);
      }
    }
    dataBytes_ += uint32_t(count * sizeof(int16_t));
    finish();
  }

 private:
  void writeHeader() {
    uint8_t h[kWaveHeaderSize];
    writeWaveHeader(h, uint16_t(format_.channels), format_.rate, 16, dataBytes_);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, file_);
    // Back to the end, or the next samples would overwrite those that follow the header.
    std::fseek(file_, 0, SEEK_END);
  }
  // Sizes are kept current so that an interrupted run still leaves a valid file.
  void finish() {
    if (headerWritten_) writeHeader();
    std::fflush(file_);
  }

  std::FILE* file_ = nullptr;
  bool headerWritten_ = false;
  uint32_t dataBytes_ = 0;
  WaveFormat format_;
};

class HeadlessWaveOut;

struct Registry {
  // Recursive because done callbacks run while it is held, and a callback that opens an output
  // locks it again on the same thread. It is taken before an output's own mutex_, and that order
  // must be kept.
  std::recursive_mutex mutex;
  std::vector<HeadlessWaveOut*> outputs;
  WavSink sink;
};
Registry& registry() {
  static Registry r;
  return r;
}

class HeadlessWaveOut final : public WaveOut {
 public:
  HeadlessWaveOut(const WaveFormat& f, WaveCallback cb, void* instance)
      : format_(f), callback_(cb), instance_(instance) {
    std::lock_guard<std::recursive_mutex> g(registry().mutex);
    registry().outputs.push_back(this);
    // The virtual clock's advances are what plays the output.
    listener_ = headless::addClockListener([this](uint32_t, uint32_t elapsed) {
      std::lock_guard<std::recursive_mutex> lock(registry().mutex);
      advance(elapsed);
    });
  }
  ~HeadlessWaveOut() override {
    // The listener captures this, so it must be gone before the object is.
    headless::removeClockListener(listener_);
    std::lock_guard<std::recursive_mutex> g(registry().mutex);
    auto& v = registry().outputs;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    reset();
  }
  // Only the pointer is queued, so the header and its data must stay alive until it is marked
  // done.
  bool write(WaveHeader* header) override {
    std::lock_guard<std::mutex> g(mutex_);
    queue_.push_back(header);
    return true;
  }
  // The virtual clock never stalls, so there is nothing for a stall check to
  // kick: pausing here would only make runs differ with the host's timing.
  void pause() override {}
  void restart() override {}
  // Marks the queued headers done without calling the callback.
  void reset() override {
    std::lock_guard<std::mutex> g(mutex_);
    for (WaveHeader* h : queue_) h->flags = (h->flags & ~kWaveQueued) | kWaveDone;
    queue_.clear();
  }

  void advance(uint32_t ms) {
    elapsedMs_ += ms;
    // Counted from the total time, so fractions of a frame are not lost: at 22050 Hz, twenty steps
    // of 1 ms give 441 frames, where rounding each step down would give 440.
    uint64_t target = elapsedMs_ * format_.rate / 1000;
    uint64_t frames = target - framesPlayed_;
    framesPlayed_ = target;
    pump(frames);
  }

  // Plays the given number of frames from the queue and fills up with silence if the queue runs
  // dry.
  void pump(uint64_t frames) {
    uint64_t samples = frames * format_.channels;
    while (samples > 0) {
      WaveHeader* done = nullptr;
      size_t n = 0;
      {
        std::lock_guard<std::mutex> g(mutex_);
        if (queue_.empty()) break;
        WaveHeader* h = queue_.front();
        // length and played count bytes, and a sample takes two.
        uint32_t left = (h->length - h->played) / 2;
        n = size_t(std::min<uint64_t>(samples, left));
        registry().sink.write(h->data + h->played / 2, n, format_);
        h->played += uint32_t(n * 2);
        // The added 1 finishes a buffer of odd length, whose last byte is no whole sample: of 5
        // bytes 4 are played, and 4 + 1 reaches 5. A buffer of length 0 is done at once, so the
        // loop cannot stick on it.
        if (h->played + 1 >= h->length) {
          queue_.pop_front();
          h->flags = (h->flags & ~kWaveQueued) | kWaveDone;
          done = h;
        }
      }
      samples -= n;
      // Called after mutex_ is released, because the callback may queue the next buffer through
      // write, which locks it too. The loop then plays that buffer within the same pump.
      if (done && callback_) callback_(instance_, kWaveMessageDone, done);
    }
    // An empty queue plays silence, which the file keeps so time stays true.
    static const int16_t kSilence[256] = {};
    while (samples > 0) {
      size_t n = size_t(std::min<uint64_t>(samples, 256));
      registry().sink.write(kSilence, n, format_);
      samples -= n;
    }
  }

 private:
  WaveFormat format_;
  WaveCallback callback_;
  void* instance_;
  std::mutex mutex_;
  std::deque<WaveHeader*> queue_;
  int listener_ = 0;
  uint64_t elapsedMs_ = 0;
  uint64_t framesPlayed_ = 0;
};

}  // namespace

namespace headlessaudio {
WaveOut* open(const WaveFormat& format, WaveCallback callback, void* instance) {
  return new HeadlessWaveOut(format, callback, instance);
}
}  // namespace headlessaudio

void headlessAudioAdvance(uint32_t milliseconds) {
  std::lock_guard<std::recursive_mutex> g(registry().mutex);
  // Iterates over a copy, since a callback may open an output, and growing the vector would
  // invalidate the loop's iterators.
  std::vector<HeadlessWaveOut*> outs = registry().outputs;
  for (HeadlessWaveOut* o : outs) o->advance(milliseconds);
}

// Works without the clock: these frames are not added to framesPlayed_, so later advances still
// play their full share.
void headlessAudioPumpFrames(uint32_t frames) {
  std::lock_guard<std::recursive_mutex> g(registry().mutex);
  std::vector<HeadlessWaveOut*> outs = registry().outputs;
  for (HeadlessWaveOut* o : outs) o->pump(frames);
}

bool setAudioOutFile(const std::string& path) {
  std::lock_guard<std::recursive_mutex> g(registry().mutex);
  return registry().sink.open(path);
}

}  // namespace pf
