/*
 * Builds, draws and stores a face as parallel arrays of sprite ids and blob sets, one pair per
 * layer. randomise empties the portrait, fixes gender, class and wanted variant, then runs the
 * choosers one layer at a time; they pass results on through m_group, m_variant, m_colour and the
 * set of layer 1, so their order matters. Choosing only records ids: draw loads the missing sets,
 * and reset gives them back. A non-zero m_fixedPicture makes draw ignore the layers. serialize
 * accepts stored data only when the layer pairs fit the range table, so that table has to cover
 * whatever the choosers can pick.
 */
#include "game/model/world/app_object_portrait.h"

#include "core/kv_alert.h"
#include "core/kv_blob.h"
#include "framework/kvf_application.h"
#include "framework/kvf_form.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_world_ids.h"
#include "game/model/world/app_object_npc.h"

namespace {

// Marks an unused layer, and also serves as the "nothing chosen" result of the pickers, which
// setLayer ignores.
constexpr uint16_t kEmpty = COBJPortrait::kEmpty;

// The order in which the choosers run: layer 0 sets the group and variant
// that later layers follow, layer 2 the colour that layer 3 follows, and the
// female hair of layer 2 looks at the set of layer 1.
constexpr int kChooseOrder[COBJPortrait::kLayerCount] = {0, 9, 4, 5, 10, 6, 8, 11, 1, 7, 12, 13, 2, 3};
// The order in which the layers are drawn, bottom first.
constexpr int kDrawOrder[COBJPortrait::kLayerCount] = {0, 4, 13, 9, 8, 2, 1, 5, 6, 10, 3, 11, 12, 7};

// A draw that is repeated while the sprite does not suit is bounded; the
// scan after it makes the result certain whatever the generator gives.
constexpr int kMaxDraws = 100;

// The blob range of every blob set the portraits use, with the layer it serves.
struct SetRange {
  uint16_t set, first, last;
  uint8_t layer;
};
// Used by isValidLayer when a stored portrait is read back. A sprite added to a chooser needs its
// range here too, otherwise a face that shows it can be written but is refused on reading. A set
// has one row, so it serves one layer.
constexpr SetRange kSetRanges[] = {
    {7, 550, 554, 0},      {410, 2202, 2217, 0}, {439, 2700, 2711, 0},  {411, 2218, 2227, 6},  {440, 2712, 2731, 6},
    {412, 2228, 2246, 4},  {441, 2732, 2742, 4}, {413, 2247, 2256, 5},  {442, 2743, 2757, 5},  {414, 2257, 2269, 10},
    {443, 2758, 2765, 10}, {415, 2270, 2274, 3}, {416, 2275, 2279, 3},  {417, 2280, 2284, 3},  {418, 2285, 2289, 3},
    {419, 2290, 2294, 3},  {420, 2295, 2299, 3}, {421, 2300, 2304, 3},  {422, 2305, 2309, 3},  {423, 2310, 2314, 3},
    {424, 2315, 2319, 3},  {425, 2320, 2324, 2}, {426, 2325, 2329, 2},  {427, 2330, 2334, 2},  {428, 2335, 2339, 2},
    {429, 2342, 2343, 2},  {444, 2766, 2787, 2}, {430, 2500, 2511, 9},  {431, 2512, 2523, 9},  {432, 2524, 2547, 9},
    {448, 2809, 2830, 9},  {433, 2548, 2548, 1}, {445, 2788, 2790, 1},  {446, 2791, 2799, 1},  {447, 2800, 2808, 1},
    {434, 2549, 2557, 8},  {449, 2831, 2838, 8}, {435, 2558, 2559, 12}, {436, 2560, 2562, 13}, {437, 2563, 2564, 11},
    {450, 2839, 2841, 11}, {438, 2565, 2573, 7},
};

// KVFRandom(100) gives 0..99, so chance(30) holds for the thirty values 0..29.
bool chance(uint32_t percent) { return KVFRandom(100) < percent; }

// Both ends are included, hence the + 1: oneOf(2565, 2573) adds 0..8 to 2565.
uint16_t oneOf(uint16_t first, uint16_t last) { return uint16_t(first + KVFRandom(uint32_t(last - first + 1))); }

bool between(uint16_t id, uint16_t first, uint16_t last) { return id >= first && id <= last; }

bool among(uint16_t id, std::initializer_list<uint16_t> ids) {
  for (uint16_t v : ids)
    if (v == id) return true;
  return false;
}

// first..last drawn again while reject holds; kEmpty when no id suits.
template <class Reject>
uint16_t drawFrom(uint16_t first, uint16_t last, Reject reject) {
  // Redrawing keeps the chance equal among the ids that suit, which picking the nearest suitable
  // id would not.
  for (int i = 0; i < kMaxDraws; ++i) {
    const uint16_t id = oneOf(first, last);
    if (!reject(id)) return id;
  }
  // Reached only when all the draws were rejected. It takes the lowest id that suits, so kEmpty
  // comes back only if reject holds for the whole range.
  for (uint16_t id = first; id <= last; ++id)
    if (!reject(id)) return id;
  return kEmpty;
}

// 0 for class 1, 1 for class 2, 2 for class 3, 3 for classes 4 and 5, -1 otherwise.
int classColumn(uint8_t c) {
  // The column indexes the rows of layer 9, where classes 4 and 5 share their sprites. Class 6
  // gives -1, as does 255, and callers must test for that before indexing.
  if (c >= 1 && c <= 3) return c - 1;
  return c == 4 || c == 5 ? 3 : -1;
}

}  // namespace

COBJPortrait::COBJPortrait(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kAppTypePortrait, this);
  // The two layer arrays have no initialiser in the class, so their contents are undefined until
  // this call.
  clearLayers();
}

COBJPortrait::~COBJPortrait() { release(); }

KVStatus COBJPortrait::init() { return kKVOk; }

// Unlike reset, this does not hand the blob sets back; it only forgets which ones the layers
// named.
KVStatus COBJPortrait::release() {
  // The sets that drawing loaded stay loaded for the next face.
  clearLayers();
  return kKVOk;
}

// The fixed picture is zeroed as well, so a portrait that showed a captain goes back to drawing
// its layers, which are now empty.
void COBJPortrait::clearLayers() {
  for (int i = 0; i < kLayerCount; ++i) {
    m_layerBlobs[i] = kEmpty;
    m_layerSets[i] = kEmpty;
  }
  m_gender = m_class = m_group = m_variant = m_colour = m_fixedPicture = 0;
}

// Sets are given back before clearLayers, because m_layerSets is the only record of them. The
// loaded test skips sets that were chosen but never drawn. Without an application ancestor or its
// graphics nothing is given back, but the layers are still cleared.
void COBJPortrait::reset() {
  const auto* app = static_cast<const CKVFApplication*>(findAncestor(kKVFTypeApplication));
  CKVFGraphics* graphics = app ? app->graphics : nullptr;
  if (graphics)
    for (uint16_t set : m_layerSets)
      if (set != kEmpty && graphics->isBlobSetLoaded(set)) graphics->releaseBlobSet(set);
  clearLayers();
}

// The portrait is cleared first, so a null npc or one without a portrait leaves an empty face and
// still returns kKVOk. Only ids are copied; draw loads the sets when they are needed.
KVStatus COBJPortrait::copyFrom(const COBJNpc* npc) {
  clearLayers();
  const COBJPortrait* from = npc ? npc->m_portrait : nullptr;
  if (!from) return kKVOk;
  for (int i = 0; i < kLayerCount; ++i) {
    m_layerBlobs[i] = from->m_layerBlobs[i];
    m_layerSets[i] = from->m_layerSets[i];
  }
  m_gender = from->m_gender;
  m_class = from->m_class;
  m_group = from->m_group;
  m_variant = from->m_variant;
  m_colour = from->m_colour;
  return kKVOk;
}

// The picture is stored as an ordinary layer 0 and m_fixedPicture stays 0, so draw takes the layer
// path. Here n counts captains from 0, unlike the codes of fixedPictureBlob: n = 2 gives captain
// 2, while code 2 gives captain 0. A value above 5 falls back to captain 0.
KVStatus COBJPortrait::setFixed(uint8_t n) {
  clearLayers();
  static constexpr uint16_t kPictures[5] = {kAppBlobCaptain0, kAppBlobCaptain1, kAppBlobCaptain2, kAppBlobCaptain3,
                                            kAppBlobCaptain4};
  if (n == 5) return kKVOk;  // the composed captain's face is copied instead
  setLayer(0, kPictures[n <= 4 ? n : 0], kAppBlobSetCaptains);
  return kKVOk;
}

uint16_t COBJPortrait::fixedPictureBlob(uint8_t fixed) {
  // By captain code: 1 captain 1, 2 captain 0, 3 captain 2, 4 captain 3, 5 captain 4.
  static constexpr uint16_t kBlobs[6] = {kEmpty,           kAppBlobCaptain1, kAppBlobCaptain0,
                                         kAppBlobCaptain2, kAppBlobCaptain3, kAppBlobCaptain4};
  return fixed <= 5 ? kBlobs[fixed] : kEmpty;
}

uint16_t COBJPortrait::pickOne(std::initializer_list<uint16_t> values) {
  // An empty list has no element to index, and the kEmpty returned makes setLayer do nothing.
  if (values.size() == 0) return kEmpty;
  return values.begin()[KVFRandom(uint32_t(values.size()))];
}

// The set must belong to this very layer and the blob must lie in its range: blob 2210 of set 410
// is valid for layer 0 but for no other layer.
bool COBJPortrait::isValidLayer(int layer, uint16_t blob, uint16_t set) {
  if (blob == kEmpty && set == kEmpty) return true;
  for (const SetRange& r : kSetRanges)
    if (r.layer == layer && r.set == set) return between(blob, r.first, r.last);
  return false;
}

// Blob and set are written together, so the pair stays consistent. An empty blob leaves the layer
// as it was, which lets choosers pass on a table entry or draw that came out as kEmpty.
void COBJPortrait::setLayer(int layer, uint16_t blob, uint16_t set) {
  if (blob == kEmpty) return;
  m_layerBlobs[layer] = blob;
  m_layerSets[layer] = set;
}

KVStatus COBJPortrait::randomise(uint8_t cls, uint8_t g, uint8_t v) {
  // Checked before reset, so a refused call changes nothing.
  if (cls > 6 || g > 2 || v > kAnyVariant) return KVF_FAIL("app_object_portrait", kKVErrGeneral);
  reset();
  m_gender = g ? g : uint8_t(1 + KVFRandom(2));
  m_class = cls ? cls : uint8_t(1 + KVFRandom(6));
  // This may still be 4, meaning any. Layer 0 runs first and replaces it with the variant of the
  // face drawn, 0..3, which is the range the later tables and serialize expect.
  m_variant = v;
  for (int layer : kChooseOrder)
    if (m_layerSets[layer] == kEmpty) chooseLayer(layer);
  return kKVOk;
}

void COBJPortrait::chooseLayer(int layer) {
  // The trinket layer alone does not look at the gender.
  if (layer == 7) {
    if ((m_class == 4 || m_class == 5) && chance(30)) setLayer(7, oneOf(2565, 2573), 438);
    return;
  }
  if (m_gender == 1) chooseLayerMale(layer);
  if (m_gender == 2) chooseLayerFemale(layer);
}

void COBJPortrait::chooseLayerMale(int layer) {
  // Class, group and variant are read afresh on entry for one layer. Layer 0 therefore writes the
  // members, and the calls for later layers see its result.
  const uint8_t c = m_class;
  const uint8_t g = m_group;
  const uint8_t v = m_variant & 3;
  switch (layer) {
    case 0: {
      // Sixteen faces in four groups of four, the position within the four being the variant. If
      // variant 2 is asked for, only 2204, 2208, 2212 and 2216 pass; 2208 then gives group 3 and
      // variant (2208 - 2202) % 4 = 2. With 4 no face is rejected.
      const uint16_t id =
          drawFrom(2202, 2217, [this](uint16_t id) { return m_variant < 4 && (id - 2202) % 4 != m_variant; });
      setLayer(0, id, 410);
      m_group = id <= 2205 ? 2 : id <= 2209 ? 3 : id <= 2213 ? 1 : 0;
      m_variant = uint8_t((id - 2202) % 4);
      break;
    }
    case 9: {
      const int k = classColumn(c);
      if (k < 0) break;
      static constexpr uint16_t kFirst[4][4] = {
          {2509, 2506, 2503, 2500}, {2521, 2518, 2515, 2512}, {2542, 2536, 2530, 2524}, {2545, 2539, 2533, 2527}};
      static constexpr uint16_t kSet[4] = {430, 431, 432, 432};
      // Rows go by group, columns by class, and an entry is the first of three sprites. Group 2
      // and class 3 give 2530, so one of 2530..2532 from set 432.
      const uint16_t first = kFirst[g & 3][k];
      setLayer(9, oneOf(first, uint16_t(first + 2)), kSet[g & 3]);
      break;
    }
    case 4:
      // For the layers drawn through drawFrom, the listed ids are those that do not go with the
      // group of the base face. Groups not named in the test may get the whole range.
      setLayer(4,
               drawFrom(2228, 2246,
                        [g](uint16_t id) {
                          return g == 0 && among(id, {2234, 2235, 2237, 2238, 2243});
                        }),
               412);
      break;
    case 5:
      setLayer(5,
               drawFrom(2247, 2256,
                        [g](uint16_t id) {
                          return (g == 0 && among(id, {2247, 2248, 2251, 2253, 2254, 2255})) ||
                                 (g == 1 && among(id, {2248, 2251, 2255}));
                        }),
               413);
      break;
    case 10:
      setLayer(10,
               drawFrom(2257, 2269,
                        [g](uint16_t id) {
                          return g == 0 && among(id, {2257, 2264, 2268, 2269});
                        }),
               414);
      break;
    case 6: {
      static constexpr uint16_t kByVariant[4][4] = {
          {2227, 2226, 2225, 2224}, {2220, 2223, 2222, 2221}, {2218, 2218, 2218, 2219}, {2218, 2218, 2218, 2219}};
      // The sprite must match the base face, so nothing is random here: group 1 with variant 2
      // gives 2222.
      setLayer(6, kByVariant[g & 3][v], 411);
      break;
    }
    case 8: {
      // Only classes 1 and 4 can have this layer, and group 2 has no sprites for it, so it stays
      // empty there even when the chance holds.
      if (!chance(40) || (c != 1 && c != 4)) break;
      if (g == 3) setLayer(8, pickOne({2551, 2552, 2555}), 434);
      if (g == 1) setLayer(8, pickOne({2550, 2553, 2556}), 434);
      if (g == 0) setLayer(8, pickOne({2549, 2554, 2557}), 434);
      break;
    }
    case 11:
      if (chance(30)) setLayer(11, pickOne({2563, 2564}), 437);
      break;
    case 1:
      if ((c == 4 || c == 5) && chance(30)) setLayer(1, 2548, 433);
      else m_layerSets[1] = kEmpty;
      break;
    case 12:
      if (c == 3 && chance(30)) setLayer(12, pickOne({2558, 2559}), 435);
      break;
    case 13:
      if ((c == 4 || c == 5) && chance(40)) setLayer(13, g == 2 || g == 3 ? 2560 : 2562, 436);
      break;
    case 2: {
      // Hair: its position within its five gives the colour the beard follows.
      uint16_t first = kEmpty, set = kEmpty;
      // Groups 2 and 3 share the five sprites of set 425 in class 3. In other classes they get one
      // of two sprites that carry no colour position, so the colour is set to 0 by hand.
      if (g == 2 || g == 3) {
        if (c == 3) {
          first = 2320;
          set = 425;
        } else {
          setLayer(2, pickOne({2342, 2343}), 429);
          m_colour = 0;
          break;
        }
      } else if (c == 4 || c == 5) {
        first = 2335;
        set = 428;
      } else if (c >= 1 && c <= 3) {
        static constexpr uint16_t kFirst[3] = {2330, 2325, 2320};
        static constexpr uint16_t kSet[3] = {427, 426, 425};
        first = kFirst[c - 1];
        set = kSet[c - 1];
      }
      // Class 6 in groups 0 and 1 has no hair. The colour still has to be set, since the beard
      // chosen next reads it.
      if (first == kEmpty) {
        m_colour = 4;
        break;
      }
      const uint16_t id = oneOf(first, uint16_t(first + 4));
      setLayer(2, id, set);
      // Class 1 starts at 2330; if 2333 is drawn, the colour is 3, and a beard of style 2 becomes
      // 2295 + 3 = 2298.
      m_colour = uint8_t(id - first);
      break;
    }
    case 3: {
      if (!chance(50)) break;
      // A style the group may not wear is not drawn again but leaves the face beardless. Group 0
      // can use four of the seven styles, group 1 six, and groups 2 and 3 all seven.
      const uint32_t style = KVFRandom(7);
      // Beard sets hold five sprites, so the offset must not pass 4 or it would run into the next
      // set's ids.
      const uint8_t k = m_colour <= 4 ? m_colour : 4;
      switch (style) {
        case 0:
          if (g == 2 || g == 3) setLayer(3, uint16_t(2270 + k), 415);
          break;
        case 1: {
          static constexpr uint16_t kFirst[4] = {2290, 2285, 2275, 2280};
          static constexpr uint16_t kSet[4] = {419, 418, 416, 417};
          setLayer(3, uint16_t(kFirst[g & 3] + k), kSet[g & 3]);
          break;
        }
        case 2: setLayer(3, uint16_t(2295 + k), 420); break;
        case 3: setLayer(3, uint16_t(2300 + k), 421); break;
        case 4:
          if (g != 0) setLayer(3, uint16_t(2305 + k), 422);
          break;
        case 5: setLayer(3, uint16_t(2310 + k), 423); break;
        default:
          if (g != 0) setLayer(3, uint16_t(2315 + k), 424);
          break;
      }
      break;
    }
    default: break;
  }
}

void COBJPortrait::chooseLayerFemale(int layer) {
  const uint8_t c = m_class;
  const uint8_t g = m_group;
  const uint16_t v = m_variant & 3;
  switch (layer) {
    case 0: {
      // Twelve faces here, so women have groups 0..2 and no group 3. Face 2709 gives group 0 and
      // variant 9 % 4 = 1.
      const uint16_t id =
          drawFrom(2700, 2711, [this](uint16_t id) { return m_variant < 4 && (id - 2700) % 4 != m_variant; });
      setLayer(0, id, 439);
      m_group = id <= 2703 ? 2 : id <= 2707 ? 1 : 0;
      m_variant = uint8_t((id - 2700) % 4);
      break;
    }
    case 9:
      // Classes 3 to 6 share the last choice, so unlike a man of class 6, a woman of that class
      // does get this layer.
      if (g == 2) setLayer(9, c == 1 ? pickOne({2809, 2810}) : c == 2 ? pickOne({2811, 2812}) : oneOf(2813, 2815), 448);
      if (g == 1) setLayer(9, c == 1 ? pickOne({2816, 2817}) : c == 2 ? 2818 : oneOf(2819, 2821), 448);
      if (g == 0) setLayer(9, c == 1 ? pickOne({2822, 2823}) : c == 2 ? oneOf(2824, 2827) : oneOf(2828, 2830), 448);
      break;
    case 4:
      setLayer(4,
               drawFrom(2732, 2742,
                        [g](uint16_t id) {
                          return g == 1 && among(id, {2733, 2735, 2736, 2742});
                        }),
               441);
      break;
    case 5:
      setLayer(5,
               drawFrom(2743, 2757,
                        [g](uint16_t id) {
                          return (g == 0 || g == 1) && among(id, {2743, 2744, 2749, 2756, 2757});
                        }),
               442);
      break;
    case 10:
      setLayer(10,
               drawFrom(2758, 2765,
                        [g](uint16_t id) {
                          return (g == 0 || g == 1) && among(id, {2763, 2764, 2765});
                        }),
               443);
      break;
    case 6:
      // Groups 2 and 0 have two sprites per variant, four ids apart, and group 1 has one. Variant
      // 3 in group 2 picks 2715 or 2719.
      if (g == 2) setLayer(6, pickOne({uint16_t(2712 + v), uint16_t(2716 + v)}), 440);
      if (g == 1) setLayer(6, uint16_t(2720 + v), 440);
      if (g == 0) setLayer(6, pickOne({uint16_t(2724 + v), uint16_t(2728 + v)}), 440);
      break;
    case 8: {
      if (!chance(40)) break;
      // Rows by group 0, 1, 2; columns by class 1, 2, 3.
      static constexpr uint16_t kBlob[3][3] = {{2836, 2837, 2838}, {2833, 2834, 2835}, {kEmpty, 2831, 2832}};
      // Group 2 in class 1 has no sprite; its kEmpty entry reaches setLayer, which leaves the
      // layer empty.
      if (g <= 2 && c >= 1 && c <= 3) setLayer(8, kBlob[g][c - 1], 449);
      break;
    }
    case 11:
      if (!chance(30)) break;
      if (g == 0) setLayer(11, oneOf(2839, 2841), 450);
      if (g == 2) setLayer(11, 2839, 450);
      break;
    case 1: {
      if (!chance(40)) break;
      // One of three kinds: 0 is for class 3 only and leaves the hair visible, while 1 and 2 are
      // head coverings. Kind 2 in group 1 starts at 2803, so it gives 2803..2805 from set 447.
      const uint32_t k = KVFRandom(3);
      if (k == 0) {
        if (c == 3) setLayer(1, oneOf(2788, 2790), 445);
      } else if (g <= 2) {
        // By group 0, 1, 2.
        static constexpr uint16_t kFirst[2][3] = {{2797, 2794, 2791}, {2806, 2803, 2800}};
        const uint16_t first = kFirst[k - 1][g];
        setLayer(1, oneOf(first, uint16_t(first + 2)), k == 1 ? 446 : 447);
      }
      break;
    }
    case 2:
      // A head covering of layer 1 hides the hair.
      if (m_layerSets[1] == 446 || m_layerSets[1] == 447) break;
      setLayer(2,
               drawFrom(2766, 2787,
                        [g](uint16_t id) {
                          return (g == 0 && (between(id, 2771, 2776) || id == 2782)) ||
                                 (g == 1 && (between(id, 2771, 2776) || between(id, 2783, 2787))) ||
                                 (g == 2 && between(id, 2782, 2787));
                        }),
               444);
      break;
    default: break;  // no beard, spectacles or hat of layers 3, 12 and 13
  }
}

KVStatus COBJPortrait::draw(int16_t x, int16_t y, CKVFForm* target) {
  CKVFGraphics* graphics = target ? target->getGraphics() : nullptr;
  if (!graphics) return KVF_FAIL("app_object_portrait", kKVErrMissingOwner);
  // The caller's position is relative to the content area of the form, while blobs are drawn at
  // the shifted position.
  const KVRect& origin = target->getContentRect();
  const int16_t px = int16_t(origin.x + x), py = int16_t(origin.y + y);
  if (m_fixedPicture != 0) {
    // Blob set 7 is loaded at start and kept.
    const uint16_t blob = fixedPictureBlob(m_fixedPicture);
    if (blob != kEmpty) graphics->drawBlob(blob, px, py, 0, 255);
    return kKVOk;
  }
  for (int layer : kDrawOrder) {
    if (m_layerBlobs[layer] == kEmpty) continue;
    const uint16_t set = m_layerSets[layer];
    // Sets are loaded at the first draw that needs them. If one cannot be loaded, a message is
    // shown and the loop goes on with the remaining layers; the result is still kKVOk.
    if (!graphics->isBlobSetLoaded(set)) {
      // The resource service answers 0 for a set it could not load; what counts is whether it is there.
      const KVStatus st = graphics->loadBlobSet(set, 0);
      if (st < 0 || !graphics->isBlobSetLoaded(set)) KVShowApplicationMessage(u"BLOBSET Didnt load!");
    }
    graphics->drawBlob(m_layerBlobs[layer], px, py, 0, 255);
  }
  return kKVOk;
}

KVStatus COBJPortrait::serialize(KVFStream& stream) {
  // Moved through copies in the block's own order, so that a read is taken
  // over only whole and valid.
  uint16_t blobs[kLayerCount], sets[kLayerCount];
  for (int i = 0; i < kLayerCount; ++i) {
    blobs[i] = m_layerBlobs[i];
    sets[i] = m_layerSets[i];
  }
  uint8_t looks[5] = {m_gender, m_class, m_group, m_variant, m_colour};
  uint8_t fixed = m_fixedPicture;
  // The nine values that the two array blocks leave out, in stored order. With blobs 0..10 and
  // sets 6..13 they make up all 28 ids. The order is the stored format, so changing it makes
  // existing data unreadable.
  uint16_t* const wide[] = {&sets[3],   &sets[4], &sets[5],   &sets[1],  &sets[2],
                            &blobs[13], &sets[0], &blobs[11], &blobs[12]};
  KVStatus st = KVFSerializeU16(stream, blobs, 11);
  if (st < 0) return KVF_FAIL("app_object_portrait", st);
  st = KVFSerializeU16(stream, &sets[6], 8);
  if (st < 0) return KVF_FAIL("app_object_portrait", st);
  st = KVFSerializeU8(stream, looks, 5);
  if (st < 0) return KVF_FAIL("app_object_portrait", st);
  for (uint16_t* field : wide) {
    st = KVFSerializeU16(stream, field, 1);
    if (st < 0) return KVF_FAIL("app_object_portrait", st);
  }
  st = KVFSerializeU8(stream, &fixed, 1);
  if (st < 0) return KVF_FAIL("app_object_portrait", st);
  // Writing ends here; the checks below concern only data that was read.
  if (!KVFStreamReads(stream)) return kKVOk;

  // Class 255: a task character without a race, who stands for a keeper.
  bool valid = looks[0] <= 2 && (looks[1] <= 6 || looks[1] == 255) && looks[2] <= 3 && looks[3] <= 3 && looks[4] <= 4 && fixed <= 5;
  // Stops at the first bad layer. The members are untouched so far, so a refusal here or a failed
  // read above leaves the old face whole.
  for (int i = 0; i < kLayerCount && valid; ++i) valid = isValidLayer(i, blobs[i], sets[i]);
  if (!valid) return KVF_FAIL("app_object_portrait", kKVErrNoStoredData);
  for (int i = 0; i < kLayerCount; ++i) {
    m_layerBlobs[i] = blobs[i];
    m_layerSets[i] = sets[i];
  }
  m_gender = looks[0];
  m_class = looks[1];
  m_group = looks[2];
  m_variant = looks[3];
  m_colour = looks[4];
  m_fixedPicture = fixed;
  return kKVOk;
}
