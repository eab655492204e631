// The WAV writer of kvrender: a mixer's output rendered and written block by
// block as 16-bit PCM.
#pragma once
#include <cstdint>
#include <string>

class AuMixer;

namespace kvrender {

// Renders frames through the mixer (mono or stereo as channels says) into a
// WAV file at path; false when the file cannot be written. The caller keeps
// the data within the 4 GiB a WAV header can count.
bool renderWav(const std::string& path, AuMixer& mixer, uint64_t frames, int channels, uint32_t rate);

}  // namespace kvrender
