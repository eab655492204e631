// scenegen: the port scenes' blob sets.
//
//   scenegen --out DIR [--rsvg PATH]
//
// Writes each sprite's SVG to DIR/svg, renders it at its small size (modes
// C, D, E) into DIR/small and at twice it (J, K) into DIR/large, and packs
// DIR/sets/kBST_<set>.bin (small) and kBST_<30000 + set>.bin (large) for the
// content compiler.
#include <vector>

#include "tools/artkit/art_sets.h"
#include "tools/scenegen/scene_art.h"

namespace {
std::vector<artkit::SvgSprite> draw() {
  std::vector<artkit::SvgSprite> sprites;
  for (const scenegen::SceneSprite& s : scenegen::sceneSprites())
    sprites.push_back({s.set, s.id, s.width, s.height, s.svg});
  return sprites;
}
}  // namespace

int main(int argc, char** argv) { return artkit::runSpriteGenerator(argc, argv, "scenegen", draw); }
