/*
 * Fills a table of fourteen layers with sprite ids and their sets, drawing each random choice from
 * the caller's generator. The face comes first, because its id yields the skin group and variant
 * that narrow most later choices. Headwear must precede hair, since two of the women's headwear
 * sets leave the hair out, and hair must precede the beard. The same generator state and arguments
 * give the same face, so adding or reordering a draw changes what follows it.
 */
#include "tools/portraitgen/portrait_pick.h"

#include <initializer_list>
#include <vector>

namespace portraitgen {
namespace {

struct Picker {
  std::mt19937& rng;
  // Needs n of at least 1; the result runs from 0 to n - 1.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  // Both ends are included: from(2202, 2217) draws one of 16 ids.
  int from(int a, int b) { return a + below(b - a + 1); }
  bool chance(int p) { return below(100) < p; }
  int one(std::initializer_list<int> values) { return *(values.begin() + below(int(values.size()))); }
};

bool in(int id, std::initializer_list<int> values) {
  for (int v : values)
    if (v == id) return true;
  return false;
}

}  // namespace

Face pickFace(std::mt19937& rng, int cls, int gender, int variant) {
  Face f;
  // Layers that no branch below fills keep this mark, and the sheet writer skips them.
  f.blob.fill(kNoLayer);
  f.set.fill(kNoLayer);
  Picker p{rng};
  auto put = [&](int layer, int id, int set) {
    f.blob[layer] = uint16_t(id);
    f.set[layer] = uint16_t(set);
  };
  int group = 0;
  const bool male = gender == 1;

  // Layer 0: the face, which fixes skin group and variant.
  if (male) {
    int id;
    // The 16 ids form four blocks of four: the block gives the group, the place within it the
    // variant. Variant 2 accepts only 2204, 2208, 2212 and 2216, while 4 accepts any id. A
    // negative variant would match nothing and loop for ever.
    do id = p.from(2202, 2217);
    while (variant < 4 && (id - 2202) % 4 != variant);
    put(0, id, 410);
    group = id <= 2205 ? 2 : id <= 2209 ? 3 : id <= 2213 ? 1 : 0;
    // Replaces the argument, so a request for any variant is now a definite 0..3, fit to index the
    // mouth tables.
    variant = (id - 2202) % 4;
  } else {
    int id;
    do id = p.from(2700, 2711);
    while (variant < 4 && (id - 2700) % 4 != variant);
    put(0, id, 439);
    group = id <= 2703 ? 2 : id <= 2707 ? 1 : 0;
    variant = (id - 2700) % 4;
  }
  const int v = variant;
  const bool fair = group == 2 || group == 3;

  // Layer 9: clothes.
  if (male) {
    if (cls != 6) {
      // Classes 4 and 5 share the last row; class 6 men get no clothes layer.
      const int row = cls == 1 ? 0 : cls == 2 ? 1 : cls == 3 ? 2 : 3;
      if (fair) {
        // Each row holds three ids for group 2, then three for group 3, and rows run downwards.
        // Group 3 with class 2 gives 2545 - 6, so 2539..2541.
        const int base = (group == 2 ? 2542 : 2545) - 6 * row;
        put(9, base + p.below(3), 432);
      } else if (group == 1) {
        put(9, 2521 - 3 * row + p.below(3), 431);
      } else {
        put(9, 2509 - 3 * row + p.below(3), 430);
      }
    }
  } else {
    int id;
    if (group == 2) id = cls == 1 ? p.one({2809, 2810}) : cls == 2 ? p.one({2811, 2812}) : p.from(2813, 2815);
    else if (group == 1) id = cls == 1 ? p.one({2816, 2817}) : cls == 2 ? 2818 : p.from(2819, 2821);
    else id = cls == 1 ? p.one({2822, 2823}) : cls == 2 ? p.from(2824, 2827) : p.from(2828, 2830);
    put(9, id, 448);
  }

  // Layers 4, 5, 10: eyes, brows, nose.
  if (male) {
    int id;
    do id = p.from(2228, 2246);
    while (group == 0 && in(id, {2234, 2235, 2237, 2238, 2243}));
    put(4, id, 412);
    // Redraws until the id suits the group, so some ids must stay allowed: group 0 keeps 2249,
    // 2250, 2252 and 2256.
    do id = p.from(2247, 2256);
    while ((group == 0 && in(id, {2247, 2248, 2251, 2253, 2254, 2255})) || (group == 1 && in(id, {2248, 2251, 2255})));
    put(5, id, 413);
    do id = p.from(2257, 2269);
    while (group == 0 && in(id, {2257, 2264, 2268, 2269}));
    put(10, id, 414);
  } else {
    int id;
    do id = p.from(2732, 2742);
    while (group == 1 && in(id, {2733, 2735, 2736, 2742}));
    put(4, id, 441);
    do id = p.from(2743, 2757);
    while (group <= 1 && in(id, {2743, 2744, 2749, 2756, 2757}));
    put(5, id, 442);
    do id = p.from(2758, 2765);
    while (group <= 1 && in(id, {2763, 2764, 2765}));
    put(10, id, 443);
  }

  // Layer 6: mouth, fitted to the face's variant.
  if (male) {
    static const int g1[4] = {2220, 2223, 2222, 2221};
    static const int g0[4] = {2227, 2226, 2225, 2224};
    put(6, fair ? (v == 3 ? 2219 : 2218) : group == 1 ? g1[v] : g0[v], 411);
  } else {
    put(6, group == 2 ? p.one({2712 + v, 2716 + v}) : group == 1 ? 2720 + v : p.one({2724 + v, 2728 + v}), 440);
  }

  // Layer 8: hands.
  if (p.chance(40)) {
    // Stays -1 where a group and class have no hands, as for men of group 2, even when the chance
    // succeeds.
    int id = -1;
    if (male) {
      if (cls == 1 || cls == 4) {
        if (group == 3) id = p.one({2551, 2552, 2555});
        else if (group == 1) id = p.one({2550, 2553, 2556});
        else if (group == 0) id = p.one({2549, 2554, 2557});
      }
      if (id >= 0) put(8, id, 434);
    } else {
      if (group == 2) id = cls == 2 ? 2831 : cls == 3 ? 2832 : -1;
      else if (cls >= 1 && cls <= 3) id = (group == 1 ? 2833 : 2836) + cls - 1;
      if (id >= 0) put(8, id, 449);
    }
  }

  // Layer 11: earrings.
  if (p.chance(30)) {
    if (male) put(11, p.one({2563, 2564}), 437);
    else if (group == 0) put(11, p.from(2839, 2841), 450);
    else if (group == 2) put(11, 2839, 450);
  }

  // Layer 1: headwear.
  if (male) {
    if ((cls == 4 || cls == 5) && p.chance(30)) put(1, 2548, 433);
  } else if (p.chance(40)) {
    // One draw in three leads to set 445, which only class 3 receives; other classes then go
    // bareheaded.
    const int k = p.below(3);
    if (k == 0) {
      if (cls == 3) put(1, p.from(2788, 2790), 445);
    } else {
      const int base = (k == 1 ? 2791 : 2800) + (group == 2 ? 0 : group == 1 ? 3 : 6);
      put(1, base + p.below(3), k == 1 ? 446 : 447);
    }
  }

  // Layer 7: eye patches and scars, both genders.
  if ((cls == 4 || cls == 5) && p.chance(30)) put(7, p.from(2565, 2573), 438);

  if (male) {
    if (cls == 3 && p.chance(30)) put(12, p.one({2558, 2559}), 435);
    if ((cls == 4 || cls == 5) && p.chance(40)) put(13, fair ? 2560 : 2562, 436);
  }

  // Layer 2: hair; the men's hair sets the colour the beard takes.
  int colour = 4;
  if (male) {
    int id = -1, set = 0;
    if (fair) {
      if (cls == 3) id = p.from(2320, 2324), set = 425;
      else id = p.one({2342, 2343}), set = 429;
    } else if (cls == 4 || cls == 5) id = p.from(2335, 2339), set = 428;
    else if (cls == 3) id = p.from(2320, 2324), set = 425;
    else if (cls == 2) id = p.from(2325, 2329), set = 426;
    else if (cls == 1) id = p.from(2330, 2334), set = 427;
    // Only class 6 men of groups 0 and 1 have no hair here; their beards keep colour 4.
    if (id >= 0) {
      put(2, id, set);
      // Hair ids from 2320 run in fives, one per colour: 2327 gives 2. Set 429 lies outside that
      // pattern and takes 0.
      colour = set == 429 ? 0 : (id - 2320) % 5;
    }
  } else if (f.set[1] != 446 && f.set[1] != 447) {
    int id;
    // Group 0 keeps 2766..2770, 2777..2781 and 2783..2787.
    auto bad = [&](int i) {
      if (group == 0) return (i >= 2771 && i <= 2776) || i == 2782;
      if (group == 1) return (i >= 2771 && i <= 2776) || (i >= 2783 && i <= 2787);
      return i >= 2782 && i <= 2787;
    };
    do id = p.from(2766, 2787);
    while (bad(id));
    put(2, id, 444);
  }

  // Layer 3: beards.
  if (male && p.chance(50)) {
    // Picks one of seven styles, each a block of five ids indexed by colour: style 3 with colour 2
    // gives 2302. Styles 0, 4 and 6 add nothing for group 0.
    const int s = p.below(7), c = colour;
    if (s == 0) {
      if (fair) put(3, 2270 + c, 415);
    } else if (s == 1) {
      if (group == 2) put(3, 2275 + c, 416);
      else if (group == 3) put(3, 2280 + c, 417);
      else if (group == 1) put(3, 2285 + c, 418);
      else put(3, 2290 + c, 419);
    } else if (s == 2) put(3, 2295 + c, 420);
    else if (s == 3) put(3, 2300 + c, 421);
    else if (s == 4) {
      if (group != 0) put(3, 2305 + c, 422);
    } else if (s == 5) put(3, 2310 + c, 423);
    else if (group != 0) put(3, 2315 + c, 424);
  }
  return f;
}

}  // namespace portraitgen
