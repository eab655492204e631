/*
 * Checks the kvcc resource compiler from source text to finished database and back. A typical test
 * writes a manifest and its sources into a scratch folder, runs buildManifest, then parses the
 * output with the core's own parser and compares bytes, or passes it to dumpDatabase and searches
 * the text. Other tests skip the sources and make an image with KVBuildPdb, so that chosen
 * payloads reach the checker and the dumper directly. The build helper takes whatever the folder
 * holds at that moment, so the sources must be written before it is called.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/kv_database.h"
#include "tools/kvcc/kinds.h"
#include "tests/tools/kvcc_fixture.h"

namespace fs = std::filesystem;

namespace {

using kvcc_test::TempDir;

// Reads through stream buffer iterators, which keep whitespace bytes that formatted input would
// drop. A file that can't be opened gives an empty vector, so a missing output shows up later as a
// failed parse or dump.
std::vector<uint8_t> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// One database that uses four kinds of source. The gen: prefix is looked up in the third folder
// given to buildManifest, which is why writeAll puts f.bin under gen.
const char* kManifest = R"({"creator": "KvM2", "type": "KRES", "databases": [
  {"name": "Test-DB", "resources": [
    {"kind": "strings", "source": "s.txt"},
    {"kind": "modes", "source": "m.json"},
    {"kind": "remap", "source": "r.json"},
    {"kind": "binary", "type": "kFRM", "id": 5, "source": "gen:f.bin"}]}]})";
const char* kStrings = "# comment\n\n10 Hello\\nWorld\n11 caf\xc3\xa9 \xe2\x82\xac\n12\n13 \\s\\u00e9\\\\\n";
// A mode id may be a letter or a number: "C" is stored as its character code 67, next to a plain
// 75.
const char* kModes = R"({"modes": [{"id": "C", "depth": 16, "width": 240, "height": 240},
                                   {"id": 75, "depth": 16, "width": 640, "height": 480}]})";
const char* kRemap = R"({"entries": [{"mode": "J", "type": "kPLN", "from": 100, "to": 200}]})";

// A parsed output file. The entries hold offsets into file, so the two must come from the same
// build.
struct Built {
  KVPdbHeader header;
  std::vector<KVPdbEntryInfo> entries;
  std::vector<uint8_t> file;
  // Copies the bytes of the first entry with this type and id. An absent entry gives an empty
  // vector, which can't match an expected string because even an empty string is stored as one
  // zero byte.
  std::vector<uint8_t> data(uint32_t type, uint16_t id) const {
    for (const auto& e : entries)
      if (e.type == type && e.id == id) return {file.begin() + e.offset, file.begin() + e.offset + e.size};
    return {};
  }
};

// Returns only whether the compiler accepted the sources. Tests that expect a failure leave out
// null, and the output file is then never opened.
bool build(const TempDir& t, std::string& error, Built* out = nullptr) {
  std::vector<std::string> written;
  std::vector<fs::path> inputs;
  if (!kvcc::buildManifest(t.dir / "manifest.json", t.dir / "out", t.dir / "gen", written, inputs, error))
    return false;
  if (out) {
    out->file = readBytes(t.dir / "out" / "Test-DB.pdb");
    EXPECT_EQ(KVParsePdb(out->file.data(), out->file.size(), out->file.size(), true, out->header, out->entries),
              kKVOk);
  }
  return true;
}

// Writes a complete valid set, so a test can replace a single file and know that any failure comes
// from that one.
void writeAll(const TempDir& t) {
  t.write("manifest.json", kManifest);
  t.write("s.txt", kStrings);
  t.write("m.json", kModes);
  t.write("r.json", kRemap);
  t.write("gen/f.bin", std::string("FORM") + std::string(45, '\0'));  // a layout without gadgets
}

}  // namespace

TEST(Kvcc, BuildsEveryKind) {
  TempDir t;
  writeAll(t);
  std::string error;
  Built b;
  ASSERT_TRUE(build(t, error, &b)) << error;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.header.name)), "Test-DB");
  EXPECT_EQ(b.header.type, KV_FOURCC("KRES"));
  EXPECT_EQ(b.header.creator, KV_FOURCC("KvM2"));
  EXPECT_EQ(b.header.attributes, 9);
  // Four strings, one mode list, one remap list and one binary resource make seven.
  ASSERT_EQ(b.entries.size(), 7u);
  EXPECT_EQ(b.data(KV_FOURCC("kSTR"), 13), std::vector<uint8_t>({' ', 0xE9, '\\', 0}));
  EXPECT_EQ(b.data(KV_FOURCC("kSTR"), 10), std::vector<uint8_t>({'H', 'e', 'l', 'l', 'o', '\n', 'W', 'o', 'r', 'l', 'd', 0}));
  // Text is stored in one byte per character: the two-byte UTF-8 é becomes 0xE9 and the three-byte
  // euro sign becomes 0x80.
  EXPECT_EQ(b.data(KV_FOURCC("kSTR"), 11), std::vector<uint8_t>({'c', 'a', 'f', 0xE9, ' ', 0x80, 0}));
  EXPECT_EQ(b.data(KV_FOURCC("kSTR"), 12), std::vector<uint8_t>({0}));
  // Ten bytes per mode, numbers high byte first: 2, 128 is 2 * 256 + 128 = 640 and 1, 224 is 480.
  EXPECT_EQ(b.data(KV_FOURCC("kGML"), 0),
            std::vector<uint8_t>({0, 67, 0, 16, 0, 240, 0, 240, 0, 0, 0, 75, 0, 16, 2, 128, 1, 224, 0, 0}));
  // The count 1 and the record size 12 come first. The record is mode 74 for "J", the type,
  // language 0, then 100 and 200: 2 + 4 + 2 + 2 + 2 = 12 bytes.
  EXPECT_EQ(b.data(KV_FOURCC("kRIL"), 1), std::vector<uint8_t>({0, 0, 0, 1, 0, 12, 0, 74, 'k', 'P', 'L', 'N', 0, 0,
                                                                 0, 100, 0, 200}));
  const std::vector<uint8_t> form = b.data(KV_FOURCC("kFRM"), 5);
  // Binary sources go in unchanged, so the size is the four letters plus 45 zero bytes.
  ASSERT_EQ(form.size(), 49u);
  EXPECT_EQ(std::vector<uint8_t>(form.begin(), form.begin() + 4), std::vector<uint8_t>({'F', 'O', 'R', 'M'}));

  std::string dump;
  ASSERT_TRUE(kvcc::dumpDatabase(b.file, dump));
  // The dump writes the line feed back as an escape, so the search is for a backslash and an n,
  // not a real line break.
  EXPECT_NE(dump.find("\"Hello\\nWorld\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("caf\xc3\xa9 \xe2\x82\xac"), std::string::npos);
  EXPECT_NE(dump.find("mode 67 (C)  depth 16  240 x 240"), std::string::npos);
  EXPECT_NE(dump.find("mode 74  kPLN  language 0  100 -> 200"), std::string::npos);
  EXPECT_NE(dump.find("kFRM 5  offset"), std::string::npos);
}

// Every invalid source fails the build with a message naming its file.
TEST(Kvcc, InvalidSourcesFailTheBuild) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    const char* mention;
  };
  // Each row replaces one file of the valid set. Some limits sit close to valid values: 65535 is
  // already too big for a string id, and "C" with 67 counts as the same mode twice because both
  // give one number.
  const Case cases[] = {
      {"bad escape", "s.txt", "10 a\\qb\n", "s.txt:1"},
      {"no id", "s.txt", "hello\n", "s.txt:1"},
      {"id too big", "s.txt", "65535 x\n", "s.txt:1"},
      {"no 8-bit form", "s.txt", "10 \xe2\x86\x92\n", "U+2192"},
      {"same id twice", "s.txt", "10 a\n10 b\n", "defined twice"},
      {"short \\u", "s.txt", "10 \\u00e\n", "four hex digits"},
      {"\\u zero", "s.txt", "10 \\u0000\n", "four hex digits"},
      {"mode twice", "m.json", R"({"modes": [{"id": "C", "depth": 16, "width": 1, "height": 1},
                                             {"id": 67, "depth": 16, "width": 1, "height": 1}]})",
       "listed twice"},
      {"mode unknown key", "m.json", R"({"modes": [{"id": "C", "depth": 16, "width": 1, "height": 1, "x": 1}]})",
       "unknown key \"x\""},
      {"mode id too big", "m.json", R"({"modes": [{"id": 99, "depth": 16, "width": 1, "height": 1}]})", "m.json"},
      {"remap without type", "r.json", R"({"entries": [{"from": 1, "to": 2}]})", "\"type\""},
      {"broken json", "r.json", "{", "r.json"},
      {"unknown kind", "manifest.json", R"({"creator": "KvM2", "type": "KRES", "databases": [
         {"name": "Test-DB", "resources": [{"kind": "nope"}]}]})", "unknown kind"},
      {"unsafe name", "manifest.json", R"({"creator": "KvM2", "type": "KRES", "databases": [
         {"name": "../Test-DB", "resources": []}]})", "not a plain name"},
      {"missing source", "manifest.json", R"({"creator": "KvM2", "type": "KRES", "databases": [
         {"name": "Test-DB", "resources": [{"kind": "strings", "source": "none.txt"}]}]})", "none.txt"},
      {"bad creator", "manifest.json", R"({"creator": "KvM", "type": "KRES", "databases": []})", "creator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each row, so neither a replaced source nor an output can carry over from
    // the row before.
    TempDir t;
    writeAll(t);
    t.write(c.file, c.text);
    std::string error;
    EXPECT_FALSE(build(t, error));
    EXPECT_NE(error.find(c.mention), std::string::npos) << error;
    // A refused build must not leave a database behind that a later step could pick up.
    EXPECT_FALSE(fs::exists(t.dir / "out" / "Test-DB.pdb"));
  }
}

TEST(Kvcc, ValidatorsRefuseDamagedResources) {
  std::string error;
  kvcc::Resource r;
  // Wraps the payload as the only resource of a well-formed image. KVBuildPdb has to accept it, so
  // a refusal can only come from checkDatabase. The entry points into data, which lives until the
  // lambda returns.
  auto check = [&](uint32_t type, std::vector<uint8_t> data) {
    KVPdbHeader h;
    h.attributes = 9;
    std::vector<KVPdbWriteEntry> e = {{type, 1, 0, data.data(), uint32_t(data.size())}};
    std::vector<uint8_t> image;
    EXPECT_EQ(KVBuildPdb(h, true, e, image), kKVOk);
    return kvcc::checkDatabase(image, error);
  };
  EXPECT_TRUE(check(KV_FOURCC("kSTR"), {'a', 0}));
  // A string needs its closing zero, and in the next case nothing may follow that zero.
  EXPECT_FALSE(check(KV_FOURCC("kSTR"), {'a'}));
  EXPECT_FALSE(check(KV_FOURCC("kSTR"), {'a', 0, 'b', 0}));
  // Mode records take ten bytes, so 25 bytes end in the middle of the third.
  EXPECT_FALSE(check(KV_FOURCC("kGML"), std::vector<uint8_t>(25)));
  // An empty remap list is valid as long as it still gives the record size 12.
  EXPECT_TRUE(check(KV_FOURCC("kRIL"), {0, 0, 0, 0, 0, 12}));
  // The count says two records but only 12 bytes follow, enough for one. The next case gives a
  // record size of 4 instead of 12.
  EXPECT_FALSE(check(KV_FOURCC("kRIL"), {0, 0, 0, 2, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(check(KV_FOURCC("kRIL"), {0, 0, 0, 1, 0, 4, 0, 0, 0, 0}));
  std::vector<uint8_t> junk(50, 0xFF);
  EXPECT_FALSE(kvcc::checkDatabase(junk, error));
  std::string dump;
  EXPECT_FALSE(kvcc::dumpDatabase(junk, dump));
}

// The delivered content builds, and carries the core's strings and modes.
TEST(Kvcc, ShippedContentBuilds) {
  TempDir t;
  std::vector<std::string> written;
  std::vector<fs::path> inputs;
  std::string error;
  // Generated sources (the fonts) come from the build's own generation step.
  ASSERT_TRUE(kvcc::buildManifest(fs::path(KV_SOURCE_DIR) / "content" / "manifest.json", t.dir / "out",
                                  fs::path(KV_BUILD_DIR) / "content-gen", written, inputs, error))
      << error;
  ASSERT_FALSE(written.empty());
  std::vector<uint8_t> core = readBytes(t.dir / "out" / "Maralto 2-Core.pdb");
  std::string dump;
  ASSERT_TRUE(kvcc::dumpDatabase(core, dump));
  // The dump must list these ids and modes in the core database. The modes are searched for with
  // both their number and their letter.
  for (const char* want : {"kSTR 4005", "kSTR 4010", "kSTR 800", "kSTR 900", "Player 5,6\\n", "mode 67 (C)",
                           "mode 68 (D)", "mode 69 (E)", "mode 74 (J)", "mode 75 (K)"})
    EXPECT_NE(dump.find(want), std::string::npos) << want;
}

TEST(Kvcc, StringsCanBeTakenByIdFromAnotherTable) {
  TempDir t;
  writeAll(t);
  // The ids list picks 11 and 13 out of the four strings in s.txt, so 10 and 12 must stay out.
  t.write("manifest.json", R"({"creator": "KvM2", "type": "KRES", "databases": [
    {"name": "Test-DB", "resources": [{"kind": "strings", "source": "s.txt", "ids": [11, 13]}]}]})");
  std::string error;
  Built b;
  ASSERT_TRUE(build(t, error, &b)) << error;
  ASSERT_EQ(b.entries.size(), 2u);
  EXPECT_EQ(b.entries[0].id, 11);
  EXPECT_EQ(b.entries[1].id, 13);
  // s.txt has no string 14. An id that can't be found must fail the build and be named, not be
  // skipped.
  t.write("manifest.json", R"({"creator": "KvM2", "type": "KRES", "databases": [
    {"name": "Test-DB", "resources": [{"kind": "strings", "source": "s.txt", "ids": [11, 14]}]}]})");
  EXPECT_FALSE(build(t, error));
  EXPECT_NE(error.find("14"), std::string::npos) << error;
}

TEST(Kvcc, DumpShowsTheLibraryBlocks) {
  // These blocks are read low byte first, unlike the mode and remap lists: 0xFE, 0xFF is -2 as a
  // signed 16-bit number, and 0, 2 is 512.
  std::vector<uint8_t> settings(200, 0), state = {10, 0, 0xFE, 0xFF, 0, 2, 0, 0, 0, 2, 0, 0};
  settings[152] = 3;
  settings[172] = 1;
  // 0x0C followed by 0x04 is 0x040C, the 1036 that the dump must print as the language.
  settings[194] = 0x0C;
  settings[195] = 0x04;
  KVPdbHeader h;
  h.attributes = 9;
  std::vector<KVPdbWriteEntry> e = {{KV_FOURCC("KVUN"), 0, 0, state.data(), 12},
                                    {KV_FOURCC("KVSA"), 0, 0, settings.data(), 200}};
  std::vector<uint8_t> image;
  ASSERT_EQ(KVBuildPdb(h, true, e, image), kKVOk);
  std::string dump;
  ASSERT_TRUE(kvcc::dumpDatabase(image, dump));
  EXPECT_NE(dump.find("tick interval -2  state 512"), std::string::npos) << dump;
  EXPECT_NE(dump.find("sound mode 3  first run done 1"), std::string::npos) << dump;
  EXPECT_NE(dump.find("language 1036"), std::string::npos) << dump;
}
