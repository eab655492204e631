// battleart: the sea battle's blob sets.
//
//   battleart --out DIR [--rsvg PATH]
//
// Writes each picture's SVG to DIR/svg, renders it at its small size (modes
// C, D, E) into DIR/small and at twice it (J, K) into DIR/large, and packs
// DIR/sets/kBST_<set>.bin (small) and kBST_<30000 + set>.bin (large) for the
// content compiler.
#include "tools/artkit/art_sets.h"
#include "tools/battleart/battle_art.h"

int main(int argc, char** argv) {
  return artkit::runSpriteGenerator(argc, argv, "battleart", battleart::battleSprites);
}
