/*
 * Draws the battle's pictures as SVG text computed from sizes, damage levels and frame numbers.
 * battleSprites passes one vector through four functions, for ships and batteries, interface,
 * shots and scenery, and each appends its sprites. The bodies are strings joined from shapes in
 * painting order, so what is appended later covers what came before. sprite() then wraps a body in
 * a document of the sprite's own size, which makes one drawing unit one small pixel. Set and id
 * numbers are fixed here, often as a base plus damage or frame.
 */
#include "tools/battleart/battle_art.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/artkit/svg_text.h"

namespace battleart {
namespace {

// The chart's palette: iron-gall ink, parchment, watercolour washes.
const char* kInk = "#3a2a18";
const char* kParchment = "#efe2c0";
const char* kWood = "#8a5a32";
const char* kWoodDark = "#5e3b20";
const char* kSea = "#6f9fb5";
const char* kFoam = "#e9f1f0";

using artkit::num;

// The battle's picture sets are packed under the ids the battle names.
ArtSprite sprite(uint16_t set, uint16_t id, int w, int h, const std::string& body) {
  // The same w and h go into the sprite and its document, so the size rendered later keeps the
  // proportions of the drawing.
  return {set, id, w, h, artkit::svgDocument(w, h, body)};
}

// Nearly all of a ship's shape is a fraction of width and height, so one routine draws every type.
// Masts must be at least 1, as shipBody divides by it.
struct ShipLook {
  int width, height, masts;
  const char* sail;
  const char* flag;
  bool enemy;
};

// A ship seen broadside on: hull, gun ports, masts, sails and a pennant.
// damage 0 intact, 1 holed and scorched, 2 a broken mast and rags; frame
// 0..2 swells the sails and flutters the pennant.
std::string shipBody(const ShipLook& s, int damage, int frame) {
  // SVG's y axis points down, so the keel has the larger value: a ship 40 high has its deck at
  // 24.8 and its keel at 36.8.
  const double w = s.width, h = s.height;
  const double deck = h * 0.62, keel = h * 0.92;
  std::string g = "<g";
  // Ships are drawn with the bow to the right. For an enemy x becomes w - x, which brings the
  // bowsprit's tip from 0.99 of the width to 0.01.
  if (s.enemy) g += " transform='translate(" + num(w) + ",0) scale(-1,1)'";
  g += " stroke='" + std::string(kInk) + "' stroke-linejoin='round' stroke-linecap='round'>";
  // Both branches open a second group, so the two closing tags at the end always match. The
  // heavily damaged ship leans 3 degrees about the middle of its keel.
  if (damage == 2) g += "<g transform='rotate(3 " + num(w / 2) + " " + num(keel) + ")'>";
  else g += "<g>";
  // Masts and sails first, the hull over their feet.
  for (int m = 0; m < s.masts; ++m) {
    // Three masts stand at 0.28, 0.53 and 0.78 of the width. A single mast is set to 0.53
    // separately, since masts - 1 would then be a division by zero.
    const double x = w * (0.28 + 0.5 * (s.masts == 1 ? 0.5 : double(m) / (s.masts - 1)));
    const bool broken = damage == 2 && m == s.masts - 1;
    // Whole masts alternate between 0.06 and 0.10 of the height from the top edge; the broken one
    // reaches only to 0.38.
    const double top = broken ? h * 0.38 : h * (0.06 + 0.04 * (m % 2));
    g += "<line x1='" + num(x) + "' y1='" + num(deck) + "' x2='" + num(x + (broken ? w * 0.05 : 0)) + "' y2='" +
         num(top) + "' stroke-width='1.2'/>";
    // A broken mast carries no sails. With one or two masts it is also the pennant's mast, so the
    // pennant goes with it; with three or four the pennant stays.
    if (broken) continue;
    // Sails narrow as masts are added: 0.34 of the ship's width for one mast, 0.28 for two, 0.17
    // for four.
    const double sw = w * (s.masts == 1 ? 0.34 : 0.44 / s.masts + 0.06);
    // Even frame 0 has some swell. Both side edges of a sail are bent by this amount in the same
    // direction, so the sail bellies towards the bow without growing wider.
    const double swell = (frame + 1) * w * 0.012;
    for (int k = 0; k < 2; ++k) {
      // The upper sail covers 0.08 to 0.42 of the mast above the deck and the lower one 0.53 to
      // 0.87, each ending 2 pixels short to leave a gap.
      const double y0 = top + (deck - top) * (0.08 + 0.45 * k), y1 = top + (deck - top) * (0.42 + 0.45 * k) - 2;
      const std::string colour = damage == 2 && k == 1 ? "#c9b68e" : s.sail;
      g += "<path d='M" + num(x - sw / 2) + "," + num(y0) + " L" + num(x + sw / 2) + "," + num(y0) + " Q" +
           num(x + sw / 2 + swell) + "," + num((y0 + y1) / 2) + " " + num(x + sw / 2) + "," + num(y1) + " L" +
           num(x - sw / 2) + "," + num(y1) + " Q" + num(x - sw / 2 + swell) + "," + num((y0 + y1) / 2) + " " +
           num(x - sw / 2) + "," + num(y0) + "Z' fill='" + colour + "' stroke-width='0.8'/>";
      // The hole lies right of the mast in the upper sail and left of it in the lower. The fixed
      // 0.6 keeps it visible on the smallest ships.
      if (damage >= 1)
        g += "<circle cx='" + num(x + sw * (k ? -0.15 : 0.18)) + "' cy='" + num((y0 + y1) / 2) + "' r='" +
             num(w * 0.02 + 0.6) + "' fill='" + kInk + "' stroke='none' opacity='0.8'/>";
    }
    if (m == s.masts / 2) {
      // The tip of the pennant sinks with each frame while its foot on the mast moves half as far.
      // The lengths after a written minus sign must stay positive, or the path would hold a double
      // minus.
      const double f = frame * w * 0.015;
      g += "<path d='M" + num(x) + "," + num(top) + " l" + num(w * 0.1) + "," + num(1.5 + f) + " l-" + num(w * 0.1) +
           "," + num(2.5 - f * 0.5) + "Z' fill='" + s.flag + "' stroke-width='0.6'/>";
    }
  }
  // The hull: a sheer line from stern to bow, a rounded bilge, the bowsprit.
  g += "<line x1='" + num(w * 0.86) + "' y1='" + num(deck + 1) + "' x2='" + num(w * 0.99) + "' y2='" +
       num(deck - h * 0.12) + "' stroke-width='1'/>";
  // The outline runs from the raised stern to the bow, curves down to a flat keel between 0.7 and
  // 0.2 of the width, and closes at the stern.
  g += "<path d='M" + num(w * 0.04) + "," + num(deck - h * 0.06) + " L" + num(w * 0.9) + "," + num(deck) + " Q" +
       num(w * 0.84) + "," + num(keel) + " " + num(w * 0.7) + "," + num(keel) + " L" + num(w * 0.2) + "," + num(keel) +
       " Q" + num(w * 0.08) + "," + num(keel - h * 0.04) + " " + num(w * 0.04) + "," + num(deck - h * 0.06) +
       "Z' fill='" + (damage == 2 ? kWoodDark : kWood) + "' stroke-width='1.1'/>";
  g += "<path d='M" + num(w * 0.1) + "," + num(deck + h * 0.07) + " L" + num(w * 0.86) + "," + num(deck + h * 0.1) +
       "' fill='none' stroke-width='0.6' stroke='" + kParchment + "'/>";
  // Whole-number division: a ship 44 wide gets 4 ports and one 92 wide gets 7. There are at least
  // 2, so the spacing below never divides by zero.
  const int ports = 2 + s.width / 18;
  for (int p = 0; p < ports; ++p) {
    const double px = w * (0.16 + 0.62 * p / (ports - 1));
    g += "<rect x='" + num(px) + "' y='" + num(deck + h * 0.1) + "' width='" + num(w * 0.025 + 0.8) + "' height='" +
         num(h * 0.05 + 0.8) + "' fill='" + kInk + "' stroke='none'/>";
  }
  // The crack is drawn in fixed pixels, so it has the same size on every ship.
  if (damage >= 1)
    g += "<path d='M" + num(w * 0.45) + "," + num(deck + 2) + " l3,3 l-2,2 l4,2' fill='none' stroke-width='0.8'/>";
  g += "</g></g>";
  return g;
}

// A fort battery on the shore: a stone rampart with a gun in its embrasure.
std::string batteryBody(int w, int h, int damage, bool tall) {
  std::string g = "<g stroke='" + std::string(kInk) + "' stroke-linejoin='round'>";
  // At damage 2 the rampart has fallen to half the height, and whatever is placed from top sinks
  // with it.
  const double top = damage == 2 ? h * 0.5 : h * 0.18;
  // The top edge dips by 0.12 of the height between 0.3 and 0.55 of the width, which forms the
  // embrasure. The parameter tall changes only the colour of the stone.
  g += "<path d='M1," + num(h - 1) + " L1," + num(top) + " L" + num(w * 0.3) + "," + num(top) + " L" +
       num(w * 0.3) + "," + num(top + h * 0.12) + " L" + num(w * 0.55) + "," + num(top + h * 0.12) + " L" +
       num(w * 0.55) + "," + num(top) + " L" + num(w - 1) + "," + num(top) + " L" + num(w - 1) + "," + num(h - 1) +
       "Z' fill='" + (tall ? "#b9a98a" : "#c8b894") + "' stroke-width='1.1'/>";
  // The number of stone courses follows from the wall left standing: a battery 24 high has four
  // lines from y 9.12 when whole, and two from 16.8 when ruined.
  for (double y = top + h * 0.2; y < h - 2; y += h * 0.16)
    g += "<line x1='2' y1='" + num(y) + "' x2='" + num(w - 2) + "' y2='" + num(y) + "' stroke-width='0.5'/>";
  // The gun disappears at damage 2, where the jagged line of rubble takes its place; the crack
  // shows from damage 1 on.
  if (damage < 2)
    g += "<rect x='" + num(w * 0.32) + "' y='" + num(top + h * 0.05) + "' width='" + num(w * 0.34) + "' height='" +
         num(h * 0.08 + 1) + "' fill='" + kInk + "' stroke='none'/>";
  if (damage >= 1)
    g += "<path d='M" + num(w * 0.7) + "," + num(top) + " l-3," + num(h * 0.2) + " l4," + num(h * 0.15) +
         "' fill='none' stroke-width='0.9'/>";
  if (damage == 2)
    g += "<path d='M2," + num(top) + " l5,-4 l6,3 l5,-5 l6,6' fill='#9c8c70' stroke-width='0.8'/>";
  // The pole rises 0.16 of the height above the wall. With the wall's top at 0.18 when intact, it
  // just stays inside the picture.
  g += "<line x1='" + num(w * 0.82) + "' y1='" + num(top) + "' x2='" + num(w * 0.82) + "' y2='" + num(top - h * 0.16) +
       "' stroke-width='0.8'/><path d='M" + num(w * 0.82) + "," + num(top - h * 0.16) + " l6,2 l-6,2Z' fill='#a03a2a' stroke-width='0.5'/>";
  g += "</g>";
  return g;
}

// Radius and opacity come from the caller; ink adds a thin outline in the colour of the other
// drawings.
std::string circle(double cx, double cy, double r, const char* fill, double opacity, bool ink = false) {
  return "<circle cx='" + num(cx) + "' cy='" + num(cy) + "' r='" + num(r) + "' fill='" + fill + "' opacity='" +
         num(opacity) + "'" + (ink ? std::string(" stroke='") + kInk + "' stroke-width='0.6'" : "") + "/>";
}

void addShips(std::vector<ArtSprite>& out) {
  struct Type {
    // The first of three consecutive sets, one per damage level, and the first of nine consecutive
    // ids, three frames for each level.
    uint16_t set, base;
    ShipLook look;
  } types[] = {
      // The captain's ships, bow to the right, pale sails.
      {255, 1754, {44, 40, 1, "#f3e8cc", "#2f5d7c", false}}, {252, 1745, {52, 46, 2, "#f3e8cc", "#2f5d7c", false}},
      {240, 1709, {60, 50, 2, "#f3e8cc", "#2f5d7c", false}}, {237, 1700, {68, 54, 3, "#f3e8cc", "#2f5d7c", false}},
      {246, 1727, {76, 58, 3, "#f3e8cc", "#2f5d7c", false}}, {243, 1718, {84, 62, 3, "#f3e8cc", "#2f5d7c", false}},
      {249, 1736, {92, 66, 4, "#f3e8cc", "#2f5d7c", false}},
      // The enemies, bow to the left, sails stained dark.
      {299, 2054, {40, 36, 1, "#8f7a66", "#1e1e1e", true}}, {296, 2045, {44, 40, 2, "#8f7a66", "#1e1e1e", true}},
      {284, 2009, {48, 42, 2, "#9a3b2a", "#1e1e1e", true}}, {281, 2000, {52, 46, 2, "#8f7a66", "#1e1e1e", true}},
      {290, 2027, {56, 48, 3, "#9a3b2a", "#1e1e1e", true}}, {287, 2018, {60, 52, 3, "#6d5a4a", "#1e1e1e", true}},
      {293, 2036, {64, 54, 3, "#9a3b2a", "#1e1e1e", true}},
  };
  // For base 1754 in set 255, damage 2 and frame 1 give set 257 and id 1761. The bases lie 9 apart
  // and the sets 3 apart within each side, so no two types collide.
  for (const Type& t : types)
    for (int damage = 0; damage < 3; ++damage)
      for (int frame = 0; frame < 3; ++frame)
        out.push_back(sprite(uint16_t(t.set + damage), uint16_t(t.base + damage * 3 + frame), t.look.width,
                             t.look.height, shipBody(t.look, damage, frame)));
  // Fort batteries: three pictures in three consecutive sets; the sets of
  // neighbouring types overlap.
  struct Battery {
    // Set and id of the intact battery; each damage level adds one to both.
    uint16_t set, base;
    int w, h;
  } batteries[] = {{352, 2102, 36, 24}, {353, 2105, 40, 30}, {356, 2110, 44, 26},
                   {357, 2113, 48, 32}, {360, 2118, 52, 28}, {361, 2121, 56, 34}};
  // Set 353 thus holds id 2103, the first type at damage 1, and id 2105, the second type intact.
  // An odd base picks the taller type's stone colour, so changing a base can change the colour.
  for (const Battery& b : batteries)
    for (int damage = 0; damage < 3; ++damage)
      out.push_back(sprite(uint16_t(b.set + damage), uint16_t(b.base + damage), b.w, b.h,
                           batteryBody(b.w, b.h, damage, b.base % 2 == 1)));
}

void addInterface(std::vector<ArtSprite>& out) {
  const std::string ink = kInk;
  // Hull bars: an inked frame and a watercolour fill.
  out.push_back(sprite(279, 1920, 18, 81,
                       "<rect x='1' y='1' width='16' height='79' rx='3' fill='" + std::string(kParchment) +
                           "' stroke='" + ink + "' stroke-width='1.2'/>"));
  // The fill has the same picture size as its frame and is inset within it, so the two line up
  // when drawn at the same position. The horizontal pair below is built the same way.
  out.push_back(sprite(279, 1921, 18, 81,
                       "<rect x='3' y='3' width='12' height='75' rx='2' fill='#4f8a5b' stroke='none'/>"));
  out.push_back(sprite(279, 1922, 40, 13,
                       "<rect x='1' y='1' width='38' height='11' rx='2' fill='" + std::string(kParchment) +
                           "' stroke='" + ink + "' stroke-width='1'/>"));
  out.push_back(sprite(279, 1923, 40, 13, "<rect x='2' y='3' width='36' height='7' rx='1.5' fill='#a5392b'/>"));
  // Reload gauge: the bar, its frame, the muzzle flash and a destroyed gun.
  out.push_back(sprite(279, 1924, 14, 10, "<rect x='2' y='2' width='10' height='6' fill='#c98a2b'/>"));
  // The frame is left unfilled, so the bar stays visible when the frame is laid over it.
  out.push_back(sprite(279, 1925, 14, 10,
                       "<rect x='1' y='1' width='12' height='8' fill='none' stroke='" + ink + "' stroke-width='1'/>"));
  out.push_back(sprite(279, 1926, 14, 10, "<rect x='1' y='1' width='12' height='8' fill='#fff2b0'/>"));
  out.push_back(sprite(279, 1927, 14, 10,
                       "<path d='M2,2 L12,8 M12,2 L2,8' stroke='#a5392b' stroke-width='1.6'/>"));
  // The aiming cross.
  out.push_back(sprite(279, 1928, 24, 24,
                       "<circle cx='12' cy='12' r='8' fill='none' stroke='#a5392b' stroke-width='1.4'/>"
                       "<path d='M12,1 V8 M12,16 V23 M1,12 H8 M16,12 H23' stroke='" + ink + "' stroke-width='1.2'/>"));
  // Special-weapon icons: normal, selected, pressed.
  const char* grounds[3] = {kParchment, "#f6d98a", "#c8b07a"};
  // These are drawn for a ground of 32 by 28 and laid over it, so each picture serves all three
  // states.
  const std::string pictures[3] = {
      // voodoo doll
      "<circle cx='16' cy='9' r='4' fill='#b07a4a' stroke='" + ink + "'/><path d='M16,13 V21 M11,16 H21 M16,21 L12,25 M16,21 L20,25' stroke='" + ink + "' stroke-width='1.4'/>",
      // chain shot
      circle(9, 14, 4, "#4a4a4a", 1, true) + circle(23, 14, 4, "#4a4a4a", 1, true) +
          "<path d='M13,14 q3,-3 6,0' fill='none' stroke='" + ink + "' stroke-width='1.2'/>",
      // fire pot
      "<path d='M10,12 Q16,26 22,12 Z' fill='#8a5a32' stroke='" + ink + "'/><path d='M16,11 q-3,-4 0,-8 q3,4 0,8' fill='#e0782a' stroke='" + ink + "' stroke-width='0.6'/>",
  };
  // Each weapon takes three consecutive ids, one per state: the fire pot's pressed icon is 1935 +
  // 2 = 1937.
  const uint16_t firsts[3] = {1929, 1932, 1935};
  for (int k = 0; k < 3; ++k)
    for (int state = 0; state < 3; ++state)
      out.push_back(sprite(279, uint16_t(firsts[k] + state), 32, 28,
                           "<rect x='1' y='1' width='30' height='26' rx='4' fill='" + std::string(grounds[state]) +
                               "' stroke='" + ink + "' stroke-width='" + (state ? "1.6" : "1") + "'/>" +
                               pictures[k]));
}

void addShots(std::vector<ArtSprite>& out) {
  out.push_back(sprite(280, 1938, 4, 4, circle(2, 2, 1.8, "#2a2a2a", 1)));
  // The puffs shrink from radius 2.6 to 1.1 and fade from 0.9 to 0.3 over the four frames.
  for (int f = 0; f < 4; ++f)  // trail puffs behind a ball (1939 gives the size)
    out.push_back(sprite(280, uint16_t(1939 + f), 6, 6, circle(3, 3, 2.6 - f * 0.5, "#d8d2c4", 0.9 - f * 0.2)));
  for (int f = 0; f < 4; ++f) {  // chain shot spinning
    // An eighth of a turn per frame. The two balls look alike, so half a turn repeats the picture
    // and four frames close the loop. The radii 4 and 2.4, with balls of 1.6, stay inside 12 by 8.
    const double a = f * 0.785;
    const double dx = 4 * std::cos(a), dy = 2.4 * std::sin(a);
    out.push_back(sprite(280, uint16_t(1943 + f), 12, 8,
                         "<line x1='" + num(6 - dx) + "' y1='" + num(4 - dy) + "' x2='" + num(6 + dx) + "' y2='" +
                             num(4 + dy) + "' stroke='" + kInk + "' stroke-width='0.8'/>" +
                             circle(6 - dx, 4 - dy, 1.6, "#333", 1) + circle(6 + dx, 4 + dy, 1.6, "#333", 1)));
  }
  out.push_back(sprite(280, 1947, 6, 6, circle(3, 3, 2.6, "#e0782a", 1, true)));
  // Counting starts at 1 because 1947 is the pot itself; the flames take 1948 to 1950 and shrink
  // from radius 2.2 to 1.
  for (int f = 1; f < 4; ++f)  // flames behind a pot
    out.push_back(sprite(280, uint16_t(1947 + f), 6, 6, circle(3, 3, 2.8 - f * 0.6, f == 1 ? "#f0a040" : "#c8552a", 0.9)));
  // The side selects only the ids; both get the same pictures. Each t mirrors the control point
  // before it, so moving the first one by f reshapes the whole line, whose four pieces of 5 fill
  // the width of 20.
  for (int side = 0; side < 2; ++side)  // wave overlays: enemy 1960.., player 1964..
    for (int f = 0; f < 4; ++f)
      out.push_back(sprite(280, uint16_t(1960 + side * 4 + f), 20, 6,
                           "<path d='M0,4 q" + num(2.5 + f) + ",-3 5,0 t5,0 t5,0 t5,0' fill='none' stroke='" + kFoam +
                               "' stroke-width='1.2'/>"));
  // The outer circle grows from 2.5 to 5.8, just inside the 12-pixel picture, while it fades; the
  // pale core keeps its opacity.
  for (int f = 0; f < 4; ++f)  // hit flash
    out.push_back(sprite(280, uint16_t(1968 + f), 12, 12,
                         circle(6, 6, 2.5 + f * 1.1, "#f6c04a", 0.9 - f * 0.15) + circle(6, 6, 1.5 + f * 0.5, "#fff4c8", 0.9)));
  // Both kinds grow and fade alike and differ only in colour. At frame 3 the radius is 5, which
  // fills the picture.
  for (int kind = 0; kind < 2; ++kind)  // damage smoke 1972.., muzzle smoke 1976..
    for (int f = 0; f < 4; ++f)
      out.push_back(sprite(280, uint16_t(1972 + kind * 4 + f), 10, 10,
                           circle(5, 5, 2 + f, kind ? "#e4e0d6" : "#6e665c", 0.85 - f * 0.15)));
  // The crest climbs one pixel a frame, from y 7 to y 2, and both ends stay on y 12. Opacity falls
  // from 1 to 0.4.
  for (int f = 0; f < 6; ++f)  // splash
    out.push_back(sprite(280, uint16_t(1980 + f), 14, 14,
                         "<path d='M3,12 q2,-" + num(3 + f * 1.3) + " 4,-" + num(5 + f) + " q2," + num(1 + f) +
                             " 4," + num(5 + f) + "' fill='" + kFoam + "' stroke='" + kSea + "' stroke-width='0.8' opacity='" +
                             num(1.0 - f * 0.12) + "'/>"));
}

// The battle's drifting strip of the sea's wave strokes, drawn twice side
// by side at the screen's width. Its strokes repeat every 80 pixels (160 in
// the large modes), which divides every screen width, and each stroke
// crossing the right edge comes in again at the left, so any two copies
// meet without a seam.
constexpr int kSkyWidth = 320, kSkyHeight = 114, kSkyPeriod = 80;

// Draws twelve rows of wave strokes from top to bottom, each row with two strokes per period.
// Length, lift and opacity all increase with the row.
std::string skyBody() {
  std::string g;
  for (int row = 0; row < 12; ++row) {
    const double y = 5 + row * 9.2;
    const double len = 10 + row * 0.9;  // nearer waves are longer
    const double lift = 1.6 + row * 0.12;
    // Shifts each row so that the strokes do not line up in columns: rows 0 to 3 start at 0, 29,
    // 58 and 7.
    const int x0 = (row * 29) % kSkyPeriod;
    // The extra period on the left supplies the strokes that cross the edge. In row 11 x0 is 79: k
    // = 3 starts at 319 and runs to 338.9, and k = -1 draws the same stroke from -1.
    for (int k = -1; k <= kSkyWidth / kSkyPeriod; ++k)
      for (int half = 0; half < 2; ++half) {
        // The second stroke sits 47 pixels after the first instead of 40, and 3 lower, so the
        // spacing looks uneven. The offset is the same in each period and leaves the repeat
        // intact.
        const double x = x0 + k * kSkyPeriod + half * (kSkyPeriod / 2) + (half ? 7 : 0);
        const bool dark = (row + half) % 3 == 0;
        // A crest and then a trough, each half of len wide, so the stroke ends at the height where
        // it began.
        g += "<path d='M" + num(x) + "," + num(y + (half ? 3 : 0)) + " q" + num(len / 4) + ",-" + num(lift) + " " +
             num(len / 2) + ",0 q" + num(len / 4) + "," + num(lift) + " " + num(len / 2) + ",0' fill='none' stroke='" +
             (dark ? "#5f8fa6" : std::string(kFoam)) + "' stroke-width='" + (dark ? "0.8" : "1.1") +
             "' stroke-linecap='round' opacity='" + num(0.55 + row * 0.03) + "'/>";
      }
  }
  return g;
}

void addScenery(std::vector<ArtSprite>& out) {
  // The two pictures differ only in the colour of the two circles, white in the first and orange
  // in the second.
  for (int f = 0; f < 2; ++f)
    out.push_back(sprite(302, uint16_t(2063 + f), 42, 60,
                         "<path d='M21,6 q12,0 12,16 q0,10 -6,14 v20 h-12 v-20 q-6,-4 -6,-14 q0," "-16 12,-16Z' fill='#8a5a32' stroke='" +
                             std::string(kInk) + "' stroke-width='1.2'/>" + circle(16, 20, 2.5, f ? "#f0a040" : "#fff", 1, true) +
                             circle(26, 20, 2.5, f ? "#f0a040" : "#fff", 1, true) +
                             "<path d='M14,30 q7,5 14,0' fill='none' stroke='" + kInk + "' stroke-width='1.2'/>"));
  out.push_back(sprite(302, 3505, 96, 32,
                       "<rect x='1' y='1' width='94' height='30' rx='5' fill='" + std::string(kParchment) +
                           "' stroke='" + kInk + "' stroke-width='1.2'/><path d='M40,8 v16 M56,8 v16' stroke='" +
                           kInk + "' stroke-width='4'/>"));
  // The size passed here must be the one skyBody draws for, as its strokes are laid out for that
  // width.
  out.push_back(sprite(302, 1900, kSkyWidth, kSkyHeight, skyBody()));
  // The fortress behind the batteries of an assault.
  out.push_back(sprite(350, 2100, 120, 40,
                       "<path d='M2,40 V18 h16 v-8 h10 v8 h30 v-14 h14 v14 h30 v-8 h10 v8 h6 V40Z' fill='#b9a98a' stroke='" +
                           std::string(kInk) + "' stroke-width='1.1'/>"));
  // The ground is a set of its own, as wide as the fortress, with its lower edge closed flat along
  // the bottom.
  out.push_back(sprite(351, 2101, 120, 20,
                       "<path d='M0,20 Q20,4 60,8 T120,6 V20Z' fill='#c9b37e' stroke='" + std::string(kInk) +
                           "' stroke-width='1'/>"));
}

}  // namespace

// The order of the calls does not affect which set a picture lands in, since buildSets groups by
// set. Ids must stay unique across all four functions, because they name the files there.
std::vector<ArtSprite> battleSprites() {
  std::vector<ArtSprite> out;
  addShips(out);
  addInterface(out);
  addShots(out);
  addScenery(out);
  return out;
}

}  // namespace battleart
