// The pictures of the port scenes, drawn as SVG in the sea-chart style of
// the front door (parchment, ink outlines, watercolour washes): the shared
// pieces (sky, sea, quay, hills, coast), every port's buildings in their
// normal, pressed and focused states, the ships, people, carts, birds,
// clouds and smoke, each port's landmark and emblem, and the weather.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace scenegen {

struct SceneSprite {
  uint16_t id = 0;   // blob id
  uint16_t set = 0;  // blob set id (the large set is 30000 above)
  int width = 0;     // at the small size; the large one is twice it
  int height = 0;
  std::string svg;   // drawn on a canvas of width x height
};

std::vector<SceneSprite> sceneSprites();

}  // namespace scenegen
