// The portrait pictures: every layer sprite of the composed faces and the
// captains' fixed pictures, each a whole SVG on one shared canvas, so that the
// layers stack when drawn at the same place.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace portraitgen {

// The canvas in small pixels; the large sets are rendered at twice this.
constexpr int kCanvasWidth = 56;
constexpr int kCanvasHeight = 64;

struct ArtSprite {
  uint16_t set = 0;
  uint16_t id = 0;
  std::string svg;
};

// Every sprite of blob sets 7 and 410..450, ordered by set and id.
std::vector<ArtSprite> portraitSprites();

}  // namespace portraitgen
