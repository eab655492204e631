// The portrait pictures as the game reads them in each display mode: every
// blob a face's layer choosers can pick lies in the set the layer names, all
// on one canvas so that the layers stack, and the captains' pictures lie in
// set 7.
#include <gtest/gtest.h>

#include <utility>

#include "core/kv_blob.h"
#include "framework/kvf_graphics.h"
#include "tests/game/game_program.h"

namespace {

struct SetRange {
  uint16_t set, first, last;
};

// What the choosers pick, set by set (2561 is never picked).
const SetRange kSets[] = {
    {7, 550, 554},     {410, 2202, 2217}, {411, 2218, 2227}, {412, 2228, 2246}, {413, 2247, 2256},
    {414, 2257, 2269}, {415, 2270, 2274}, {416, 2275, 2279}, {417, 2280, 2284}, {418, 2285, 2289},
    {419, 2290, 2294}, {420, 2295, 2299}, {421, 2300, 2304}, {422, 2305, 2309}, {423, 2310, 2314},
    {424, 2315, 2319}, {425, 2320, 2324}, {426, 2325, 2329}, {427, 2330, 2334}, {428, 2335, 2339},
    {429, 2342, 2343}, {430, 2500, 2511}, {431, 2512, 2523}, {432, 2524, 2547}, {433, 2548, 2548},
    {434, 2549, 2557}, {435, 2558, 2559}, {436, 2560, 2560}, {436, 2562, 2562}, {437, 2563, 2564},
    {438, 2565, 2573}, {439, 2700, 2711}, {440, 2712, 2731}, {441, 2732, 2742}, {442, 2743, 2757},
    {443, 2758, 2765}, {444, 2766, 2787}, {445, 2788, 2790}, {446, 2791, 2799}, {447, 2800, 2808},
    {448, 2809, 2830}, {449, 2831, 2838}, {450, 2839, 2841},
};

class PortraitArt : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PortraitArt, EveryChosenBlobLiesInItsSetOnOneCanvas) {
  const auto [w, h] = GetParam();
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(w, h));
  CKVFGraphics* g = program.app()->graphics;
  const bool large = g->screenWidth() >= 480;
  const uint16_t cw = large ? 112 : 56, ch = large ? 128 : 64;
  for (const SetRange& r : kSets) {
    const bool wasLoaded = g->isBlobSetLoaded(r.set);
    if (!wasLoaded) {
      ASSERT_EQ(g->loadBlobSet(r.set, 0), kKVOk) << "set " << r.set;
    }
    // Looked up in the set itself, then by id as the portrait draws it.
    const KVBlobSet* set = KVGetBlobSet(int16_t(r.set));
    ASSERT_NE(set, nullptr) << "set " << r.set;
    for (uint16_t id = r.first; id <= r.last; ++id) {
      const KVBlob* b = nullptr;
      for (uint16_t i = 0; i < set->blobCount && !b; ++i)
        if (uint16_t(set->blobs[i].blobId) == id) b = &set->blobs[i];
      ASSERT_NE(b, nullptr) << "set " << r.set << " blob " << id;
      EXPECT_EQ(g->getBlob(id), b) << "blob " << id << " is drawn by its id";
      EXPECT_EQ(b->width, cw) << "blob " << id;
      EXPECT_EQ(b->height, ch) << "blob " << id;
    }
    if (!wasLoaded) g->releaseBlobSet(r.set);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, PortraitArt,
                         ::testing::Values(std::pair{240, 240}, std::pair{240, 320}, std::pair{320, 240},
                                           std::pair{480, 640}, std::pair{640, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
