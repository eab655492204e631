// kvset's scenery: the delivered records and lists hold what the scenes rely
// on, the validator refuses each kind of broken source, and the dump of the
// compiled bytes reads back into the same model.
#include <gtest/gtest.h>

#include <string>

#include "tools/kvset/kvset.h"
#include "tools/kvset/kvset_scenery.h"

namespace {

// Loads all the sources but hands on only the scenery text, so the tests can run the parser and
// the validator as separate steps. A failed load is recorded and the text is returned all the
// same.
std::string deliveredText() {
  kvset::Sources s;
  std::string error;
  EXPECT_TRUE(kvset::loadSources(std::string(KV_SOURCE_DIR) + "/resources/data", s, error)) << error;
  return s.scenery;
}

// The pointer leads into s.items, so it holds only while that model lives and its list is
// unchanged. A missing id gives null, which the caller has to check before use.
const kvset::SceneryItem* findItem(const kvset::Scenery& s, uint16_t id) {
  for (const auto& i : s.items)
    if (i.id == id) return &i;
  return nullptr;
}

TEST(KvsetScenery, DeliveredRecordsAndListsHoldTheirFacts) {
  kvset::Scenery s;
  std::string error;
  ASSERT_TRUE(kvset::parseScenery(deliveredText(), s, error)) << error;
  // Parsing only builds the model. The rules that span records, such as ascending ids and jump
  // targets, are checked here.
  ASSERT_TRUE(kvset::checkScenery(s, error)) << error;
  EXPECT_EQ(s.items.size(), 334u);
  // With the ids ascending, the first and the last one bound all those between.
  EXPECT_EQ(s.items.front().id, 26);
  EXPECT_LE(s.items.back().id, 588);
  const kvset::SceneryItem* cloud = findItem(s, 26);
  ASSERT_NE(cloud, nullptr);
  ASSERT_EQ(cloud->sequences.size(), 7u);
  const kvset::ScenerySequence* seq28 = nullptr;
  for (const auto& q : cloud->sequences)
    if (q.id == 28) seq28 = &q;
  ASSERT_NE(seq28, nullptr);
  ASSERT_EQ(seq28->steps.size(), 3u);
  // The numbers behind "move 120 0 over 120; wait 12000; jump 28": op 1 is move with its seconds
  // in c, op 4 is wait, op 3 is jump. The jump to its own sequence is allowed because there is a
  // wait in the loop.
  EXPECT_EQ(seq28->steps[0].op, 1);
  EXPECT_EQ(seq28->steps[0].a, 120);
  EXPECT_EQ(seq28->steps[0].b, 0);
  EXPECT_EQ(seq28->steps[0].c, 120);
  EXPECT_EQ(seq28->steps[1].op, 4);
  EXPECT_EQ(seq28->steps[1].a, 12000);
  EXPECT_EQ(seq28->steps[2].op, 3);
  EXPECT_EQ(seq28->steps[2].a, 28);

  kvset::DataSets sets;
  kvset::encodeScenery(s, sets);
  EXPECT_EQ(sets[4106].size(), 17827u);
  ASSERT_EQ(sets.size(), 26u);
  for (uint16_t id = 4107; id <= 4131; ++id) {
    ASSERT_TRUE(sets.count(id)) << id;
    // The first byte of a list is its number of entries. Only 4119 may reach 34, and the check
    // after the loop requires it to.
    EXPECT_GE(sets[id][0], 6) << id;
    EXPECT_LE(sets[id][0], id == 4119 ? 34 : 33) << id;
  }
  EXPECT_EQ(sets[4119][0], 34);
  // Every list of a port shows at least its governor and market buildings.
  for (const auto& list : s.lists) {
    int buildings = 0;
    for (const auto& e : list.entries)
      if (e.item >= 40 && e.item < 140) ++buildings;
    // Only lists 4107 to 4126 are held to the minimum of two; the later ones are counted but not
    // judged.
    if (list.id <= 4126) {
      EXPECT_GE(buildings, 2) << list.id;
    }
  }
}

TEST(KvsetScenery, DumpReadsTheCompiledBytesBack) {
  kvset::Scenery s;
  std::string error;
  ASSERT_TRUE(kvset::parseScenery(deliveredText(), s, error)) << error;
  kvset::DataSets sets;
  kvset::encodeScenery(s, sets);
  kvset::Scenery back;
  ASSERT_TRUE(kvset::decodeSceneryRecords(sets[4106], back, error)) << error;
  // Each call adds its list to the model that already holds the records, so back ends up with
  // everything encodeScenery wrote.
  for (uint16_t id = 4107; id <= 4131; ++id) ASSERT_TRUE(kvset::decodeSceneList(id, sets[id], back, error)) << error;
  kvset::Scenery again;
  // Goes on from bytes to model to text to model to bytes. Comparing the bytes at the end covers
  // both the decoder and the text writer without comparing models field by field.
  ASSERT_TRUE(kvset::parseScenery(kvset::formatScenery(back), again, error)) << error;
  kvset::DataSets setsAgain;
  kvset::encodeScenery(again, setsAgain);
  EXPECT_EQ(setsAgain, sets);
  std::string text;
  ASSERT_TRUE(kvset::dump(4106, sets[4106], text, error)) << error;
  EXPECT_NE(text.find("item 26\n  seq 27:"), std::string::npos);
  EXPECT_NE(text.find("  seq 28: move 120 0 over 120; wait 12000; jump 28\n"), std::string::npos);

  // Damaged bytes: a record cut inside a step, an op the records do not use,
  // a list whose count runs past its bytes.
  std::vector<uint8_t> cut(sets[4106].begin(), sets[4106].begin() + 12);
  EXPECT_FALSE(kvset::decodeSceneryRecords(cut, back, error));
  EXPECT_NE(error.find("cut short"), std::string::npos) << error;
  // Item 26 with one sequence, 27, of one step whose op is 9. The ids are stored low byte first
  // here.
  std::vector<uint8_t> op9 = {26, 0, 1, 27, 0, 1, 9, 0, 0};
  EXPECT_FALSE(kvset::decodeSceneryRecords(op9, back, error));
  // Claims three entries, but only four bytes follow the count.
  std::vector<uint8_t> shortList = {3, 26, 0, 27, 0};
  EXPECT_FALSE(kvset::decodeSceneList(4107, shortList, back, error));
}

// One broken change to a small valid source per case; the validator (or the
// parser) must name the line and the fault.
TEST(KvsetScenery, RefusesBrokenSources) {
  // Sequence 27 of the cloud leads into 28, which then repeats itself with a wait in between. Both
  // listed starts begin with an untimed move, so each item has a place from the first moment.
  const std::string good =
      "item 26 cloud\n"
      "  seq 27: move 88 15; show 247 1; wait 50; jump 28\n"
      "  seq 28: move 120 0 over 120; wait 12000; jump 28\n"
      "item 30 quay\n"
      "  seq 27: move 48 152; show 202 1; wait 0\n"
      "list 4107 test\n"
      "  26 27\n"
      "  30 27\n";
  struct Case {
    const char* what;
    // Must occur in the small source exactly, spaces and line ends included; only its first
    // occurrence is replaced.
    const char* from;
    // May hold more lines than it replaces, as in the case that adds sequence 29 to close a cycle.
    const char* to;
    const char* expected;
  } cases[] = {
      {"jump to a missing sequence", "wait 12000; jump 28", "wait 12000; jump 29", "no sequence 29 to jump to"},
      {"a cycle of two sequences without a wait", "seq 28: move 120 0 over 120; wait 12000; jump 28",
       "seq 28: move 120 0; jump 29\n  seq 29: show 3 1; jump 28",
       "closes a cycle"},
      {"a jump to itself at once", "seq 28: move 120 0 over 120; wait 12000; jump 28", "seq 28: jump 28",
       "closes a cycle"},
      {"ids out of order", "item 30 quay", "item 20 quay", "ids must ascend"},
      {"the same sequence twice", "seq 28: move 120", "seq 27: move 120", "sequence 27 twice"},
      {"a listed item missing", "  30 27\n", "  31 27\n", "no item 31"},
      {"a listed start missing", "  30 27\n", "  30 40\n", "has no sequence 40"},
      {"a timed first placement", "  26 27\n", "  26 28\n", "first move a timed one"},
      {"a wait before the picture", "seq 27: move 48 152; show 202 1; wait 0", "seq 27: move 48 152; wait 0",
       "waits before it is placed"},
      {"an unknown step", "show 202 1", "fly 202 1", "unknown step"},
      {"frames out of range", "show 202 1", "show 202 0", "frames 1..255"},
      {"a move's seconds out of range", "over 120", "over 301", "seconds 1..300"},
      {"a list outside the scene lists", "list 4107", "list 4132", "4107..4131"},
      {"an entry outside a list", "item 26 cloud\n", "26 27\nitem 26 cloud\n", "expected item"},
  };
  for (const Case& c : cases) {
    std::string text = good;
    const size_t at = text.find(c.from);
    // Stops when a case no longer matches the source; replace would otherwise throw on npos.
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, std::string(c.from).size(), c.to);
    kvset::Scenery s;
    std::string error;
    // The validator runs only on text that parsed, so error comes from the stage that refused it.
    const bool ok = kvset::parseScenery(text, s, error) && kvset::checkScenery(s, error);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    // rfind with position 0 can match only at the start, so the message has to begin with the name
    // of the source.
    EXPECT_EQ(error.rfind("scenery.txt:", 0), 0u) << c.what << ": " << error;
  }
  // The small source itself fails only on the program's totals.
  kvset::Scenery s;
  std::string error;
  ASSERT_TRUE(kvset::parseScenery(good, s, error)) << error;
  EXPECT_FALSE(kvset::checkScenery(s, error));
  EXPECT_NE(error.find("list 4108 is missing"), std::string::npos) << error;
  // More than 50 steps in a sequence.
  std::string longSeq = "item 26 a\n  seq 27: move 1 1; show 2 1";
  // Two steps are there already, so 49 waits make 51, one over the limit.
  for (int i = 0; i < 49; ++i) longSeq += "; wait 5";
  longSeq += "\n";
  ASSERT_TRUE(kvset::parseScenery(longSeq, s, error)) << error;
  EXPECT_FALSE(kvset::checkScenery(s, error));
  EXPECT_NE(error.find("1..50 steps"), std::string::npos) << error;
}

}  // namespace
