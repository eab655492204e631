// The sea battle's pictures, each a whole SVG sized in the small modes'
// pixels (C, D, E); the large sets (J, K) are rendered at twice the size.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace battleart {

struct ArtSprite {
  uint16_t set = 0;
  uint16_t id = 0;
  int width = 0;   // small pixels
  int height = 0;
  std::string svg;
};

// Every picture of the battle's blob sets, ordered by set and id.
std::vector<ArtSprite> battleSprites();

}  // namespace battleart
