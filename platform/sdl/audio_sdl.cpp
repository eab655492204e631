// Waveform output over SDL2 audio: SDL's callback pulls the queued buffers and
// hands each finished one back to the caller, who refills and requeues it.
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/pf_audio.h"
#include "platform/pf_audio_backend.h"
#include "platform/sdl/pf_sdl.h"

namespace pf::sdlaudio {
namespace {

// The sound libraries SDL loads print their own errors on the terminal (ALSA
// 16 lines when there is no card); where a library takes an error handler it
// is given a silent one, and the game says once itself what it means.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
void quietJack(const char*) {}

void quietSoundLibraries() {
  // Loaded here so that the handler sits in the copy SDL then uses; never unloaded.
  if (void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
    using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(quietAlsa);
  }
  if (void* jack = ::dlopen("libjack.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
    using SetFunction = void (*)(void (*)(const char*));
    for (const char* name : {"jack_set_error_function", "jack_set_info_function"})
      if (auto set = reinterpret_cast<SetFunction>(::dlsym(jack, name))) set(quietJack);
  }
}

// Said once, however often the sound is tried again.
void sayNoSound() {
  static std::atomic<bool> said{false};
  if (said.exchange(true)) return;
  std::fprintf(stderr, "maralto2: no sound device could be opened (%s); the game runs without sound\n",
               SDL_GetError());
}

bool initAudio() {
  if (SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) return true;
  static std::once_flag quiet;
  std::call_once(quiet, quietSoundLibraries);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
  sayNoSound();
  return false;
}

class SdlWaveOut final : public WaveOut {
 public:
  SdlWaveOut(WaveCallback cb, void* instance) : callback_(cb), instance_(instance) {}
  ~SdlWaveOut() override {
    if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback
    reset();
  }

  bool open(uint32_t index, const WaveFormat& format) {
    SDL_AudioSpec want{}, have{};
    want.freq = int(format.rate);
    want.format = AUDIO_S16SYS;
    want.channels = uint8_t(format.channels);
    want.samples = 512;
    want.callback = &SdlWaveOut::pull;
    want.userdata = this;
    const char* name = index == 0 ? nullptr : SDL_GetAudioDeviceName(int(index) - 1, 0);
    if (index != 0 && !name) return false;
    device_ = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (device_ == 0) return false;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  bool write(WaveHeader* header) override {
    std::lock_guard<std::mutex> g(mutex_);
    queue_.push_back(header);
    return true;
  }
  void pause() override { if (device_) SDL_PauseAudioDevice(device_, 1); }
  void restart() override { if (device_) SDL_PauseAudioDevice(device_, 0); }
  void reset() override {
    std::lock_guard<std::mutex> g(mutex_);
    for (WaveHeader* h : queue_) h->flags = (h->flags & ~kWaveQueued) | kWaveDone;
    queue_.clear();
  }

 private:
  static void pull(void* self, Uint8* stream, int len) { static_cast<SdlWaveOut*>(self)->fill(stream, len); }

  void fill(Uint8* stream, int len) {
    while (len > 0) {
      WaveHeader* done = nullptr;
      {
        std::lock_guard<std::mutex> g(mutex_);
        if (queue_.empty()) break;
        WaveHeader* h = queue_.front();
        uint32_t n = std::min<uint32_t>(uint32_t(len), h->length - h->played);
        std::memcpy(stream, reinterpret_cast<const uint8_t*>(h->data) + h->played, n);
        applyWaveVolume(reinterpret_cast<int16_t*>(stream), n / 2);
        h->played += n;
        stream += n;
        len -= int(n);
        if (h->played >= h->length) {
          queue_.pop_front();
          h->flags = (h->flags & ~kWaveQueued) | kWaveDone;
          done = h;
        }
      }
      // Outside our queue lock: the callback refills and writes again.
      if (done && callback_) callback_(instance_, kWaveMessageDone, done);
    }
    if (len > 0) std::memset(stream, 0, size_t(len));
  }

  WaveCallback callback_;
  void* instance_;
  SDL_AudioDeviceID device_ = 0;
  std::mutex mutex_;
  std::deque<WaveHeader*> queue_;
};

}  // namespace

uint32_t deviceCount() {
  if (!initAudio()) return 0;
  int n = SDL_GetNumAudioDevices(0);
  return 1u + uint32_t(n > 0 ? n : 0);  // 0 is the default device
}

WaveOut* open(uint32_t index, const WaveFormat& format, WaveCallback callback, void* instance) {
  if (!initAudio()) return nullptr;
  auto* out = new SdlWaveOut(callback, instance);
  if (!out->open(index, format)) {
    if (index == 0) sayNoSound();
    delete out;
    return nullptr;
  }
  return out;
}

}  // namespace pf::sdlaudio
