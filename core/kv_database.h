// Palm-style database files ("<name>.pdb", big-endian): resource databases
// (resources keyed by type and id) and record databases (an ordered list of
// records).
//
// File layout: a 78-byte header (name, attributes, version, dates, type at
// 60, creator at 64, entry count at 76), the entry table (10 bytes per
// resource: type, id, offset; 8 per record: offset, attributes, unique id),
// two zero bytes, then the entries' data in table order. Sizes are not
// stored: each runs to the next entry's offset, the last to the end of file.
//
// Every offset and count read from a file is checked before use; a damaged
// file is refused with -1. Saving writes a new file beside the old one and
// renames it over it, so a failed save leaves the old file and the entries in
// memory as they were.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "core/kv_dbfolders.h"
#include "core/kv_types.h"

constexpr uint32_t kKVPdbHeaderSize = 78;
constexpr uint32_t kKVResourceEntrySize = 10;
constexpr uint32_t kKVRecordEntrySize = 8;
constexpr uint16_t kKVResourceDatabaseAttributes = 9;  // resource bit 1 + backup bit 8
constexpr uint16_t kKVRecordDatabaseAttributes = 8;
constexpr uint16_t kKVPdbResourceAttribute = 1;  // set in resource databases only

// The stored header fields, carried through unchanged from open to save.
struct KVPdbHeader {
  uint8_t name[32] = {};
  uint16_t attributes = 0;
  uint16_t version = 1;
  uint32_t creationDate = 0;
  uint32_t modificationDate = 0;
  uint32_t backupDate = 0;
  uint32_t modificationNumber = 0;
  uint32_t appInfo = 0;
  uint32_t sortInfo = 0;
  uint32_t type = 0;
  uint32_t creator = 0;
  uint32_t uniqueIdSeed = 0;
  uint32_t nextRecordList = 0;
  uint16_t count = 0;
};

// One entry of a parsed table: where its data lie in the file.
struct KVPdbEntryInfo {
  uint32_t type = 0;      // resource databases
  uint16_t id = 0;        // resource databases
  uint8_t attributes = 0; // record databases
  uint32_t offset = 0;
  uint32_t size = 0;
};

// The pure format, shared by the database classes, the content compiler and
// the dump tool. KVParsePdb checks the header and table of a file image whose
// first `available` bytes are given and whose full size is fileSize (the
// data need not be in memory). -1 for a short header or table, missing zero
// bytes, a wrong attribute kind (the resource bit against resource), offsets
// inside the table or its zero pair, decreasing or past the end of the file.
// 0 on success.
//
// With repair given, a damaged table is read as far as it goes instead: a
// count that disagrees with where the data begin is taken from the first
// entry's offset, entries whose offsets lie past the end or out of order are
// left out (lost counts them), and damaged is set for those, for data that
// no entry holds and for a type and id given twice; a header of the other
// kind is read as this kind (header is set). -1 then only for a short header.
struct KVPdbRepair {
  bool damaged = false;
  uint32_t lost = 0;
  // The header disagreed with the file it heads (the other kind's attribute
  // bit; for a database opened by name, another name) and was read past.
  bool header = false;
};
[[nodiscard]] KVStatus KVParsePdbHeader(const uint8_t* data, size_t available, KVPdbHeader& header);
[[nodiscard]] KVStatus KVParsePdb(const uint8_t* data, size_t available, uint64_t fileSize, bool resource,
                    KVPdbHeader& header, std::vector<KVPdbEntryInfo>& entries, KVPdbRepair* repair = nullptr);
// Bytes of header, table and zero pair for count entries.
uint64_t KVPdbDataStart(bool resource, uint32_t count);

struct KVPdbWriteEntry {
  uint32_t type = 0;
  uint16_t id = 0;
  uint8_t attributes = 0;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};
// Builds a whole file image; -1 when the entries cannot fit the format.
[[nodiscard]] KVStatus KVBuildPdb(const KVPdbHeader& header, bool resource, const std::vector<KVPdbWriteEntry>& entries,
                    std::vector<uint8_t>& image);

// Fills the header's name field from a name (low byte of each character).
void KVSetPdbName(KVPdbHeader& header, const KVChar* name);

class CKVResourceDatabase {
 public:
  virtual ~CKVResourceDatabase() = default;
  [[nodiscard]] virtual KVStatus create(const KVChar* name, uint32_t creator, uint32_t type) = 0;
  [[nodiscard]] virtual KVStatus open(const KVChar* name, uint32_t creator, uint32_t type, bool lazy, bool ignoreName) = 0;
  [[nodiscard]] virtual KVStatus save() = 0;
  [[nodiscard]] virtual KVStatus close() = 0;
  [[nodiscard]] virtual KVStatus remove() = 0;
  [[nodiscard]] virtual KVStatus addResource(uint32_t type, uint16_t id, uint32_t size, const void* data) = 0;
  [[nodiscard]] virtual KVStatus resizeResource(uint32_t type, uint16_t id, uint32_t newSize) = 0;
  [[nodiscard]] virtual KVStatus removeResource(uint32_t type, uint16_t id) = 0;
  virtual uint8_t* getResource(uint32_t type, uint16_t id) = 0;
  virtual int32_t readResource(uint32_t type, uint16_t id, uint32_t max, void* buffer) = 0;
  virtual uint32_t getResourceSize(uint32_t type, uint16_t id) = 0;
  // Teardown: nothing is left to undo when it fails; callers need not check.
  virtual KVStatus releaseResource(uint32_t type, uint16_t id) = 0;
  [[nodiscard]] virtual KVStatus loadResource(uint32_t type, uint16_t id) = 0;
  [[nodiscard]] virtual KVStatus unloadResource(uint32_t type, uint16_t id) = 0;
  [[nodiscard]] virtual KVStatus loadAll() = 0;
  [[nodiscard]] virtual KVStatus unloadAll() = 0;
};

// Resource data are shared blocks: a handle that keeps one (see
// shareResource) stays valid when the database unloads, resizes or removes
// the entry or closes.
using KVSharedBlock = std::shared_ptr<uint8_t[]>;

class CKVResourceDatabaseWin32 : public CKVResourceDatabase {
 public:
  CKVResourceDatabaseWin32();
  ~CKVResourceDatabaseWin32() override;  // closes, saving when writable

  // Writes an empty database file in location 0 (else the current folder),
  // replacing one that is there. Leaves the object closed. -1 when the name
  // is not safe or the file cannot be written.
  [[nodiscard]] KVStatus create(const KVChar* name, uint32_t creator, uint32_t type) override;
  // -12 when already open or no file in locations 0..12 has this name,
  // creator, type (and header name unless ignoreName); -19 instead when a
  // file of the name is there but cannot be read. -1 when the file is
  // damaged (the object stays closed). A lazy opening reads only header and
  // table and is read-only.
  [[nodiscard]] KVStatus open(const KVChar* name, uint32_t creator, uint32_t type, bool lazy, bool ignoreName) override;
  // Opens a new, empty, writable database that exists in memory only; its
  // first save or close writes it over the file of that name in location 0
  // (else the current folder). Until then no file changes, so a database
  // being rebuilt replaces the old one only once it is complete. -12 when
  // already open, -1 when the name is not safe.
  [[nodiscard]] KVStatus openNew(const KVChar* name, uint32_t creator, uint32_t type);
  // Closes without writing: the file on disk stays as it was.
  void discard();
  // -1 when not open, read-only or the write failed (old file kept).
  [[nodiscard]] KVStatus save() override;
  // Writes back when writable. When that write fails the database stays open
  // with its entries and -1 is returned, so nothing is lost; a read-only
  // database closes with 0; -1 when not open.
  [[nodiscard]] KVStatus close() override;
  [[nodiscard]] KVStatus remove() override;
  [[nodiscard]] KVStatus addResource(uint32_t type, uint16_t id, uint32_t size, const void* data) override;
  [[nodiscard]] KVStatus resizeResource(uint32_t type, uint16_t id, uint32_t newSize) override;
  [[nodiscard]] KVStatus removeResource(uint32_t type, uint16_t id) override;
  uint8_t* getResource(uint32_t type, uint16_t id) override;
  // Copies min(size, max) bytes; the count, 0 when missing, -1 when unreadable.
  int32_t readResource(uint32_t type, uint16_t id, uint32_t max, void* buffer) override;
  uint32_t getResourceSize(uint32_t type, uint16_t id) override;
  // Teardown: nothing is left to undo when it fails; callers need not check.
  KVStatus releaseResource(uint32_t type, uint16_t id) override;
  [[nodiscard]] KVStatus loadResource(uint32_t type, uint16_t id) override;
  [[nodiscard]] KVStatus unloadResource(uint32_t type, uint16_t id) override;
  [[nodiscard]] KVStatus loadAll() override;
  [[nodiscard]] KVStatus unloadAll() override;

  // The entry's data as a shared block (loaded on first use); empty when
  // missing or unreadable.
  KVSharedBlock shareResource(uint32_t type, uint16_t id);

  bool hasResource(uint32_t type, uint16_t id) const;
  bool isOpen() const { return mOpen; }
  bool isReadOnly() const { return mReadOnly; }
  const std::string& path() const { return mPath; }
  const KVPdbHeader& header() const { return mHeader; }
  uint16_t getResourceCount() const { return uint16_t(mEntries.size()); }
  // Type and id of entry index (table order); 0 when past the end.
  [[nodiscard]] KVStatus getResourceInfo(uint16_t index, uint32_t& type, uint16_t& id, uint32_t& size) const;
  // Gives entry index (table order) another type and id, in memory only: a
  // reader that knows from the records themselves what an entry holds puts
  // a damaged key right. -1 when past the end.
  [[nodiscard]] KVStatus setResourceKey(uint16_t index, uint32_t type, uint16_t id);
  // The data of entry index, loaded on first use; none past the end or when
  // unreadable.
  uint8_t* getResourceAt(uint16_t index);
  // Where the data of entry index lie in the file; -1 past the end.
  [[nodiscard]] KVStatus getResourceExtent(uint16_t index, uint32_t& offset, uint32_t& size) const;
  // Gives entry index other bounds in the file, in memory only (its data are
  // read from there again): a reader that knows from the records themselves
  // where one ends puts a damaged offset right. -1 past the end or the file.
  [[nodiscard]] KVStatus setResourceExtent(uint16_t index, uint32_t offset, uint32_t size);
  // Puts a new entry of that key and those bounds in the file at index of the
  // table, in memory only: a record found whole inside another's bounds
  // where the table lost its entry. -1 when the table is full or past the end.
  [[nodiscard]] KVStatus insertResourceAt(uint16_t index, uint32_t type, uint16_t id, uint32_t offset, uint32_t size);
  CKVCoreDatabase* getCoreDatabase() { return mCore.get(); }
  // Databases opened from then on read a damaged table as far as it goes
  // (see KVParsePdb) instead of refusing it; repaired() tells what was mended.
  void repairTables(bool on) { mRepairTables = on; }
  const KVPdbRepair& repaired() const { return mRepaired; }

 private:
  struct Entry {
    uint32_t type = 0;
    uint16_t id = 0;
    uint32_t size = 0;
    uint32_t offset = 0;
    KVSharedBlock data;  // none when not loaded
  };
  Entry* find(uint32_t type, uint16_t id);
  // The entry of type and id in the table; -1 when there is none.
  int32_t indexOf(uint32_t type, uint16_t id) const;
  // The sorted (type, id) index indexOf() searches, made when the table is
  // read; without memory for it (or for a change to it) indexOf() walks the table.
  void indexEntries();
  [[nodiscard]] KVStatus load(Entry& e);
  [[nodiscard]] KVStatus writeFile();
  void clear();

  std::unique_ptr<CKVCoreDatabaseWin32> mCore;
  std::string mPath;
  bool mOpen = false;
  bool mReadOnly = false;
  KVPdbHeader mHeader;
  std::vector<Entry> mEntries;
  std::vector<std::pair<uint64_t, uint16_t>> mIndex;  // (type << 16 | id, entry)
  bool mIndexed = true;
  struct File;
  std::unique_ptr<File> mFile;  // held open while lazily open, so a replaced file cannot mix in
  bool mRepairTables = false;
  KVPdbRepair mRepaired;
};

class CKVRecordDatabase {
 public:
  virtual ~CKVRecordDatabase() = default;
  [[nodiscard]] virtual KVStatus create(const KVChar* name, uint32_t creator, uint32_t type) = 0;
  [[nodiscard]] virtual KVStatus open(const KVChar* name, uint32_t creator, uint32_t type, bool ignoreName) = 0;
  [[nodiscard]] virtual KVStatus save() = 0;
  [[nodiscard]] virtual KVStatus close() = 0;
  [[nodiscard]] virtual KVStatus remove() = 0;
  virtual uint16_t getRecordCount() = 0;
  virtual uint8_t* getRecord(uint16_t index) = 0;
  virtual uint32_t getRecordSize(uint16_t index) = 0;
  virtual uint8_t* newRecord(uint32_t size, uint16_t* index) = 0;
  [[nodiscard]] virtual KVStatus reserved() = 0;
};

class CKVRecordDatabaseWin32 : public CKVRecordDatabase {
 public:
  CKVRecordDatabaseWin32();
  ~CKVRecordDatabaseWin32() override;  // closes, saving when open

  [[nodiscard]] KVStatus create(const KVChar* name, uint32_t creator, uint32_t type) override;
  [[nodiscard]] KVStatus open(const KVChar* name, uint32_t creator, uint32_t type, bool ignoreName) override;
  [[nodiscard]] KVStatus save() override;
  // As for resource databases: a failed write keeps the database open.
  [[nodiscard]] KVStatus close() override;
  [[nodiscard]] KVStatus remove() override;
  uint16_t getRecordCount() override;
  uint8_t* getRecord(uint16_t index) override;
  uint32_t getRecordSize(uint16_t index) override;
  // Appends a zeroed record; none when memory runs out or the list is full.
  uint8_t* newRecord(uint32_t size, uint16_t* index) override;
  [[nodiscard]] KVStatus reserved() override { return 0; }

  bool isOpen() const { return mOpen; }
  const std::string& path() const { return mPath; }
  const KVPdbHeader& header() const { return mHeader; }
  CKVCoreDatabase* getCoreDatabase() { return mCore.get(); }

 private:
  struct Record {
    uint8_t attributes = 0;
    std::vector<uint8_t> data;
  };
  [[nodiscard]] KVStatus writeFile();
  void clear();

  std::unique_ptr<CKVCoreDatabaseWin32> mCore;
  std::string mPath;
  bool mOpen = false;
  KVPdbHeader mHeader;
  std::vector<std::unique_ptr<Record>> mRecords;  // records keep their address while others are added
};

// A file in location 0 (else the current folder) that has the database's
// file name but could not be opened as that database is renamed
// "<file>.damaged" (see pf::moveFileAside), so that writing a new database
// of the name never destroys it. 0 when no such file is left in the way;
// -19 for a file that cannot be read, which is left where it is.
[[nodiscard]] KVStatus KVMoveDatabaseFileAside(const KVChar* name);
// The same file kept as "<file>.damaged" while it stays in place (see
// pf::keepFileAside), for a database about to be written over; the name
// made goes to kept (empty when nothing was there). -19 for a file that
// cannot be read, -1 when it could not be kept.
[[nodiscard]] KVStatus KVKeepDatabaseFileAside(const KVChar* name, std::string& kept);
// The name KVKeepDatabaseFileAside would keep that file under now; empty
// when no file is in the way.
void KVDatabaseAsideName(const KVChar* name, std::string& aside);
// The file name of a path (what follows its last '/'), for the player's eyes.
std::u16string KVFileNameOf(const std::string& path);
// The file that a new database of that name is written to.
[[nodiscard]] KVStatus KVNewDatabasePath(const KVChar* name, std::string& path);

// Whether the first file of that database name over locations 0..12 holds a
// whole resource database of that creator and type: its header, its table
// and every entry's data within the file. false also when no file is there.
bool KVIsResourceDatabaseWhole(const KVChar* name, uint32_t creator, uint32_t type);
// Whether a file of that database name is in any location.
bool KVDatabaseFileExists(const KVChar* name);

// New closed database objects; none when memory runs out. The caller owns them.
CKVResourceDatabaseWin32* KVNewResourceDatabase();
CKVRecordDatabaseWin32* KVNewRecordDatabase();
