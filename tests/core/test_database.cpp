/*
 * Checks the record and resource databases and the folder search, both by comparing written files
 * byte for byte and by opening files built by hand. Each test first sets up a TempSaveDir, so that
 * the databases work in a scratch folder. create() writes an empty file and leaves the database
 * closed; open() must follow before entries can be used, and save() or close() writes the changes.
 * The tests rely on one big-endian layout: a 78-byte header, a table of 10 bytes per resource or 8
 * per record, two zero bytes, then the data without gaps. A lazy open, the fourth argument of a
 * resource open(), makes the database read-only.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "core/kv_database.h"
#include "core/kv_dbfolders.h"
#include "db_test_support.h"
#include "platform/pf_files.h"

using kvtest::readFile;
using kvtest::TempSaveDir;
using kvtest::writeFile;

namespace {
constexpr uint32_t kCreator = KV_FOURCC("KvM2");
constexpr uint32_t kType = KV_FOURCC("TEST");
const KVChar* kName = u"Sample";

// Builds the 78-byte header by hand, so that expected files do not depend on the code under test.
// The name is zero-padded by the initial fill and copied without a length check, so it must stay
// within the 32 bytes before the attributes.
std::vector<uint8_t> header(const char* name, uint16_t attributes, uint32_t type, uint32_t creator, uint16_t count) {
  std::vector<uint8_t> h(78, 0);
  std::memcpy(h.data(), name, std::strlen(name));
  kvtest::put16(h, 32, attributes);
  kvtest::put16(h, 34, 1);
  kvtest::put32(h, 60, type);
  kvtest::put32(h, 64, creator);
  kvtest::put16(h, 76, count);
  return h;
}
}  // namespace

TEST(Database, EmptyResourceDatabaseIsHeaderAndZeroPair) {
  TempSaveDir tmp;
  CKVResourceDatabaseWin32 db;
  ASSERT_EQ(db.create(kName, kCreator, kType), kKVOk);
  EXPECT_FALSE(db.isOpen());
  // Resource files carry attributes 9 and record files 8. With no entries there is no table, so
  // the file is 78 + 2 = 80 bytes.
  std::vector<uint8_t> want = header("Sample", 9, kType, kCreator, 0);
  want.push_back(0);
  want.push_back(0);
  EXPECT_EQ(readFile(tmp.file("Sample.pdb")), want);
}

TEST(Database, RecordDatabaseOfThreeAndFiveBytes) {
  TempSaveDir tmp;
  {
    CKVRecordDatabaseWin32 db;
    ASSERT_EQ(db.create(kName, kCreator, kType), kKVOk);
    ASSERT_EQ(db.open(kName, kCreator, kType, false), kKVOk);
    // Starts at a value that no call here should return, so an index left unset is noticed.
    uint16_t index = 99;
    uint8_t* a = db.newRecord(3, &index);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(index, 0);
    // newRecord returns the storage of the record itself: bytes put there after the call are what
    // close() writes.
    std::memcpy(a, "abc", 3);
    uint8_t* b = db.newRecord(5, &index);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(index, 1);
    std::memcpy(b, "defgh", 5);
    ASSERT_EQ(db.close(), kKVOk);
  }
  std::vector<uint8_t> want = header("Sample", 8, kType, kCreator, 2);
  // Two 8-byte entries, then the zero pair. Data starts at 78 + 2 * 8 + 2 = 96, the second record
  // at 96 + 3 = 99, and the file ends at 99 + 5 = 104.
  const uint8_t table[] = {0, 0, 0, 96, 0, 0, 0, 0, 0, 0, 0, 99, 0, 0, 0, 0, 0, 0};
  want.insert(want.end(), table, table + sizeof table);
  for (char c : std::string("abcdefgh")) want.push_back(uint8_t(c));
  std::vector<uint8_t> got = readFile(tmp.file("Sample.pdb"));
  EXPECT_EQ(got.size(), 104u);
  EXPECT_EQ(got, want);

  CKVRecordDatabaseWin32 db;
  ASSERT_EQ(db.open(kName, kCreator, kType, false), kKVOk);
  ASSERT_EQ(db.getRecordCount(), 2);
  EXPECT_EQ(db.getRecordSize(0), 3u);
  EXPECT_EQ(db.getRecordSize(1), 5u);
  EXPECT_EQ(std::memcmp(db.getRecord(1), "defgh", 5), 0);
  EXPECT_EQ(db.getRecord(2), nullptr);
  EXPECT_EQ(db.getRecordSize(2), 0u);
}

TEST(Database, ResourcesSurviveWriteCloseLazyOpen) {
  TempSaveDir tmp;
  // More than 16 bits can count: a size held in a uint16_t would come back as 70000 - 65536 =
  // 4464.
  std::vector<uint8_t> big(70000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7);
  {
    CKVResourceDatabaseWin32 db;
    ASSERT_EQ(db.create(kName, kCreator, kType), kKVOk);
    ASSERT_EQ(db.open(kName, kCreator, kType, false, false), kKVOk);
    EXPECT_EQ(db.addResource(KV_FOURCC("kSTR"), 7, 4, "abc"), kKVOk);
    EXPECT_EQ(db.addResource(KV_FOURCC("kSTR"), 7, 4, "xyz"), kKVErrGeneral);  // same type and id
    EXPECT_EQ(db.addResource(KV_FOURCC("kPLN"), 100, uint32_t(big.size()), big.data()), kKVOk);
    EXPECT_EQ(db.addResource(KV_FOURCC("kGML"), 0, 0, nullptr), kKVOk);
    ASSERT_EQ(db.close(), kKVOk);
  }
  std::vector<uint8_t> file = readFile(tmp.file("Sample.pdb"));
  // 80 bytes for header and zero pair, 30 for three 10-byte entries, then 4, 70000 and 0 bytes of
  // data. The refused duplicate adds nothing.
  ASSERT_EQ(file.size(), 80u + 30 + 4 + big.size());
  // Offsets follow the table and its zero pair without gaps.
  auto be32 = [&](size_t at) {
    return (uint32_t(file[at]) << 24) | (uint32_t(file[at + 1]) << 16) | (uint32_t(file[at + 2]) << 8) | file[at + 3];
  };
  // A table entry is a 4-byte type, a 2-byte id and a 4-byte offset, hence the + 6. Data starts at
  // 78 + 30 + 2 = 110, and the empty third resource points at the end of the file.
  EXPECT_EQ(be32(78 + 6), 110u);
  EXPECT_EQ(be32(88 + 6), 114u);
  EXPECT_EQ(be32(98 + 6), 114u + 70000u);

  CKVResourceDatabaseWin32 db;
  ASSERT_EQ(db.open(kName, kCreator, kType, true, false), kKVOk);
  EXPECT_TRUE(db.isReadOnly());
  EXPECT_EQ(db.getResourceSize(KV_FOURCC("kPLN"), 100), big.size());  // 64 KiB and more keep their size
  const uint8_t* p = db.getResource(KV_FOURCC("kPLN"), 100);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, big.data(), big.size()), 0);
  char text[8] = {};
  // The count limits the copy: two of the four stored bytes are taken and reported. The terminator
  // comes from the zeroed buffer.
  EXPECT_EQ(db.readResource(KV_FOURCC("kSTR"), 7, 2, text), 2);
  EXPECT_STREQ(text, "ab");
  // An empty resource gives a pointer that is not null and size 0, which keeps it apart from a
  // missing one, where the pointer is null.
  EXPECT_NE(db.getResource(KV_FOURCC("kGML"), 0), nullptr);
  EXPECT_EQ(db.getResourceSize(KV_FOURCC("kGML"), 0), 0u);
  EXPECT_EQ(db.getResource(KV_FOURCC("kSTR"), 0xFFFF), nullptr);
  // For a missing entry readResource answers 0 bytes rather than an error, so only loadResource
  // names the reason.
  EXPECT_EQ(db.readResource(KV_FOURCC("kSTR"), 8, 2, text), 0);
  EXPECT_EQ(db.loadResource(KV_FOURCC("kSTR"), 8), kKVErrResourceNotFound);
  EXPECT_EQ(db.save(), kKVErrGeneral);  // lazy means read-only
  EXPECT_EQ(db.close(), kKVOk);
  EXPECT_EQ(readFile(tmp.file("Sample.pdb")), file);
}

TEST(Database, EditsResizeRemoveAndUnload) {
  TempSaveDir tmp;
  CKVResourceDatabaseWin32 db;
  ASSERT_EQ(db.create(kName, kCreator, kType), kKVOk);
  ASSERT_EQ(db.open(kName, kCreator, kType, false, false), kKVOk);
  EXPECT_EQ(db.open(kName, kCreator, kType, false, false), kKVErrDatabaseNotFound);  // already open
  ASSERT_EQ(db.addResource(1, 1, 3, "abc"), kKVOk);
  ASSERT_EQ(db.addResource(2, 2, 3, "def"), kKVOk);
  ASSERT_EQ(db.addResource(3, 3, 3, "ghi"), kKVOk);
  EXPECT_EQ(db.resizeResource(1, 1, 5), kKVOk);
  // Growing from 3 to 5 bytes keeps the old content and fills the rest with zeros.
  EXPECT_EQ(std::memcmp(db.getResource(1, 1), "abc\0\0", 5), 0);
  EXPECT_EQ(db.resizeResource(9, 9, 5), kKVErrGeneral);
  EXPECT_EQ(db.removeResource(2, 2), kKVOk);
  EXPECT_EQ(db.removeResource(2, 2), kKVErrGeneral);
  ASSERT_EQ(db.getResourceCount(), 2);
  uint32_t type = 0, size = 0;
  uint16_t id = 0;
  // Index 1 belonged to the removed entry, and the one after it has moved up.
  ASSERT_EQ(db.getResourceInfo(1, type, id, size), kKVOk);
  EXPECT_EQ(type, 3u);  // the order of the others is kept
  ASSERT_EQ(db.close(), kKVOk);

  ASSERT_EQ(db.open(kName, kCreator, kType, false, false), kKVOk);
  EXPECT_EQ(db.getResourceSize(1, 1), 5u);
  std::vector<uint8_t> before = readFile(tmp.file("Sample.pdb"));
  // This addition is lost on purpose: the unload below makes the database read-only, so close()
  // reports success without writing and the file stays as it was.
  ASSERT_EQ(db.addResource(4, 4, 1, "x"), kKVOk);
  EXPECT_EQ(db.unloadResource(3, 3), kKVOk);  // from now on read-only
  EXPECT_EQ(db.close(), kKVOk);
  EXPECT_EQ(readFile(tmp.file("Sample.pdb")), before);
}

// Every entry is found by its type and id: after removals move the later
// entries up, after additions, and in the file read back.
TEST(Database, EveryEntryIsFoundAfterAddsAndRemoves) {
  TempSaveDir tmp;
  CKVResourceDatabaseWin32 db;
  ASSERT_EQ(db.create(kName, kCreator, kType), kKVOk);
  ASSERT_EQ(db.open(kName, kCreator, kType, false, false), kKVOk);
  using Key = std::pair<uint32_t, uint16_t>;
  std::map<Key, uint8_t> held;
  auto add = [&](uint32_t type, uint16_t id) {
    // Derives the content from the key, cut to eight bits, so that a lookup landing on a wrong
    // entry is likely to show: type 7 with id 9 gives 217 + 9 = 226.
    const uint8_t v = uint8_t(type * 31 + id);
    ASSERT_EQ(db.addResource(type, id, 1, &v), kKVOk);
    held[{type, id}] = v;
  };
  // Compares the database with the map, which mirrors what it should hold. An ASSERT in a lambda
  // leaves only the lambda, so the test itself goes on after a failure here.
  auto check = [&](const char* when) {
    ASSERT_EQ(db.getResourceCount(), held.size()) << when;
    for (const auto& [key, v] : held) {
      EXPECT_TRUE(db.hasResource(key.first, key.second)) << when << " " << key.second;
      const uint8_t* p = db.getResource(key.first, key.second);
      ASSERT_NE(p, nullptr) << when << " " << key.second;
      EXPECT_EQ(*p, v) << when << " " << key.second;
    }
  };
  // Types and ids in no order, the same ids under several types.
  for (uint16_t id : {9, 3, 70, 1, 500})
    for (uint32_t type : {KV_FOURCC("tSTR"), KV_FOURCC("kBST"), 7u}) add(type, id);
  check("added");
  // Counted from 0 in the order of adding, these are entries 2, 10 and 12 of 15, so each removal
  // has later entries to move. The same ids under the other types must stay.
  for (const Key& key : {Key{7u, 9}, Key{KV_FOURCC("kBST"), 1}, Key{KV_FOURCC("tSTR"), 500}}) {
    SCOPED_TRACE(testing::Message() << "type " << key.first << ", id " << key.second);
    EXPECT_EQ(db.removeResource(key.first, key.second), kKVOk);
    EXPECT_FALSE(db.hasResource(key.first, key.second));
    EXPECT_EQ(db.getResource(key.first, key.second), nullptr);
    held.erase(key);
  }
  check("removed");
  // The first key was removed above and must be accepted again, not refused as a duplicate; the
  // second is new.
  add(7u, 9);
  add(KV_FOURCC("kBST"), 2);
  check("added again");
  ASSERT_EQ(db.close(), kKVOk);
  ASSERT_EQ(db.open(kName, kCreator, kType, true, false), kKVOk);
  check("read back");
}

TEST(Database, OpeningMatchesCreatorTypeAndName) {
  TempSaveDir tmp;
  CKVResourceDatabaseWin32 db;
  ASSERT_EQ(db.create(kName, kCreator, kType), kKVOk);
  // A wrong type, a wrong creator and a missing file all give the same status, so a caller cannot
  // tell them apart.
  EXPECT_EQ(db.open(kName, kCreator, KV_FOURCC("OTHR"), false, false), kKVErrDatabaseNotFound);
  EXPECT_EQ(db.open(kName, KV_FOURCC("OTHR"), kType, false, false), kKVErrDatabaseNotFound);
  EXPECT_EQ(db.open(u"Missing", kCreator, kType, false, false), kKVErrDatabaseNotFound);
  // A file whose header name differs from its file name.
  std::vector<uint8_t> file = readFile(tmp.file("Sample.pdb"));
  std::memcpy(file.data(), "SAMPLE", 6);  // header names compare without case
  writeFile(tmp.file("Sample.pdb"), file);
  ASSERT_EQ(db.open(kName, kCreator, kType, false, false), kKVOk);
  ASSERT_EQ(db.close(), kKVOk);
  file = readFile(tmp.file("Sample.pdb"));
  std::memcpy(file.data(), "Renamed", 7);
  writeFile(tmp.file("Sample.pdb"), file);
  EXPECT_EQ(db.open(kName, kCreator, kType, false, false), kKVErrDatabaseNotFound);
  // The last argument turns off the comparison with the header name; the creator and type still
  // match here.
  EXPECT_EQ(db.open(kName, kCreator, kType, false, true), kKVOk);
}

TEST(Database, RemoveDeletesTheFile) {
  TempSaveDir tmp;
  CKVRecordDatabaseWin32 rec;
  ASSERT_EQ(rec.create(u"Rec", kCreator, kType), kKVOk);
  ASSERT_EQ(rec.open(u"Rec", kCreator, kType, false), kKVOk);
  EXPECT_EQ(rec.remove(), kKVOk);
  EXPECT_FALSE(std::filesystem::exists(tmp.file("Rec.pdb")));
  CKVResourceDatabaseWin32 db;
  ASSERT_EQ(db.create(kName, kCreator, kType), kKVOk);
  // Opened lazily: being read-only stops save() but not remove().
  ASSERT_EQ(db.open(kName, kCreator, kType, true, false), kKVOk);
  EXPECT_EQ(db.remove(), kKVOk);
  EXPECT_FALSE(db.isOpen());
  EXPECT_FALSE(std::filesystem::exists(tmp.file("Sample.pdb")));
}

// Damaged files: each refused with -1, the object stays closed and the file untouched.
TEST(Database, DamagedFilesAreRefused) {
  TempSaveDir tmp;
  // A valid file of 106 bytes with two 3-byte resources: table at 78, zero pair at 98, data at 100
  // and 103. The first entry has its type at 78, id at 82 and offset at 84; the second lies ten
  // bytes further on. The cases below each start from a fresh copy.
  auto good = [] {
    std::vector<uint8_t> f = header("Sample", 9, kType, kCreator, 2);
    f.resize(78 + 20 + 2 + 6, 0);
    kvtest::put32(f, 78, 1);
    kvtest::put16(f, 82, 1);
    kvtest::put32(f, 84, 100);
    kvtest::put32(f, 88, 2);
    kvtest::put16(f, 92, 2);
    kvtest::put32(f, 94, 103);
    return f;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    auto f = good();
    f.resize(60);
    cases.push_back({"short header", f});  // skipped by the search: not found
  }
  {
    auto f = good();
    // Ends inside the second entry, which covers bytes 88 to 97.
    f.resize(90);
    cases.push_back({"short table", f});
  }
  {
    auto f = good();
    // Ends right after the table, where the zero pair should begin.
    f.resize(98);
    cases.push_back({"no zero pair", f});
  }
  {
    auto f = good();
    // The first resource starts at 100, so its length, taken from the next offset, would be 99 -
    // 100 and wrap to a huge number.
    kvtest::put32(f, 94, 99);
    cases.push_back({"offsets decreasing", f});
  }
  {
    auto f = good();
    kvtest::put32(f, 94, 1000);
    cases.push_back({"offset past the end", f});
  }
  {
    auto f = good();
    kvtest::put32(f, 84, 80);
    cases.push_back({"offset inside the table", f});
  }
  {
    auto f = good();
    // The pair fills bytes 98 and 99, so 100 is the lowest valid offset.
    kvtest::put32(f, 84, 98);
    cases.push_back({"offset inside the zero pair", f});
  }
  {
    auto f = good();
    kvtest::put16(f, 32, 8);
    cases.push_back({"record database attributes", f});
  }
  {
    auto f = good();
    // 65535 entries would need a table of 655350 bytes in a file of 106.
    kvtest::put16(f, 76, 0xFFFF);
    cases.push_back({"huge count", f});
  }
  {
    auto f = good();
    // The offsets rise properly, by 8, so a check of their order alone would let them through;
    // they have to be compared with the file size.
    kvtest::put32(f, 84, 0xFFFFFFF0u);
    kvtest::put32(f, 94, 0xFFFFFFF8u);
    cases.push_back({"offsets beyond 32 bits of file", f});
  }
  // The good file opens, so the cases above fail for their own reason.
  writeFile(tmp.file("Sample.pdb"), good());
  {
    // The inner scope ends this database before the loop overwrites its file.
    CKVResourceDatabaseWin32 db;
    ASSERT_EQ(db.open(kName, kCreator, kType, false, false), kKVOk);
    EXPECT_EQ(db.getResourceSize(1, 1), 3u);
    EXPECT_EQ(db.getResourceSize(2, 2), 3u);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(tmp.file("Sample.pdb"), c.bytes);
    // Lazy mode puts off reading the data, not checking the table, so both modes must refuse at
    // open().
    for (bool lazy : {false, true}) {
      SCOPED_TRACE(testing::Message() << "lazy " << int(lazy));
      CKVResourceDatabaseWin32 db;
      KVStatus st = db.open(kName, kCreator, kType, lazy, false);
      EXPECT_LT(st, 0);
      // Only a file with a whole header must give this exact status; for the 60-byte one any
      // negative status will do.
      if (c.bytes.size() >= 78) {
        EXPECT_EQ(st, kKVErrGeneral);
      }
      EXPECT_FALSE(db.isOpen());
      EXPECT_EQ(db.getResourceCount(), 0);
    }
    // The record class must refuse them all as well, even the case with attributes 8: read as a
    // record entry, the first four table bytes give offset 1, which lies inside the header.
    CKVRecordDatabaseWin32 rec;
    EXPECT_LT(rec.open(kName, kCreator, kType, false), 0);
    EXPECT_EQ(readFile(tmp.file("Sample.pdb")), c.bytes);
  }
}

TEST(Database, LazyReadOfAFileCutShortFails) {
  TempSaveDir tmp;
  {
    CKVResourceDatabaseWin32 db;
    ASSERT_EQ(db.create(kName, kCreator, kType), kKVOk);
    ASSERT_EQ(db.open(kName, kCreator, kType, false, false), kKVOk);
    ASSERT_EQ(db.addResource(1, 1, 100, std::vector<uint8_t>(100, 1).data()), kKVOk);
    ASSERT_EQ(db.close(), kKVOk);
  }
  CKVResourceDatabaseWin32 db;
  ASSERT_EQ(db.open(kName, kCreator, kType, true, false), kKVOk);
  // The data runs from 78 + 10 + 2 = 90 to 190, so the cut leaves 30 of its 100 bytes. The table
  // was read at open(), so the entry is still known and the failure is not a missing resource.
  std::filesystem::resize_file(tmp.file("Sample.pdb"), 120);
  EXPECT_EQ(db.getResource(1, 1), nullptr);
  EXPECT_EQ(db.loadResource(1, 1), kKVErrGeneral);
  char buf[4];
  // Fails although the four bytes asked for, 90 to 93, are still in the file: a resource is read
  // whole or not at all.
  EXPECT_EQ(db.readResource(1, 1, 4, buf), kKVErrGeneral);
}

TEST(Database, FailedWriteKeepsOldFileAndEntries) {
  TempSaveDir tmp;
  CKVResourceDatabaseWin32 db;
  ASSERT_EQ(db.create(kName, kCreator, kType), kKVOk);
  ASSERT_EQ(db.open(kName, kCreator, kType, false, false), kKVOk);
  ASSERT_EQ(db.addResource(1, 1, 3, "old"), kKVOk);
  ASSERT_EQ(db.save(), kKVOk);
  std::vector<uint8_t> before = readFile(tmp.file("Sample.pdb"));

  ASSERT_EQ(db.addResource(2, 2, 1000, std::vector<uint8_t>(1000, 2).data()), kKVOk);
  // The new file needs 78 + 20 + 2 + 3 + 1000 = 1103 bytes, so the limit is reached within the
  // second resource. It holds for the save() and the close() below, and must be lifted before the
  // last close() can succeed.
  pf::setWriteFailureAfter(150);  // fails half-way through the new file
  EXPECT_EQ(db.save(), kKVErrGeneral);
  EXPECT_EQ(db.close(), kKVErrGeneral);
  pf::setWriteFailureAfter(SIZE_MAX);
  EXPECT_EQ(readFile(tmp.file("Sample.pdb")), before);
  EXPECT_TRUE(db.isOpen());  // nothing lost
  ASSERT_NE(db.getResource(2, 2), nullptr);
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(tmp.dir)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1u);  // no temporary file left behind
  // The failed close() left the database open with its entries, so the same call can simply be
  // repeated once writing works.
  EXPECT_EQ(db.close(), kKVOk);
  CKVResourceDatabaseWin32 again;
  ASSERT_EQ(again.open(kName, kCreator, kType, false, false), kKVOk);
  EXPECT_EQ(again.getResourceSize(2, 2), 1000u);
}

TEST(Database, NamesCannotLeaveTheirFolder) {
  TempSaveDir tmp;
  // Empty, path separators, two dots anywhere, a control character, and a name of 34 characters
  // where 31 is the longest accepted below.
  const KVChar* bad[] = {u"", u"..", u"../evil", u"a/b", u"a\\b", u"x..y", u"tab\there",
                         u"0123456789012345678901234567890123"};
  for (const KVChar* name : bad) {
    CKVResourceDatabaseWin32 db;
    EXPECT_EQ(db.create(name, kCreator, kType), kKVErrGeneral);
    EXPECT_EQ(db.open(name, kCreator, kType, false, false), kKVErrDatabaseNotFound);
    CKVRecordDatabaseWin32 rec;
    EXPECT_EQ(rec.create(name, kCreator, kType), kKVErrGeneral);
    EXPECT_FALSE(KVIsSafeDatabaseName(name));
  }
  EXPECT_TRUE(KVIsSafeDatabaseName(u"Maralto 2-Settings"));
  EXPECT_TRUE(KVIsSafeDatabaseName(u"Zo\u00eb-ML2User"));
  EXPECT_TRUE(KVIsSafeDatabaseName(u"0123456789012345678901234567890"));  // 31 characters
  // Checked before anything valid is created: the refused calls must not have left a file behind.
  EXPECT_TRUE(std::filesystem::is_empty(tmp.dir));
  // Characters beyond Latin-1 reach the file name as UTF-8 and still open.
  CKVResourceDatabaseWin32 db;
  ASSERT_EQ(db.create(u"\u0141ukasz", kCreator, kType), kKVOk);
  EXPECT_TRUE(std::filesystem::exists(tmp.file("\xc5\x81ukasz.pdb")));
  EXPECT_EQ(db.open(u"\u0141ukasz", kCreator, kType, false, false), kKVOk);
}

TEST(Database, CreateMakesTheSaveFolder) {
  TempSaveDir tmp;
  // Two folder levels are missing here, so create() has to make both, not just the last.
  pf::setFolderOverride("SaveDir", tmp.dir + "/deeper/still");
  CKVResourceDatabaseWin32 db;
  ASSERT_EQ(db.create(kName, kCreator, kType), kKVOk);
  EXPECT_TRUE(std::filesystem::exists(tmp.dir + "/deeper/still/Sample.pdb"));
  // The folder is there now: making it again fails, and creating goes on.
  ASSERT_EQ(db.create(u"Other", kCreator, kType), kKVOk);
  EXPECT_TRUE(std::filesystem::exists(tmp.dir + "/deeper/still/Other.pdb"));
}

// 0 only for a folder made by the call; -1 for one already there, one that
// cannot be made, and a path too short to name one.
TEST(DatabaseFolders, MakingAFolderAnswersWhetherItWasMade) {
  TempSaveDir tmp;
  writeFile(tmp.file("file"), {1});
  // The order of the rows matters: the second makes the folder that the third then finds in place.
  // The last two use a plain file as the target and as a parent.
  const struct {
    std::string path;
    KVStatus status;
  } cases[] = {
      {"", kKVErrGeneral},
      {tmp.dir + "/new/er", kKVOk},
      {tmp.dir + "/new/er", kKVErrGeneral},
      {tmp.dir, kKVErrGeneral},
      {tmp.dir + "/file", kKVErrGeneral},
      {tmp.dir + "/file/under", kKVErrGeneral},
  };
  for (const auto& c : cases) EXPECT_EQ(KVCreateDirectoryPath(c.path), c.status) << c.path;
  EXPECT_TRUE(std::filesystem::is_directory(tmp.dir + "/new/er"));
}

TEST(DatabaseFolders, FindDatabaseWalksLocationsEndsAndRestarts) {
  TempSaveDir tmp;
  std::string second = tmp.dir + "/install";
  std::filesystem::create_directories(second);
  // Writes an empty resource database whose header name is "x" whatever the file is called, so the
  // names found below can only come from the file names.
  auto put = [&](const std::string& folder, const std::string& file, uint32_t creator, uint32_t type) {
    std::vector<uint8_t> f = header("x", 9, type, creator, 0);
    f.push_back(0);
    f.push_back(0);
    writeFile(folder + "/" + file, f);
  };
  // Only One.pdb qualifies in this folder. The others have another creator, a header cut to 40
  // bytes, or a different extension.
  put(tmp.dir, "One.pdb", kCreator, KV_FOURCC("KRES"));
  put(tmp.dir, "Other.pdb", KV_FOURCC("ABCD"), KV_FOURCC("KRES"));
  put(tmp.dir, "Short.pdb", kCreator, KV_FOURCC("KRES"));
  std::filesystem::resize_file(tmp.file("Short.pdb"), 40);
  put(tmp.dir, "NotADatabase.txt", kCreator, KV_FOURCC("KRES"));
  put(second, "Two.pdb", kCreator, KV_FOURCC("KRES"));
  put(second, "A23456789012345678901234567890123456.pdb", kCreator, KV_FOURCC("KRES"));
  pf::setFolderOverride("InstallDir", second);

  CKVCoreDatabaseWin32 core;
  KVChar name[32];
  std::vector<std::u16string> found;
  bool restart = true;
  while (core.findDatabase(kCreator, KV_FOURCC("KRES"), restart, name, 32) == kKVOk) {
    found.push_back(name);
    restart = false;
    // Stops the test if the search starts over without ever reporting its end.
    ASSERT_LT(found.size(), 10u);
  }
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], u"One");  // location 0 first
  // The order within a folder follows the directory listing, so only the two names from the second
  // folder are sorted; the first place is fixed by the order of locations.
  std::sort(found.begin() + 1, found.end());
  EXPECT_EQ(found[1], u"A234567890123456789012345678901");  // cut to 31 characters
  EXPECT_EQ(found[2], u"Two");
  // After the end, the next call starts over at location 0.
  ASSERT_EQ(core.findDatabase(kCreator, KV_FOURCC("KRES"), false, name, 32), kKVOk);
  EXPECT_EQ(std::u16string(name), u"One");
  ASSERT_EQ(core.findDatabase(kCreator, KV_FOURCC("KRES"), true, name, 32), kKVOk);
  EXPECT_EQ(std::u16string(name), u"One");
  EXPECT_EQ(core.findDatabase(KV_FOURCC("NONE"), KV_FOURCC("KRES"), true, name, 32), kKVErrGeneral);
  // A failed search empties the name instead of leaving the one found before.
  EXPECT_EQ(name[0], 0);
}

TEST(DatabaseFolders, PathsAndFieldAccess) {
  TempSaveDir tmp;
  std::string path;
  EXPECT_EQ(KVBuildDatabasePath(path, u"Name", true, 0, false), kKVOk);
  EXPECT_EQ(path, tmp.dir + "/Name.pdb");
  EXPECT_EQ(KVBuildDatabasePath(path, u"Name", false, 0, false), kKVOk);
  EXPECT_EQ(path, tmp.dir + "/Name");
  EXPECT_EQ(KVBuildDatabasePath(path, u"Name", true, 1, false), kKVErrGeneral);  // no folder
  // Location 12 is the current directory and, unlike location 1, needs no folder setting.
  EXPECT_EQ(KVBuildDatabasePath(path, u"Name", true, 12, false), kKVOk);
  EXPECT_EQ(path, "./Name.pdb");
  EXPECT_EQ(KVBuildDatabasePath(path, u"../x", true, 0, false), kKVErrGeneral);

  CKVCoreDatabaseWin32 core;
  uint8_t b[16] = {};
  // Offset 1 is odd on purpose: the fields are written byte by byte in big-endian order and need
  // no alignment.
  EXPECT_GE(core.writeU32(b, 1, 0x11223344), 0);
  EXPECT_EQ(b[1], 0x11);
  EXPECT_EQ(b[4], 0x44);
  b[8] = 0xFF;
  b[9] = 0xFE;
  EXPECT_EQ(core.readU16(b, 8), 65534);
  EXPECT_GE(core.writeU64(b, 0, 0x0102030405060708ull), 0);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[7], 8);
  EXPECT_EQ(core.readU64(b, 0), 0x0102030405060708ull);
  // A character beyond a byte keeps only its low eight bits: U+0142 becomes 0x42. The way back
  // therefore gives U+0042, not the original character.
  EXPECT_GE(core.writeNarrowString(b, u"A\u0142", 10, 2), 0);
  EXPECT_EQ(b[10], 'A');
  EXPECT_EQ(b[11], 0x42);
  KVChar w[2];
  EXPECT_GE(core.readWideString(w, b, 10, 2), 0);
  EXPECT_EQ(w[1], 0x42);
}

TEST(DatabaseFolders, WithoutFolderSettingsOnlyTheCurrentFolderIsUsed) {
  TempSaveDir tmp;
  pf::setFolderOverride("SaveDir", "");
  // The current directory belongs to the whole process, so it is put back at the end. The checks
  // in the block are EXPECTs, since a failing ASSERT would return before that line.
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(tmp.dir);
  {
    CKVResourceDatabaseWin32 db;
    EXPECT_EQ(db.create(kName, kCreator, kType), kKVOk);
    EXPECT_TRUE(std::filesystem::exists(tmp.file("Sample.pdb")));
    EXPECT_EQ(db.open(kName, kCreator, kType, false, false), kKVOk);
    CKVCoreDatabaseWin32 core;
    KVChar name[32];
    EXPECT_EQ(core.findDatabase(kCreator, kType, true, name, 32), kKVOk);
    EXPECT_EQ(std::u16string(name), u"Sample");
    // One file gives one hit: with no save folder set, the current directory must not be searched
    // a second time under another location.
    EXPECT_EQ(core.findDatabase(kCreator, kType, false, name, 32), kKVErrGeneral);
  }
  std::filesystem::current_path(old);
}
