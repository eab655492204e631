// The look: ink outlines over flat watercolour washes, as on the charts of
// the front door. Every fill is opaque, since the small blob format keeps a
// pixel whole or leaves it out; shading is a second, darker wash clipped to
// the shape. All faces share one head: eyes at y 27, nose tip 33.5, mouth
// 38.3, ears at the cheeks, so that each feature sprite fits every face.
#include "tools/portraitgen/portrait_art.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "tools/artkit/svg_text.h"

namespace portraitgen {
namespace {

// The kit's printf into a string, under the short name the drawing uses.
constexpr auto f = &artkit::format;

// The outline colour, and the default of inkLine, fill and washed. The hoops in earring and one
// seafarers' palette write the same value out in full, so a change here does not reach them.
const char* kInk = "#2b1d0e";

// One skin group's colours. The face, hands, mouth creases and stubble take base and shade from
// the same row, so a hand or a chin crease matches the face of its group. Only mouth reads lip,
// and only the women's face reads blush.
struct Tone {
  const char* base;
  const char* shade;
  const char* light;
  const char* lip;
  const char* blush;
};
// By skin group: 0 dark, 1 brown, 2 fair, 3 ruddy.
const Tone kTones[4] = {{"#7a4c31", "#5c3721", "#87583c", "#5a2e22", "#82503a"},
                        {"#bf895b", "#9e6b43", "#ca976b", "#8f4e3a", "#c98660"},
                        {"#f0cfae", "#d9aa86", "#f5dbc0", "#c27462", "#f0c0a8"},
                        {"#e6b591", "#c98f6c", "#edc2a1", "#b8604f", "#e8ac90"}};

// One hair colour in three washes: base fills the shape, shade goes into its shading and the
// stubble's dots, and light is for strands laid over the base.
struct Hair {
  const char* base;
  const char* shade;
  const char* light;
};
// By hair colour: 0 dark brown, 1 black, 2 auburn, 3 blond, 4 grey.
const Hair kHair[5] = {{"#4a3220", "#2f1f13", "#6b4b31"},
                       {"#221a14", "#110c09", "#3e332a"},
                       {"#8e4420", "#692e14", "#b0643a"},
                       {"#c9a35c", "#a17f3f", "#e2c483"},
                       {"#a29d92", "#7d786e", "#c4c0b6"}};

// Wraps a body as a whole document of the canvas size. Every piece is drawn about the middle line
// x 28, which is why so many coordinates read 28 + side * offset. captain takes this wrapper off
// again through strip.
std::string svg(const std::string& body) { return artkit::svgDocument(kCanvasWidth, kCanvasHeight, body); }

// A shape washed in one colour, shaded by a second colour clipped to it
// (offset to the right, where the light does not reach), and inked.
std::string washed(const std::string& d, const char* base, const char* shade, double dx, double dy, double width,
                   const std::string& clip) {
  // The clip's id has to be unique within one document, so a drawing that calls washed twice
  // passes two different letters. Some callers also use the id themselves: the striped shirt in
  // maleClothes clips its stripes with the same letter.
  std::string s = f("<clipPath id=\"%s\"><path d=\"%s\"/></clipPath>\n", clip.c_str(), d.c_str());
  // SVG paints in document order, so the flat wash goes down first and the ink comes last, over
  // the edges of both washes.
  s += f("<path d=\"%s\" fill=\"%s\"/>\n", d.c_str(), base);
  // A null shade leaves the shape flat, as for the hair at the sides of a bald head; dx and dy
  // then have no effect.
  if (shade)
    s += f("<path d=\"%s\" transform=\"translate(%.2f,%.2f)\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.2f\" "
           "clip-path=\"url(#%s)\"/>\n",
           d.c_str(), dx, dy, shade, 3.0, clip.c_str());
  // The stroke is centred on the path, so half of its width lies outside the shape. With width 0.7
  // the drawing grows by 0.35 on each side.
  s += f("<path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.2f\" stroke-linejoin=\"round\"/>\n", d.c_str(),
         kInk, width);
  return s;
}

// Draws an open line without filling it; a null colour means kInk. One path may hold several M
// moves, so a single call can draw a pair of mirrored lines or a whole group of strands.
std::string inkLine(const std::string& d, double w, const char* colour = nullptr) {
  return f("<path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.2f\" stroke-linecap=\"round\" "
           "stroke-linejoin=\"round\"/>\n",
           d.c_str(), colour ? colour : kInk, w);
}

// Fills a shape without shading and needs no clip id, so it can be called any number of times in
// one drawing. The colour may also be "none", which leaves just the outline, as for the tankard's
// handle.
std::string fill(const std::string& d, const char* colour, double inkWidth = 0.6) {
  // Zero or less drops the outline. Shadows, lips and stubble need this, since an ink edge would
  // make them look like separate objects lying on the skin.
  if (inkWidth <= 0) return f("<path d=\"%s\" fill=\"%s\"/>\n", d.c_str(), colour);
  return f("<path d=\"%s\" fill=\"%s\" stroke=\"%s\" stroke-width=\"%.2f\" stroke-linejoin=\"round\"/>\n", d.c_str(),
           colour, kInk, inkWidth);
}

// ---------------------------------------------------------------- faces

struct Shape {
  // cheek, jaw and chinW are distances from the middle line x 28, while jawY and chinY are heights
  // on the canvas. With cheek 11.1 the head runs from x 16.9 to 39.1 at its widest. chinW only
  // places the curve's control points, so a larger value makes the chin squarer.
  double cheek, jaw, jawY, chinY, chinW;
};
// The row is the face's variant. mouth looks up the same row to place the chin's crease, so the
// order of the rows matters to both methods.
const Shape kMaleShapes[4] = {
    {11.1, 9.0, 38.5, 44.6, 3.2}, {11.5, 10.4, 39.5, 44.8, 5.0}, {12.0, 10.2, 38.0, 43.8, 3.8}, {10.7, 8.4, 40.5, 46.6, 3.0}};
// Each row is smaller in all five numbers than the men's row of the same variant, so the women's
// heads are narrower and end higher.
const Shape kFemaleShapes[4] = {
    {10.2, 7.9, 38.0, 43.6, 2.8}, {10.6, 8.8, 38.5, 43.8, 3.8}, {11.1, 9.0, 37.5, 43.0, 3.2}, {9.9, 7.5, 39.5, 45.2, 2.6}};

// Traces the head clockwise from the crown: right side, jaw, chin, then up the left. The crown at
// y 9.6 and the widest point at y 25 are the same for every shape, which lets one set of hair and
// hats fit them all; only the lower face varies in height.
std::string headPath(const Shape& s) {
  // The left and right ends of the widest line. The second half of the path repeats the first
  // mirrored about 28, and the arguments must keep the order of the format string, so an offset
  // changed on one side has to be changed on the other too.
  const double l = 28 - s.cheek, r = 28 + s.cheek;
  return f("M28,9.6 C%.2f,9.6 %.2f,15.5 %.2f,25 C%.2f,%.2f %.2f,%.2f %.2f,%.2f C%.2f,%.2f %.2f,%.2f 28,%.2f "
           "C%.2f,%.2f %.2f,%.2f %.2f,%.2f C%.2f,%.2f %.2f,%.2f %.2f,25 C%.2f,15.5 %.2f,9.6 28,9.6 Z",
           r + 0.4, r + 0.9, r,                                   // cranium, right
           r - 0.2, s.jawY - 7, 28 + s.jaw + 0.6, s.jawY - 2.5, 28 + s.jaw, s.jawY,  // cheek to jaw
           28 + s.jaw - 1.2, s.chinY - 2.2, 28 + s.chinW + 1.2, s.chinY, s.chinY,     // to chin
           28 - s.chinW - 1.2, s.chinY, 28 - s.jaw + 1.2, s.chinY - 2.2, 28 - s.jaw, s.jawY,
           28 - s.jaw - 0.6, s.jawY - 2.5, l + 0.2, s.jawY - 7, l, l - 0.9, l - 0.4);
}

// Builds the bare head and shoulders from back to front: chest, neck, ears, then the head over the
// top of the neck and the inner part of the ears. Eyes, brows, nose and mouth are separate pieces.
// group must be 0 to 3 and variant 0 to 3, as both index tables unchecked.
std::string face(int group, int variant, bool female) {
  // Skin colours depend on the group alone and the outline on sex and variant, so the same four
  // heads recur in each group.
  const Tone& t = kTones[group];
  const Shape& s = (female ? kFemaleShapes : kMaleShapes)[variant];
  std::string b;
  // Shoulders and chest, bare; the clothes cover them.
  const std::string body = female ? "M3,64 C4,57 11,52.6 22.5,50.8 L33.5,50.8 C45,52.6 52,57 53,64 Z"
                                  : "M0,64 L0,59 C2,53.5 10,51.2 21,49.6 L35,49.6 C46,51.2 54,53.5 56,59 L56,64 Z";
  // The clip ids "b" here and "h" for the head must stay different, or the head's shading would be
  // cut to the shape of the chest.
  b += washed(body, t.base, t.shade, 2.5, 1.5, 0.7, "b");
  b += inkLine(female ? "M19.5,55.2 q4,1.6 7,0.9 M36.5,55.2 q-4,1.6 -7,0.9" : "M18.5,55 q4.5,1.8 7.5,1 M37.5,55 q-4.5,1.8 -7.5,1",
               0.45);
  // Neck, with the chin's shadow.
  const double nl = female ? 23.6 : 22.4, nr = female ? 32.4 : 33.6;
  // The neck starts at y 36, well above the chin, so that the head painted later hides its top
  // edge. It ends at y 51, below the top of the chest, and so covers the chest's outline where the
  // two meet.
  const std::string neck = f("M%.2f,36 L%.2f,36 L%.2f,51 C%.2f,52.2 %.2f,52.2 %.2f,51 Z", nr, nl, nl - 0.6, nl + 2,
                             nr - 2, nr + 0.6);
  // Painted over the chest and before the chin's shadow, which would otherwise disappear under the
  // skin colour.
  b += fill(neck, t.base, 0.7);
  // The shadow hangs from chinY, so it follows long and short chins. Whatever reaches above the
  // jaw is hidden by the head, which is painted later.
  b += fill(f("M%.2f,%.2f Q28,%.2f %.2f,%.2f L%.2f,%.2f Q28,%.2f %.2f,%.2f Z", nl, s.chinY - 3, s.chinY + 4.5, nr,
              s.chinY - 3, nr, s.chinY - 1, s.chinY + 2, nl, s.chinY - 1),
            t.shade, 0);
  // Ears behind the cheeks.
  for (int side = -1; side <= 1; side += 2) {
    // The ear's centre lies 0.4 outside the cheek, so it moves with the shape. For cheek 11.1 the
    // right ear is centred on x 39.5 and spans 37.6 to 41.4; the head then covers the part inside
    // its own edge.
    const double ex = 28 + side * (s.cheek + 0.4);
    b += f("<ellipse cx=\"%.2f\" cy=\"29.5\" rx=\"1.9\" ry=\"3.3\" fill=\"%s\" stroke=\"%s\" stroke-width=\"0.6\"/>\n", ex,
           t.base, kInk);
    // Multiplying the offsets by side mirrors the fold, so that one format string serves both
    // ears.
    b += inkLine(f("M%.2f,27.6 q%.2f,1.6 0,3.6", ex + side * 0.5, side * 1.0), 0.4, t.shade);
  }
  // The head, shaded on its right, lit on the left cheek and brow.
  const std::string head = headPath(s);
  // The patches of shade and light below are plain ellipses that may reach past the face; this
  // clip cuts them to the head.
  b += f("<clipPath id=\"h\"><path d=\"%s\"/></clipPath>\n", head.c_str());
  b += f("<path d=\"%s\" fill=\"%s\"/>\n", head.c_str(), t.base);
  // The shade is the edge of a large ellipse centred 3.2 outside the cheek with radius 6, so it
  // reaches 2.8 into the face. For cheek 11.1 it is centred on x 42.3 and starts at 36.3, a
  // crescent up to the head's edge at 39.1.
  b += f("<g clip-path=\"url(#h)\"><ellipse cx=\"%.2f\" cy=\"30\" rx=\"6\" ry=\"20\" fill=\"%s\"/>"
         "<ellipse cx=\"22.5\" cy=\"32\" rx=\"3.2\" ry=\"2.4\" fill=\"%s\"/>"
         "<ellipse cx=\"25\" cy=\"17\" rx=\"5\" ry=\"3\" fill=\"%s\"/></g>\n",
         28 + s.cheek + 3.2, t.shade, t.light, t.light);
  // The blush needs no clip: it ends 8.6 from the middle line, inside even the narrowest cheek of
  // 9.9.
  if (female)
    for (int side = -1; side <= 1; side += 2)
      b += f("<ellipse cx=\"%.2f\" cy=\"33\" rx=\"2.2\" ry=\"1.3\" fill=\"%s\"/>\n", 28 + side * 6.4, t.blush);
  // The outline is drawn last and on its own rather than through washed, because the shade and
  // light have to come between the fill and the ink.
  b += f("<path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"0.75\" stroke-linejoin=\"round\"/>\n", head.c_str(),
         kInk);
  return svg(b);
}

// ---------------------------------------------------------------- features

const char* kIris[6] = {"#5a3a1e", "#2e1e12", "#7a5a2a", "#3f6f9a", "#4f7a48", "#7f8a90"};
// 0 brown, 1 dark, 2 hazel, 3 blue, 4 green, 5 grey

// shape: 0 almond, 1 round, 2 narrow, 3 heavy lid, 4 downturned
std::string eyes(int shape, int iris, bool female) {
  // Draws both eyes in one picture, one pass for each side, with side -1 on the viewer's left. An
  // offset multiplied by side is mirrored; one without it points the same way in both eyes.
  std::string b;
  for (int side = -1; side <= 1; side += 2) {
    // The eyes are centred on x 23.2 and 32.8 at y 27. The lenses in eyeglass and the patches in
    // mark repeat these positions as plain numbers, so moving the eyes means moving those as well.
    const double cx = 28 + side * 4.8, y = 27;
    // A quadratic curve rises only half-way to its control point, so the lid controls at 2h above
    // and 1.6h below open the eye by about h and 0.8h. An almond eye with h 1.05 opens 1.05 up and
    // 0.84 down. Shapes 3 and 4 share the almond's height.
    const double h = shape == 1 ? 1.35 : shape == 2 ? 0.75 : 1.05;
    const double tilt = shape == 4 ? 0.45 : female ? -0.25 : 0;
    const double o = cx - side * 2.4, i = cx + side * 2.4;  // inner corner toward the nose
    // Outer corner first, so that tilt lifts or drops it.
    const std::string white = f("M%.2f,%.2f Q%.2f,%.2f %.2f,%.2f Q%.2f,%.2f %.2f,%.2f Z", i, y, cx, y - 2 * h, o,
                                y + tilt, cx, y + 1.6 * h, i, y);
    // The white gets no ink of its own, because the two lids are drawn later as lines of different
    // weight.
    b += fill(white, "#f3eee2", 0);
    // side + 1 turns -1 and 1 into the ids e0 and e2, giving each eye its own clip without a minus
    // sign in the name.
    b += f("<clipPath id=\"e%d\"><path d=\"%s\"/></clipPath>\n", side + 1, white.c_str());
    // The iris has the same radius of 1.25 in every shape and is cut by the white, so a narrow eye
    // shows only a band of it.
    b += f("<g clip-path=\"url(#e%d)\"><circle cx=\"%.2f\" cy=\"%.2f\" r=\"1.25\" fill=\"%s\"/>"
           "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"0.55\" fill=\"#120c08\"/></g>\n",
           side + 1, cx + side * 0.1, y - 0.05, kIris[iris], cx + side * 0.1, y - 0.05);
    // The glint is moved by -0.4 without side, so it sits on the left of both eyes, as from one
    // light.
    b += f("<circle cx=\"%.2f\" cy=\"%.2f\" r=\"0.28\" fill=\"#ffffff\"/>\n", cx - 0.4, y - 0.5);
    // Upper lid in ink, the lower lash line faint.
    b += inkLine(f("M%.2f,%.2f Q%.2f,%.2f %.2f,%.2f", i, y, cx, y - 2 * h - 0.15, o, y + tilt), female ? 0.8 : 0.65);
    // Drawn at 0.3 against the upper lid's 0.65 or more, so that the lower edge stays faint.
    b += inkLine(f("M%.2f,%.2f Q%.2f,%.2f %.2f,%.2f", i - side * 0.4, y + 0.3, cx, y + 1.6 * h + 0.1, o, y + tilt),
                 0.3);
    // The heavy lid is an extra fold above an almond eye. At its middle it lies about 2 above the
    // eye line, roughly 1 above the upper lid.
    if (shape == 3) b += inkLine(f("M%.2f,%.2f Q%.2f,%.2f %.2f,%.2f", i, y - 1.2, cx, y - 3.1, o + side * 0.3, y - 0.6), 0.35);
    if (female) {
      for (int k = 0; k < 2; ++k)
        b += inkLine(f("M%.2f,%.2f l%.2f,-0.8", o + side * 0.2 * k, y + tilt - 0.3 * k, -side * 0.9), 0.35);
    }
  }
  return svg(b);
}

// The numbering differs from the hair table, where 0 is dark brown and 1 black. The same number
// therefore does not give matching hair and brows: grey is 5 here but 4 in kHair.
const char* kBrow[6] = {"#1d1611", "#3e2a1a", "#6b4a2e", "#b48c4e", "#8a4020", "#9a958a"};
// 0 black, 1 dark brown, 2 brown, 3 blond, 4 red, 5 grey

// shape: 0 straight, 1 arched, 2 bushy, 3 stern, 4 thin
std::string brows(int shape, int colour, bool female) {
  // Both brows are drawn in one picture, mirrored by side as the eyes are.
  std::string b;
  for (int side = -1; side <= 1; side += 2) {
    // Each brow runs from 2.0 to 7.6 away from the middle line, at a height 3.4 above the eyes.
    const double in = 28 + side * 2.0, out = 28 + side * 7.6, y = 23.6;
    // lift raises the middle of the curve, since y grows downwards. For the stern shape the inner
    // end, the control point and the outer end all come to 24.2, which gives a flat line set lower
    // than the other brows.
    double lift = shape == 1 ? 1.3 : shape == 3 ? -0.6 : 0.5;
    const double inY = shape == 3 ? y + 0.6 : y;
    // Shape is tested before sex, so bushy and thin brows have the same width on men and women;
    // female only thins the other shapes, from 1.0 to 0.7.
    double w = shape == 2 ? 1.5 : shape == 4 ? 0.5 : female ? 0.7 : 1.0;
    b += inkLine(f("M%.2f,%.2f Q%.2f,%.2f %.2f,%.2f", in, inY, 28 + side * 5.0, y - lift, out, y + 0.6), w, kBrow[colour]);
    // Two short hairs for each brow break up the smooth edge of the bushy stroke, in the same
    // colour.
    if (shape == 2)
      b += inkLine(f("M%.2f,%.2f l%.2f,-0.7 M%.2f,%.2f l%.2f,-0.6", in + side, y - 0.4, side * 1.2, out - side * 2.2, y - 0.6,
                     side * 1.0),
                   0.4, kBrow[colour]);
  }
  return svg(b);
}

// The mouth: lips in the skin's own red, the parting in ink; the variant
// only changes width and the chin's crease, so every beard keeps its place.
std::string mouth(int group, int variant, bool female, bool rouge) {
  // group and variant should be those of the face beneath: the creases use that group's shade, and
  // the chin's mark is placed by that variant's chin.
  const Tone& t = kTones[group];
  std::string b;
  // w is half the mouth's width. A man's variant 1 gives 3.0 + 0.5 = 3.5, so the lips run from x
  // 24.5 to 31.5; variants 0 and 3 keep the plain width.
  const double y = 38.3, w = (female ? 2.6 : 3.0) + (variant == 1 ? 0.5 : variant == 2 ? 0.3 : 0);
  // Rouge is one fixed red that replaces the group's own lip colour.
  const char* lip = rouge ? "#b83a3a" : t.lip;
  const double top = female ? 1.1 : 0.7, bottom = female ? 1.4 : 1.0;
  // Both lips are one filled shape without ink, the upper edge dipping at the middle. The line
  // between them is drawn over it next.
  b += fill(f("M%.2f,%.2f Q27,%.2f 28,%.2f Q29,%.2f %.2f,%.2f Q28,%.2f %.2f,%.2f Z", 28 - w, y, y - top - 0.4, y - top * 0.6,
              y - top - 0.4, 28 + w, y, y + bottom + 0.6, 28 - w, y),
            lip, 0);
  // The parting runs 0.2 past the lips at each end, so the corners of the mouth stay visible even
  // where the lip colour is close to the skin.
  b += inkLine(f("M%.2f,%.2f Q28,%.2f %.2f,%.2f", 28 - w - 0.2, y - 0.1, y + 0.45, 28 + w + 0.2, y - 0.1), 0.55);
  if (female) b += f("<ellipse cx=\"28.6\" cy=\"%.2f\" rx=\"0.9\" ry=\"0.3\" fill=\"%s\"/>\n", y + 0.9, t.light);
  // The philtrum and, by variant, the chin.
  b += inkLine(f("M27.5,%.2f l0.1,1.1 M28.5,%.2f l-0.1,1.1", y - 2.6, y - 2.6), 0.25, t.shade);
  // The chin's marks hang from chinY, so the crease has to come from the same shape as the head.
  // For the men's variant 3 the cleft starts at 46.6 - 2.4 = 44.2 and ends at 45.8, just above the
  // chin's edge at 46.6.
  const Shape& s = (female ? kFemaleShapes : kMaleShapes)[variant];
  if (!female && variant == 3) b += inkLine(f("M28,%.2f l0,1.6", s.chinY - 2.4), 0.4, t.shade);
  if (!female && variant == 1) b += inkLine(f("M25.5,%.2f q2.5,1 5,0", s.chinY - 2.2), 0.4, t.shade);
  // The fold under the lip depends on y alone and is drawn in every mouth, at y 40.7.
  b += inkLine(f("M26.6,%.2f q1.4,0.6 2.8,0", y + 2.4), 0.35, t.shade);
  return svg(b);
}

// shape: 0 straight, 1 hooked, 2 button, 3 broad, 4 long, 5 upturned, 6 bulbous
std::string nose(int shape, const char* tint, bool freckles) {
  // Draws only the shaded side of the bridge and the nostrils; there is no skin fill, so the face
  // shows through and one nose serves several skin groups.
  std::string b;
  // Nostrils, tint and bridge are all placed from tip, so a longer nose moves as a whole: the long
  // one ends at 34.3 and the button at 33.0.
  const double tip = shape == 4 ? 34.3 : shape == 2 ? 33.0 : 33.6;
  const double wide = shape == 3 ? 2.6 : shape == 2 ? 1.5 : 1.9;
  // The tint goes down first, so that the bridge and nostrils stay clear above it. A null tint
  // leaves the nose in the colour of the face.
  if (tint) b += f("<ellipse cx=\"28.3\" cy=\"%.2f\" rx=\"%.2f\" ry=\"1.5\" fill=\"%s\"/>\n", tip - 0.8, wide + 0.4, tint);
  if (shape == 6) b += f("<circle cx=\"28.4\" cy=\"%.2f\" r=\"2.0\" fill=\"none\" stroke=\"%s\" stroke-width=\"0.35\"/>\n", tip - 1, kInk);
  // The bridge on the shaded side.
  if (shape == 1) b += inkLine(f("M29.6,27.4 q1.4,3 1.2,4.6 q-0.3,%.2f -1.9,%.2f", tip - 32, tip - 31.6), 0.5);
  else if (shape == 5) b += inkLine(f("M29.4,27.6 q0.6,3 1.1,4.4 q0.2,%.2f -1.5,%.2f", tip - 32.4, tip - 32.5), 0.5);
  else b += inkLine(f("M29.4,27.6 q0.8,3 0.9,%.2f q0,0.9 -1,1.2", tip - 29.2), 0.5);
  // Nostrils.
  b += inkLine(f("M%.2f,%.2f q-0.6,0.7 0.6,0.9 q0.7,0.3 1.4,-0.1", 28 - wide, tip - 0.8), 0.45);
  // The right nostril is a shorter stroke than the left and sits 0.6 further out, as the nose is
  // drawn turned slightly to one side.
  b += inkLine(f("M%.2f,%.2f q0.5,0.6 -0.7,0.9", 28 + wide + 0.6, tip - 0.7), 0.45);
  // The seven freckles come from a formula, so every run draws the same ones. The extra 1.2 after
  // the third leaves the bridge clear: x goes 23.2, 24.8, 26.4 and then 29.2 up to 34.0. The
  // heights cycle through 31.0, 32.2 and 31.6.
  if (freckles)
    for (int i = 0; i < 7; ++i)
      b += f("<circle cx=\"%.2f\" cy=\"%.2f\" r=\"0.3\" fill=\"#a0623e\"/>\n", 23.2 + i * 1.6 + (i > 2 ? 1.2 : 0),
             31.0 + ((i * 5) % 3) * 0.6);
  return svg(b);
}

// ---------------------------------------------------------------- clothes

struct Cloth {
  // One outfit's colours. main and shade go to washed for the large garment; second is the linen,
  // stripes or collar beside it, and trim the small parts. What second and trim colour exactly
  // depends on the row or kind.
  const char* main;
  const char* shade;
  const char* second;
  const char* trim;
};

// Men's clothes: rows 0 tavern keeper, 1 merchants, 2 governor, 3 seafarers.
std::string maleClothes(int row, int style, int region) {
  // The row chooses the garment and style its details, while style + region, modulo 3, chooses
  // among the row's three palettes. Style 2 in region 1 gives entry 0. region therefore changes
  // colours only, and the same row, style and region always give the same picture.
  static const Cloth kPal[4][3] = {
      {{"#8a6a45", "#6b5033", "#e8dfc8", "#5a3b22"}, {"#5f6b4a", "#475236", "#efe6cf", "#3b2a1a"}, {"#7a3b2b", "#5c2a1d", "#e6dcc3", "#3b2a1a"}},
      {{"#3d4656", "#2b3240", "#f2ede0", "#8a7a5a"}, {"#4e3b2c", "#38291e", "#f2ede0", "#9a8458"}, {"#2f4a45", "#213532", "#f2ede0", "#8a7a5a"}},
      {{"#9e2b26", "#76201c", "#f5f1e6", "#d1a84a"}, {"#27406e", "#1b2d50", "#f5f1e6", "#d1a84a"}, {"#4b2a5a", "#361e42", "#f5f1e6", "#d1a84a"}},
      {{"#e9e1cc", "#c8bea6", "#34507a", "#7a2a22"}, {"#7a5a3a", "#5a4029", "#e9e1cc", "#a3342a"}, {"#e9e1cc", "#c8bea6", "#a3342a", "#2b1d0e"}}};
  // Regions change the palette's order, so neighbouring ports differ.
  const Cloth& c = kPal[row][(style + region) % 3];
  std::string b;
  const std::string coat = "M0,64 L0,59.5 C2,54 10,51.4 20.6,50 L35.4,50 C46,51.4 54,54 56,59.5 L56,64 Z";
  // Seafarers leave the method early, as their garment is the only one cut open at the front. The
  // V closes at y 59.5, below the foot of the tattoo's anchor at about 57.
  if (row == 3) {
    // Seafarers: an open shirt, a leather jerkin, or a striped shirt; all
    // open at the throat, where a tattoo may show on the skin beneath.
    const std::string open =
        "M0,64 L0,59.5 C2,54 10,51.4 20.6,50 L22.6,49.8 L28,59.5 L33.4,49.8 L35.4,50 C46,51.4 54,54 56,59.5 L56,64 Z";
    // This call also defines the clip "c", which the striped shirt below uses for its stripes.
    b += washed(open, c.main, c.shade, 2.5, 1.2, 0.7, "c");
    if (style == 2) {
      // The stripes are full-width bars that the garment's own clip cuts to shape, so the V and
      // the background stay free of them.
      b += f("<g clip-path=\"url(#c)\">");
      // Gives four stripes, at y 52, 55, 58 and 61, each 1.4 high with 1.6 of the shirt's main
      // colour between them.
      for (int y = 52; y < 64; y += 3) b += f("<rect x=\"0\" y=\"%d\" width=\"56\" height=\"1.4\" fill=\"%s\"/>", y, c.second);
      b += "</g>\n";
      // The stripes cover the inner half of the outline that washed drew, so the outline is inked
      // once more on top.
      b += inkLine(open, 0.7);
    }
    if (style == 1) {
      // The shirt's collar shows at the jerkin's edge.
      b += fill("M22.6,49.8 L19.5,53.5 L23.6,53.2 L25.4,54.6 Z", c.second, 0.45);
      b += fill("M33.4,49.8 L36.5,53.5 L32.4,53.2 L30.6,54.6 Z", c.second, 0.45);
      b += inkLine("M17,52.4 L20,64 M39,52.4 L36,64", 0.5);
      b += f("<circle cx=\"21.5\" cy=\"60\" r=\"0.6\" fill=\"#d1a84a\"/><circle cx=\"34.5\" cy=\"60\" r=\"0.6\" fill=\"#d1a84a\"/>\n");
    } else {
      b += inkLine("M22.6,49.8 l-3,3.5 l3.6,0.4 M33.4,49.8 l3,3.5 l-3.6,0.4", 0.5);
    }
    // A sash across the waist, for the open shirt only; it takes the palette's trim colour.
    if (style == 0) b += fill("M12,60.5 Q28,63.4 44,60.5 L44,64 L12,64 Z", c.trim, 0.5);
    return svg(b);
  }
  // The other three rows share this closed coat and paint their shirts, lapels or lace over it, so
  // each detail below has to come after this line.
  b += washed(coat, c.main, c.shade, 2.5, 1.2, 0.7, "c");
  if (row == 0) {
    // Shirt at the neck, waistcoat or apron.
    b += fill("M22.4,49.8 L28,57 L33.6,49.8 L35,51 L28,60 L21,51 Z", c.second, 0.5);
    b += inkLine("M22.4,49.8 L28,57 L33.6,49.8", 0.5);
    // Styles 0 and 1 get a waistcoat in two mirrored halves that meet at x 28; style 2 gets the
    // apron instead.
    if (style != 2) {
      b += fill("M17,64 L19,55 L26,60 L28,64 Z", c.trim, 0.5);
      b += fill("M39,64 L37,55 L30,60 L28,64 Z", c.trim, 0.5);
      b += f("<circle cx=\"27\" cy=\"62\" r=\"0.6\" fill=\"#d1a84a\"/>\n");
    } else {
      // The apron and its straps have a fixed colour, so region changes only the shirt and coat
      // around them.
      b += fill("M20,64 L21.5,58 L34.5,58 L36,64 Z", "#ece3cc", 0.5);
      b += inkLine("M21.5,58 L18,51.5 M34.5,58 L38,51.5", 0.8, "#ece3cc");
    }
  } else if (row == 1) {
    // Coat with lapels, waistcoat, white cravat.
    b += fill("M21.5,50 L28,64 L34.5,50 Z", c.trim, 0.5);
    b += fill("M23.5,49.6 Q28,52.5 32.5,49.6 L31,54 Q28,56.5 25,54 Z", c.second, 0.5);
    b += fill("M26.5,54 L28,59 L29.5,54 Z", c.second, 0.4);
    // The lapels use the coat's own shade colour, so they stand out from it and still follow the
    // palette. The right one is the left mirrored about x 28.
    b += fill("M20.6,50 L28,64 L24,64 L17,53 Z", c.shade, 0.5);
    b += fill("M35.4,50 L28,64 L32,64 L39,53 Z", c.shade, 0.5);
    if (style == 1) b += f("<circle cx=\"28\" cy=\"61\" r=\"0.5\" fill=\"%s\"/><circle cx=\"28\" cy=\"63\" r=\"0.5\" fill=\"%s\"/>\n", c.trim, c.trim);
    if (style == 2) b += inkLine("M40,58 q2,2 4,1", 0.4, "#d1a84a");
  } else {
    // The governor: a rich coat with gold trim, lace at the throat, a sash.
    b += fill("M21.5,50 L28,64 L34.5,50 Z", c.second, 0.5);
    b += fill("M24,49.6 Q28,53 32,49.6 Q33,53 30,55 Q31,58 28,60 Q25,58 26,55 Q23,53 24,49.6 Z", "#fbf8ef", 0.45);
    b += inkLine("M25.5,53 q2.5,1 5,0 M26,56.5 q2,0.8 4,0", 0.3);
    b += inkLine("M20.6,50.4 L27,64 M35.4,50.4 L29,64", 0.9, c.trim);
    // The style adds one mark of rank to the same coat: a sash for 0, a pair of epaulettes for 1,
    // a round badge for 2.
    if (style == 0) b += fill("M40,51.6 L44,52 L16,64 L10,64 Z", "#e8d9a8", 0.4);
    if (style == 1) b += fill("M3,55.5 Q8,52 14,52.6 L14.6,55 Q8,55 4,58 Z", c.trim, 0.4);
    if (style == 1) b += fill("M53,55.5 Q48,52 42,52.6 L41.4,55 Q48,55 52,58 Z", c.trim, 0.4);
    if (style == 2) b += f("<circle cx=\"38\" cy=\"58\" r=\"1.6\" fill=\"%s\" stroke=\"%s\" stroke-width=\"0.4\"/>\n", c.trim, kInk);
  }
  return svg(b);
}

// Women's clothes: kind 0 working bodice, 1 merchant's dress with a kerchief,
// 2 a fine gown; the neck and the top of the chest stay bare.
std::string dress(int kind, int style, int region) {
  // Four palettes for each kind, picked by style + region modulo 4. The regions 0, 1 and 2 thus
  // start the same run of styles at a different colour.
  static const Cloth kPal[3][4] = {
      {{"#7a5a3a", "#5c4029", "#efe6cf", "#a3342a"}, {"#5f6b4a", "#475236", "#efe6cf", "#3b2a1a"}, {"#8a3f2f", "#6a2d20", "#efe6cf", "#3b2a1a"}, {"#4a5a7a", "#34415a", "#efe6cf", "#3b2a1a"}},
      {{"#3d4656", "#2b3240", "#f5f1e6", "#8a7a5a"}, {"#5a3b4a", "#422a36", "#f5f1e6", "#8a7a5a"}, {"#2f4a45", "#213532", "#f5f1e6", "#9a8458"}, {"#6b5a3a", "#4f4229", "#f5f1e6", "#8a7a5a"}},
      {{"#9e2b3a", "#76202b", "#f5f1e6", "#d1a84a"}, {"#27587e", "#1b3f5c", "#f5f1e6", "#d1a84a"}, {"#3f6a4a", "#2c4c35", "#f5f1e6", "#d1a84a"}, {"#6a3a7a", "#4c2858", "#f5f1e6", "#d1a84a"}}};
  // With kind 1 and region 2, the styles 0 to 3 take the entries 2, 3, 0 and 1, so a run of four
  // dresses never repeats a palette.
  const Cloth& c = kPal[kind][(style + region) % 4];
  std::string b;
  // The neckline is a quadratic curve from (15, 53.6) to (41, 53.6) with its control at y 58.5.
  // The lace of the fine gown computes points on this same curve, so the two must change together.
  const std::string gown = "M3,64 C4,58 9,54.5 15,53.6 Q28,58.5 41,53.6 C47,54.5 52,58 53,64 Z";
  if (kind == 0) {
    // A chemise to the shoulders, laced bodice over it.
    b += washed("M3,64 C4,57.5 10.5,53 20,51.4 Q28,55 36,51.4 C45.5,53 52,57.5 53,64 Z", c.second, "#d8cfb8", 2, 1, 0.6, "m");
    // The bodice goes over the chemise and needs a clip id of its own, "c" beside "m", since both
    // stand in one document.
    b += washed("M11,64 L14,56.5 Q28,60.5 42,56.5 L45,64 Z", c.main, c.shade, 2, 1, 0.6, "c");
    b += inkLine("M26,59 L30,61 M30,59 L26,61 M26,61 L30,63 M30,61 L26,63", 0.4, c.trim);
    if (style % 2) b += inkLine("M17,53.2 Q28,57.6 39,53.2", 0.4);
  } else if (kind == 1) {
    b += washed(gown, c.main, c.shade, 2, 1, 0.6, "c");
    // A kerchief over the shoulders, tucked in front.
    b += fill("M13,54 Q20,52 22.5,51.2 Q28,56 33.5,51.2 Q36,52 43,54 Q36,58 28,63 Q20,58 13,54 Z", c.second, 0.5);
    b += inkLine("M28,58.5 L28,63", 0.4);
    if (style % 2) b += f("<circle cx=\"28\" cy=\"57.5\" r=\"0.8\" fill=\"%s\" stroke=\"%s\" stroke-width=\"0.3\"/>\n", c.trim, kInk);
  } else {
    b += washed(gown, c.main, c.shade, 2, 1, 0.6, "c");
    // Lace along the neckline, gold at the bodice.
    for (int i = 0; i < 9; ++i) {
      // The curve's height is 53.6 + 9.8 * t * (1 - t), and the beads follow it 0.3 lower. The
      // half step keeps the first and last bead off the ends: the middle one, i 4, has t 0.5 and
      // lands on x 28, y 56.35.
      const double t = (i + 0.5) / 9.0, x = 15 + 26 * t, y = 53.9 + 9.8 * t * (1 - t);
      b += f("<circle cx=\"%.2f\" cy=\"%.2f\" r=\"1.1\" fill=\"#fbf8ef\" stroke=\"%s\" stroke-width=\"0.3\"/>\n", x, y, kInk);
    }
    b += inkLine("M28,59 L28,64", 0.7, c.trim);
    if (style == 1) b += inkLine("M22,61 q6,-1.6 12,0", 0.6, c.trim);
    if (style == 2) b += f("<path d=\"M27,60.5 l1,-1 l1,1 l-1,1 z\" fill=\"#c22f3a\" stroke=\"%s\" stroke-width=\"0.3\"/>\n", kInk);
  }
  return svg(b);
}


// ---------------------------------------------------------------- hands

// Men's forearms and hands at the foot of the picture: 0 arms folded,
// 1 a tankard, 2 a bottle.
std::string maleHands(int group, int pose) {
  // The skin group colours only the arms and fingers; tankard and bottle have fixed colours.
  const Tone& t = kTones[group];
  std::string b;
  if (pose == 0) {
    // The first arm is painted before the second, which overlaps it and so makes the arms look
    // folded.
    b += washed("M4,64 Q10,56.5 24,57.5 Q34,58 40,60.5 L41,64 Z", t.base, t.shade, 1.5, 1.5, 0.6, "a");
    b += washed("M52,64 Q46,56 32,58.5 Q22,60 16,62 L15,64 Z", t.base, t.shade, 1.5, 1.5, 0.6, "b");
    b += inkLine("M36,59.5 q1,-1 2.4,-0.6 M19,62 q-1,-1 -2.4,-0.4", 0.4);
  } else {
    // The order makes the grip: forearm first, then the tankard or bottle, then the fingers over
    // it. With the fingers any earlier, the object would cover them.
    b += washed("M36,64 Q38,58 41,56.5 Q45,55.5 47,58 L48,64 Z", t.base, t.shade, 1.2, 1.2, 0.6, "a");
    if (pose == 1) {
      b += washed("M39,48 L47,48 L47.5,58.5 Q43,60 38.5,58.5 Z", "#8e9296", "#6c7074", 1.2, 0, 0.6, "t");
      // The handle is an outline with fill "none", so whatever lies behind the picture shows
      // through the loop.
      b += fill("M47,50 q4,0.5 3.5,4 q-0.5,3 -3.3,2.6", "none", 0.9);
      b += fill("M38.6,47.4 Q43,45.5 47.4,47.4 Q43,49 38.6,47.4 Z", "#f4ecd8", 0.5);
      b += inkLine("M39,52 L47.2,52", 0.35);
    } else {
      b += washed("M40.5,44 L43.5,44 L43.8,48 Q46.5,50 46.5,54 L46.5,59 L37.5,59 L37.5,54 Q37.5,50 40.2,48 Z", "#3f6a3a",
                  "#2c4c29", 1.2, 0, 0.6, "t");
      b += fill("M40.3,42.5 L43.7,42.5 L43.5,44.2 L40.5,44.2 Z", "#8a6a45", 0.4);
      b += inkLine("M39,51 q0.3,3 0.2,6", 0.5, "#7fa87a");
    }
    // Fingers round the handle or neck.
    b += fill("M37.5,55.5 Q42,54 46.8,55.5 Q46.5,58.5 42,58.8 Q38,58.5 37.5,55.5 Z", t.base, 0.55);
    b += inkLine("M39.5,55.2 l0.2,3 M41.7,54.9 l0,3.6 M43.9,55.1 l-0.1,3.3", 0.35);
  }
  return svg(b);
}

// Women's hands by class: 1 a cup, 2 a purse, 3 a fan.
std::string femaleHands(int group, int cls) {
  // Picks one object by class and then draws the same hand over its lower part. A value other than
  // 1 or 2 gives the fan.
  const Tone& t = kTones[group];
  std::string b;
  if (cls == 1) {
    b += washed("M38,64 L38.6,56 L45.4,56 L46,64 Z", "#f2ede0", "#d8cfb8", 1, 0, 0.5, "t");
    b += inkLine("M38.6,58 L45.4,58", 0.6, "#27587e");
  } else if (cls == 2) {
    b += washed("M37,57 Q42,54 47,57 L47.5,63 Q42,64.5 36.5,63 Z", "#7a3b2b", "#5c2a1d", 1, 1, 0.55, "t");
    b += inkLine("M39,56.3 q3,-3.4 6,0", 0.5, "#d1a84a");
  } else {
    b += f("<path d=\"M41,62 L33,51 A11,11 0 0 1 48,50 Z\" fill=\"#efe6cf\" stroke=\"%s\" stroke-width=\"0.5\"/>\n", kInk);
    // The five ribs all start at the fan's pivot (41, 62) and end 3 apart, at x 34.5 to 46.5; the
    // middle one is 0.5 longer to follow the arc.
    for (int i = 0; i < 5; ++i) b += inkLine(f("M41,62 L%.2f,%.2f", 34.5 + i * 3.0, 50.5 - (i == 2 ? 0.5 : 0)), 0.3);
    b += inkLine("M34,52.5 A9.8,9.8 0 0 1 47,51.6", 0.6, "#a3342a");
  }
  b += fill("M36.8,60.6 Q41.5,58.4 46.6,60.2 Q46.8,63.4 41.6,63.8 Q37,63.4 36.8,60.6 Z", t.base, 0.5);
  b += inkLine("M39,60 l0.1,3.4 M41.3,59.6 l0,3.9 M43.6,59.7 l0,3.7", 0.3);
  return svg(b);
}

// ---------------------------------------------------------------- men's hair

// kind: 0 full wig (governor), 1 tied back (merchant), 2 short and
// tousled (tavern keeper), 3 long and loose (seafarer), 4 cropped,
// 5 receding with the sides kept.
std::string maleHair(int kind, int colour) {
  // Each kind is one or more closed shapes laid over the face, with a notch that leaves the
  // forehead and features open. The upper edge of the face should stay at or below about y 18 to
  // 20, or skin is covered that the other pieces expect to see.
  const Hair& h = kHair[colour];
  std::string b;
  switch (kind) {
    case 0:
      // Curls falling to the shoulders on both sides, a high parted top.
      b += washed("M28,6.5 C37,6.5 41.5,12 41,20 C43.5,24 43.5,29 42.5,33 C45,36 44.5,43 42,47.5 C39.5,50 36.5,49 36,46 "
                  "C38.5,40 39.3,30 38.6,22 C36,18.5 32,17.5 28,18.6 C24,17.5 20,18.5 17.4,22 C16.7,30 17.5,40 20,46 "
                  "C19.5,49 16.5,50 14,47.5 C11.5,43 11,36 13.5,33 C12.5,29 12.5,24 15,20 C14.5,12 19,6.5 28,6.5 Z",
                  h.base, h.shade, 1.5, 1, 0.7, "w");
      // Four curl lines down each side, 5.2 apart from y 26.5 to 42.1. The first sits 1 nearer the
      // middle, where the wig is narrower.
      for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 4; ++i)
          b += inkLine(f("M%.2f,%.2f q%.2f,1.5 0,3", 28 + side * (14.0 - (i == 0 ? 1 : 0)), 26.5 + i * 5.2, side * 2.0), 0.4,
                       h.shade);
      b += inkLine("M28,7.2 L28,17.8 M24,9 q-3,3 -4,8 M32,9 q3,3 4,8", 0.4, h.light);
      break;
    case 1:
      b += washed("M28,8 C36,8 40.4,12.5 39.6,23 Q39,26.5 38.6,28.5 Q37.8,21 35,19.6 Q31,17.5 28,18.6 Q24,17.2 21,19.4 "
                  "Q18,21 17.4,28.5 Q17,26.5 16.4,23 C15.6,12.5 20,8 28,8 Z",
                  h.base, h.shade, 1.3, 0.6, 0.7, "w");
      // A roll of hair over each ear.
      for (int side = -1; side <= 1; side += 2)
        b += f("<ellipse cx=\"%.2f\" cy=\"24.4\" rx=\"1.8\" ry=\"1.3\" fill=\"%s\" stroke=\"%s\" stroke-width=\"0.45\"/>\n",
               28 + side * 11.2, h.light, kInk);
      // The strands are drawn after the mass of hair and in its light colour, so they read as a
      // shine on the crown.
      b += inkLine("M22,11.5 q6,-2 12,0.5", 0.4, h.light);
      break;
    case 2:
      b += washed("M28,8.4 C36.5,7.4 40.5,12.8 39.6,22.5 L38.4,24.5 Q38,20 36,19 Q34.5,21.5 31.5,19.4 Q29,21.5 26.5,19.2 "
                  "Q23.5,21.4 21.5,19 Q19,20.5 17.6,24.5 L16.4,22.5 C15.4,12.8 19.5,9.4 28,8.4 Z",
                  h.base, h.shade, 1.2, 0.6, 0.7, "w");
      b += inkLine("M22,12 q2,-2.5 5,-2 M30,11 q3,-1 5,1.6 M25,15 l1.2,-2 M33,15 l-1,-2", 0.4, h.light);
      break;
    case 3:
      b += washed("M28,7.6 C37,7.6 41.2,12.5 40.4,21 C41.4,28 41,36 43,44.5 Q43.4,48 40,48.6 Q38.6,45 38.3,38 Q38.6,26 "
                  "37.4,21 Q33,18.8 29,19.8 Q25,17.8 20.5,20.6 Q17.4,26 17.7,38 Q17.4,45 16,48.6 Q12.6,48 13,44.5 "
                  "C15,36 14.6,28 15.6,21 C14.8,12.5 19,7.6 28,7.6 Z",
                  h.base, h.shade, 1.3, 0.8, 0.7, "w");
      b += inkLine("M16,30 q1,8 0.4,15 M40,30 q-1,8 -0.4,15 M22,11 q5,-2.5 11,-0.5", 0.4, h.light);
      break;
    case 4:
      b += washed("M28,9 C35.5,8.7 39.4,12.5 39,20.5 L38.2,22 Q36,18.5 28,18.4 Q20,18.5 17.8,22 L17,20.5 C16.6,12.5 "
                  "20.5,9.3 28,9 Z",
                  h.base, h.shade, 1, 0.5, 0.6, "w");
      // Six short strands 3 apart; i % 2 moves every other one down by 1, so they do not form a
      // straight row.
      for (int i = 0; i < 6; ++i) b += inkLine(f("M%.2f,%.2f l0.5,-1", 20.5 + i * 3, 13.0 + (i % 2)), 0.35, h.light);
      break;
    default:
      // Bald crown, the sides and back kept short.
      b += washed("M17,21 Q17.2,17 19.4,15.2 Q20.5,19 19.6,26 L17.2,27.4 Q16.6,24 17,21 Z", h.base, nullptr, 0, 0, 0.55, "l");
      // The two sides are separate shapes without shading, so the skin of the crown shows between
      // them; each still has its own clip id.
      b += washed("M39,21 Q38.8,17 36.6,15.2 Q35.5,19 36.4,26 L38.8,27.4 Q39.4,24 39,21 Z", h.base, nullptr, 0, 0, 0.55, "r");
      b += inkLine("M23,12 q5,-2 10,0", 0.4, "#fff3e0");
      break;
  }
  return svg(b);
}

// ---------------------------------------------------------------- beards

// style: 0 full beard, 1 stubble (drawn into the skin of its group),
// 2 moustache, 3 goatee, 4 side whiskers, 5 moustache and short beard,
// 6 long forked beard. The mouth stays open in every one.
std::string beard(int style, int colour, int group) {
  // The colour sets the hair. The group matters only to the stubble, which is painted in the
  // skin's shade; the other styles ignore it.
  const Hair& h = kHair[colour];
  std::string b;
  // Shared by styles 0, 4, 5 and 6. Its lower edge is at y 37.3 in the middle, above a man's lips,
  // which span about 37.9 to 39.1 there.
  const std::string moustache = "M23.4,37.6 Q25,35 28,35.9 Q31,35 32.6,37.6 Q30.5,36.8 28,37.3 Q25.5,36.8 23.4,37.6 Z";
  switch (style) {
    case 0:
      // The inner edge of the beard passes under the mouth at y 40.2, while the lower lip ends at
      // about 39.1, so the gap between beard and moustache keeps the lips free.
      b += washed("M16.8,29 Q17.6,37 20,42.5 Q23.5,48.5 28,48.8 Q32.5,48.5 36,42.5 Q38.4,37 39.2,29 Q38,33 36,35 "
                  "Q33,39.6 31.5,39.4 Q30,40.2 28,40.2 Q26,40.2 24.5,39.4 Q23,39.6 20,35 Q18,33 16.8,29 Z",
                  h.base, h.shade, 1.2, 1, 0.65, "f");
      b += fill(moustache, h.base, 0.5);
      b += inkLine("M22,42 q1,2 2,3 M34,42 q-1,2 -2,3 M28,43 l0,3.4", 0.4, h.light);
      break;
    case 1: {
      // The stubble belongs to the skin and not to the hair: jaw and upper lip are darkened with
      // the group's shade, so each group needs its own set of these pictures.
      const Tone& t = kTones[group];
      // Stubble: the jaw darkened, a grain of hair dots over it.
      b += fill("M17.6,31 Q18.6,38 21,42.6 Q24,46.4 28,46.6 Q32,46.4 35,42.6 Q37.4,38 38.4,31 Q37,36.4 34,38.6 Q31,40.8 "
                "28,40.8 Q25,40.8 22,38.6 Q19,36.4 17.6,31 Z",
                t.shade, 0);
      b += fill("M23.8,37.4 Q25.5,35.6 28,36.2 Q30.5,35.6 32.2,37.4 Q28,37.2 23.8,37.4 Z", t.shade, 0);
      for (int i = 0; i < 22; ++i) {
        // The remainders scatter the dots without random numbers, so each run draws the same grain
        // within x 19.5 to 35.5 and y 37 to 44. 7 and 17 share no factor, so the first 17 dots
        // have columns of their own. Dots 3 and 20 share x 23.5 but fall on y 44 and 41.
        const double x = 19.5 + (i * 7 % 17), y = 37.0 + (i * 5 % 8) * 1.0;
        b += f("<circle cx=\"%.2f\" cy=\"%.2f\" r=\"0.28\" fill=\"%s\"/>\n", x, y, h.shade);
      }
      break;
    }
    case 2:
      b += washed("M21.4,38.8 Q22.6,34.6 28,35.7 Q33.4,34.6 34.6,38.8 Q33,37.4 30.8,37.6 Q29,37.2 28,37.6 Q27,37.2 25.2,37.6 "
                  "Q23,37.4 21.4,38.8 Z",
                  h.base, h.shade, 0.4, 0.5, 0.55, "m");
      break;
    case 3:
      b += fill("M25.2,40.6 Q28,39.6 30.8,40.6 Q31,45 28,47.4 Q25,45 25.2,40.6 Z", h.base, 0.5);
      b += fill("M24.6,37.5 Q26,35.4 28,36 Q30,35.4 31.4,37.5 Q28,36.8 24.6,37.5 Z", h.base, 0.45);
      break;
    case 4:
      // The side also picks the clip id, "l" or "r", since the two whiskers stand in one document,
      // and it turns the sign of the shading's shift so that the pair is mirrored.
      for (int side = -1; side <= 1; side += 2)
        b += washed(f("M%.2f,24 Q%.2f,32 %.2f,38 Q%.2f,40.5 %.2f,36.6 Q%.2f,31 %.2f,25 Z", 28 + side * 11.0,
                      28 + side * 11.4, 28 + side * 9.2, 28 + side * 6.2, 28 + side * 6.4, 28 + side * 9.6, 28 + side * 9.4),
                    h.base, h.shade, side * 0.6, 0.6, 0.5, side < 0 ? "l" : "r");
      b += fill(moustache, h.base, 0.45);
      break;
    case 5:
      b += washed("M20.5,37 Q22,44.5 28,45.6 Q34,44.5 35.5,37 Q33,39.6 31.2,39.6 Q29.6,40.4 28,40.4 Q26.4,40.4 24.8,39.6 "
                  "Q23,39.6 20.5,37 Z",
                  h.base, h.shade, 0.8, 0.8, 0.55, "s");
      b += fill(moustache, h.base, 0.5);
      break;
    default:
      // The lower edge rises to y 52.5 between two points at 56, which makes the fork. Two small
      // ribbons are laid over the points afterwards, so they must follow this shape if it moves.
      b += washed("M17,29 Q18,38 21,43 Q23.5,50 25.5,56 L28,52.5 L30.5,56 Q32.5,50 35,43 Q38,38 39,29 Q37.5,34 35.5,35.6 "
                  "Q33,39.6 31.4,39.4 Q29.8,40.3 28,40.3 Q26.2,40.3 24.6,39.4 Q23,39.6 20.5,35.6 Q18.5,34 17,29 Z",
                  h.base, h.shade, 1, 1, 0.65, "f");
      b += fill(moustache, h.base, 0.5);
      b += fill("M24.8,53 l1.6,0.6 l-0.4,1.2 l-1.6,-0.6 Z M31.2,53 l-1.6,0.6 l0.4,1.2 l1.6,-0.6 Z", "#a3342a", 0.3);
      b += inkLine("M25,44 q0.6,4 1.4,7 M31,44 q-0.6,4 -1.4,7", 0.4, h.light);
      break;
  }
  return svg(b);
}

// ---------------------------------------------------------------- headwear and marks

std::string tricorn() {
  // The brim's lower edge stays at y 20 or above, so it clears the brows at about 23.6.
  std::string b;
  b += washed("M8,19.5 Q12,13 19,12.6 Q22,6 28,6 Q34,6 37,12.6 Q44,13 48,19.5 Q42,17.6 37,20 Q33,17.4 28,18.6 Q23,17.4 "
              "19,20 Q14,17.6 8,19.5 Z",
              "#2a2420", "#17120f", 1, 1, 0.7, "t");
  b += inkLine("M8.6,19.2 Q14,17.2 19,19.6 Q23,17 28,18.2 Q33,17 37,19.6 Q42,17.2 47.4,19.2", 0.8, "#c9a04a");
  b += f("<circle cx=\"28\" cy=\"15\" r=\"1.3\" fill=\"#a3342a\" stroke=\"%s\" stroke-width=\"0.4\"/>\n", kInk);
  return svg(b);
}

// One anchor in two inks: a pale one that can be seen on dark skin and a blue one for light skin.
// It lies within the open V of the seafarers' shirts in maleClothes.
std::string tattoo(bool onDark) {
  const char* ink = onDark ? "#c9d8e6" : "#34507a";
  std::string b;
  // An anchor on the breastbone, where the open shirt shows it.
  b += inkLine("M28,51.2 L28,57 M26.4,52.4 L29.6,52.4 M25.4,55.2 Q26,57.6 28,57.6 Q30,57.6 30.6,55.2", 0.6, ink);
  b += f("<circle cx=\"28\" cy=\"50.6\" r=\"0.7\" fill=\"none\" stroke=\"%s\" stroke-width=\"0.45\"/>\n", ink);
  return svg(b);
}

// Earrings on the viewer's left ear (men) or both (women).
std::string earring(int kind, bool both) {
  std::string b;
  // Without both, the loop's end is -1 and only the viewer's left side is drawn; with it, the step
  // of 2 gives -1 and then 1.
  for (int side = -1; side <= (both ? 1 : -1); side += 2) {
    // The position is fixed at x 16.5 and 39.5, just under the ears, though the ears move with the
    // face's shape. Their centres lie 10.3 to 12.4 from the middle line, so 11.5 suits them all
    // closely enough.
    const double x = 28 + side * 11.5, y = 33.2;
    // The hoop is drawn twice, a dark ring 0.9 wide and a gold one 0.5 wide on top, which leaves
    // an ink edge of 0.2 on either side of the gold.
    if (kind == 0)
      b += f("<circle cx=\"%.2f\" cy=\"%.2f\" r=\"1.3\" fill=\"none\" stroke=\"#2b1d0e\" stroke-width=\"0.9\"/>"
             "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"1.3\" fill=\"none\" stroke=\"#e0b44a\" stroke-width=\"0.5\"/>\n",
             x, y + 1.1, x, y + 1.1);
    else if (kind == 1)
      b += f("<circle cx=\"%.2f\" cy=\"%.2f\" r=\"0.6\" fill=\"#d8d8d8\" stroke=\"%s\" stroke-width=\"0.3\"/>"
             "<ellipse cx=\"%.2f\" cy=\"%.2f\" rx=\"0.8\" ry=\"1.1\" fill=\"#f6f2ea\" stroke=\"%s\" stroke-width=\"0.3\"/>\n",
             x, y, kInk, x, y + 1.6, kInk);
    else
      b += f("<circle cx=\"%.2f\" cy=\"%.2f\" r=\"0.9\" fill=\"#c23a2a\" stroke=\"%s\" stroke-width=\"0.3\"/>\n", x, y + 0.6,
             kInk);
  }
  // Kind 2 adds a necklace once, outside the loop over the ears. Its nine beads run from x 22.5 to
  // 33.5 and hang 1.5 lower in the middle, at y 51.1 against 49.6; red and gold alternate, with
  // red at both ends.
  if (kind == 2)
    for (int i = 0; i < 9; ++i) {
      const double t = i / 8.0;
      b += f("<circle cx=\"%.2f\" cy=\"%.2f\" r=\"0.75\" fill=\"%s\" stroke=\"%s\" stroke-width=\"0.25\"/>\n", 22.5 + 11 * t,
             49.6 + 6 * t * (1 - t), i % 2 ? "#e0b44a" : "#c23a2a", kInk);
    }
  return svg(b);
}

std::string eyeglass(bool spectacles) {
  std::string b;
  if (spectacles) {
    // The lenses are centred on the eyes' x, and at 5.4 across they are just wider than an eye of
    // 4.8.
    b += f("<circle cx=\"23.2\" cy=\"27.2\" r=\"2.7\" fill=\"none\" stroke=\"#8a6a2a\" stroke-width=\"0.6\"/>"
           "<circle cx=\"32.8\" cy=\"27.2\" r=\"2.7\" fill=\"none\" stroke=\"#8a6a2a\" stroke-width=\"0.6\"/>\n");
    b += inkLine("M25.9,26.8 Q28,25.6 30.1,26.8 M20.5,26.8 L17.4,26 M35.5,26.8 L38.6,26", 0.5, "#8a6a2a");
  } else {
    // The eyeglass uses only the right-hand lens position, and its cord hangs from the rim to y
    // 56, over the clothes.
    b += f("<circle cx=\"32.8\" cy=\"27.1\" r=\"2.8\" fill=\"none\" stroke=\"#c9a04a\" stroke-width=\"0.7\"/>\n");
    b += inkLine("M34.8,29.2 Q37,36 35,46 Q34,52 36,56", 0.3, "#c9a04a");
  }
  return svg(b);
}

// 0..2 eye patches, 3..8 scars.
std::string mark(int kind) {
  std::string b;
  const char* scar = "#9c4a3a";
  const char* pale = "#e7b7a0";
  // A scar is the same line drawn twice, a wide dark stroke and a thin pale one on it, so the path
  // has to be written only once for each scar.
  auto cut = [&](const std::string& d) {
    b += inkLine(d, 1.0, scar);
    b += inkLine(d, 0.35, pale);
  };
  switch (kind) {
    case 0:
    case 1: {
      // s is 1 for the patch on the viewer's left and -1 for the one on the right; the strap's
      // offsets are multiplied by it, so one format string gives both.
      const double x = kind == 0 ? 23.2 : 32.8, s = kind == 0 ? 1 : -1;
      // The strap has two parts, one across the forehead to the far side and a short one down to
      // the near ear. For kind 0 they run from (25.2, 25.6) to (42, 17.2) and from (20.8, 28.4) to
      // (16.8, 31).
      b += inkLine(f("M%.2f,25.6 L%.2f,17.2 M%.2f,28.4 L%.2f,31", x + s * 2, 28 + s * 6 + s * 8, x - s * 2.4,
                     28 - s * 11.2),
                   0.7);
      // The patch comes after the strap and covers the strap's ends.
      b += fill(f("M%.2f,25 Q%.2f,24.2 %.2f,25.2 Q%.2f,30.6 %.2f,29.8 Q%.2f,30.6 %.2f,25 Z", x - 2.8, x, x + 2.8, x + 2.6, x,
                  x - 2.6, x - 2.8),
                "#1b1511", 0.4);
      break;
    }
    case 2:
      b += inkLine("M16.8,24 Q28,21.6 39.2,24", 0.7);
      b += fill("M29.8,25 Q32.8,24 35.8,25.2 Q35.6,30.6 32.8,29.8 Q30,30.6 29.8,25 Z", "#5a3b22", 0.4);
      b += inkLine("M30.6,26 L35,28.6 M35,26 L30.6,28.6", 0.3, "#8a6a45");
      break;
    // This scar runs from above the right eye to below it and crosses the eye's centre height at
    // about x 32.9, close to its middle.
    case 3: cut("M31.8,21.2 L33.8,31.4"); break;
    case 4: cut("M34.4,30.6 L38,37.6"); break;
    case 5:
      cut("M18.6,30 Q21,33.6 24.6,34.6");
      b += inkLine("M19.6,30.4 l-0.8,1.2 M21,32.2 l-0.9,1 M22.6,33.4 l-0.6,1.1", 0.3, kInk);
      break;
    case 6: cut("M33.2,32 L37.6,35.6 M37.6,32 L33.2,35.6"); break;
    case 7: cut("M29.4,41.4 L31.6,44.6"); break;
    // The scar on the forehead also serves any kind outside the listed ones.
    default: cut("M22.6,14.6 Q26,13 29.2,16.4"); break;
  }
  return svg(b);
}

// ---------------------------------------------------------------- women's hair and headwear

// style 0..7 (see below), colour as the hair table.
std::string femaleHair(int style, int colour) {
  // The style picks the shape and the colour its three washes, so any style can be drawn in any of
  // the five colours.
  const Hair& h = kHair[colour];
  std::string b;
  // Every style frames the face the same way at the brow.
  const std::string crown = "M28,8 C36.6,8 40.2,13 39.4,22.5 Q39,26 38.4,29 Q37.6,21.5 34.6,19.2 Q31,17.8 28,19.2 "
                            "Q25,17.8 21.4,19.2 Q18.4,21.5 17.6,29 Q17,26 16.6,22.5 C15.8,13 19.4,8 28,8 Z";
  switch (style) {
    case 0:  // a bun at the crown
      // The bun goes down before the crown, whose top at y 8 overlaps the bun's foot and makes it
      // sit behind the head. The styles 0, 2, 3 and 7 share that crown; the others draw an outline
      // of their own.
      b += f("<circle cx=\"28\" cy=\"7.2\" r=\"4.4\" fill=\"%s\" stroke=\"%s\" stroke-width=\"0.6\"/>\n", h.base, kInk);
      b += washed(crown, h.base, h.shade, 1, 0.6, 0.65, "w");
      break;
    case 1:  // long and straight, over the shoulders
      b += washed("M28,7.8 C37,7.8 40.6,13 40.2,22 Q40.4,36 43.6,53 Q40.6,55.6 37.6,53.6 Q38.4,40 38,27 Q37,21 34.6,19.2 "
                  "Q31,17.8 28,19.2 Q25,17.8 21.4,19.2 Q19,21 18,27 Q17.6,40 18.4,53.6 Q15.4,55.6 12.4,53 Q15.6,36 15.8,22 "
                  "C15.4,13 19,7.8 28,7.8 Z",
                  h.base, h.shade, 1.4, 1, 0.65, "w");
      b += inkLine("M16.8,30 q0.4,10 -1.2,20 M39.2,30 q-0.4,10 1.2,20", 0.4, h.light);
      break;
    case 2:  // a braid over one shoulder
      b += washed(crown, h.base, h.shade, 1, 0.6, 0.65, "w");
      // The braid is five overlapping ellipses: each is 5.2 high and they are 4.3 apart, so every
      // one covers 0.9 of the one above. They lean outwards by 0.6 each, from x 38.8 to 41.2.
      for (int i = 0; i < 5; ++i)
        b += f("<ellipse cx=\"%.2f\" cy=\"%.2f\" rx=\"2\" ry=\"2.6\" fill=\"%s\" stroke=\"%s\" stroke-width=\"0.5\"/>\n",
               38.8 + i * 0.6, 32 + i * 4.3, h.base, kInk);
      b += f("<circle cx=\"41.6\" cy=\"54\" r=\"1\" fill=\"#a3342a\" stroke=\"%s\" stroke-width=\"0.3\"/>\n", kInk);
      break;
    case 3:  // ringlets at the temples
      b += washed(crown, h.base, h.shade, 1, 0.6, 0.65, "w");
      for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 4; ++i)
          b += f("<circle cx=\"%.2f\" cy=\"%.2f\" r=\"1.6\" fill=\"%s\" stroke=\"%s\" stroke-width=\"0.45\"/>\n",
                 28 + side * (11.4 + (i % 2) * 0.8), 27 + i * 3.4, h.base, kInk);
      break;
    case 4:  // piled high
      b += washed("M28,2.6 C35,2.6 39,6 38.6,12 C40.6,15 40.2,20 39,25 Q38,21 34.6,19.2 Q31,17.8 28,19.2 Q25,17.8 21.4,19.2 "
                  "Q18,21 17,25 C15.8,20 15.4,15 17.4,12 C17,6 21,2.6 28,2.6 Z",
                  h.base, h.shade, 1, 0.8, 0.65, "w");
      b += inkLine("M21,9 q7,-3 14,0 M20,14 q8,-3 16,0", 0.4, h.light);
      b += f("<circle cx=\"35\" cy=\"8\" r=\"1\" fill=\"#f6f2ea\" stroke=\"%s\" stroke-width=\"0.3\"/>\n", kInk);
      break;
    case 5:  // loose curls to the shoulders
      b += washed("M28,6 C39,6 43,12 42,21 C44.5,28 44,38 43,46 Q38.5,50 36.8,44 Q38.6,34 37.6,23 Q33,18.6 28,19.4 Q23,18.6 "
                  "18.4,23 Q17.4,34 19.2,44 Q17.5,50 13,46 C12,38 11.5,28 14,21 C13,12 17,6 28,6 Z",
                  h.base, h.shade, 1.4, 1, 0.65, "w");
      // Each pass draws a curl on both sides from one path; the offset i % 2 is added on the left
      // and taken away on the right, which keeps them mirrored.
      for (int i = 0; i < 6; ++i)
        b += inkLine(f("M%.2f,%.2f q1.6,1.4 0,2.8 M%.2f,%.2f q-1.6,1.4 0,2.8", 15.4 + (i % 2), 22.0 + i * 4, 40.6 - (i % 2),
                       22.0 + i * 4),
                     0.4, h.light);
      break;
    case 6:  // tight curls, full and round
      b += washed("M28,3.6 C40,3.6 45,11 44,21 C45,28 43,35 40,37 Q38.6,27 37.4,22 Q33,18.2 28,19.4 Q23,18.2 18.6,22 "
                  "Q17.4,27 16,37 C13,35 11,28 12,21 C11,11 16,3.6 28,3.6 Z",
                  h.base, h.shade, 1.4, 1, 0.65, "w");
      for (int i = 0; i < 14; ++i)
        b += f("<circle cx=\"%.2f\" cy=\"%.2f\" r=\"0.9\" fill=\"none\" stroke=\"%s\" stroke-width=\"0.35\"/>\n",
               15.0 + (i * 11 % 26), 7.0 + (i * 7 % 22), h.light);
      break;
    default:  // many thin braids
      b += washed(crown, h.base, h.shade, 1, 0.6, 0.65, "w");
      // Three braids on each side spread downwards, from 10.4, 11.8 and 13.2 off the middle line
      // at the top to 11, 13.2 and 15.4 at y 50. They are thick strokes in the base colour and
      // have no ink edge.
      for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 3; ++i)
          b += inkLine(f("M%.2f,22 Q%.2f,36 %.2f,50", 28 + side * (10.4 + i * 1.4), 28 + side * (11.6 + i * 1.6),
                         28 + side * (11 + i * 2.2)),
                       1.3, h.base);
      b += inkLine("M20,11 l3,5 M25,9.4 l1.4,6 M31,9.4 l-1.4,6 M36,11 l-3,5", 0.4, h.light);
      break;
  }
  return svg(b);
}

// The ladies' hats over the hair: 0 a feathered hat, 1 a lace cap, 2 a comb.
std::string ladyHat(int kind) {
  // Hats cover only the upper part of the hair, so they are drawn on the same canvas to be laid
  // over any of the hair styles.
  std::string b;
  if (kind == 0) {
    // Brim, crown and feather are three washed shapes in one document and so carry three clip ids.
    // The crown has to follow the brim, and the feather and band come last, on top of both.
    b += washed("M12,17 Q18,9 28,8.6 Q38,9 44,17 Q36,14.4 28,14.8 Q20,14.4 12,17 Z", "#27406e", "#1b2d50", 1, 1, 0.6, "t");
    b += washed("M20,13 Q21,5 28,4.6 Q35,5 36,13 Q28,11.6 20,13 Z", "#27406e", "#1b2d50", 1, 1, 0.6, "c");
    b += washed("M33,10 Q40,1 46,3 Q42,6 39,11 Z", "#f4efe4", "#d8cfb8", 0.5, 0.5, 0.5, "f");
    b += inkLine("M20.4,12.4 Q28,10.8 35.6,12.4", 0.8, "#d1a84a");
  } else if (kind == 1) {
    b += washed("M17,19 Q17,7.6 28,7.2 Q39,7.6 39,19 Q34,15.6 28,15.8 Q22,15.6 17,19 Z", "#fbf8ef", "#e0d8c4", 1, 0.6, 0.55, "t");
    // Nine lace dots follow the cap's lower edge: the height falls from 18.4 at the two ends to
    // 15.8 at the middle dot, i 4, while x runs from 17.6 to 38.4.
    for (int i = 0; i < 9; ++i)
      b += f("<circle cx=\"%.2f\" cy=\"%.2f\" r=\"0.9\" fill=\"#fbf8ef\" stroke=\"%s\" stroke-width=\"0.3\"/>\n",
             17.6 + i * 2.6, 18.4 - 2.6 * (1 - std::abs(i - 4.0) / 4.0), kInk);
    b += inkLine("M17.4,19 q-1,2.8 0.4,5 M38.6,19 q1,2.8 -0.4,5", 0.6, "#a3342a");
  } else {
    b += fill("M20,11.8 Q28,6 36,11.8 L35,13.4 Q28,9 21,13.4 Z", "#d1a84a", 0.5);
    for (int i = 0; i < 3; ++i)
      b += f("<circle cx=\"%.2f\" cy=\"%.2f\" r=\"0.9\" fill=\"%s\" stroke=\"%s\" stroke-width=\"0.3\"/>\n", 24.0 + i * 4,
             i == 1 ? 8.6 : 10, i == 1 ? "#c22f3a" : "#2f6aa0", kInk);
  }
  return svg(b);
}

// Headscarves (cover) and hoods or bonnets (hood), which hide the hair but
// for a little at the brow, in the shade the group most often has.
std::string headCloth(bool hood, int style, int group) {
  // The first index is the style and the second the base or shade colour. Scarves use kCloth and
  // hoods kPlain, so style must be 0 to 2 in both cases.
  static const char* kCloth[3][2] = {{"#a3342a", "#7a251e"}, {"#d6a84a", "#ad8432"}, {"#34507a", "#243a5a"}};
  static const char* kPlain[3][2] = {{"#efe6cf", "#d6ccb2"}, {"#7a5a3a", "#5c4029"}, {"#5f6b4a", "#475236"}};
  // Turns a skin group into a row of kHair: groups 0 and 1 get black hair, groups 2 and 3 dark
  // brown.
  const int hairOf[4] = {1, 1, 0, 0};
  const Hair& h = kHair[hairOf[group]];
  std::string b;
  // The strip of hair goes down first, so the cloth covers its upper part and only a little is
  // left showing at the brow.
  b += fill("M21,19.4 Q24.5,17.6 28,18.6 Q31.5,17.6 35,19.4 Q31.5,20.6 28,20 Q24.5,20.6 21,19.4 Z", h.base, 0.4);
  if (!hood) {
    const char* const* c = kCloth[style];
    b += washed("M16.2,25 C15.4,12 20,7.4 28,7.4 C36,7.4 40.6,12 39.8,25 Q38,20 34.6,18.4 Q31,17 28,17.6 Q25,17 21.4,18.4 "
                "Q18,20 16.2,25 Z",
                c[0], c[1], 1, 0.6, 0.65, "t");
    // The knot at the side is a second washed shape and therefore needs the id "k" beside the
    // scarf's "t".
    b += washed("M36.8,10.6 Q42,7 44.2,10.4 Q41,12 39.4,14.6 Z", c[0], c[1], 0.6, 0.6, 0.5, "k");
    for (int i = 0; i < 5; ++i)
      b += f("<circle cx=\"%.2f\" cy=\"%.2f\" r=\"0.5\" fill=\"#f4efe4\"/>\n", 20.0 + i * 4, 12.0 + (i % 2) * 2);
  } else {
    const char* const* c = kPlain[style];
    b += washed("M14.6,40 C12.6,14 18,6.6 28,6.6 C38,6.6 43.4,14 41.4,40 Q44,46 40,51 Q39,40 38.4,28 Q37.8,20.6 34.6,18.6 "
                "Q31,17 28,17.6 Q25,17 21.4,18.6 Q18.2,20.6 17.6,28 Q17,40 16,51 Q12,46 14.6,40 Z",
                c[0], c[1], 1.4, 0.8, 0.65, "t");
    b += inkLine("M17.4,19.8 Q28,13 38.6,19.8", 0.5, c[1]);
  }
  return svg(b);
}

// ---------------------------------------------------------------- the captains

std::string strip(const std::string& s) {
  // Keeps what lies between the first '>' and the last closing svg tag. This counts on the outer
  // svg tag being the first tag of the document: with a header in front of it, the cut would end
  // at the header and leave the opening tag in the piece.
  const size_t a = s.find('>') + 1, z = s.rfind("</svg>");
  return s.substr(a, z - a);
}

// A captain's picture: the same pieces as the composed faces, set on a
// parchment medallion of their own, so that each reads as a finished portrait.
std::string captain(const std::vector<std::string>& layers, const char* ground) {
  // The layers are painted in the order of the list, so the face comes first and whatever lies on
  // it follows. Each layer is a whole document, whose wrapper is removed here so that they can all
  // share one.
  std::string b;
  b += f("<rect x=\"0.6\" y=\"0.6\" width=\"54.8\" height=\"62.8\" rx=\"3\" fill=\"%s\" stroke=\"%s\" stroke-width=\"0.9\"/>\n",
         ground, kInk);
  b += f("<rect x=\"2.4\" y=\"2.4\" width=\"51.2\" height=\"59.2\" rx=\"2\" fill=\"none\" stroke=\"%s\" stroke-width=\"0.35\"/>\n",
         kInk);
  // The shoulders and clothes reach the canvas edges at x 0 and 56, and this clip trims them to
  // the parchment's rounded frame.
  b += "<g clip-path=\"url(#frame)\">\n";
  int n = 0;
  for (const std::string& l : layers) {
    std::string part = strip(l);
    // Each piece names its own clip paths; keep them apart.
    const std::string tag = "p" + std::to_string(n++) + "_";
    // Piece 0 has id="b" changed to id="p0_b", and the next loop changes its url(#b) to
    // url(#p0_b), so both must use the same tag. Without it, layering maleHands over face would
    // bring two ids "b" into one document. Moving on past the quote keeps the search from finding
    // the same place again.
    for (size_t at = 0; (at = part.find("id=\"", at)) != std::string::npos; at += 4) part.insert(at + 4, tag);
    for (size_t at = 0; (at = part.find("url(#", at)) != std::string::npos; at += 5) part.insert(at + 5, tag);
    b += part;
  }
  b += "</g>\n";
  // The frame's clip is added after the renaming, so it keeps its plain name; the renamed ids all
  // begin with p and a number and cannot clash with it.
  return svg("<clipPath id=\"frame\"><rect x=\"0.6\" y=\"0.6\" width=\"54.8\" height=\"62.8\" rx=\"3\"/></clipPath>\n" + b);
}

}  // namespace

// Draws every sprite and returns them ordered by set and then by id, whatever the order of the
// calls below, because they are gathered in a sorted map. The ids are a contract with whoever
// looks the sprites up; the formulas below only decide which drawing each one gets.
std::vector<ArtSprite> portraitSprites() {
  std::map<uint32_t, std::string> out;  // (set << 16 | id) -> svg
  // A second add with the same set and id silently replaces the first. The id must fit in 16 bits,
  // or it would run into the bits that hold the set.
  auto add = [&](int set, int id, std::string s) { out[uint32_t(set) << 16 | uint32_t(id)] = std::move(s); };

  // Faces: men by groups 2, 3, 1, 0; women by 2, 1, 0; four variants each.
  const int maleGroups[4] = {2, 3, 1, 0}, femaleGroups[3] = {2, 1, 0};
  // Four ids in a row are one group's variants. Id 2207 is i 5, so it takes maleGroups[1], group
  // 3, in variant 1.
  for (int i = 0; i < 16; ++i) add(410, 2202 + i, face(maleGroups[i / 4], i % 4, false));
  for (int i = 0; i < 12; ++i) add(439, 2700 + i, face(femaleGroups[i / 4], i % 4, true));

  // Mouths by group and variant.
  add(411, 2218, mouth(2, 0, false, false));
  // Group 2 has mouths for variants 0 and 3 only, under two neighbouring ids.
  add(411, 2219, mouth(2, 3, false, false));
  // The index is the variant and the value its id, and the ids do not rise with the variant: group
  // 1 has variants 1 and 3 exchanged, and group 0 counts backwards.
  const int g1[4] = {2220, 2223, 2222, 2221}, g0[4] = {2227, 2226, 2225, 2224};
  for (int v = 0; v < 4; ++v) {
    add(411, g1[v], mouth(1, v, false, false));
    add(411, g0[v], mouth(0, v, false, false));
    add(440, 2712 + v, mouth(2, v, true, false));
    // The women's mouths come in blocks of four variants; groups 2 and 0 have a second block with
    // rouge, group 1 has none.
    add(440, 2716 + v, mouth(2, v, true, true));
    add(440, 2720 + v, mouth(1, v, true, false));
    add(440, 2724 + v, mouth(0, v, true, false));
    add(440, 2728 + v, mouth(0, v, true, true));
  }

  // Men's eyes 2228..2246: those dark skin never gets are the light irises.
  {
    // Light and dark eyes are counted apart, so each kind runs through its shapes and irises
    // without gaps wherever its ids lie.
    int light = 0, dark = 0;
    const int lightIris[3] = {3, 4, 5}, darkIris[3] = {0, 1, 2};
    for (int id = 2228; id <= 2246; ++id) {
      const bool isLight = id == 2234 || id == 2235 || id == 2237 || id == 2238 || id == 2243;
      // The shape repeats after 5 and the iris after 3, so a pair returns only after 15. The men
      // have 14 dark and 5 light eyes, so no two are alike. Id 2236 is the seventh dark one: n is
      // 6, which gives shape 1 with iris 0.
      const int n = isLight ? light++ : dark++;
      add(412, id, eyes(n % 5, isLight ? lightIris[n % 3] : darkIris[n % 3], false));
    }
    // The women's ids start both counts again from the first shape and iris.
    light = dark = 0;
    for (int id = 2732; id <= 2742; ++id) {
      const bool isLight = id == 2733 || id == 2735 || id == 2736 || id == 2742;
      const int n = isLight ? light++ : dark++;
      add(441, id, eyes(n % 5, isLight ? lightIris[n % 3] : darkIris[n % 3], true));
    }
  }
  // Brows: black or dark for every skin, browns not on the darkest, the
  // light ones only on the fair.
  {
    for (int id = 2247; id <= 2256; ++id) {
      // n drives the shape for each id, while the colour is chosen by the id itself, so a change
      // to one of the id lists does not disturb the shapes.
      const int n = id - 2247;
      int colour;
      if (id == 2249 || id == 2250 || id == 2252 || id == 2256) colour = n % 2;
      else if (id == 2248 || id == 2251 || id == 2255) colour = id == 2248 ? 3 : id == 2251 ? 4 : 5;
      else colour = 2;
      add(413, id, brows(n % 5, colour, false));
    }
    for (int id = 2743; id <= 2757; ++id) {
      // Bushy brows are replaced by thin ones for women. The light colours alternate between blond
      // and red, 3 + n % 2, and the others go through black, dark brown and brown.
      const int n = id - 2743;
      const bool light = id == 2743 || id == 2744 || id == 2749 || id == 2756 || id == 2757;
      add(442, id, brows(n % 5 == 2 ? 4 : n % 5, light ? 3 + n % 2 : n % 3, true));
    }
  }
  // Noses: the reddened and freckled ones go to fair skin only.
  for (int id = 2257; id <= 2269; ++id) {
    // Of the four, 2257 and 2268 are only reddened, 2269 is only freckled and 2264 is both.
    const bool fairOnly = id == 2257 || id == 2264 || id == 2268 || id == 2269;
    add(414, id, nose((id - 2257) % 7, fairOnly && id != 2269 ? "#e0927a" : nullptr, id == 2269 || id == 2264));
  }
  for (int id = 2758; id <= 2765; ++id) {
    // The women use just three shapes, straight, button and upturned, listed here by id from 2758.
    const int shape[8] = {0, 2, 5, 0, 2, 0, 5, 2};
    add(443, id, nose(shape[id - 2758], id == 2763 ? "#efb3a0" : nullptr, id >= 2764));
  }

  // Men's clothes by class row, region and style.
  for (int row = 0; row < 4; ++row)
    for (int s = 0; s < 3; ++s) {
      // Ids fall as the row rises: the tavern keeper's clothes start at 2542 and the seafarers' at
      // 2542 - 18 = 2524. The step is 6 because this set holds two regions of three styles for
      // each row.
      add(432, 2542 - 6 * row + s, maleClothes(row, s, 0));
      add(432, 2545 - 6 * row + s, maleClothes(row, s, 1));
      add(431, 2521 - 3 * row + s, maleClothes(row, s, 2));
      // Region 1 again, so these are the same drawings as the second block of set 432, under other
      // ids.
      add(430, 2509 - 3 * row + s, maleClothes(row, s, 1));
    }
  // Women's clothes: group 2 from 2809, group 1 from 2816, group 0 from 2822.
  {
    // A run of neighbouring ids with one kind of dress and one region; the style counts from 0 in
    // every run.
    struct Run {
      int first, kind, count, region;
    };
    // The runs join without a gap from 2809 to 2830, so a changed count means moving the start of
    // every run after it. The skin group appears only through region.
    const Run runs[] = {{2809, 0, 2, 0}, {2811, 1, 2, 0}, {2813, 2, 3, 0}, {2816, 0, 2, 1}, {2818, 1, 1, 1},
                        {2819, 2, 3, 1}, {2822, 0, 2, 2}, {2824, 1, 4, 2}, {2828, 2, 3, 2}};
    for (const Run& r : runs)
      for (int i = 0; i < r.count; ++i) add(448, r.first + i, dress(r.kind, i, r.region));
  }

  // Hands.
  {
    // The index is the pose and the value its id: group 3 holds the tankard in 2552, group 1 in
    // 2553 and group 0 in 2554.
    const int g3[3] = {2551, 2552, 2555}, g1h[3] = {2550, 2553, 2556}, g0h[3] = {2549, 2554, 2557};
    for (int p = 0; p < 3; ++p) {
      add(434, g3[p], maleHands(3, p));
      add(434, g1h[p], maleHands(1, p));
      add(434, g0h[p], maleHands(0, p));
    }
    // Group 2 has the purse and the fan but no cup, so its two ids stand apart from the loop over
    // the classes.
    add(449, 2831, femaleHands(2, 2));
    add(449, 2832, femaleHands(2, 3));
    for (int c = 1; c <= 3; ++c) {
      add(449, 2832 + c, femaleHands(1, c));
      add(449, 2835 + c, femaleHands(0, c));
    }
  }

  // Men's hair in its five colours.
  for (int c = 0; c < 5; ++c) {
    // In each of these sets the id is the first one plus the colour, so the order of kHair fixes
    // which id is blond or grey.
    add(425, 2320 + c, maleHair(0, c));
    add(426, 2325 + c, maleHair(1, c));
    add(427, 2330 + c, maleHair(2, c));
    add(428, 2335 + c, maleHair(3, c));
  }
  // Cropped and receding hair exist in dark brown only.
  add(429, 2342, maleHair(4, 0));
  add(429, 2343, maleHair(5, 0));

  // Beards: style by set, colour by position.
  for (int c = 0; c < 5; ++c) {
    add(415, 2270 + c, beard(0, c, 2));
    // The stubble needs one set for each skin group, in the order 2, 3, 1, 0. The other styles
    // pass group 2 merely to fill the argument.
    add(416, 2275 + c, beard(1, c, 2));
    add(417, 2280 + c, beard(1, c, 3));
    add(418, 2285 + c, beard(1, c, 1));
    add(419, 2290 + c, beard(1, c, 0));
    add(420, 2295 + c, beard(2, c, 2));
    add(421, 2300 + c, beard(3, c, 2));
    add(422, 2305 + c, beard(4, c, 2));
    add(423, 2310 + c, beard(5, c, 2));
    add(424, 2315 + c, beard(6, c, 2));
  }

  add(433, 2548, tricorn());
  add(436, 2560, tattoo(false));
  add(436, 2562, tattoo(true));
  add(437, 2563, earring(0, false));
  add(437, 2564, earring(1, false));
  add(435, 2558, eyeglass(false));
  add(435, 2559, eyeglass(true));
  // The kind is the id minus 2565: the three eye patches first, then the six scars.
  for (int k = 0; k < 9; ++k) add(438, 2565 + k, mark(k));

  // Women's hair 2766..2787: the first five and 2777..2781 suit every skin,
  // 2771..2776 are the fair ones' fair hair, 2782 the brown group's, 2783..
  // 2787 the dark group's.
  for (int id = 2766; id <= 2787; ++id) {
    // Every branch below sets both values. The comma joins the two assignments into one statement,
    // which is why the branches need no braces; 2784, for example, gets style 6 in colour 0.
    int style, colour;
    if (id <= 2770) style = id - 2766, colour = (id - 2766) % 2;
    else if (id <= 2776) style = (id - 2771) % 6, colour = id <= 2773 ? 3 : 2;
    else if (id <= 2781) style = (id - 2777) + 1 > 5 ? 5 : (id - 2777) + 1, colour = id % 2 ? 0 : 1;
    else if (id == 2782) style = 1, colour = 1;
    else style = id <= 2784 ? 6 : id <= 2786 ? 7 : 0, colour = id == 2784 ? 0 : 1;
    add(444, id, femaleHair(style, colour));
  }
  // k is the kind of hat or the colour of the cloth; for the cloths each skin group has its own
  // three ids, in the order 2, 1, 0.
  for (int k = 0; k < 3; ++k) {
    add(445, 2788 + k, ladyHat(k));
    add(446, 2791 + k, headCloth(false, k, 2));
    add(446, 2794 + k, headCloth(false, k, 1));
    add(446, 2797 + k, headCloth(false, k, 0));
    add(447, 2800 + k, headCloth(true, k, 2));
    add(447, 2803 + k, headCloth(true, k, 1));
    add(447, 2806 + k, headCloth(true, k, 0));
  }
  add(450, 2839, earring(0, true));
  add(450, 2840, earring(1, true));
  // This one also carries the necklace that earring adds for kind 2.
  add(450, 2841, earring(2, true));

  // The playable captains, in blob set 7, each drawn to its record: 553
  // Thomas Blake, a young Cayman seaman; 551 Anne Whitmore, a navigator's
  // daughter; 554 Don Diego, of an old Caraccas family; 550 Pierre Duval,
  // once a tavern keeper; 552 Hendrik van Dam, an old merchant.
  add(7, 553, captain({face(0, 1, false), eyes(2, 0, false), maleClothes(3, 0, 1), brows(3, 0, false),
                       mouth(0, 1, false, false), nose(3, nullptr, false), beard(3, 1, 0), headCloth(false, 0, 0),
                       earring(0, false)},
                      "#d6dde8"));
  // In each captain the mouth has the same group and variant as the face, here 1 and 0, so that
  // the skin's shade and the chin agree. The brows follow the hair in the list and therefore lie
  // on top of it.
  add(7, 551, captain({face(1, 0, true), eyes(4, 2, true), maleClothes(3, 1, 2), femaleHair(7, 1), brows(3, 0, true),
                       mouth(1, 0, true, false), nose(0, nullptr, false), earring(0, true)},
                      "#e6dcc0"));
  add(7, 554, captain({face(1, 2, false), eyes(0, 0, false), maleClothes(2, 0, 1), maleHair(1, 1), brows(3, 0, false),
                       mouth(1, 2, false, false), nose(1, nullptr, false), beard(3, 1, 1)},
                      "#e4d4c4"));
  add(7, 550, captain({face(2, 0, false), eyes(0, 3, false), maleClothes(1, 0, 0), maleHair(1, 0), brows(1, 1, false),
                       mouth(2, 0, false, false), nose(0, nullptr, false), beard(2, 0, 2)},
                      "#e8d9b8"));
  // The greys have different numbers in the two tables, 4 for hair and beard and 5 for the brows.
  // The hat comes last because it must cover the hair.
  add(7, 552, captain({face(3, 1, false), eyes(3, 5, false), maleClothes(1, 1, 0), maleHair(3, 4), brows(2, 5, false),
                       mouth(3, 1, false, false), nose(1, nullptr, false), beard(0, 4, 3), tricorn()},
                      "#d9e4d8"));

  std::vector<ArtSprite> list;
  // Splits the key back into set and id. The strings are moved out of the map, which is not used
  // again after this loop.
  for (auto& [key, s] : out) list.push_back({uint16_t(key >> 16), uint16_t(key & 0xFFFF), std::move(s)});
  return list;
}

}  // namespace portraitgen
