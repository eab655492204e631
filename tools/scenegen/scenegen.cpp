// scenegen: the port scenes' blob sets.
//
//   scenegen --out DIR --rsvg PATH
//
// Writes each sprite's SVG to DIR/svg, renders it at its small size (modes
// C, D, E) into DIR/small and at twice it (J, K) into DIR/large, and packs
// DIR/sets/kBST_<set>.bin (small) and kBST_<30000 + set>.bin (large) for the
// content compiler.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/artkit/art_sets.h"
#include "tools/scenegen/scene_art.h"

int main(int argc, char** argv) {
  std::filesystem::path out;
  std::string rsvg = "rsvg-convert";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) out = argv[++i];
    else if (a == "--rsvg" && i + 1 < argc) rsvg = argv[++i];
    else out.clear(), i = argc;
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: scenegen --out DIR [--rsvg PATH]\n");
    return 2;
  }
  std::vector<artkit::SvgSprite> sprites;
  for (const scenegen::SceneSprite& s : scenegen::sceneSprites()) sprites.push_back({s.set, s.id, s.width, s.height, s.svg});
  return artkit::buildSets(sprites, out, rsvg, "scenegen") ? 0 : 1;
}
