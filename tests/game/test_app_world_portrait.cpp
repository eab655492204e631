// Characters and their portraits: fixed pictures, copying, the choosers of a
// random face over many seeds, drawing (order, fixed pictures, blob sets that
// will not load), and the saved blocks (exact layout, round trips, damaged
// bodies refused whole).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/kv_plane.h"
#include "core/kv_system.h"
#include "framework/kvf_form.h"
#include "framework/kvf_graphics.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_portrait.h"
#include "platform/pf_headless.h"
#include "tests/framework/headless_app.h"
#include "tests/framework/memory_source.h"
#include "tests/game/world_fixture.h"
#include "tools/kvpack/kv_pack.h"

namespace {

using worldtest::load;
using worldtest::putU16;
using worldtest::save;
constexpr uint16_t kEmpty = COBJPortrait::kEmpty;

// The owning form of a character, without a screen.
class OwnerForm : public CKVFForm {
 public:
  // A character needs a form as its owner before it has a portrait, so most tests create one of
  // these without any parent.
  explicit OwnerForm(CKVFObject* parent = nullptr) { setParent(parent); }
  // A form drawn into: its graphics service and its content origin.
  void place(CKVFGraphics* graphics, int16_t x, int16_t y) {
    // The content origin is added to the position given to draw: with origin (20, 30), drawing at
    // (5, 6) starts at screen pixel (25, 36).
    m_graphics = graphics;
    m_content = KVRect{x, y, 100, 100};
  }
  // The graphics service is only borrowed from the running application. The pointer is cleared
  // here because this body runs before the base class's destructor, which then finds no service to
  // deal with.
  ~OwnerForm() override { m_graphics = nullptr; }
};

// A male merchant with every layer filled, each with one of its own sprites.
void fillEveryLayer(COBJPortrait& p) {
  // The pairs are sprite and set, indexed by layer. A sprite has to belong to its set, because the
  // tests save this portrait and load it again, and load refuses pairs that do not match.
  const uint16_t layers[14][2] = {{2202, 410}, {2548, 433}, {2320, 425}, {2270, 415}, {2228, 412},
                                  {2247, 413}, {2218, 411}, {2565, 438}, {2549, 434}, {2524, 432},
                                  {2257, 414}, {2563, 437}, {2558, 435}, {2560, 436}};
  for (int i = 0; i < 14; ++i) {
    p.m_layerBlobs[i] = layers[i][0];
    p.m_layerSets[i] = layers[i][1];
  }
  p.m_gender = 1;
  p.m_class = 4;
  p.m_group = 2;
  p.m_variant = 3;
  p.m_colour = 4;
  p.m_fixedPicture = 2;
}

// The fixed picture is left out on purpose: copyFrom resets it to 0, so two portraits can have the
// same face and differ there.
bool sameFace(const COBJPortrait& a, const COBJPortrait& b) {
  return std::equal(a.m_layerBlobs, a.m_layerBlobs + 14, b.m_layerBlobs) &&
         std::equal(a.m_layerSets, a.m_layerSets + 14, b.m_layerSets) && a.m_gender == b.m_gender &&
         a.m_class == b.m_class && a.m_group == b.m_group && a.m_variant == b.m_variant && a.m_colour == b.m_colour;
}

TEST(WorldPortrait, FixedPicturesOfThePlayableCaptains) {
  // Index 5, the composed captain, has no picture and leaves the portrait empty. Larger numbers
  // such as 6 and 255 fall back to captain 0's picture, 553.
  struct Case {
    uint8_t n;
    uint16_t blob;
  } cases[] = {{0, 553}, {1, 551}, {2, 554}, {3, 550}, {4, 552}, {5, kEmpty}, {6, 553}, {255, 553}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    COBJPortrait p(nullptr);
    // All layers are filled beforehand, so the checks show that setFixed clears layers 1 to 13 and
    // the looks as well as setting layer 0.
    fillEveryLayer(p);
    EXPECT_EQ(p.setFixed(c.n), kKVOk);
    EXPECT_EQ(p.m_layerBlobs[0], c.blob) << int(c.n);
    EXPECT_EQ(p.m_layerSets[0], c.blob == kEmpty ? kEmpty : 7) << int(c.n);
    for (int i = 1; i < 14; ++i) EXPECT_EQ(p.m_layerBlobs[i], kEmpty) << int(c.n) << " layer " << i;
    EXPECT_EQ(p.m_gender, 0);
    EXPECT_EQ(p.m_fixedPicture, 0);
  }
  // The picture a fixed-picture code draws, by captain code.
  const uint16_t drawn[7] = {kEmpty, 551, 553, 554, 550, 552, kEmpty};
  // These codes are not the numbers setFixed takes. Code 1 is captain 1 and code 2 is captain 0,
  // while codes 3 to 5 are captains 2 to 4. Codes 0 and 6 draw nothing.
  for (uint8_t code = 0; code < 7; ++code) EXPECT_EQ(COBJPortrait::fixedPictureBlob(code), drawn[code]) << int(code);
}

TEST(WorldPortrait, CopyFromTakesTheFaceButNotTheFixedPicture) {
  OwnerForm form;
  COBJNpc npc(&form);
  ASSERT_NE(npc.m_portrait, nullptr);
  fillEveryLayer(*npc.m_portrait);
  COBJPortrait p(nullptr);
  // The target starts with a picture and a fixed-picture code of 4, while the source has code 2.
  // Ending at 0 shows that neither code survives the copy.
  p.setFixed(1);
  p.m_fixedPicture = 4;
  EXPECT_EQ(p.copyFrom(&npc), kKVOk);
  EXPECT_TRUE(sameFace(p, *npc.m_portrait));
  EXPECT_EQ(p.m_fixedPicture, 0);
  EXPECT_EQ(p.copyFrom(nullptr), kKVOk);
  EXPECT_EQ(p.m_layerBlobs[0], kEmpty) << "nothing to copy leaves the portrait empty";
}

// Sprites a layer never gets for a gender, groups and classes (bit n stands
// for group n or class n); first 0, last 0xFFFE: the layer stays empty.
struct Forbidden {
  // The sprite range includes both ends. A row applies when the gender matches and the bits for
  // the portrait's group and class are both set.
  uint8_t gender;
  int layer;
  unsigned groups, classes;
  uint16_t first, last;
};
constexpr unsigned kAll = 0xFF, kG0 = 1, kG1 = 2, kG2 = 4, kG3 = 8;
// Arguments left out default to 0 and set bit 0, which the mask 0x7E removes, since classes run
// from 1 to 6. C(2, 3) sets bits 0, 2 and 3 and gives 0x0C. It takes four classes at most, so
// longer lists are joined with a bitwise or.
constexpr unsigned C(int a, int b = 0, int c = 0, int d = 0) { return (1u << a | 1u << b | 1u << c | 1u << d) & 0x7E; }
// The range ends one below 0xFFFF, the value of an empty layer, so a row with this range rejects
// all sprites but lets an empty layer pass.
constexpr uint16_t kAny = 0, kAnyEnd = 0xFFFE;
// The first row, for example, says that a male face of group 0, whatever its class, does not have
// sprite 2234 or 2235 on layer 4. Ranges may overlap or repeat, because the test applies all rows
// that match.
const Forbidden kForbidden[] = {
    // Faces drawn again while they do not suit the group.
    {1, 4, kG0, kAll, 2234, 2235},
    {1, 4, kG0, kAll, 2237, 2238},
    {1, 4, kG0, kAll, 2243, 2243},
    {1, 5, kG0, kAll, 2247, 2248},
    {1, 5, kG0, kAll, 2251, 2251},
    {1, 5, kG0, kAll, 2253, 2255},
    {1, 5, kG1, kAll, 2248, 2248},
    {1, 5, kG1, kAll, 2251, 2251},
    {1, 5, kG1, kAll, 2255, 2255},
    {1, 10, kG0, kAll, 2257, 2257},
    {1, 10, kG0, kAll, 2264, 2264},
    {1, 10, kG0, kAll, 2268, 2269},
    {2, 4, kG1, kAll, 2733, 2733},
    {2, 4, kG1, kAll, 2735, 2736},
    {2, 4, kG1, kAll, 2742, 2742},
    {2, 5, kG0 | kG1, kAll, 2743, 2744},
    {2, 5, kG0 | kG1, kAll, 2749, 2749},
    {2, 5, kG0 | kG1, kAll, 2756, 2757},
    {2, 10, kG0 | kG1, kAll, 2763, 2765},
    {2, 2, kG0 | kG1, kAll, 2771, 2776},
    {2, 2, kG0, kAll, 2782, 2782},
    {2, 2, kG1 | kG2, kAll, 2783, 2787},
    {2, 2, kG2, kAll, 2782, 2782},
    // Layers a group or class goes without.
    {1, 8, kG2, kAll, kAny, kAnyEnd},
    {1, 8, kAll, C(2, 3, 5, 6), kAny, kAnyEnd},
    {2, 8, kAll, C(4, 5, 6), kAny, kAnyEnd},
    {2, 8, kG2, C(1), kAny, kAnyEnd},
    {2, 11, kG1, kAll, kAny, kAnyEnd},
    {1, 9, kAll, C(6), kAny, kAnyEnd},
    {1, 1, kAll, C(1, 2, 3, 6), kAny, kAnyEnd},
    {1, 7, kAll, C(1, 2, 3, 6), kAny, kAnyEnd},
    {2, 7, kAll, C(1, 2, 3, 6), kAny, kAnyEnd},
    {1, 12, kAll, C(1, 2, 4, 5) | C(6), kAny, kAnyEnd},
    {1, 13, kAll, C(1, 2, 3, 6), kAny, kAnyEnd},
    {2, 1, kAll, C(1, 2, 4, 5) | C(6), 2788, 2790},
    // Beards by group.
    {1, 3, kG0 | kG1, kAll, 2270, 2274},
    {1, 3, kG0, kAll, 2305, 2309},
    {1, 3, kG0, kAll, 2315, 2319},
    {1, 3, kG0 | kG1 | kG3, kAll, 2275, 2279},
    {1, 3, kG0 | kG1 | kG2, kAll, 2280, 2284},
    {1, 3, kG0 | kG2 | kG3, kAll, 2285, 2289},
    {1, 3, kG1 | kG2 | kG3, kAll, 2290, 2294},
    // Hair by group and class.
    {1, 2, kG2 | kG3, C(3), 2325, 2343},
    {1, 2, kG2 | kG3, C(1, 2, 4, 5) | C(6), 2320, 2339},
    {1, 2, kG0 | kG1, kAll, 2342, 2343},
    {1, 2, kG0 | kG1, C(6), kAny, kAnyEnd},
};

// Where the coat of layer 9 lies, by gender, group and class; none elsewhere.
struct Coat {
  // A gender, group and class together select at most one row, so the order of the table does not
  // matter.
  uint8_t gender, group;
  unsigned classes;
  uint16_t first, last;
};
// There is no row for male class 6, so that class must have an empty layer 9. A male of class 4 in
// group 2 must have a coat from 2524 to 2526.
const Coat kCoats[] = {
    {1, 2, C(1), 2542, 2544},          {1, 3, C(1), 2545, 2547},    {1, 2, C(2), 2536, 2538},
    {1, 3, C(2), 2539, 2541},          {1, 2, C(3), 2530, 2532},    {1, 3, C(3), 2533, 2535},
    {1, 2, C(4, 5), 2524, 2526},       {1, 3, C(4, 5), 2527, 2529}, {1, 1, C(1), 2521, 2523},
    {1, 1, C(2), 2518, 2520},          {1, 1, C(3), 2515, 2517},    {1, 1, C(4, 5), 2512, 2514},
    {1, 0, C(1), 2509, 2511},          {1, 0, C(2), 2506, 2508},    {1, 0, C(3), 2503, 2505},
    {1, 0, C(4, 5), 2500, 2502},       {2, 2, C(1), 2809, 2810},    {2, 2, C(2), 2811, 2812},
    {2, 2, C(3, 4, 5, 6), 2813, 2815}, {2, 1, C(1), 2816, 2817},    {2, 1, C(2), 2818, 2818},
    {2, 1, C(3, 4, 5, 6), 2819, 2821}, {2, 0, C(1), 2822, 2823},    {2, 0, C(2), 2824, 2827},
    {2, 0, C(3, 4, 5, 6), 2828, 2830},
};

// Every face the choosers give, for every class and gender asked for: the
// layers the table allows, and the values they follow from.
TEST(WorldPortrait, RandomFacesKeepTheChoosersRules) {
  // These collect the values that occurred, so the test can show at the end that its seeds covered
  // the whole range.
  std::set<int> gendersSeen, classesSeen, variantsSeen;
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    KVSeedRandom(seed);
    // The seed is split like a mixed-radix number, giving 7 * 3 * 5 = 105 different requests, each
    // met at least 28 times in 3000 seeds. Seed 100 asks for class 2, gender 2 and variant 4.
    // Class 0, gender 0 and variant 4 leave the choice to the chooser.
    const uint8_t askedClass = uint8_t(seed % 7), askedGender = uint8_t(seed / 7 % 3),
                  askedVariant = uint8_t(seed / 21 % 5);
    COBJPortrait p(nullptr);
    ASSERT_EQ(p.randomise(askedClass, askedGender, askedVariant), kKVOk);
    const std::string at = "seed " + std::to_string(seed);
    ASSERT_TRUE(p.m_gender == 1 || p.m_gender == 2) << at;
    ASSERT_TRUE(p.m_class >= 1 && p.m_class <= 6) << at;
    if (askedGender) {
      EXPECT_EQ(p.m_gender, askedGender) << at;
    }
    if (askedClass) {
      EXPECT_EQ(p.m_class, askedClass) << at;
    }
    if (askedVariant < 4) {
      EXPECT_EQ(p.m_variant, askedVariant) << at;
    }
    gendersSeen.insert(p.m_gender);
    classesSeen.insert(p.m_class);
    variantsSeen.insert(p.m_variant);
    // A layer is valid only as a pair of sprite and set, and empty layers go through the same
    // check. This is fatal because the later checks work from these sprites.
    for (int i = 0; i < 14; ++i)
      ASSERT_TRUE(COBJPortrait::isValidLayer(i, p.m_layerBlobs[i], p.m_layerSets[i]))
          << at << " layer " << i << ": " << p.m_layerBlobs[i] << " of set " << p.m_layerSets[i];
    const bool male = p.m_gender == 1;
    const uint16_t face = p.m_layerBlobs[0];
    // Male faces are the 16 sprites from 2202 and female faces the 12 from 2700. The face decides
    // the variant and group below.
    const uint16_t first = male ? 2202 : 2700;
    ASSERT_TRUE(face >= first && face <= first + (male ? 15 : 11)) << at;
    EXPECT_EQ(p.m_variant, (face - first) % 4) << at;
    // The row is chosen by the bool, so the female row comes first. Male face 2209 is at offset 7,
    // which gives variant 7 % 4 = 3 and, from column 7 / 4 = 1, group 3. The -1 is not reached,
    // because female offsets end at 11, in column 2.
    const int groups[2][4] = {{2, 1, 0, -1}, {2, 3, 1, 0}};  // by fours of faces
    EXPECT_EQ(p.m_group, groups[male][(face - first) / 4]) << at;
    EXPECT_NE(p.m_layerBlobs[6], kEmpty) << at;
    // Layer 7 is reserved for classes 4 and 5, for both genders.
    const bool merchant = p.m_class == 4 || p.m_class == 5;
    if (!merchant) {
      EXPECT_EQ(p.m_layerBlobs[7], kEmpty) << at;
    }
    if (male) {
      if (p.m_class == 1) {
        EXPECT_EQ(p.m_layerBlobs[1], kEmpty) << at;
      }
      if (p.m_class != 3) {
        EXPECT_EQ(p.m_layerBlobs[12], kEmpty) << at;
      }
      if (p.m_class == 6) {
        EXPECT_EQ(p.m_layerBlobs[9], kEmpty) << at;
      }
      if (p.m_group == 0) {
        for (uint16_t banned : {2234, 2235, 2237, 2238, 2243}) EXPECT_NE(p.m_layerBlobs[4], banned) << at;
      }
      // The beard takes the hair's colour: its position within its five.
      if (p.m_layerBlobs[2] == kEmpty) {
        // Without hair there is no sprite to take a colour from, so the colour is fixed at 4. Hair
        // from set 429 is outside the runs of five and counts as colour 0.
        EXPECT_EQ(p.m_colour, 4) << at;
      } else if (p.m_layerSets[2] == 429) {
        EXPECT_EQ(p.m_colour, 0) << at;
      } else {
        // Hair sprites come in runs of five colours from 2320. Hair 2333 is at offset 13, so the
        // colour is 3, and a beard must then be the fourth of its own five, such as 2273 or 2278.
        EXPECT_EQ(p.m_colour, (p.m_layerBlobs[2] - 2320) % 5) << at;
      }
      if (p.m_layerBlobs[3] != kEmpty) {
        EXPECT_EQ((p.m_layerBlobs[3] - 2270) % 5, p.m_colour) << at;
      }
    } else {
      for (int layer : {3, 12, 13}) EXPECT_EQ(p.m_layerBlobs[layer], kEmpty) << at << " layer " << layer;
      // Group 3 exists only for male faces, as the table of groups above shows.
      EXPECT_LE(p.m_group, 2) << at;
      EXPECT_NE(p.m_layerBlobs[9], kEmpty) << at;
      const uint16_t hair = p.m_layerBlobs[2];
      // Layer 1 from set 446 or 447 hides the hair, so the hair layer must be empty. With other
      // headwear, or none, a female face must have hair.
      if (p.m_layerSets[1] == 446 || p.m_layerSets[1] == 447) {
        EXPECT_EQ(hair, kEmpty) << at << ": covered";
      } else {
        EXPECT_NE(hair, kEmpty) << at;
      }
      // Group 2 has only hair below 2782, and groups 0 and 1 do not use 2771 to 2776. Both tests
      // exclude empty hair first, because 0xFFFF would fail the first comparison.
      if (hair != kEmpty && p.m_group == 2) {
        EXPECT_LT(hair, 2782) << at;
      }
      if (hair != kEmpty && p.m_group < 2) {
        EXPECT_FALSE(hair >= 2771 && hair <= 2776) << at;
      }
    }
    for (const Forbidden& f : kForbidden) {
      // The shifts bring the portrait's group and class bits down to bit 0. A row for another
      // gender, group or class says nothing about this face and is skipped.
      if (f.gender != p.m_gender || !(f.groups >> p.m_group & 1) || !(f.classes >> p.m_class & 1)) continue;
      const uint16_t blob = p.m_layerBlobs[f.layer];
      EXPECT_FALSE(blob >= f.first && blob <= f.last) << at << " layer " << f.layer << " has " << blob;
    }
    // A null pointer after the search means that no coat is defined for the combination, and the
    // layer must then be empty.
    const Coat* coat = nullptr;
    for (const Coat& k : kCoats)
      if (k.gender == p.m_gender && k.group == p.m_group && (k.classes >> p.m_class & 1)) coat = &k;
    if (coat) {
      EXPECT_TRUE(p.m_layerBlobs[9] >= coat->first && p.m_layerBlobs[9] <= coat->last)
          << at << " coat " << p.m_layerBlobs[9];
    } else {
      EXPECT_EQ(p.m_layerBlobs[9], kEmpty) << at;
    }
    // What the choosers give is what a saved game may hold.
    COBJPortrait copy(nullptr);
    // Load refuses sprites and looks outside its tables, so a chooser that produced such a value
    // would create a character whose saved game could not be read back.
    const std::vector<uint8_t> bytes = save(p);
    ASSERT_EQ(load(copy, bytes), kKVOk) << at;
    EXPECT_TRUE(sameFace(copy, p)) << at;
  }
  // Without these checks the loop could pass while covering only part of the values. Both
  // requested and freely drawn values are counted.
  EXPECT_EQ(gendersSeen, (std::set<int>{1, 2}));
  EXPECT_EQ(classesSeen, (std::set<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(variantsSeen, (std::set<int>{0, 1, 2, 3}));
}

TEST(WorldPortrait, ACourtiersFaceIsMaleFromTheFirstSet) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    KVSeedRandom(seed);
    COBJPortrait p(nullptr);
    // Class 2 and gender 1 are requested and variant 4 leaves the face open, so any of the 16 male
    // sprites from 2202 to 2217 may come.
    ASSERT_EQ(p.randomise(2, 1, 4), kKVOk);
    EXPECT_EQ(p.m_gender, 1);
    EXPECT_GE(p.m_layerBlobs[0], 2202);
    EXPECT_LE(p.m_layerBlobs[0], 2217);
    EXPECT_EQ(p.m_layerSets[0], 410);
  }
}

TEST(WorldPortrait, RequestsOutsideTheTablesAreRefused) {
  // The rows go just past the limits: variant 4 is the highest accepted, class 6 and gender 2
  // likewise. 255 checks the far end of the byte.
  struct Case {
    uint8_t cls, gender, variant;
  } cases[] = {{1, 1, 5}, {1, 1, 255}, {7, 1, 4}, {1, 3, 4}};
  for (const Case& c : cases) {
    COBJPortrait p(nullptr);
    fillEveryLayer(p);
    // A second portrait filled the same way serves as the reference, so a request that is refused
    // after some layers were already changed would be noticed.
    COBJPortrait before(nullptr);
    fillEveryLayer(before);
    // Only the sign is checked, so the test requires an error but does not fix which one.
    EXPECT_LT(p.randomise(c.cls, c.gender, c.variant), 0)
        << int(c.cls) << " " << int(c.gender) << " " << int(c.variant);
    EXPECT_TRUE(sameFace(p, before)) << "the portrait stays as it was";
  }
}

TEST(WorldPortrait, SavedBlockHasItsOwnFieldOrder) {
  COBJPortrait p(nullptr);
  fillEveryLayer(p);
  const std::vector<uint8_t> bytes = save(p);
  // The size is 11 sprites and 8 sets of two bytes, which end at 38, then 5 single bytes, 9 more
  // two-byte values up to 61, and the last byte: 62 in all.
  ASSERT_EQ(bytes.size(), 62u);
  // The 16-bit values lie with the high byte first.
  auto u16 = [&](size_t at) { return uint16_t(bytes[at] << 8 | bytes[at + 1]); };
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(u16(size_t(2 * i)), p.m_layerBlobs[i]) << "blob of layer " << i;
  // The first run of sets starts with layer 6 at byte 22. The sets of layers 0 to 5 and the
  // sprites of layers 11 to 13 follow later in an order of their own.
  for (int i = 6; i <= 13; ++i) EXPECT_EQ(u16(size_t(22 + 2 * (i - 6))), p.m_layerSets[i]) << "set of layer " << i;
  // The five bytes are gender, class, group, variant and colour, in that order.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 38, bytes.begin() + 43), (std::vector<uint8_t>{1, 4, 2, 3, 4}));
  struct Field {
    size_t at;
    // Together with the two runs above, these nine values account for all 14 sprites and 14 sets.
    // Their order follows no pattern, so code that writes the block in a loop over the layers
    // would break saved games.
    uint16_t value;
  } tail[] = {{43, p.m_layerSets[3]}, {45, p.m_layerSets[4]},   {47, p.m_layerSets[5]},
              {49, p.m_layerSets[1]}, {51, p.m_layerSets[2]},   {53, p.m_layerBlobs[13]},
              {55, p.m_layerSets[0]}, {57, p.m_layerBlobs[11]}, {59, p.m_layerBlobs[12]}};
  for (const Field& f : tail) EXPECT_EQ(u16(f.at), f.value) << "offset " << f.at;
  EXPECT_EQ(bytes[61], 2) << "fixed picture";
  COBJPortrait copy(nullptr);
  ASSERT_EQ(load(copy, bytes), kKVOk);
  EXPECT_TRUE(sameFace(copy, p));
  EXPECT_EQ(copy.m_fixedPicture, 2);
  EXPECT_EQ(save(copy), bytes);
  // An empty portrait: every sprite and set 0xFFFF, every value 0.
  std::vector<uint8_t> empty(62, 0xFF);
  std::fill(empty.begin() + 38, empty.begin() + 43, 0);
  empty[61] = 0;
  // A newly constructed portrait is already empty, with no setup needed before it can be saved.
  COBJPortrait none(nullptr);
  EXPECT_EQ(save(none), empty);
}

// The five looks after the layers, each with its own value: gender, race,
// the first variant value, age, the second variant value.
TEST(WorldPortrait, TheFiveLooksLieInTheirOrder) {
  COBJPortrait p(nullptr);
  fillEveryLayer(p);
  // The new values differ from those fillEveryLayer sets and from one another, so two swapped
  // fields change the bytes.
  p.m_gender = 2;
  p.m_class = 6;
  p.m_group = 1;
  p.m_variant = 0;
  p.m_colour = 3;
  std::vector<uint8_t> bytes = save(p);
  ASSERT_EQ(bytes.size(), 62u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 38, bytes.begin() + 43), (std::vector<uint8_t>{2, 6, 1, 0, 3}));
  // A second set of values is written into the bytes to test load separately. It also shows that
  // load checks a look only against its own range: variant 2 is accepted although face 2202, the
  // first of its four, would give variant 0.
  const uint8_t looks[5] = {1, 5, 3, 2, 4};
  std::copy(looks, looks + 5, bytes.begin() + 38);
  COBJPortrait back(nullptr);
  ASSERT_EQ(load(back, bytes), kKVOk);
  EXPECT_EQ(back.m_gender, 1);
  EXPECT_EQ(back.m_class, 5);
  EXPECT_EQ(back.m_group, 3);
  EXPECT_EQ(back.m_variant, 2);
  EXPECT_EQ(back.m_colour, 4);
}

TEST(WorldPortrait, DamagedSavedBodiesAreRefusedWhole) {
  COBJPortrait source(nullptr);
  fillEveryLayer(source);
  const std::vector<uint8_t> good = save(source);
  struct Case {
    const char* what;
    // Places 0 and 2 are the sprites of layers 0 and 1, 55 and 49 their sets, and 22 is the set of
    // layer 6. A sprite and its set must be both present or both empty.
    size_t at;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"face beyond its set", 0, {0x08, 0xAA}},           // 2218, past 2217
      {"face of another layer's set", 55, {0x01, 0x9B}},  // set 411 on layer 0
      {"set without a sprite", 2, {0xFF, 0xFF}},          // layer 1 keeps set 433
      {"sprite without a set", 49, {0xFF, 0xFF}},         // layer 1 keeps sprite 2548
      {"an unknown set", 22, {0x27, 0x0F}},               // layer 6 in set 9999
      {"gender 3", 38, {3}},
      {"class 7", 39, {7}},
      {"group 4", 40, {4}},
      {"variant 4", 41, {4}},
      {"colour 5", 42, {5}},
      {"fixed picture 6", 61, {6}},
  };
  for (const Case& c : cases) {
    COBJPortrait p(nullptr);
    // The target holds captain 3's picture rather than nothing, so a portrait that is merely
    // cleared on failure would also be caught.
    p.setFixed(3);
    const std::vector<uint8_t> before = save(p);
    std::vector<uint8_t> bytes = good;
    // Only the bytes of the case are replaced, so the rest of the block stays valid and the
    // refusal can be traced to that one value.
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + long(c.at));
    EXPECT_EQ(load(p, bytes), kKVErrNoStoredData) << c.what;
    EXPECT_EQ(save(p), before) << c.what << ": nothing is taken over";
  }
  COBJPortrait p(nullptr);
  // Missing only the last byte, the block already contains all the layers, yet the portrait must
  // stay empty.
  EXPECT_EQ(load(p, std::vector<uint8_t>(good.begin(), good.end() - 1)), kKVErrStreamOverrun);
  EXPECT_EQ(p.m_layerBlobs[0], kEmpty);
}

TEST(WorldNpc, NeedsAnOwningFormAndSavesItsNamesAndFace) {
  // The portrait is created only when there is an owner, so code that handles a character without
  // one must expect a null pointer. Loading is refused even though the body has the right length.
  COBJNpc orphan(nullptr);
  EXPECT_EQ(orphan.getTypeId(), 4137);
  EXPECT_EQ(orphan.m_portrait, nullptr);
  EXPECT_EQ(worldtest::load(orphan, std::vector<uint8_t>(464)), kKVErrMissingOwner);

  OwnerForm form;
  COBJNpc npc(&form);
  ASSERT_NE(npc.m_portrait, nullptr);
  EXPECT_EQ(npc.m_portrait->getTypeId(), 4097);
  // The field in memory is longer than the 40 characters a saved name has, so the last 20 of these
  // 60 are cut off when saving.
  std::u16string longName(60, u'n');
  std::copy(longName.begin(), longName.end(), npc.m_fullName);
  const std::u16string first = u"Isabella", last = u"Marlow", title = u"Lady", nick = u"Ink";
  std::copy(first.begin(), first.end(), npc.m_firstName);
  std::copy(last.begin(), last.end(), npc.m_surname);
  std::copy(title.begin(), title.end(), npc.m_title);
  std::copy(nick.begin(), nick.end(), npc.m_nickname);
  npc.m_gender = 2;
  // A fixed seed makes the drawn face the same on each run.
  KVSeedRandom(7);
  ASSERT_EQ(npc.m_portrait->randomise(3, 2, 4), kKVOk);
  const std::vector<uint8_t> bytes = save(npc);
  // Five names of 80 bytes, two bytes for the gender and the 62-byte portrait make 464.
  ASSERT_EQ(bytes.size(), 464u);
  // A character takes two bytes with the high one first, so the letter is found at the odd place.
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], u'I');
  EXPECT_EQ(bytes[80 + 1], u'M') << "the surname second";
  EXPECT_EQ(bytes[160 + 1], u'L') << "then the title";
  EXPECT_EQ(bytes[240 + 1], u'I') << "then the nickname";
  EXPECT_EQ(bytes[320 + 79], u'n') << "40 characters of the full name";
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 400, bytes.begin() + 402), (std::vector<uint8_t>{0, 2}));
  // The portrait's own block is embedded unchanged at byte 402, so a change to its layout also
  // changes that of the character.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 402, bytes.end()), save(*npc.m_portrait));

  COBJNpc copy(&form);
  // The old name has 90 characters. Load must end the new one after 40, or the remaining letters
  // of the old name would still follow it.
  std::u16string older(90, u'o');
  std::copy(older.begin(), older.end(), copy.m_fullName);
  ASSERT_EQ(load(copy, bytes), kKVOk);
  EXPECT_EQ(std::u16string(copy.m_fullName), std::u16string(40, u'n')) << "the saved 40 characters are the name";
  EXPECT_EQ(std::u16string(copy.m_firstName), first);
  EXPECT_EQ(std::u16string(copy.m_nickname), nick);
  EXPECT_EQ(copy.m_gender, 2);
  EXPECT_TRUE(sameFace(*copy.m_portrait, *npc.m_portrait));
  EXPECT_EQ(save(copy), bytes);

  std::vector<uint8_t> highBits = bytes;
  // The two gender bytes now read 0x7F02, and only the low byte, 2, counts.
  highBits[400] = 0x7F;
  EXPECT_EQ(load(copy, highBits), kKVOk) << "the high 8 bits of the gender are ignored";
  EXPECT_EQ(copy.m_gender, 2);
}

TEST(WorldNpc, DamagedSavedBodiesAreRefusedWhole) {
  OwnerForm form;
  COBJNpc source(&form);
  source.m_gender = 1;
  fillEveryLayer(*source.m_portrait);
  const std::vector<uint8_t> good = save(source);
  struct Case {
    // The names are filled with 40 characters and no terminator. The first name and nickname are
    // refused for that, whereas the full name may use all 40, as the previous test shows. The
    // value 0x1234 at 402 is not a sprite of the face's set.
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"gender 3", 401, {3}},
      {"a first name without its end", 0, std::vector<uint8_t>(80, 0x41)},
      {"a nickname without its end", 240, std::vector<uint8_t>(80, 0x41)},
      {"a damaged face", 402, {0x12, 0x34}},
  };
  for (const Case& c : cases) {
    COBJNpc npc(&form);
    // The target gets its own name, gender and picture. The face is last in the block, so load has
    // to check it before it takes over the names that were read first.
    npc.m_firstName[0] = u'K';
    npc.m_gender = 2;
    npc.m_portrait->setFixed(2);
    const std::vector<uint8_t> before = save(npc);
    std::vector<uint8_t> bytes = good;
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + long(c.at));
    EXPECT_EQ(load(npc, bytes), kKVErrNoStoredData) << c.what;
    EXPECT_EQ(save(npc), before) << c.what << ": nothing is taken over, the face included";
  }
}

// Drawing needs a started program: its graphics service and blob sets.
class WorldPortraitDrawing : public ::testing::Test {
 protected:
  // The first set is put into the memory source by SetUp. The second is not stored there, so
  // loading it fails.
  static constexpr uint16_t kTestSet = 9001;
  static constexpr uint16_t kMissingSet = 9003;

  // Every other one beyond the blob map's index, as the face sprites are.
  static uint16_t layerBlob(int k) { return uint16_t(k % 2 ? 2300 + k : 100 + k); }
  // This must use the same formula as the pixels in box, since the tests recognise a sprite on the
  // screen by its colour. The largest k in use is 24, which gives 200 and 100 and still fits a
  // byte.
  static uint16_t colourOf(int k) { return CKVFGraphics::makeColour(uint8_t(8 * (k + 1)), uint8_t(4 * (k + 1)), 0); }
  // Makes a solid, opaque rectangle, so whatever is drawn later hides completely what lies under
  // it.
  static kvpack::Sprite box(int16_t id, int w, int h, int k) {
    kvpack::Sprite s;
    s.id = id;
    s.image.width = uint32_t(w);
    s.image.height = uint32_t(h);
    s.image.rgba.clear();
    for (int i = 0; i < w * h; ++i)
      s.image.rgba.insert(s.image.rgba.end(), {uint8_t(8 * (k + 1)), uint8_t(4 * (k + 1)), 0, 255});
    return s;
  }

  void SetUp() override {
    ASSERT_TRUE(run.start(240, 320));
    graphics = run.app()->graphics;
    auto owned = std::make_unique<kvtest::MemorySource>();
    // The resource manager takes ownership of the source. The plain pointer is kept to add the set
    // and to name the source for removal in TearDown.
    source = owned.get();
    KVGetResourceManager().addSource(std::move(owned));
    // Fourteen blobs narrowing by two pixels each, so that each shows only
    // when drawn after every wider one; 550..554 the captains' pictures.
    std::vector<kvpack::Sprite> sprites;
    // The widths run from 28 down to 2. The captains' pictures in the next line are 10 down to 6
    // pixels wide and use colours 20 to 24, so they cannot be confused with the layers.
    for (int k = 0; k < 14; ++k) sprites.push_back(box(int16_t(layerBlob(k)), 2 * (14 - k), 4, k));
    for (int k = 0; k < 5; ++k) sprites.push_back(box(int16_t(550 + k), 10 - k, 6, 20 + k));
    std::vector<uint8_t> set;
    std::string error;
    ASSERT_TRUE(kvpack::writeBlobSet(sprites, kvpack::BlobSetOptions(), set, error)) << error;
    source->put(KV_FOURCC('k', 'B', 'S', 'T'), kTestSet, set);
    form.place(graphics, 20, 30);
    // The screen starts out at pixel value 0, which the fixed-picture test uses to show that
    // nothing was drawn beside the picture.
    graphics->fillRectXY(0, 0, graphics->screenWidth(), graphics->screenHeight(), 0, 255, 0);
    graphics->flushPipe();
    // Message boxes from the start of the program are dropped, because the tests compare the exact
    // list.
    pf::headless::clearBoxes();
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed early, so the source may still be null or the
    // application absent. The source is removed here while the application, a member of the
    // fixture, still exists.
    if (source && KVFGetApplication()) (void)KVGetResourceManager().removeSource(source);  // cleanup
  }
  static uint16_t pixel(int x, int y) {
    const KVPlane* screen = KVGetScreenPlane();
    // Rows are rowLength pixels apart in memory, which need not equal the visible width.
    return screen->pixels[y * screen->rowLength + x];
  }

  // The program is declared before the form, so the form is destroyed first.
  kvtest::HeadlessApp run;
  CKVFGraphics* graphics = nullptr;
  kvtest::MemorySource* source = nullptr;
  OwnerForm form;
};

TEST_F(WorldPortraitDrawing, LayersAreDrawnInTheirOrderLoadingTheirSets) {
  // Entry k is the layer drawn at step k. Because the sprites are handed out by step and not by
  // layer, the first one drawn is the widest.
  const int order[14] = {0, 4, 13, 9, 8, 2, 1, 5, 6, 10, 3, 11, 12, 7};
  COBJPortrait p(nullptr);
  for (int k = 0; k < 14; ++k) {
    p.m_layerBlobs[order[k]] = layerBlob(k);
    p.m_layerSets[order[k]] = kTestSet;
  }
  // The set must not be loaded yet, otherwise the test could not show that draw loads it by
  // itself.
  ASSERT_FALSE(graphics->isBlobSetLoaded(kTestSet));
  EXPECT_EQ(p.draw(5, 6, &form), kKVOk);
  graphics->flushPipe();
  EXPECT_TRUE(graphics->isBlobSetLoaded(kTestSet));
  // The last column of sprite k is checked, where no narrower sprite reaches: x = 52 for k = 0 and
  // 26 for k = 13, both from the left edge 20 + 5. A wider sprite drawn too late would cover that
  // column with its own colour.
  for (int k = 0; k < 14; ++k)
    EXPECT_EQ(pixel(25 + 2 * (14 - k) - 1, 36), colourOf(k)) << "the layer drawn " << k << "th is layer " << order[k];
  EXPECT_TRUE(pf::headless::boxes().empty());
  graphics->releaseBlobSet(kTestSet);
}

TEST_F(WorldPortraitDrawing, AFixedPictureDrawsItsBlobOnly) {
  // The test set stands in for the captains' usual one and is loaded by hand, since a fixed
  // picture is given only by its sprite.
  ASSERT_EQ(graphics->loadBlobSet(kTestSet, 0), kKVOk);
  COBJPortrait p(nullptr);
  p.setFixed(0);  // layer 0: blob 553, the widest but one
  p.m_layerBlobs[4] = 550;
  // Code 3 selects sprite 554, six pixels wide. Layers 0 and 4 hold 553 and 550, which are 7 and
  // 10 pixels wide, so either would colour the pixel at 20 + 6 if it were drawn.
  p.m_fixedPicture = 3;
  EXPECT_EQ(p.draw(0, 0, &form), kKVOk);
  graphics->flushPipe();
  EXPECT_EQ(pixel(20, 30), colourOf(24)) << "blob 554";
  EXPECT_EQ(pixel(20 + 6, 30), 0) << "beyond blob 554 nothing else was drawn";
  graphics->releaseBlobSet(kTestSet);
}

TEST_F(WorldPortraitDrawing, ASetThatWillNotLoadIsAnnouncedAndDrawingGoesOn) {
  COBJPortrait p(nullptr);
  // Sprite 100 does exist in the test set, but the layer names the missing one, so the failure
  // comes from the set alone.
  p.m_layerBlobs[0] = 100;
  p.m_layerSets[0] = kMissingSet;
  // Layer 7 is the last one drawn, so seeing its sprite proves that the loop went on after the
  // failure on layer 0.
  p.m_layerBlobs[7] = layerBlob(13);
  p.m_layerSets[7] = kTestSet;
  EXPECT_EQ(p.draw(0, 0, &form), kKVOk);
  graphics->flushPipe();
  const auto boxes = pf::headless::boxes();
  // The failure is shown to the player in a single box, while draw itself still returns kKVOk. A
  // caller cannot tell from the result that a layer is missing.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"BLOBSET Didnt load!");
  EXPECT_EQ(pixel(20, 30), colourOf(13)) << "the later layer is drawn";
  // The form supplies both the graphics service and the origin, so without one draw returns an
  // error.
  EXPECT_EQ(p.draw(0, 0, nullptr), kKVErrMissingOwner);
  graphics->releaseBlobSet(kTestSet);
}

}  // namespace
