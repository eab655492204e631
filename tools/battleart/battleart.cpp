// battleart: the sea battle's blob sets.
//
//   battleart --out DIR [--rsvg PATH]
//
// Writes each picture's SVG to DIR/svg, renders it at its small size (modes
// C, D, E) into DIR/small and at twice it (J, K) into DIR/large, and packs
// DIR/sets/kBST_<set>.bin (small) and kBST_<30000 + set>.bin (large) for the
// content compiler.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/artkit/art_sets.h"
#include "tools/battleart/battle_art.h"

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
    std::fprintf(stderr, "usage: battleart --out DIR [--rsvg PATH]\n");
    return 2;
  }
  return artkit::buildSets(battleart::battleSprites(), out, rsvg, "battleart") ? 0 : 1;
}
