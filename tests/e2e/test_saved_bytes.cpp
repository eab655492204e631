// The bytes of a user's database after a fixed-seed story game is left at
// the character select, in port with a save slot, in mid-voyage, in
// mid-battle and at the victory screen, each reached by playing, compared
// record by record with the databases kept in tests/data/saves/. Later
// builds read these bytes from players' files: a difference names the record,
// the first differing byte and the field it lies in, and every other field
// that differs, so a field that moved reads apart from one whose content
// changed. KV_UPDATE_GOLDEN=1 writes the kept databases anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/kv_database.h"
#include "tests/e2e/saved_layout.h"
#include "tests/e2e/script_walk.h"

namespace {

struct Record {
  uint32_t type = 0;
  uint16_t id = 0;
  std::vector<uint8_t> bytes;
};

std::string nameOf(const Record& r) {
  std::string n;
  for (int shift = 24; shift >= 0; shift -= 8) n += char(r.type >> shift);
  return n + " " + std::to_string(r.id);
}

std::vector<Record> readRecords(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  KVPdbHeader header;
  std::vector<KVPdbEntryInfo> entries;
  std::vector<Record> records;
  if (image.empty() || KVParsePdb(image.data(), image.size(), image.size(), true, header, entries) != kKVOk) {
    error = "not a readable user database: " + file.string();
    return records;
  }
  for (const KVPdbEntryInfo& e : entries)
    records.push_back({e.type, e.id, {image.begin() + e.offset, image.begin() + e.offset + e.size}});
  return records;
}

savedbytes::Layout layoutOf(const Record& r) {
  if (r.type == KV_FOURCC('K', 'f', 'r', 'm')) return savedbytes::formRecord(r.bytes);
  if (r.type == KV_FOURCC('k', 'p', 'S', 'V')) return savedbytes::slotRecord(r.bytes);
  savedbytes::Layout l;
  l.field(r.type == KV_FOURCC('K', 'm', 'o', 'd') ? "display mode" : "record", uint32_t(r.bytes.size()));
  return l;
}

std::string hex(uint8_t b) {
  char s[8];
  std::snprintf(s, sizeof s, "0x%02X", b);
  return s;
}

// What differs between the kept record and the written one, or "".
std::string difference(const Record& kept, const Record& written) {
  const std::vector<uint8_t>& a = kept.bytes;
  const std::vector<uint8_t>& b = written.bytes;
  if (a == b) return "";
  const savedbytes::Layout layout = layoutOf(kept);
  std::ostringstream out;
  out << nameOf(kept) << ": kept " << a.size() << " bytes, written " << b.size() << ".";
  const size_t common = std::min(a.size(), b.size());
  // The checksum differs with any other byte: the first difference after it
  // tells where the record changed.
  size_t first = 4;
  while (first < common && a[first] == b[first]) ++first;
  if (first == common && a.size() == b.size()) first = 0;
  out << " First difference at byte " << first << ", in " << layout.nameAt(uint32_t(first));
  if (first < common) out << ": kept " << hex(a[first]) << ", written " << hex(b[first]);
  out << ".";
  if (a.size() == b.size()) {
    int listed = 0;
    out << " Fields that differ:";
    for (const savedbytes::Field& f : layout.all()) {
      bool differs = false;
      for (uint32_t i = f.start; i < f.start + f.size && !differs; ++i) differs = a[i] != b[i];
      if (!differs) continue;
      if (++listed > 12) {
        out << " ...";
        break;
      }
      out << "\n  " << f.name;
    }
  }
  return out.str();
}

// The databases of a save folder, by file name.
std::vector<std::string> databasesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".pdb") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void expectSameRecords(const std::filesystem::path& kept, const std::filesystem::path& written) {
  std::string error;
  const std::vector<Record> got = readRecords(written, error);
  ASSERT_TRUE(error.empty()) << error;
  const std::vector<Record> want = readRecords(kept, error);
  ASSERT_TRUE(error.empty()) << error;
  // Every record's layout covers it to its last byte.
  for (const Record& r : got) EXPECT_EQ(layoutOf(r).at(), r.bytes.size()) << nameOf(r);
  ASSERT_EQ(got.size(), want.size()) << "records written against kept " << kept;
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(nameOf(got[i]), nameOf(want[i])) << "record " << i << " of " << kept;
    const std::string d = difference(want[i], got[i]);
    EXPECT_TRUE(d.empty()) << d << "\nagainst " << kept.string();
  }
}

// The scripts of tests/e2e/saved_bytes; each one's save folder is kept in
// tests/data/saves under the script's name.
constexpr const char* kScenarios[] = {"select", "port", "voyage", "battle", "victory"};

class SavedBytes : public e2e::ScriptWalk {
 protected:
  SavedBytes() : ScriptWalk("saved_bytes") {}
};

TEST_P(SavedBytes, TheSaveFolderHoldsTheKeptBytesAtEveryStopOfAGame) {
  const bool update = std::getenv("KV_UPDATE_GOLDEN") && std::string(std::getenv("KV_UPDATE_GOLDEN")) == "1";
  for (const char* scenario : kScenarios) {
    SCOPED_TRACE(scenario);
    std::filesystem::remove_all(dir_ / "save");
    ASSERT_EQ(run(std::string(scenario) + ".txt"), 0) << said();
    const std::filesystem::path written = dir_ / "save";
    const std::filesystem::path kept = std::filesystem::path(KV_TEST_DATA_DIR) / "saves" / scenario;
    if (update) {
      std::filesystem::remove_all(kept);
      std::filesystem::create_directories(kept);
      for (const std::string& file : databasesIn(written)) std::filesystem::copy_file(written / file, kept / file);
    }
    ASSERT_EQ(databasesIn(written), databasesIn(kept)) << "against " << kept << " (KV_UPDATE_GOLDEN=1 writes it)";
    for (const std::string& file : databasesIn(written)) expectSameRecords(kept / file, written / file);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, SavedBytes, ::testing::Values(e2e::Mode{"D", "240x320", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The named layout agrees with the sizes its blocks have.
TEST(SavedLayout, TheBlocksHaveTheirSizes) {
  savedbytes::Layout body;
  savedbytes::gameBody(body, 0);
  const auto blockSize = [](const savedbytes::Layout& l, const std::string& prefix) {
    uint32_t lo = UINT32_MAX, hi = 0;
    for (const savedbytes::Field& f : l.all())
      if (f.name.rfind(prefix, 0) == 0) {
        lo = std::min(lo, f.start);
        hi = std::max(hi, f.start + f.size);
      }
    return hi - lo;
  };
  struct Case {
    const char* block;
    uint32_t size;
  };
  for (const Case& c : {Case{"game / log /", 6552}, Case{"game / port 0 /", 3541}, Case{"game / port 9 /", 3541},
                        Case{"game / captain /", 779}, Case{"game / market /", 1726}, Case{"game / trader /", 470},
                        Case{"game / calendar /", 6}, Case{"game / warehouse /", 108},
                        Case{"game / port 3 / governor /", 464}, Case{"game / captain / portrait /", 62}})
    EXPECT_EQ(blockSize(body, c.block), c.size) << c.block;
  EXPECT_EQ(body.nameAt(12), "game / bank visited (byte 0 of 1)");
  EXPECT_EQ(body.nameAt(13), "game / lender visited (byte 0 of 1)");
}

}  // namespace
