// The game's layer choosers, restated for the preview sheet only: random faces
// made the way the game makes them, to look at every kind of combination.
#pragma once
#include <array>
#include <cstdint>
#include <random>

namespace portraitgen {

constexpr uint16_t kNoLayer = 0xFFFF;
constexpr int kLayers = 14;
// The order in which the game draws the layers.
constexpr std::array<int, kLayers> kDrawOrder = {0, 4, 13, 9, 8, 2, 1, 5, 6, 10, 3, 11, 12, 7};

struct Face {
  std::array<uint16_t, kLayers> blob;
  std::array<uint16_t, kLayers> set;
};

// cls 1..6, gender 1 or 2, variant 0..3 or 4 for any.
Face pickFace(std::mt19937& rng, int cls, int gender, int variant);

}  // namespace portraitgen
