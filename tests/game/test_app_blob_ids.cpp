// Blob sets register their blobs by id in one map: the set loaded later takes
// an id over and giving either set back empties it. So two delivered sets
// must not share a blob id, or a picture of one goes missing whenever the
// other is held beside it (as the port scenes' landmarks once took the
// chart's name plates). Every set, in every display mode, as that mode reads
// it through the remap list.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/kv_bytes.h"
#include "core/kv_database.h"
#include "core/kv_plane_resource.h"
#include "core/kv_resource.h"
#include "tests/game/built_layouts.h"
#include "tests/game/game_program.h"

namespace {

// Set pairs that share blob ids on purpose.
struct Shared {
  int16_t first, second;
  const char* why;
};
constexpr Shared kSharedOnPurpose[] = {
    // The title's cartouche is blob 400, drawn where the load screen's full
    // bar (blob 400 of set 400) is measured; the title reads set 400 again
    // when it lets set 5 go, so the bar comes back.
    {5, 400, "the title's cartouche and the load bar"},
};

bool sharedOnPurpose(int16_t a, int16_t b) {
  for (const Shared& s : kSharedOnPurpose)
    if ((s.first == a && s.second == b) || (s.first == b && s.second == a)) return true;
  return false;
}

// The ids of every kBST the build delivers and of every kBST a remap list
// reads in some mode in place of another (those are never asked for by
// their own id).
struct Delivered {
  std::set<uint16_t> sets, remapTargets;
};

Delivered deliveredSets() {
  Delivered out;
  gametest::forEachBuiltResource([&](const KVPdbEntryInfo& entry, const uint8_t* d) {
    if (entry.type == kKVTypeBST) out.sets.insert(entry.id);
    if (entry.type != kKVTypeRIL || entry.size < 6) return;
    // count at 2, entry size at 4; each entry: mode, type, language, from, to.
    const uint16_t count = KVReadBE16(d + 2), step = KVReadBE16(d + 4);
    if (step < 12 || 6 + uint64_t(count) * step > entry.size) {
      ADD_FAILURE() << "a remap list whose entries do not fit it";
      return;
    }
    for (uint16_t i = 0; i < count; ++i) {
      const uint8_t* r = d + 6 + size_t(i) * step;
      if (KVReadBE32(r + 2) == kKVTypeBST) out.remapTargets.insert(KVReadBE16(r + 10));
    }
  });
  return out;
}

// The blob ids of a kBST resource, from its header and entry table: the
// header length at 0, the blob count at 10, the compression at 13 and the
// palette's entry count at 14 (0 is 256, or no palette with zlib), then the
// palette of 16-bit colours, then 12 bytes a blob with its id first.
std::vector<uint16_t> blobIds(const uint8_t* d, uint32_t size, uint16_t set) {
  std::vector<uint16_t> ids;
  if (size < 15) {
    ADD_FAILURE() << "set " << set << " is shorter than its header";
    return ids;
  }
  const uint32_t count = KVReadBE16(d + 10);
  const uint32_t palette = d[14] != 0 ? d[14] : (d[13] == 8 ? 0 : 256);
  const uint64_t at = uint64_t(KVReadBE16(d)) + 2 * palette;
  if (at + 12 * uint64_t(count) > size) {
    ADD_FAILURE() << "set " << set << ": its blob entries run past its end";
    return ids;
  }
  for (uint32_t i = 0; i < count; ++i) ids.push_back(KVReadBE16(d + at + 12 * i));
  return ids;
}

class BlobIds : public ::testing::TestWithParam<gametest::DisplaySize> {};

TEST_P(BlobIds, NoTwoDeliveredSetsShareABlobId) {
  const gametest::DisplaySize mode = GetParam();
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(mode.w, mode.h));
  const Delivered delivered = deliveredSets();
  ASSERT_FALSE(delivered.remapTargets.empty()) << "the large modes read their own sets";

  std::map<uint16_t, std::vector<int16_t>> owners;  // blob id -> the sets holding it
  int read = 0;
  for (uint16_t set : delivered.sets) {
    if (delivered.remapTargets.count(set)) continue;
    KVResourceHandle h = KVGetResourceManager().getResource(kKVTypeBST, set);
    if (!h) continue;  // a set this mode does not deliver
    ++read;
    std::set<uint16_t> own;
    for (uint16_t id : blobIds(h->getData(), h->getSize(), set)) {
      EXPECT_TRUE(own.insert(id).second) << "set " << set << " holds blob " << id << " twice";
      owners[id].push_back(int16_t(set));
    }
  }
  // The fonts, the panel, the chart, the port scenes, the battle, the
  // buildings and the pictures: a few hundred sets in every mode.
  EXPECT_GE(read, 300);

  std::set<std::pair<int16_t, int16_t>> sharing;
  for (const auto& [id, sets] : owners)
    for (size_t a = 0; a < sets.size(); ++a)
      for (size_t b = a + 1; b < sets.size(); ++b) {
        sharing.insert({sets[a], sets[b]});
        EXPECT_TRUE(sharedOnPurpose(sets[a], sets[b]))
            << mode.letter << ": blob " << id << " is in sets " << sets[a] << " and " << sets[b];
      }
  // Each pair listed above still shares, so the list says what is delivered.
  for (const Shared& s : kSharedOnPurpose)
    EXPECT_TRUE(sharing.count({s.first, s.second}) || sharing.count({s.second, s.first}))
        << mode.letter << ": sets " << s.first << " and " << s.second << " (" << s.why << ") share no blob id";
}

INSTANTIATE_TEST_SUITE_P(Modes, BlobIds, ::testing::ValuesIn(gametest::kDisplaySizes),
                         [](const auto& info) { return std::string(1, info.param.letter); });

}  // namespace
