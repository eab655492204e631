// Procedural sound effects: a handful of generators (noise, tones, bells,
// sweeps) shaped by envelopes and filters, from a seeded generator so every
// build makes the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kvsynth {

// Mono samples in -1..1 at `rate`. false with a message for an unknown recipe
// or a bad parameter.
bool render(const std::string& recipe, const nlohmann::json& params, uint32_t rate, uint32_t seed,
            std::vector<float>& out, std::string& error);

// RIFF WAVE, mono PCM, 8-bit unsigned or 16-bit signed.
std::vector<uint8_t> wavFile(const std::vector<float>& samples, uint32_t rate, int bits);

// Yamaha-style 4-bit ADPCM (low nibble first) of 8000 Hz samples; the
// encoder mirrors the program's decoder step for step.
std::vector<uint8_t> adpcmEncode(const std::vector<float>& samples8k);

}  // namespace kvsynth
