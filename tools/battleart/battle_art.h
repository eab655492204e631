// The sea battle's pictures, each a whole SVG sized in the small modes'
// pixels (C, D, E); the large sets (J, K) are rendered at twice the size.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/artkit/art_sets.h"

namespace battleart {

// set, id, small width and height, and the SVG drawn at that size.
using ArtSprite = artkit::SvgSprite;

// Every picture of the battle's blob sets, ordered by set and id.
std::vector<ArtSprite> battleSprites();

}  // namespace battleart
