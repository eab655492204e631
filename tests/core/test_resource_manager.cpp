/*
 * Puts a resource manager on top of three kinds of source: in-memory fakes that count their calls,
 * a small table standing for the program's own resources, and database files written to a
 * temporary folder. Sources are added oldest first and asked newest first, and most lookups check
 * the returned text to tell which source answered. The program table and the folder overrides are
 * global, so they have to be in place before the manager looks anything up and are held by objects
 * local to each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "core/kv_database.h"
#include "core/kv_resource.h"
#include "db_test_support.h"
#include "platform/pf_resources.h"

using kvtest::TempSaveDir;

namespace {

// The tests store plain text under this type, so the content itself names the source it came from.
constexpr uint32_t kPLN = KV_FOURCC("kPLN");
constexpr uint32_t kCreator = KV_FOURCC("KvM2");

// Writes each value as 16 bits, high byte first, and drops anything above them. A 32-bit type
// therefore has to be passed as two words.
std::vector<uint8_t> be(std::initializer_list<uint32_t> words16) {
  std::vector<uint8_t> v;
  for (uint32_t w : words16) {
    v.push_back(uint8_t(w >> 8));
    v.push_back(uint8_t(w));
  }
  return v;
}

// One kRIL entry: mode, type, language, from, to.
std::vector<uint8_t> remap(std::initializer_list<std::array<uint32_t, 5>> entries, uint16_t step = 12) {
  // The header is three words: zero, the entry count and the entry step. The low byte of the count
  // is v[3] and that of the step v[5], which some cases overwrite.
  std::vector<uint8_t> v = be({0, uint32_t(entries.size()), step});
  for (const auto& e : entries) {
    // The six words fill 12 bytes. A wider step pads the entry with zeros, four of them for a step
    // of 16.
    auto add = be({e[0], e[1] >> 16, e[1] & 0xFFFF, e[2], e[3], e[4]});
    add.resize(step, 0);
    v.insert(v.end(), add.begin(), add.end());
  }
  return v;
}

// A source at the platform boundary's level: a map of resources, counting requests.
class FakeSource : public CKVResourceSource {
 public:
  std::map<std::pair<uint32_t, uint16_t>, std::vector<uint8_t>> items;
  // Counts misses as well as hits, so an unchanged value proves that the source was not asked at
  // all.
  int requests = 0;
  int released = 0;
  int unloads = 0;
  FakeSource& add(uint32_t type, uint16_t id, std::vector<uint8_t> data) {
    items[{type, id}] = std::move(data);
    return *this;
  }
  // Stores the text with its terminating zero.
  FakeSource& add(uint32_t type, uint16_t id, const char* text) {
    return add(type, id, std::vector<uint8_t>(text, text + std::strlen(text) + 1));
  }
  KVResourceHandle getResource(uint32_t type, uint16_t id) override {
    ++requests;
    auto it = items.find({type, id});
    if (it == items.end()) return nullptr;
    auto h = std::make_unique<CKVResource>();
    // The handle is told which source it came from, so that releasing it can call releaseResource
    // here.
    h->assign(this, it->second.data(), uint32_t(it->second.size()), type, id);
    return h;
  }
  KVStatus releaseResource(CKVResource& h) override {
    ++released;
    h.clear();
    return 0;
  }
  KVStatus preload(const KVPreloadNode*) override { return 0; }
  KVStatus loadAll() override { return 0; }
  KVStatus unloadAll() override {
    ++unloads;
    return 0;
  }
};

// Missing gives a marker that differs from an empty text. Characters are narrowed to char, so this
// suits plain ASCII content.
std::string text(CKVResource* h) {
  if (!h) return "<none>";
  std::string s;
  for (const KVChar* t = h->getText(); *t; ++t) s += char(*t);
  return s;
}

}  // namespace

// Which source answers: newest first, remapped ids first, mode and language filters.
TEST(ResourceManager, PrecedenceTable) {
  struct Case {
    const char* what;
    // When empty, the older source gets no kRIL resource.
    std::vector<uint8_t> ril;  // of the older source
    uint16_t mode, language;
    uint16_t ask;
    const char* want;
  };
  // A remap read from one source applies to the lookup in all of them: 301 exists only in the
  // newer source, yet the older one's list leads there. When no source has the new id, as with
  // 999, the asked id is tried after all.
  const Case cases[] = {
      {"newest source wins", {}, 0, 0, 100, "new100"},
      {"only the older has it", {}, 0, 0, 101, "old101"},
      {"missing everywhere", {}, 0, 0, 102, "<none>"},
      {"remap to an id one source has", remap({{0, kPLN, 0, 100, 300}}), 0, 0, 100, "old300"},
      {"remap target missing falls back", remap({{0, kPLN, 0, 100, 999}}), 0, 0, 100, "new100"},
      {"remap of another type ignored", remap({{0, KV_FOURCC("kBST"), 0, 100, 300}}), 0, 0, 100, "new100"},
      {"mode entry not in force before the mode is set", remap({{'J', kPLN, 0, 100, 300}}), 0, 0, 100, "new100"},
      {"mode entry in force in its mode", remap({{'J', kPLN, 0, 100, 300}}), 'J', 0, 100, "old300"},
      {"mode entry not in another mode", remap({{'J', kPLN, 0, 100, 300}}), 'D', 0, 100, "new100"},
      {"language entry in force with its language", remap({{0, kPLN, 1036, 100, 300}}), 'D', 1036, 100, "old300"},
      {"language entry not with another", remap({{0, kPLN, 1036, 100, 300}}), 'D', 1033, 100, "new100"},
      {"first matching entry wins", remap({{0, kPLN, 0, 100, 301}, {0, kPLN, 0, 100, 300}}), 0, 0, 100, "new301"},
      {"wider entry step", remap({{0, kPLN, 0, 100, 300}}, 16), 0, 0, 100, "old300"},
      {"count past the resource refused", [] {
         auto v = remap({{0, kPLN, 0, 100, 300}});
         // Announces five entries where one is present. The whole list is refused, including the
         // entry that is complete.
         v[3] = 5;
         return v;
       }(), 0, 0, 100, "new100"},
      {"entry step below 12 refused", [] {
         auto v = remap({{0, kPLN, 0, 100, 300}});
         v[5] = 4;
         return v;
       }(), 0, 0, 100, "new100"},
      {"short header ignored", {0, 0, 0}, 0, 0, 100, "new100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKVResourceManager m;
    auto older = std::make_unique<FakeSource>();
    older->add(kPLN, 100, "old100").add(kPLN, 101, "old101").add(kPLN, 300, "old300");
    if (!c.ril.empty()) older->add(KV_FOURCC("kRIL"), 1, c.ril);
    auto newer = std::make_unique<FakeSource>();
    newer->add(kPLN, 100, "new100").add(kPLN, 301, "new301");
    // The order matters: the source added last is asked first.
    m.addSource(std::move(older));
    m.addSource(std::move(newer));
    // Cases without a mode and language skip the call, which is how the J entry is tried before
    // any mode is set.
    if (c.mode || c.language) {
      EXPECT_GE(m.setGraphicsMode(c.mode, c.language), 0);
    }
    KVResourceHandle h = m.getResource(kPLN, c.ask);
    EXPECT_EQ(text(h.get()), c.want);
  }
}

TEST(ResourceManager, NoIdAsksNoSourceAndHandlesGoBackOnce) {
  CKVResourceManager m;
  auto src = std::make_unique<FakeSource>();
  FakeSource* s = src.get();
  // The source does hold something under this id, so a null answer cannot come from a plain miss.
  s->add(kPLN, 0xFFFF, "never");
  m.addSource(std::move(src));
  // Adding a source may already send it requests, so the count is taken afterwards.
  const int before = s->requests;
  EXPECT_EQ(m.getResource(kPLN, 0xFFFF), nullptr);
  EXPECT_EQ(s->requests, before);
  s->add(kPLN, 5, "five");
  KVResourceHandle h = m.getResource(kPLN, 5);
  ASSERT_TRUE(h);
  // Two releases and the handle's destruction have to reach the source as a single release. The
  // data pointer is null from the first one on.
  h->release();
  h->release();
  EXPECT_EQ(h->getData(), nullptr);
  h.reset();
  EXPECT_EQ(s->released, 1);
}

TEST(ResourceManager, GraphicsModeListAndReload) {
  CKVResourceManager m;
  auto a = std::make_unique<FakeSource>();
  // Entries are 10 bytes long and begin with the mode as a 16-bit value, high byte first, so the
  // letters sit at bytes 1 and 11.
  std::vector<uint8_t> gml(25, 0);  // two whole entries and five bytes left over
  gml[1] = 'D';
  gml[11] = 'J';
  a->add(KV_FOURCC("kGML"), 0, gml);
  auto b = std::make_unique<FakeSource>();
  std::vector<uint8_t> gml2(20, 0);
  gml2[1] = 'J';
  gml2[11] = 'K';
  b->add(KV_FOURCC("kGML"), 0, gml2);
  FakeSource* pa = a.get();
  m.addSource(std::move(a));
  m.addSource(std::move(b));
  // J is in both lists and appears once, where the older source put it.
  EXPECT_EQ(m.getGraphicsModes(), (std::vector<uint16_t>{'D', 'J', 'K'}));
  EXPECT_EQ(m.hasGraphicsMode('K'), 1);
  EXPECT_EQ(m.hasGraphicsMode('C'), 0);
  EXPECT_EQ(m.setGraphicsMode('J', 0), 0);
  EXPECT_EQ(m.getGraphicsModes(), (std::vector<uint16_t>{'D', 'J', 'K'}));  // rebuilt oldest first
  // Changing the mode makes the source drop what it had loaded, once.
  EXPECT_EQ(pa->unloads, 1);
  EXPECT_EQ(m.getGraphicsMode(), 'J');
}

TEST(ResourceManager, TextIsBoundedByTheResource) {
  CKVResourceManager m;
  auto src = std::make_unique<FakeSource>();
  src->add(KV_FOURCC("kSTR"), 1, std::vector<uint8_t>{'a', 'b', 'c'});  // no terminating zero
  src->add(KV_FOURCC("kSTR"), 2, std::vector<uint8_t>{'a', 0, 'z'});
  src->add(KV_FOURCC("kSTR"), 3, std::vector<uint8_t>{0x80, 0xE9, 0});  // Windows-1252
  m.addSource(std::move(src));
  KVResourceHandle h = m.getString(1);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->getTextLength(), 3);
  EXPECT_EQ(text(h.get()), "abc");
  KVChar out[3];
  // The capacity of 3 includes the terminating zero, so "abc" is cut to two characters.
  EXPECT_EQ(h->copyText(3, out), 2);
  EXPECT_EQ(out[2], 0);
  // The text ends at the zero although the resource has a byte after it.
  EXPECT_EQ(m.getString(2)->getTextLength(), 1);
  KVResourceHandle e = m.getString(3);
  // Byte 0x80 is the euro sign in Windows-1252 and needs translating, while 0xE9 has the same
  // value in Unicode.
  EXPECT_EQ(e->getText()[0], 0x20AC);
  EXPECT_EQ(e->getText()[1], 0x00E9);
}

namespace {
const pf::LinkedString kStrings[] = {{7420, u"Maralto 2"}, {5, u"table five"}, {6, u""}};
const uint8_t kData[] = {1, 2, 3};
// The type names are in capitals, whereas the tests ask for kFRM and kSET. Both entries share the
// same bytes, the second using only the first two.
const pf::LinkedResource kResources[] = {{"KFRM", 10, kData, 3}, {"KSET", 0, kData, 2}};
const pf::LinkedResourceTable kTable = {kStrings, 3, kResources, 2};

// Installs the table above for the life of the object. The previous table is saved by the member
// initializer, which runs before the constructor body replaces it, and is put back at the end.
struct LinkedTable {
  const pf::LinkedResourceTable* old = pf::linkedResources();
  LinkedTable() { pf::setLinkedResources(&kTable); }
  ~LinkedTable() { pf::setLinkedResources(old); }
};
}  // namespace

TEST(ResourceManager, ProgramResourcesAndStringPreference) {
  LinkedTable linked;
  CKVResourceManager m;
  m.addSource(std::make_unique<CKVResourceSourceEXE>());
  KVResourceHandle title = m.getString(7420);
  ASSERT_TRUE(title);
  // The type shows that the text came from the program's string table and not from a kSTR
  // resource. The size is a fixed 2048 bytes, far more than these nine characters need.
  EXPECT_EQ(title->getType(), KV_FOURCC("tSTR"));
  EXPECT_EQ(title->getSize(), 2048u);
  EXPECT_EQ(text(title.get()), "Maralto 2");
  title->release();
  title->release();
  EXPECT_EQ(m.getString(6), nullptr);  // empty strings count as missing
  KVResourceHandle frm = m.getResource(KV_FOURCC("kFRM"), 10);  // type names compare without case
  ASSERT_TRUE(frm);
  // The handle points straight at the table's bytes; no copy is made.
  EXPECT_EQ(frm->getData(), kData);
  EXPECT_EQ(frm->getSize(), 3u);
  EXPECT_TRUE(m.getResource(KV_FOURCC("kSET"), 0));
  EXPECT_FALSE(m.getResource(KV_FOURCC("kFRM"), 11));

  // Once a newer source has string 5 it wins over the program's, while 7420 still falls through to
  // the program table.
  auto db = std::make_unique<FakeSource>();
  db->add(KV_FOURCC("kSTR"), 5, "database five");
  m.addSource(std::move(db));
  EXPECT_EQ(text(m.getString(5).get()), "database five");
  EXPECT_EQ(text(m.getString(7420).get()), "Maralto 2");
  KVChar buf[8];
  EXPECT_EQ(KVCopyStringResource(5, buf, 8), 0);  // the global manager has no sources here
}

// The model's data sets and task scripts: straight from the program's table,
// whatever the databases hold.
TEST(ResourceManager, ProgramResourceFoundByTypeWithoutCase) {
  LinkedTable linked;
  KVProgramResource r;
  ASSERT_TRUE(KVFindProgramResource(KV_FOURCC("kSET"), 0, r));
  EXPECT_EQ(r.data, kData);
  EXPECT_EQ(r.size, 2u);
  EXPECT_FALSE(KVFindProgramResource(KV_FOURCC("kSET"), 1, r));
  EXPECT_FALSE(KVFindProgramResource(KV_FOURCC("kPLN"), 0, r));
  EXPECT_EQ(r.data, kData);  // a miss leaves the answer as it was
}

namespace {
// Creates the file in the current save folder, then opens it to add the texts with their
// terminating zeros. A failed assertion leaves only this helper, and the calling test carries on.
void makeDatabase(const KVChar* name, std::initializer_list<std::pair<uint16_t, const char*>> planes,
                  uint32_t creator = kCreator) {
  CKVResourceDatabaseWin32 db;
  ASSERT_EQ(db.create(name, creator, KV_FOURCC("KRES")), kKVOk);
  ASSERT_EQ(db.open(name, creator, KV_FOURCC("KRES"), false, false), kKVOk);
  for (auto& [id, t] : planes) ASSERT_EQ(db.addResource(kPLN, id, uint32_t(std::strlen(t) + 1), t), kKVOk) << id;
  ASSERT_EQ(db.close(), kKVOk);
}
}  // namespace

TEST(ResourceManager, DatabasesFoundLaterAreSearchedFirst) {
  // Declared before the manager, so it is destroyed after it, when the manager no longer holds the
  // databases.
  TempSaveDir tmp;
  std::string install = tmp.dir + "/install";
  std::filesystem::create_directories(install);
  makeDatabase(u"First", {{1, "save1"}, {2, "save2"}});
  // Has id 1 too, but another creator, so the search must pass over it: two sources are found and
  // not three.
  makeDatabase(u"Foreign", {{1, "foreign"}}, KV_FOURCC("XXXX"));
  // Databases are created in the save folder, so that is pointed at the install folder for a
  // moment to place one there.
  pf::setFolderOverride("SaveDir", install);
  makeDatabase(u"Second", {{1, "install1"}});
  pf::setFolderOverride("SaveDir", tmp.dir);
  pf::setFolderOverride("InstallDir", install);

  CKVResourceManager m;
  EXPECT_EQ(m.addSourceDatabases(kCreator, KV_FOURCC("KRES")), 0);
  EXPECT_EQ(m.getSourceCount(), 2u);
  EXPECT_EQ(text(m.getResource(kPLN, 1).get()), "install1");
  EXPECT_EQ(text(m.getResource(kPLN, 2).get()), "save2");
  CKVResourceManager none;
  EXPECT_EQ(none.addSourceDatabases(KV_FOURCC("NONE"), KV_FOURCC("KRES")), kKVErrGeneral);

  // A source whose database does not exist can still be constructed; it reports that it has none
  // and answers with null.
  CKVResourceSourcePDB missing(u"Nowhere", kCreator, KV_FOURCC("KRES"), false);
  EXPECT_FALSE(missing.hasDatabase());
  EXPECT_EQ(missing.getResource(kPLN, 1), nullptr);
}

// Text read straight from a database (no handle made) is what a handle
// gives: the same characters, the same cut at the capacity, the same length;
// a string the database lacks comes from the program's table, and a string
// nobody has is -1.
TEST(ResourceManager, StringReadWithoutAHandleMatchesTheHandle) {
  TempSaveDir tmp;
  const uint32_t kSTR = KV_FOURCC("kSTR");
  {
    CKVResourceDatabaseWin32 db;
    ASSERT_EQ(db.create(u"Texts", kCreator, KV_FOURCC("KRES")), kKVOk);
    ASSERT_EQ(db.open(u"Texts", kCreator, KV_FOURCC("KRES"), false, false), kKVOk);
    // Stored under ids 10 to 15: ended by a zero, not ended, ended early, bytes above 0x7F, a lone
    // zero, and no bytes at all.
    const std::vector<std::vector<uint8_t>> texts = {
        {'g', 'o', 'l', 'd', 0}, {'a', 'b', 'c'}, {'a', 0, 'z'}, {0x80, 0xE9, 0}, {0}, {}};
    for (size_t i = 0; i < texts.size(); ++i)
      ASSERT_EQ(db.addResource(kSTR, uint16_t(10 + i), uint32_t(texts[i].size()), texts[i].data()), kKVOk);
    ASSERT_EQ(db.close(), kKVOk);
  }
  LinkedTable linked;
  CKVResourceManager m;
  m.addSource(std::make_unique<CKVResourceSourceEXE>());
  ASSERT_EQ(m.addSourceDatabases(kCreator, KV_FOURCC("KRES")), 0);
  // The last id is in no database, so both ways of reading have to fall through to the program's
  // table.
  for (uint16_t id : {10, 11, 12, 13, 14, 15, 7420}) {
    KVResourceHandle h = m.getString(id);
    ASSERT_TRUE(h) << id;
    for (uint16_t max : {0, 1, 2, 3, 8}) {
      KVChar fromHandle[8], direct[8];
      // The filler makes stray writes visible: all eight characters are compared, including those
      // past the capacity. At capacity 0 both buffers must match as well.
      std::fill(std::begin(fromHandle), std::end(fromHandle), KVChar(0x7777));
      std::fill(std::begin(direct), std::end(direct), KVChar(0x7777));
      h->copyText(max, fromHandle);
      // The result is the full length even when the copy is cut: "gold" with room for 3 gives
      // "go", a zero and the value 4.
      EXPECT_EQ(m.readString(id, max, direct), h->getTextLength()) << id << " " << max;
      EXPECT_TRUE(std::equal(std::begin(direct), std::end(direct), std::begin(fromHandle))) << id << " " << max;
    }
  }
  EXPECT_EQ(m.readString(99, 8, nullptr), -1);
  EXPECT_EQ(m.readString(6, 8, nullptr), -1);  // an empty program string counts as missing
}

// A held handle stays valid while the graphics mode changes and the caches drop.
TEST(ResourceManager, HandleOutlivesCacheDrop) {
  TempSaveDir tmp;
  makeDatabase(u"Art", {{7, "plane seven"}});
  CKVResourceManager m;
  ASSERT_EQ(m.addSourceDatabases(kCreator, KV_FOURCC("KRES")), 0);
  KVResourceHandle h = m.getResource(kPLN, 7);
  ASSERT_TRUE(h);
  const uint8_t* before = h->getData();
  EXPECT_GE(m.setGraphicsMode('J', 0), 0);
  // Twelve bytes are the eleven characters and the terminating zero.
  EXPECT_EQ(std::memcmp(h->getData(), "plane seven", 12), 0);  // under ASan: no use after free
  KVResourceHandle again = m.getResource(kPLN, 7);  // read from the file again
  ASSERT_TRUE(again);
  // The first handle still holds its buffer, so its address cannot have been reused, and a
  // different address proves a fresh read.
  EXPECT_NE(again->getData(), before);
  EXPECT_EQ(text(again.get()), "plane seven");
}

// The content compiler's output, found where the program looks for it.
TEST(ResourceManager, DeliveredCoreDatabase) {
  TempSaveDir tmp;
  // The save folder stays empty, so whatever is found comes from the build's data folder.
  pf::setFolderOverride("InstallDir", std::string(KV_BUILD_DIR) + "/data");
  CKVResourceManager m;
  ASSERT_EQ(m.addSourceDatabases(kCreator, KV_FOURCC("KRES")), 0);
  for (uint16_t mode : {'C', 'D', 'E', 'J', 'K'}) EXPECT_EQ(m.hasGraphicsMode(mode), 1) << char(mode);
  EXPECT_EQ(text(m.getString(900).get()), "5\nPlayer 1,10\nPlayer 2,9\nPlayer 3,8\nPlayer 4,7\nPlayer 5,6\n");
  for (uint16_t id = 4005; id <= 4010; ++id) {
    std::string alert = text(m.getString(id).get());
    // Three bars divide each alert text into four parts.
    EXPECT_EQ(std::count(alert.begin(), alert.end(), '|'), 3) << id;
  }
  EXPECT_EQ(text(m.getString(800).get()).size() > 4, true);
}
