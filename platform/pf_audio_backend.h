// Inside the platform layer only: the shape each back end's output takes.
#pragma once
#include "platform/pf_audio.h"

namespace pf {

struct WaveOut {
  virtual ~WaveOut() = default;
  virtual bool write(WaveHeader* header) = 0;
  virtual void pause() = 0;
  virtual void restart() = 0;
  virtual void reset() = 0;
};

namespace headlessaudio {
WaveOut* open(const WaveFormat& format, WaveCallback callback, void* instance);
}  // namespace headlessaudio

}  // namespace pf
