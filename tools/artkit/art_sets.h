// What the picture generators share. Each draws its pictures as whole SVG
// documents sized in the small modes' pixels (C, D, E); these helpers render
// them with rsvg-convert at that size and at twice it (J, K) and pack them
// into blob sets, the large ones 30000 above the small.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace artkit {

constexpr uint16_t kLargeSetOffset = 30000;

struct SvgSprite {
  uint16_t set = 0;
  uint16_t id = 0;
  int width = 0;  // small pixels
  int height = 0;
  std::string svg;
};

struct RenderJob {
  std::filesystem::path svg, png;
  int width = 0, height = 0;  // pixels of the rendered picture
};

// Runs rsvg-convert for one job; false, with what went wrong, when it fails
// or the picture comes out wholly transparent (the file is then removed, so
// that the next build renders it again).
bool renderSvg(const RenderJob& job, const std::string& rsvg, std::string& error);

// Runs rsvg-convert for every job, as many at once as there are cores; false (after saying which
// one, under the tool's name) when one fails.
bool renderSvgs(const std::vector<RenderJob>& jobs, const std::string& rsvg, const char* tool);

// Writes each sprite's SVG to OUT/svg/<id>.svg, renders it into OUT/small and
// OUT/large (twice the size) and packs OUT/sets/kBST_<set>.bin and
// kBST_<30000 + set>.bin, every sprite with a mask. OUT/sets is emptied
// first. False, with a message under the tool's name, on the first failure.
bool buildSets(const std::vector<SvgSprite>& sprites, const std::filesystem::path& out, const std::string& rsvg,
               const char* tool);

// The whole of a generator that only draws sprites: its command line
// (--out DIR [--rsvg PATH]) and buildSets on what draw() gives. The exit
// code: 0, 1 when a set could not be built, 2 with the usage line for a bad
// command line.
int runSpriteGenerator(int argc, char** argv, const char* tool, std::vector<SvgSprite> (*draw)());

}  // namespace artkit
