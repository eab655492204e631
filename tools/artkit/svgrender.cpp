// svgrender: renders one SVG into a PNG of the given size with rsvg-convert,
// and fails when the picture comes out wholly transparent.
//   svgrender RSVG WIDTH HEIGHT OUT.png IN.svg
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/artkit/art_sets.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: svgrender RSVG WIDTH HEIGHT OUT.png IN.svg\n");
    return 2;
  }
  artkit::RenderJob job;
  job.width = std::atoi(argv[2]);
  job.height = std::atoi(argv[3]);
  job.png = argv[4];
  job.svg = argv[5];
  if (job.width <= 0 || job.height <= 0) {
    std::fprintf(stderr, "svgrender: %s: the size %sx%s is not a picture's\n", argv[5], argv[2], argv[3]);
    return 2;
  }
  std::string error;
  if (artkit::renderSvg(job, argv[1], error)) return 0;
  std::fprintf(stderr, "svgrender: %s\n", error.c_str());
  return 1;
}
