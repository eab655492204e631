// Every fill is opaque where it matters, since the small blob format keeps a
// pixel either whole or left out; soft edges come from the ink, not from
// translucency. Variants come from small seeded choices, so the same source
// always draws the same pictures.
#include "tools/scenegen/scene_art.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "tools/artkit/svg_text.h"

namespace scenegen {

namespace {

const char* const kInk = "#3b2a1a";
const char* const kPaper = "#efe2c2";
const char* const kGold = "#d9a441";

// The kit's printf into a string, under the short name the drawing uses.
constexpr auto f = &artkit::format;
// The first of the landmarks' blob ids (two frames a port).
constexpr int kLandmarkBlobs = 1600;

std::string svg(int w, int h, const std::string& body, const std::string& defs = "") {
  return artkit::svgDocument(w, h, body, defs);
}

// A window of a wider picture: the same drawing, cut at x0.
std::string cut(int h, int x0, int w, const std::string& body, const std::string& defs) {
  return artkit::svgDocument(w, h, body, defs, x0);
}

std::string path(const std::string& d, const char* fill, double ink = 0.7) {
  if (ink <= 0) return f("<path d=\"%s\" fill=\"%s\"/>\n", d.c_str(), fill);
  return f("<path d=\"%s\" fill=\"%s\" stroke=\"%s\" stroke-width=\"%.2f\" stroke-linejoin=\"round\"/>\n", d.c_str(), fill,
           kInk, ink);
}

std::string line(const std::string& d, double w = 0.6, const char* colour = kInk) {
  return f("<path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.2f\" stroke-linecap=\"round\"/>\n", d.c_str(),
           colour, w);
}

std::string rect(double x, double y, double w, double h, const char* fill, double ink = 0.7) {
  return path(f("M%.1f,%.1f h%.1f v%.1f h%.1f Z", x, y, w, h, -w), fill, ink);
}

std::string mirror(int w, const std::string& body) {
  return f("<g transform=\"translate(%d,0) scale(-1,1)\">", w) + body + "</g>\n";
}

std::string shift(double dx, double dy, const std::string& body) {
  return f("<g transform=\"translate(%.1f,%.1f)\">", dx, dy) + body + "</g>\n";
}

// Little chart waves: an ink "m" of two arcs.
std::string waves(std::mt19937& r, int w, int y0, int y1, int count, const char* colour) {
  std::string s;
  std::uniform_int_distribution<int> xs(0, w), ys(y0, y1);
  for (int i = 0; i < count; ++i) {
    const int x = xs(r), y = ys(r);
    s += line(f("M%d,%d q2,-2.5 4,0 q2,-2.5 4,0", x, y), 0.55, colour);
  }
  return s;
}

// --- shared pieces ---------------------------------------------------------

const char* kSkyDefs =
    "<linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#e9dcbc\"/>"
    "<stop offset=\"0.6\" stop-color=\"#efe4c8\"/><stop offset=\"1\" stop-color=\"#f3ead4\"/></linearGradient>";

std::string skyBody() {
  std::string b = "<rect width=\"240\" height=\"48\" fill=\"url(#sky)\"/>\n";
  // Faint rhumb lines of a chart, from a compass point off the picture.
  for (int k = 0; k < 9; ++k) {
    const double a = -0.15 + k * 0.19;
    b += f("<line x1=\"-30\" y1=\"110\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#8e6a44\" stroke-opacity=\"0.25\" "
           "stroke-width=\"0.5\"/>\n",
           -30 + 400 * std::cos(a), 110 - 400 * std::sin(a));
  }
  // The chart's frame on three sides: the hills stand lower in some ports than
  // in others, and a bottom edge would show there as a line across the sky.
  b += "<path d=\"M0,48 V0 H240 V48\" fill=\"none\" stroke=\"#b99b6b\" stroke-width=\"1\"/>\n";
  return b;
}

const char* kSeaDefs =
    "<linearGradient id=\"sea\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#a9cccb\"/>"
    "<stop offset=\"1\" stop-color=\"#7aa9ae\"/></linearGradient>";

std::string seaBody() {
  std::mt19937 r(612);
  std::string b = "<rect width=\"240\" height=\"100\" fill=\"url(#sea)\"/>\n";
  b += line("M0,1 C40,-1 80,3 120,1 S200,-1 240,1", 1.0);
  b += waves(r, 232, 8, 96, 50, "#3f6470");
  return b;
}

std::string quayBody() {
  std::mt19937 r(641);
  std::string b = path("M0,6 L240,6 L240,68 L0,68 Z", "#dcc79a", 0);
  // The quay's edge: cut stones along the water.
  b += path("M0,0 L240,0 L240,12 L0,12 Z", "#b9a27a", 0.8);
  for (int x = 0; x < 240; x += 12) b += line(f("M%d,0 v12", x + (x / 12 % 2) * 5), 0.5);
  // Cobbles and cart tracks, hatched like a plan.
  std::uniform_int_distribution<int> xs(0, 236), ys(18, 64);
  for (int i = 0; i < 60; ++i) {
    const int x = xs(r), y = ys(r);
    b += f("<ellipse cx=\"%d\" cy=\"%d\" rx=\"2.2\" ry=\"1.2\" fill=\"none\" stroke=\"#8e6a44\" stroke-width=\"0.45\"/>\n",
           x, y);
  }
  b += line("M0,44 C60,40 120,50 240,42", 0.45, "#8e6a44");
  b += line("M0,52 C60,48 120,58 240,50", 0.45, "#8e6a44");
  return b;
}

std::string hillsBody() {
  std::string b = "<rect width=\"246\" height=\"60\" fill=\"#f1e7cf\"/>\n";
  b += path("M0,60 L0,26 C20,12 36,8 54,18 C70,26 84,6 108,10 C130,14 140,22 160,16 C184,8 200,2 222,14 "
                       "C234,20 242,24 246,26 L246,60 Z",
                       "#a9b47e", 0.8);
  b += path("M0,60 L0,34 C30,24 60,30 90,26 C120,22 150,32 180,26 C210,20 230,28 246,30 L246,60 Z", "#8fa86a", 0.6);
  b += path("M0,60 L0,48 C40,42 90,50 140,44 C190,40 220,48 246,46 L246,60 Z", "#7f9a5c", 0.5);
  for (int x = 8; x < 240; x += 9) b += line(f("M%d,%d l3,-5", x, 38 - (x * 7) % 6), 0.45);
  return b;
}

// --- coast pieces ----------------------------------------------------------

std::string coastPiece(int k, int& w, int& h) {
  std::mt19937 r(uint32_t(204 + k));
  std::string b;
  switch (k) {
    case 0:  // beach
      w = 240, h = 30;
      b = path("M0,30 L0,10 C40,4 80,12 120,7 C160,2 200,10 240,6 L240,30 Z", "#e8d3a0", 0.7);
      for (int i = 0; i < 30; ++i) b += f("<circle cx=\"%d\" cy=\"%d\" r=\"0.5\" fill=\"%s\"/>\n", int(r() % 236), 14 + int(r() % 14), kInk);
      break;
    case 1:  // island
      w = 70, h = 26;
      b = path("M2,24 C10,12 22,6 36,6 C50,6 60,14 68,24 Z", "#b7ae78", 0.8);
      b += path("M30,8 l0,-6 M30,2 c-6,0 -8,3 -9,4 M30,2 c6,0 8,3 9,4", "none", 0.8);
      b += path("M14,20 C24,14 44,14 56,20", "#8fa86a", 0.5);
      break;
    case 2:  // headland
      w = 90, h = 40;
      b = path("M0,40 L0,6 C20,2 40,8 58,14 C72,20 82,30 90,40 Z", "#a79a6c", 0.9);
      for (int i = 0; i < 7; ++i) b += line(f("M%d,%d l6,8", 6 + i * 10, 10 + i * 3), 0.5);
      break;
    case 3:  // jetty
      w = 60, h = 24;
      b = rect(0, 4, 60, 5, "#8a5a34", 0.7);
      for (int x = 4; x < 60; x += 11) b += rect(x, 9, 2.5, 14, "#6d4526", 0.5);
      break;
    case 4:  // palms
      w = 50, h = 44;
      for (int i = 0; i < 3; ++i) {
        const double x = 10 + i * 15, top = 8 + (i % 2) * 6;
        b += line(f("M%.1f,44 C%.1f,30 %.1f,20 %.1f,%.1f", x, x - 2, x + 3, x + 1, top), 1.6, "#6d4526");
        b += path(f("M%.1f,%.1f c-8,-2 -12,2 -14,6 c5,-4 9,-4 14,-6 c8,-3 12,1 14,5 c-5,-3 -9,-4 -14,-5 "
                    "c-2,-6 2,-8 6,-8 c-4,2 -5,5 -6,8",
                    x + 1, top),
                  "#6f8f4a", 0.6);
      }
      break;
    case 5:  // mangroves
      w = 70, h = 30;
      b = path("M0,30 C4,14 16,6 30,8 C44,4 60,10 70,30 Z", "#5f7a45", 0.8);
      for (int x = 6; x < 66; x += 8) b += line(f("M%d,22 q2,6 4,8 M%d,22 q-2,6 -3,8", x, x), 0.6);
      break;
    case 6:  // cliff
      w = 60, h = 50;
      b = path("M0,50 L4,10 L16,4 L30,8 L44,2 L56,12 L60,50 Z", "#b39c74", 0.9);
      for (int i = 0; i < 6; ++i) b += line(f("M%d,%d l8,10", 6 + i * 8, 14 + (i % 3) * 8), 0.5);
      b += path("M4,10 L16,4 L30,8 L44,2 L56,12 L52,16 L40,8 L26,14 L14,10 Z", "#8fa86a", 0.5);
      break;
    default:  // town wall
      w = 120, h = 30;
      b = rect(0, 8, 120, 22, "#cdb68a", 0.8);
      for (int x = 0; x < 120; x += 12) b += rect(x, 2, 7, 6, "#cdb68a", 0.7);
      for (int y = 14; y < 30; y += 6) b += line(f("M0,%d h120", y), 0.35);
      break;
  }
  return b;
}

// --- buildings ---------------------------------------------------------------

struct Palette {
  const char* wall;
  const char* roof;
  const char* trim;
};
const Palette kPalettes[] = {
    {"#f1e6cc", "#a8553a", "#6d4526"}, {"#e9d2a6", "#7b4a35", "#3b2a1a"}, {"#f3dcc8", "#b5673f", "#8e2f22"},
    {"#e4e0cf", "#6f7a86", "#3b4a5a"}, {"#f0d9a0", "#93633b", "#5a3a22"}, {"#dde6d0", "#a8553a", "#48633a"},
    {"#f6e2b8", "#8e2f22", "#3b2a1a"}, {"#e8d0c4", "#5e6b4a", "#6d4526"},
};

std::string windows(double x, double y, int n, double gap, const char* colour) {
  std::string s;
  for (int i = 0; i < n; ++i) s += rect(x + i * gap, y, 3.2, 4.2, colour, 0.45);
  return s;
}

// kind: 0 bank, 1 governor, 2 market, 3 money lender, 4 shipyard, 5 tavern,
// 6 warehouse; v: the variant of that kind.
std::string building(int kind, int v) {
  std::mt19937 r(uint32_t(kind * 100 + v));
  const Palette& p = kPalettes[(v * 3 + kind) % 8];
  const double wobble = double(r() % 5);
  std::string b;
  switch (kind) {
    case 0: {  // bank: columns under a pediment, a coin over the door
      const double w = 34 + wobble, x = (48 - w) / 2;
      b += rect(x, 16, w, 26, p.wall);
      b += path(f("M%.1f,16 L24,%d L%.1f,16 Z", x - 2, 4 + int(v % 3), x + w + 2), p.roof);
      for (int i = 0; i < 4; ++i) b += rect(x + 3 + i * (w - 8) / 3, 19, 2.4, 20, "#f7f0de", 0.45);
      b += rect(x - 2, 39, w + 4, 3, "#cbbf9e", 0.5);
      b += f("<circle cx=\"24\" cy=\"11\" r=\"2.6\" fill=\"%s\" stroke=\"%s\" stroke-width=\"0.5\"/>\n", kGold, kInk);
      break;
    }
    case 1: {  // governor: a wide mansion with a flag; some with a dome
      b += rect(4, 18, 40, 24, p.wall);
      b += path("M2,18 L10,10 L38,10 L46,18 Z", p.roof);
      b += windows(8, 22, 5, 7, "#6f8fa6");
      b += windows(8, 31, 5, 7, "#6f8fa6");
      b += rect(21, 34, 6, 8, p.trim, 0.5);
      if (v % 2) b += path("M18,10 C18,3 30,3 30,10 Z", "#c9b27a");
      b += line("M24,4 V-6", 0.8);
      b += path("M24,-6 h9 l-2,2.5 l2,2.5 h-9 Z", v % 3 ? "#8e2f22" : "#2f4f7a", 0.4);
      b = shift(0, 2, b);
      break;
    }
    case 2: {  // market: stalls under striped awnings
      const char* stripe = v % 3 == 0 ? "#8e2f22" : v % 3 == 1 ? "#2f6f7a" : "#c98a2a";
      for (int i = 0; i < 3; ++i) {
        const double x = 2 + i * 15;
        b += rect(x, 22, 13, 18, p.wall, 0.6);
        b += path(f("M%.1f,22 L%.1f,14 L%.1f,14 L%.1f,22 Z", x - 1, x + 1, x + 13, x + 15), "#f4ecd8", 0.6);
        for (int k = 0; k < 4; ++k) b += path(f("M%.1f,22 L%.1f,14 L%.1f,14 L%.1f,22 Z", x + k * 4, x + 2 + k * 3.2, x + 3.6 + k * 3.2, x + 2 + k * 4), stripe, 0);
        b += f("<circle cx=\"%.1f\" cy=\"37\" r=\"2\" fill=\"#c98a2a\" stroke=\"%s\" stroke-width=\"0.4\"/>"
               "<circle cx=\"%.1f\" cy=\"37\" r=\"2\" fill=\"#8fa86a\" stroke=\"%s\" stroke-width=\"0.4\"/>\n",
               x + 4, kInk, x + 9, kInk);
      }
      b += rect(0, 40, 48, 2, "#8a5a34", 0.5);
      break;
    }
    case 3: {  // money lender: a narrow tall house with a scales sign
      b += rect(12, 10, 24, 32, p.wall);
      b += path("M10,10 L24,2 L38,10 Z", p.roof);
      b += windows(15, 14, 3, 6.5, "#6f8fa6");
      b += windows(15, 23, 3, 6.5, "#6f8fa6");
      b += rect(21, 33, 6, 9, p.trim, 0.5);
      b += line("M36,20 h6 M42,20 v3", 0.6);
      b += line("M38,25 h8 M42,23 v2 M38,25 l-1.5,3 h3 Z M46,25 l-1.5,3 h3 Z", 0.5, kInk);
      break;
    }
    case 4: {  // shipyard: a slipway with a hull in its frames, a shed beside
      b += rect(28, 14, 18, 28, p.wall);
      b += path("M26,14 L37,6 L48,14 Z", p.roof);
      b += rect(33, 30, 8, 12, p.trim, 0.5);
      b += path("M2,30 C6,40 22,42 26,30 Z", "#b38657", 0.7);
      for (int x = 5; x < 25; x += 4) b += line(f("M%d,%d V%d", x, 22, 36), 0.5);
      b += line("M1,42 L28,38", 1.0, "#6d4526");
      b += line("M14,8 V30 M8,8 h12", 0.7);
      break;
    }
    case 5: {  // tavern: timber frame, a sign with a tankard
      b += rect(6, 16, 36, 26, p.wall);
      b += path("M4,16 L14,6 L34,6 L44,16 Z", p.roof);
      b += line("M6,24 h36 M6,32 h36 M14,16 v26 M34,16 v26 M6,16 l8,8 M42,16 l-8,8", 0.55, "#6d4526");
      b += rect(21, 32, 7, 10, p.trim, 0.5);
      b += line("M42,20 h5 M46,20 v2", 0.6);
      b += rect(43, 22, 5, 6, "#c98a2a", 0.5);
      b += windows(17, 25, 2, 10, "#e0b25a");
      break;
    }
    default: {  // warehouse: a long barn with a great door and crates
      b += rect(2, 14, 44, 28, p.wall);
      b += path("M0,14 L24,4 L48,14 Z", p.roof);
      b += rect(16, 22, 16, 20, "#8a5a34", 0.7);
      b += line("M16,22 l16,20 M32,22 l-16,20", 0.5);
      b += rect(36, 34, 8, 8, "#b38657", 0.5);
      b += rect(4, 36, 7, 6, "#b38657", 0.5);
      break;
    }
  }
  return b;
}

// --- moving figures ------------------------------------------------------------

std::string ship(int kind, int frame) {
  const double bob = frame ? 1.0 : 0.0;
  std::string b;
  switch (kind) {
    case 0:  // sloop, 40 x 34
      b += path("M4,26 L36,26 L32,32 L8,32 Z", "#8a5a34");
      b += line("M20,26 V4", 0.9);
      b += path("M21,5 C30,10 31,18 22,24 Z", "#f4ecd8", 0.6);
      b += path("M19,8 L8,24 L19,24 Z", "#efe2c2", 0.6);
      b += path("M20,4 h7 l-2,1.5 l2,1.5 h-7 Z", "#8e2f22", 0.3);
      break;
    case 1:  // brig, 52 x 44
      b += path("M3,34 L49,34 L44,42 L9,42 Z", "#7b4a35");
      b += line("M5,36 h42", 0.4, kPaper);
      for (int m = 0; m < 2; ++m) {
        const double x = 17 + m * 18;
        b += line(f("M%.1f,34 V4", x), 0.9);
        b += path(f("M%.1f,7 h-8 C%.1f,12 %.1f,15 %.1f,17 h16 C%.1f,15 %.1f,12 %.1f,7 Z", x, x - 9, x - 9, x - 8, x + 9,
                    x + 9, x + 8),
                  "#f4ecd8", 0.6);
        b += path(f("M%.1f,19 h-9 C%.1f,24 %.1f,28 %.1f,30 h18 C%.1f,28 %.1f,24 %.1f,19 Z", x, x - 10, x - 10, x - 9,
                    x + 10, x + 10, x + 9),
                  "#efe2c2", 0.6);
      }
      break;
    case 2:  // galleon, 64 x 54
      b += path("M2,40 L62,40 L56,52 L10,52 Z", "#6d4526");
      b += path("M48,40 L62,40 L60,30 L50,30 Z", "#8a5a34");
      b += windows(52, 33, 2, 4.2, "#e0b25a");
      for (int m = 0; m < 3; ++m) {
        const double x = 14 + m * 17;
        b += line(f("M%.1f,40 V%d", x, 4 + m * 2), 1.0);
        b += path(f("M%.1f,8 h-9 C%.1f,14 %.1f,18 %.1f,20 h18 C%.1f,18 %.1f,14 %.1f,8 Z", x, x - 10, x - 10, x - 9, x + 10,
                    x + 10, x + 9),
                  "#f4ecd8", 0.6);
        b += path(f("M%.1f,22 h-10 C%.1f,28 %.1f,33 %.1f,36 h20 C%.1f,33 %.1f,28 %.1f,22 Z", x, x - 11, x - 11, x - 10,
                    x + 11, x + 11, x + 10),
                  "#efe2c2", 0.6);
        b += f("<path d=\"M%.1f,15 l-2,6 h4 Z\" fill=\"#8e2f22\"/>\n", x);
      }
      break;
    case 3:  // rowing boat, 22 x 10
      b += path("M1,5 L21,5 L18,9 L4,9 Z", "#8a5a34");
      b += f("<circle cx=\"11\" cy=\"3\" r=\"1.8\" fill=\"#c98a6a\" stroke=\"%s\" stroke-width=\"0.4\"/>\n", kInk);
      b += line(frame ? "M6,9 L2,6 M16,9 L20,6" : "M6,8 L1,9 M16,8 L21,9", 0.6);
      return shift(0, 0, b);
    default:  // at anchor, furled sails, 48 x 44
      b += path("M4,34 L44,34 L40,42 L8,42 Z", "#7b4a35");
      b += line("M16,34 V6 M32,34 V8 M10,12 h12 M26,14 h12 M9,22 h14 M25,24 h14", 0.8);
      b += line("M44,36 L48,44", 0.5);
      break;
  }
  return shift(0, bob, b);
}

// Walkers: 8 x 16; legs in four steps. kind 0 sailor, 1 porter with a sack, 2 lady.
std::string walker(int kind, int frame) {
  const char* coat = kind == 0 ? "#2f4f7a" : kind == 1 ? "#8a5a34" : "#8e2f22";
  const double legs[4] = {-1.6, 0, 1.6, 0};
  const double l = legs[frame % 4];
  std::string b;
  b += f("<circle cx=\"4\" cy=\"2.6\" r=\"2\" fill=\"#d8a882\" stroke=\"%s\" stroke-width=\"0.4\"/>\n", kInk);
  if (kind == 2) {
    b += path("M2,5 L6,5 L7.5,15 L0.5,15 Z", coat, 0.5);
    b += path("M1.5,2 C2,-0.5 6,-0.5 6.5,2 Z", "#f4ecd8", 0.4);
  } else {
    b += path("M2,5 L6,5 L6.3,10 L1.7,10 Z", coat, 0.5);
    b += line(f("M3,10 L%.1f,15.5 M5,10 L%.1f,15.5", 3 + l, 5 - l), 0.9);
    if (kind == 1) b += path("M4,2 C8,1 9,6 6,7 L4,6 Z", "#d9c08a", 0.5);
    else b += line("M2,1.5 h4", 0.7);
  }
  return b;
}

std::string bird(int kind, int frame) {
  if (kind == 0) return line(frame ? "M1,3 Q3,0 5,3 Q7,0 9,3" : "M1,2 Q3,5 5,3 Q7,5 9,2", 0.8);
  return path(frame ? "M1,5 Q4,1 6,4 L9,3 L7,6 Z" : "M1,4 Q4,7 6,4 L9,3 L7,6 Z", frame ? "#2f8f5a" : "#8e2f22", 0.5);
}

std::string cloud(int k) {
  if (k == 0) return path("M4,14 C0,14 0,8 6,8 C6,2 16,1 19,6 C22,1 34,1 35,7 C42,5 47,10 44,14 Z", "#f7f1e2", 0.6);
  return path("M4,18 C0,18 0,11 7,11 C7,3 20,1 24,8 C28,1 42,1 44,8 C50,4 60,8 58,13 C64,14 62,18 58,18 Z", "#f4ecd8",
              0.6);
}

// --- landmarks, one per port 6..25 ---------------------------------------------

std::string flag(double x, double y, const char* colour, int frame) {
  return line(f("M%.1f,%.1f v-8", x, y), 0.7) +
         path(frame ? f("M%.1f,%.1f c3,-1 5,1 8,0 v4 c-3,1 -5,-1 -8,0 Z", x, y - 8)
                    : f("M%.1f,%.1f c3,1 5,-1 8,0 v4 c-3,-1 -5,1 -8,0 Z", x, y - 8),
              colour, 0.4);
}

std::string landmark(int port, int frame) {
  std::string b;
  const char* red = "#8e2f22";
  switch (port) {
    case 6:  // Great Cayman: a sea turtle on its sandbar
      b += path("M2,40 C10,34 38,34 46,40 Z", "#e8d3a0");
      b += path("M12,34 C12,22 34,22 36,34 Z", "#6f8f4a");
      b += line("M16,30 l6,-4 l6,4 M22,26 v8", 0.5);
      b += f("<ellipse cx=\"%d\" cy=\"30\" rx=\"4\" ry=\"3\" fill=\"#8fa86a\" stroke=\"%s\" stroke-width=\"0.6\"/>\n",
             frame ? 39 : 40, kInk);
      break;
    case 7:  // Caraccas: the mountain over the town, a cloud on its peak
      b += path("M0,44 L16,10 L24,18 L32,6 L48,44 Z", "#9a8e64");
      b += path("M28,12 L32,6 L36,12 L32,14 Z", "#f4ecd8", 0.5);
      b += shift(frame ? 2 : 0, 0, path("M18,10 C16,6 22,4 24,7 C26,3 34,4 33,9 Z", "#f7f1e2", 0.5));
      break;
    case 8:  // Port Royale: the fort and its guns
      b += rect(2, 22, 44, 20, "#cdb68a");
      for (int x = 2; x < 46; x += 8) b += rect(x, 17, 5, 5, "#cdb68a", 0.6);
      for (int x = 8; x < 44; x += 10) b += rect(x, 28, 5, 2.2, "#3b2a1a", 0);
      b += flag(24, 17, "#f4ecd8", frame) + line("M26,-1 v4 M24,1 h4", 0.8, red);
      break;
    case 9:  // Santo Domingo: the cathedral's bell tower
      b += rect(6, 22, 28, 20, "#e4d2a8");
      b += rect(32, 8, 12, 34, "#e4d2a8");
      b += path("M30,8 L38,0 L46,8 Z", "#a8553a");
      b += path("M36,16 C36,12 40,12 40,16 Z", frame ? "#d9a441" : "#8a6a3a", 0.5);
      b += path("M4,22 L20,12 L36,22 Z", "#a8553a");
      break;
    case 10: {  // Barbados: a sugar windmill, its sails turning
      b += path("M16,44 L19,14 L29,14 L32,44 Z", "#d7c39a");
      b += path("M17,14 C18,8 30,8 31,14 Z", "#8a5a34");
      const double a = frame ? 0.4 : 0.0;
      for (int k = 0; k < 4; ++k) {
        const double t = a + k * 1.5708;
        b += path(f("M24,11 L%.1f,%.1f L%.1f,%.1f Z", 24 + 18 * std::cos(t), 11 + 18 * std::sin(t),
                    24 + 18 * std::cos(t + 0.25), 11 + 18 * std::sin(t + 0.25)),
                  "#f4ecd8", 0.5);
      }
      break;
    }
    case 11:  // San Juan Del Norte: a stilt hut at the river mouth
      b += path("M0,40 C14,36 34,38 48,34 L48,44 L0,44 Z", "#7aa9ae", 0.5);
      b += rect(12, 18, 22, 12, "#c9a25a");
      b += path("M8,18 L23,6 L38,18 Z", "#9a8e64");
      for (int x = 13; x < 36; x += 6) b += line(f("M%d,30 V42", x), 0.8);
      b += line(frame ? "M40,36 q3,-2 6,0" : "M38,38 q3,-2 6,0", 0.5);
      break;
    case 12:  // St. Thomas: the red fort tower
      b += rect(14, 10, 20, 32, "#b5473a");
      for (int x = 14; x < 34; x += 6) b += rect(x, 6, 4, 4, "#b5473a", 0.6);
      b += windows(19, 16, 2, 6, "#f4ecd8");
      b += flag(24, 6, frame ? "#b5473a" : "#c0513f", frame) + line("M27,-1 v4 M25,1 h5", 0.8, "#f4ecd8");
      break;
    case 13:  // Martinique: the smoking volcano
      b += path("M0,44 L18,10 L30,10 L48,44 Z", "#8b8a6a");
      b += path("M18,10 L22,16 L26,12 L30,10 Z", "#6a5a44", 0.5);
      b += path(frame ? "M22,8 C16,4 20,-2 26,0 C30,-4 36,2 30,6 Z" : "M20,8 C14,2 22,-2 26,2 C32,-2 34,4 28,7 Z",
                "#d8d2c4", 0.5);
      break;
    case 14:  // Trujillo: the old fort on its hill
      b += path("M0,44 C10,28 38,28 48,44 Z", "#8fa86a");
      b += rect(10, 20, 28, 14, "#bfae8a");
      b += rect(20, 10, 8, 12, "#bfae8a");
      b += flag(24, 10, "#d9a441", frame);
      break;
    case 15:  // Belize: a stepped temple in the forest
      for (int k = 0; k < 4; ++k) b += rect(6 + k * 5, 40 - (k + 1) * 8, 36 - k * 10, 8, "#c9b27a", 0.7);
      b += rect(20, 2, 8, 6, "#a79a6c", 0.6);
      b += path(frame ? "M0,44 C2,34 8,32 10,44 Z" : "M38,44 C40,34 46,32 48,44 Z", "#5f7a45", 0.5);
      break;
    case 16:  // Guadeloupe: twin peaks with a waterfall
      b += path("M0,44 L12,8 L22,26 L32,4 L48,44 Z", "#6f8f4a");
      b += line(frame ? "M22,26 C21,32 23,36 22,44" : "M22,26 C23,32 21,36 22,44", 1.6, "#b9d6d2");
      break;
    case 17: {  // Curacao: a row of coloured gabled houses
      const char* colours[] = {"#d9a441", "#b5473a", "#6f8fa6", "#8fa86a"};
      for (int k = 0; k < 4; ++k) {
        const double x = 2 + k * 11;
        b += path(f("M%.1f,44 V20 L%.1f,12 L%.1f,20 V44 Z", x, x + 5.5, x + 11), colours[(k + frame) % 4 == 4 ? 0 : k]);
        b += rect(x + 3.5, 24, 4, 5, "#f4ecd8", 0.4);
      }
      break;
    }
    case 18:  // Freeport: the striped lighthouse, its lamp lit
      b += path("M18,44 L21,8 L27,8 L30,44 Z", "#f4ecd8");
      for (int y = 14; y < 44; y += 10) b += path(f("M%.1f,%d h%.1f v5 h%.1f Z", 20.4 - (y - 8) * 0.08, y, 7.2 + (y - 8) * 0.16, -7.2 - (y - 8) * 0.16), "#b5473a", 0.4);
      b += rect(20, 2, 8, 6, frame ? "#f6d46a" : "#d9a441", 0.6);
      b += path("M19,2 L24,-3 L29,2 Z", kInk, 0);
      break;
    case 19:  // Antigua: the dockyard crane
      b += rect(6, 26, 16, 16, "#cdb68a");
      b += line("M30,42 V6 L46,10", 1.4, "#6d4526");
      b += line(frame ? "M44,10 V26" : "M44,10 V22", 0.6);
      b += rect(41, frame ? 26 : 22, 6, 5, "#b38657", 0.5);
      break;
    case 20:  // Cartagena: the city gate with its watchtower
      b += rect(0, 18, 48, 24, "#d7c39a");
      b += path("M18,42 V30 C18,24 30,24 30,30 V42 Z", "#6d4526");
      b += path("M38,18 V8 h8 v10 Z", "#d7c39a");
      b += path("M37,8 L42,2 L47,8 Z", "#a8553a");
      b += flag(6, 18, "#d9a441", frame);
      break;
    case 21:  // Nevis: the bath house below the clouded peak
      b += path("M0,44 L24,4 L48,44 Z", "#8fa86a");
      b += shift(frame ? -2 : 0, 0, path("M14,10 C12,4 22,2 24,6 C28,0 38,4 34,10 Z", "#f7f1e2", 0.5));
      b += rect(12, 32, 24, 10, "#f4ecd8");
      b += path("M10,32 L24,26 L38,32 Z", "#a8553a");
      break;
    case 22:  // Portobelo: the long arcade of the customs house
      b += rect(0, 20, 48, 22, "#e4d2a8");
      b += path("M-2,20 L4,12 L44,12 L50,20 Z", "#a8553a");
      for (int x = 3; x < 46; x += 9) b += path(f("M%d,42 V32 C%d,26 %d,26 %d,32 V42 Z", x, x, x + 6, x + 6), "#6d4526", 0.4);
      b += flag(24, 12, frame ? "#d9a441" : "#b5473a", frame);
      break;
    case 23:  // Porto Rico: the round fortress on the point
      b += path("M0,44 C4,30 44,30 48,44 Z", "#bfae8a");
      b += path("M8,34 C8,18 40,18 40,34 Z", "#cdb68a");
      b += rect(20, 10, 8, 14, "#cdb68a");
      b += f("<circle cx=\"24\" cy=\"14\" r=\"2\" fill=\"%s\"/>\n", frame ? "#f6d46a" : "#6d4526");
      break;
    case 24:  // Havana: the castle lighthouse at the harbour mouth
      b += path("M0,44 L4,30 L44,30 L48,44 Z", "#bfae8a");
      b += path("M18,30 L20,6 L28,6 L30,30 Z", "#e4d2a8");
      b += rect(19, 0, 10, 6, frame ? "#f6d46a" : "#c98a2a", 0.6);
      for (int x = 4; x < 44; x += 8) b += rect(x, 26, 5, 4, "#bfae8a", 0.5);
      break;
    default:  // Merida: the mission with its bell gable
      b += rect(4, 22, 40, 20, "#f1e6cc");
      b += path("M14,22 V10 C14,4 34,4 34,10 V22 Z", "#f1e6cc");
      b += path(frame ? "M22,12 C22,9 26,9 26,12 Z" : "M21,13 C22,9 26,9 27,12 Z", "#c98a2a", 0.5);
      b += rect(20, 32, 8, 10, "#6d4526", 0.5);
      break;
  }
  return b;
}

// The emblem of each port over the panel: a pennant in its nation's colours.
std::string emblem(int port) {
  enum Nation { kEnglish, kSpanish, kFrench, kDutch, kDanish };
  const Nation nations[20] = {kEnglish, kSpanish, kEnglish, kSpanish, kEnglish, kSpanish, kDanish,
                              kFrench,  kSpanish, kEnglish, kFrench,  kDutch,   kEnglish, kEnglish,
                              kSpanish, kEnglish, kSpanish, kSpanish, kSpanish, kSpanish};
  std::string b = path("M1,1 h26 l6,7 l-6,7 h-26 Z", kPaper, 0.8);
  switch (nations[port - 6]) {
    case kEnglish: b += rect(3, 3, 22, 10, "#f4ecd8", 0.4) + rect(12, 3, 4, 10, "#b5473a", 0) + rect(3, 6.5, 22, 3, "#b5473a", 0); break;
    case kSpanish: b += rect(3, 3, 22, 10, "#b5473a", 0.4) + rect(3, 5.5, 22, 5, "#d9a441", 0); break;
    case kFrench: b += rect(3, 3, 22, 10, "#f4ecd8", 0.4) + rect(3, 3, 7, 10, "#2f4f7a", 0); break;
    case kDutch: b += rect(3, 3, 22, 3.4, "#b5473a", 0.4) + rect(3, 6.4, 22, 3.3, "#f4ecd8", 0) + rect(3, 9.7, 22, 3.3, "#2f4f7a", 0.4); break;
    default: b += rect(3, 3, 22, 10, "#b5473a", 0.4) + rect(9, 3, 3, 10, "#f4ecd8", 0) + rect(3, 6.5, 22, 3, "#f4ecd8", 0); break;
  }
  // A compass star on the fly, the chart's mark.
  b += path("M29,8 l1.5,-3 l1.5,3 l-1.5,3 Z", kInk, 0);
  return b;
}

}  // namespace

std::vector<SceneSprite> sceneSprites() {
  std::vector<SceneSprite> out;
  auto add = [&](uint16_t id, uint16_t set, int w, int h, const std::string& body, const std::string& defs = "") {
    out.push_back(SceneSprite{id, set, w, h, svg(w, h, body, defs)});
  };
  auto addCut = [&](uint16_t id, uint16_t set, int h, int x0, int w, const std::string& body, const std::string& defs) {
    out.push_back(SceneSprite{id, set, w, h, cut(h, x0, w, body, defs)});
  };

  // The wide pictures, each cut into the blobs the scene draws side by side.
  addCut(603, 200, 48, 0, 159, skyBody(), kSkyDefs);
  addCut(604, 200, 48, 159, 81, skyBody(), kSkyDefs);
  for (int k = 0; k < 3; ++k) addCut(uint16_t(612 + k), 201, 100, 80 * k, 80, seaBody(), kSeaDefs);
  for (int k = 0; k < 2; ++k) addCut(uint16_t(641 + k), 202, 68, 120 * k, 120, quayBody(), "");
  for (int k = 0; k < 2; ++k) addCut(uint16_t(654 + k), 203, 60, 123 * k, 123, hillsBody(), "");
  for (int k = 0; k < 8; ++k) {
    int w = 0, h = 0;
    const std::string body = coastPiece(k, w, h);
    add(uint16_t(1300 + k), uint16_t(304 + k), w, h, body);
  }

  // Buildings: sets 100..197, three blobs each from 950 (normal, pressed,
  // focused), numbered by kind.
  const int kindFirst[] = {100, 114, 129, 144, 160, 176, 193, 198};
  for (int kind = 0; kind < 7; ++kind)
    for (int set = kindFirst[kind]; set < kindFirst[kind + 1]; ++set) {
      const std::string body = building(kind, set - kindFirst[kind]);
      const uint16_t blob = uint16_t(950 + 3 * (set - 100));
      add(blob, uint16_t(set), 48, 44, body);
      add(uint16_t(blob + 1), uint16_t(set), 48, 44,
          shift(0, 1, body) + "<rect x=\"0\" y=\"0\" width=\"48\" height=\"44\" fill=\"#3b2a1a\" fill-opacity=\"0\"/>" +
              f("<g opacity=\"0.35\">%s</g>", path("M4,44 h40 v-2 h-40 Z", kInk, 0).c_str()));
      add(uint16_t(blob + 2), uint16_t(set), 48, 44,
          body + f("<path d=\"M1.5,42.5 h45\" stroke=\"%s\" stroke-width=\"2.2\" stroke-linecap=\"round\"/>"
                   "<path d=\"M3,2 l3,-1.5 l3,1.5 l-3,1.5 Z M39,2 l3,-1.5 l3,1.5 l-3,1.5 Z\" fill=\"%s\" stroke=\"%s\" "
                   "stroke-width=\"0.4\"/>\n",
                   kGold, kGold, kInk));
    }

  // Ships, right-facing and left-facing, two frames of bobbing.
  const int shipSize[5][2] = {{40, 34}, {52, 44}, {64, 54}, {22, 10}, {48, 44}};
  for (int kind = 0; kind < 4; ++kind)
    for (int dir = 0; dir < 2; ++dir)
      for (int fr = 0; fr < 2; ++fr) {
        const int w = shipSize[kind][0], h = shipSize[kind][1];
        const std::string body = ship(kind, fr);
        add(uint16_t(1320 + kind * 4 + dir * 2 + fr), uint16_t(320 + kind * 2 + dir), w, h,
            dir ? mirror(w, body) : body);
      }
  for (int fr = 0; fr < 2; ++fr) add(uint16_t(1336 + fr), 328, 48, 44, ship(4, fr));
  // People: three walkers both ways, a guard and a fisherman.
  for (int kind = 0; kind < 3; ++kind)
    for (int dir = 0; dir < 2; ++dir)
      for (int fr = 0; fr < 4; ++fr)
        add(uint16_t(1340 + kind * 8 + dir * 4 + fr), uint16_t(330 + kind * 2 + dir), 8, 16,
            dir ? mirror(8, walker(kind, fr)) : walker(kind, fr));
  for (int fr = 0; fr < 2; ++fr) {
    add(uint16_t(1364 + fr), 336, 8, 18,
        walker(0, 1) + line(fr ? "M7,0 V14" : "M7,1 V15", 0.8) + path("M6,-0 l1,-2 l1,2 Z", kInk, 0));
    add(uint16_t(1366 + fr), 337, 12, 16,
        walker(1, 1) + line(fr ? "M6,6 L12,1 V12" : "M6,6 L12,2 V13", 0.5));
  }
  // The cart and its ox, both ways. The cart, the birds, the clouds, the
  // smoke, the crates and the landmarks lie 3000 above the ids they were
  // drawn for, clear of the sea battle's sets 237..302.
  for (int dir = 0; dir < 2; ++dir)
    for (int fr = 0; fr < 2; ++fr) {
      std::string b = rect(1, 4, 16, 7, "#8a5a34");
      b += f("<circle cx=\"9\" cy=\"12\" r=\"3.3\" fill=\"#b38657\" stroke=\"%s\" stroke-width=\"0.6\"/>\n", kInk);
      b += line(fr ? "M9,8.7 V15.3 M5.7,12 H12.3" : "M6.7,9.7 L11.3,14.3 M11.3,9.7 L6.7,14.3", 0.5);
      b += path("M18,6 h7 a2,2 0 0 1 2,3 v2 h-9 Z", "#c9b28a", 0.6);
      b += line(fr ? "M19,11 l-1,4 M25,11 l1,4" : "M19,11 l1,4 M25,11 l-1,4", 0.7);
      add(uint16_t(1370 + dir * 2 + fr), uint16_t(3240 + dir), 28, 16, dir ? mirror(28, b) : b);
    }
  for (int kind = 0; kind < 2; ++kind)
    for (int fr = 0; fr < 2; ++fr) add(uint16_t(1380 + kind * 2 + fr), uint16_t(3245 + kind), 10, 8, bird(kind, fr));
  add(1384, 3247, 48, 16, cloud(0));
  add(1385, 3248, 64, 20, cloud(1));
  for (int fr = 0; fr < 3; ++fr)
    add(uint16_t(1386 + fr), 3249, 12, 18,
        path(f("M5,18 C%d,14 %d,10 6,8 C%d,5 %d,2 7,0 C%d,3 %d,7 8,9 C%d,12 %d,15 7,18 Z", 2 + fr, 3 - fr, 9 - fr,
               4 + fr, 10, 6 + fr, 10 - fr, 8),
             "#d8d2c4", 0.4));
  add(1391, 3251, 20, 14, rect(1, 5, 8, 8, "#b38657") + rect(10, 7, 8, 6, "#a07044") + rect(5, 0, 8, 5, "#c99a64"));

  // Each port's landmark (sets 3280..3299) and emblem (the overlays 258..277).
  // The landmarks' blobs 1600..1639 keep clear of the chart's plates and
  // markers (1400..1432): a set loaded later takes over a blob id, and
  // giving it back empties the id, so the chart would lose those pictures.
  const uint16_t overlayOfPort[20] = {265, 261, 273, 275, 259, 274, 276, 268, 277, 260,
                                      266, 263, 264, 258, 262, 270, 271, 272, 267, 269};
  for (int port = 6; port <= 25; ++port) {
    for (int fr = 0; fr < 2; ++fr)
      add(uint16_t(kLandmarkBlobs + 2 * (port - 6) + fr), uint16_t(3280 + port - 6), 48, 44,
          shift(0, 0, landmark(port, fr)));
    const uint16_t overlay = overlayOfPort[port - 6];
    add(uint16_t(800 + overlay - 258), overlay, 34, 16, emblem(port));
  }

  // Weather: fog clouds (sets 97..99) and the rain's strips and drops (470).
  const int fogSize[3][2] = {{120, 50}, {140, 60}, {100, 40}};
  for (int k = 0; k < 3; ++k) {
    const int w = fogSize[k][0], h = fogSize[k][1];
    add(uint16_t(907 + k), uint16_t(97 + k), w, h,
        f("<ellipse cx=\"%d\" cy=\"%d\" rx=\"%d\" ry=\"%d\" fill=\"#f4f1ea\"/>"
          "<ellipse cx=\"%d\" cy=\"%d\" rx=\"%d\" ry=\"%d\" fill=\"#ebe6da\"/>\n",
          w / 2, h / 2, w / 2 - 1, h / 2 - 1, w / 3, h / 2 + 2, w / 4, h / 3));
  }
  std::string strip;
  for (int x = 0; x < 320; x += 40)
    strip += path(f("M%d,0 h40 v10 C%d,22 %d,14 %d,20 C%d,12 %d,18 %d,10 Z", x, x + 34, x + 28, x + 20, x + 14, x + 6, x),
                  "#8d949a", 0.5);
  add(3500, 470, 320, 22, strip);
  std::string lower;
  for (int x = 0; x < 320; x += 32)
    lower += path(f("M%d,10 C%d,0 %d,0 %d,6 C%d,0 %d,2 %d,10 Z", x, x + 4, x + 14, x + 16, x + 22, x + 30, x + 32),
                  "#a7adb2", 0.4);
  add(3501, 470, 320, 12, lower);
  for (int k = 0; k < 3; ++k)
    add(uint16_t(3502 + k), 470, 3, 8 + 2 * k, line(f("M2.5,0.5 L0.5,%d", 7 + 2 * k), 0.9, "#5f7f9a"));
  return out;
}

}  // namespace scenegen
