/*
 * Finds, reads, edits and writes database files made of a header, an entry table and data:
 * resources are looked up by type and id, records by their place. Opening tries the locations in
 * turn for a file with the wanted creator, type and name, reads its table, and sets the object's
 * members only once everything has succeeded. Edits stay in memory until save or close builds the
 * whole image anew and replaces the file. A resource database opened lazy instead keeps its file
 * open, reads each block when it is first asked for, and is not written back. The functions at the
 * end work on files by name, without opening a database object.
 */
#include "core/kv_database.h"
#include "platform/pf_utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/pf_files.h"

namespace {

// Answers an empty block when memory runs out instead of throwing, so each caller tests the
// result. The bytes are not initialised.
KVSharedBlock makeBlock(uint32_t size) {
  // A zero-sized resource still gets a valid pointer.
  uint8_t* p = new (std::nothrow) uint8_t[size ? size : 1];
  if (!p) return {};
  try {
    return KVSharedBlock(p);  // frees p itself when it throws
  } catch (...) {
    return {};
  }
}

// Windows compares database names without case; fold ASCII and Latin-1.
uint8_t foldCase(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return uint8_t(c + 32);
  // The capitals lie 32 below their small letters: 0xC9 becomes 0xE9. 0xD7 is the multiplication
  // sign, which would otherwise fold into the division sign at 0xF7.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return uint8_t(c + 32);
  return c;
}

// The header name against a name: both as their low bytes, without case.
bool sameName(const KVPdbHeader& h, const KVChar* name) {
  size_t n = KVDatabaseNameLength(name);
  for (size_t i = 0; i < 32; ++i) {
    uint8_t a = h.name[i];
    uint8_t b = i < n ? uint8_t(name[i] & 0xFF) : 0;
    if (foldCase(a) != foldCase(b)) return false;
    // The bytes were equal, so both names end here, and what follows the zero in the header does
    // not matter.
    if (a == 0) return true;
  }
  // A name that fills all 32 bytes has no closing zero and still matches; a longer one does not.
  return n <= 32;
}

// Opens the first file of locations 0..12 named name whose header has this
// creator and type (and name); the header is parsed into h.
pf::ReadFile openMatching(const KVChar* name, uint32_t creator, uint32_t type, bool ignoreName, std::string& path,
                          KVPdbHeader& h, bool* unreadable = nullptr) {
  // A location that fails any test is passed over and the search goes on. The header h is
  // overwritten by each candidate, so it is meaningful only when the returned file is open.
  if (unreadable) *unreadable = false;
  for (int loc = 0; loc < kKVDatabaseLocations; ++loc) {
    std::string p;
    if (KVBuildDatabasePath(p, name, true, loc, false) != kKVOk) continue;
    pf::ReadFile f;
    if (!f.open(p)) {
      // A file that is there but does not open is told apart from a missing one, so that the
      // caller can report it differently.
      if (unreadable && pf::pathExists(p)) *unreadable = true;
      continue;
    }
    uint8_t head[kKVPdbHeaderSize];
    if (!f.readAt(0, head, sizeof head)) continue;
    if (KVParsePdbHeader(head, sizeof head, h) != kKVOk) continue;
    if (h.creator != creator || h.type != type) continue;
    if (!ignoreName && !sameName(h, name)) continue;
    path = p;
    return f;
  }
  return {};
}

// Reads the table of an open file (positioned anywhere) and checks it.
// With repair, the longest table there can be is read and mended as far as it goes.
KVStatus readTable(pf::ReadFile& f, bool resource, KVPdbHeader& h, std::vector<KVPdbEntryInfo>& entries,
                   KVPdbRepair* repair = nullptr) {
  int64_t size = f.size();
  if (size < int64_t(kKVPdbHeaderSize)) return kKVErrGeneral;
  uint8_t head[kKVPdbHeaderSize];
  if (!f.readAt(0, head, sizeof head)) return kKVErrGeneral;
  KVPdbHeader tmp;
  if (KVParsePdbHeader(head, sizeof head, tmp) != kKVOk) return kKVErrGeneral;
  // In repair the header's count is not relied on: the table is taken to have 0xFFFF entries, then
  // cut to the file's size. Without repair, a table longer than the file is an error.
  uint64_t need = KVPdbDataStart(resource, repair ? 0xFFFF : tmp.count);
  if (repair && need > uint64_t(size)) need = uint64_t(size);
  if (need > uint64_t(size)) return kKVErrGeneral;  // a count the file cannot hold
  std::vector<uint8_t> buf;
  try {
    // The size comes from the file, so running out of memory is answered as an error like any
    // other bad table.
    buf.resize(size_t(need));
  } catch (...) {
    return kKVErrGeneral;
  }
  if (!f.readAt(0, buf.data(), buf.size())) return kKVErrGeneral;
  return KVParsePdb(buf.data(), buf.size(), uint64_t(size), resource, h, entries, repair);
}

// A new database goes in the first folder (made if need be), else the current one.
bool newDatabasePath(std::string& path, const KVChar* name) {
  return KVBuildDatabasePath(path, name, true, 0, true) == kKVOk ||
         KVBuildDatabasePath(path, name, true, kKVCurrentFolderLocation, false) == kKVOk;
}

KVPdbHeader newHeader(const KVChar* name, uint32_t creator, uint32_t type, uint16_t attributes) {
  KVPdbHeader h;
  KVSetPdbName(h, name);
  h.attributes = attributes;
  h.version = 1;
  h.type = type;
  h.creator = creator;
  return h;
}

// Builds the database image and puts it in place of the file.
KVStatus writeImage(const std::string& path, const KVPdbHeader& h, bool resource,
                    const std::vector<KVPdbWriteEntry>& entries) {
  // The image is complete in memory before the file is touched, so a failed build leaves the old
  // file as it was.
  std::vector<uint8_t> image;
  if (KVBuildPdb(h, resource, entries, image) != kKVOk) return kKVErrGeneral;
  return pf::writeFileReplacing(path, image.data(), image.size()) ? kKVOk : kKVErrGeneral;
}

KVStatus writeEmpty(const KVChar* name, uint32_t creator, uint32_t type, uint16_t attributes) {
  std::string path;
  if (!newDatabasePath(path, name)) return kKVErrGeneral;
  const KVPdbHeader h = newHeader(name, creator, type, attributes);
  // Bit 0 of the attributes marks a resource database and so selects the layout of the entry
  // table.
  return writeImage(path, h, attributes & 1, {});
}

}  // namespace

// ---- format (the image itself: kv_database_image.cpp) ----

void KVSetPdbName(KVPdbHeader& header, const KVChar* name) {
  // The rest of the field must be zero, because sameName takes the first zero as the end of the
  // name. Only the low byte of each character is kept: 0x0142 is stored as 0x42.
  std::memset(header.name, 0, sizeof header.name);
  size_t n = KVDatabaseNameLength(name);
  for (size_t i = 0; i < n && i < 32; ++i) header.name[i] = uint8_t(name[i] & 0xFF);
}

// ---- resource database ----

struct CKVResourceDatabaseWin32::File {
  pf::ReadFile f;
};

CKVResourceDatabaseWin32::CKVResourceDatabaseWin32() : mCore(new CKVCoreDatabaseWin32) {}

CKVResourceDatabaseWin32::~CKVResourceDatabaseWin32() {
  // Destroying an open database writes its changes, but a failure cannot be reported from here and
  // the changes are then dropped. Call close first where the result matters.
  if (mOpen && close() != kKVOk) clear();
}

void CKVResourceDatabaseWin32::clear() {
  mEntries.clear();
  mIndex.clear();
  // An empty index is a correct index of an empty table, so resources added later are indexed from
  // the start. The path and the header are left alone; remove resets them itself.
  mIndexed = true;
  mFile.reset();
  mOpen = false;
  mReadOnly = false;
}

KVStatus CKVResourceDatabaseWin32::create(const KVChar* name, uint32_t creator, uint32_t type) {
  // Writes an empty file at once and leaves this object closed; openNew does the reverse.
  return writeEmpty(name, creator, type, kKVResourceDatabaseAttributes);
}

KVStatus CKVResourceDatabaseWin32::openNew(const KVChar* name, uint32_t creator, uint32_t type) {
  if (mOpen) return kKVErrDatabaseNotFound;
  std::string path;
  // Nothing but the folder is made on disk here. The file appears with the first save or close,
  // and discard drops everything without writing it.
  if (!newDatabasePath(path, name)) return kKVErrGeneral;
  clear();
  mPath = path;
  mHeader = newHeader(name, creator, type, kKVResourceDatabaseAttributes);
  mOpen = true;
  return kKVOk;
}

void CKVResourceDatabaseWin32::discard() { clear(); }

KVStatus CKVResourceDatabaseWin32::open(const KVChar* name, uint32_t creator, uint32_t type, bool lazy,
                                        bool ignoreName) {
  if (mOpen) return kKVErrDatabaseNotFound;
  // Reset before the search, so that a failed open does not show the repairs of an earlier one.
  mRepaired = KVPdbRepair();
  std::string path;
  KVPdbHeader h;
  bool unreadable = false;
  // A database read as far as it goes is also found under a damaged header name.
  pf::ReadFile f = openMatching(name, creator, type, ignoreName || mRepairTables, path, h, &unreadable);
  if (!f.isOpen()) return unreadable ? kKVErrUnreadable : kKVErrDatabaseNotFound;
  // This can be true only when tables are being repaired, since openMatching otherwise insists on
  // the name. It is then reported as a repair of the header.
  const bool otherName = !ignoreName && !sameName(h, name);
  std::vector<KVPdbEntryInfo> table;
  KVPdbRepair repair;
  if (readTable(f, true, h, table, mRepairTables ? &repair : nullptr) != kKVOk) return kKVErrGeneral;
  if (otherName) repair.header = true;
  std::vector<Entry> entries;
  try {
    // Room for 40 more entries, the same step by which addResource grows the table.
    entries.reserve(table.size() + 40);
    for (const KVPdbEntryInfo& t : table) entries.push_back(Entry{t.type, t.id, t.size, t.offset, {}});
  } catch (...) {
    return kKVErrGeneral;
  }
  // A writable database needs every block in memory, because closing it writes the whole file
  // anew.
  if (!lazy) {
    for (Entry& e : entries) {
      e.data = makeBlock(e.size);
      if (!e.data || !f.readAt(e.offset, e.data.get(), e.size)) return kKVErrGeneral;
    }
  }
  // Every read that can fail is done, so a failed open leaves the object closed and its table as
  // it was.
  mPath = path;
  mHeader = h;
  mEntries = std::move(entries);
  indexEntries();
  mOpen = true;
  mReadOnly = lazy;
  mRepaired = repair;
  // The open file moves into the object, and load reads from it as resources are asked for.
  if (lazy) mFile.reset(new File{std::move(f)});
  return kKVOk;
}

KVStatus CKVResourceDatabaseWin32::writeFile() {
  std::vector<KVPdbWriteEntry> out;
  out.reserve(mEntries.size());
  for (Entry& e : mEntries) {
    // The file is about to be replaced as a whole, so an entry known only by its place in the old
    // file must be read first.
    if (!e.data && load(e) != kKVOk) return kKVErrGeneral;
    out.push_back(KVPdbWriteEntry{e.type, e.id, 0, e.data.get(), e.size});
  }
  if (writeImage(mPath, mHeader, true, out) != kKVOk) return kKVErrGeneral;
  // The new offsets are set only after the write has succeeded, as load still needs the old ones
  // until then. The blocks lie end to end: with data starting at S, sizes 10 and 6 give offsets S
  // and S + 10.
  uint32_t offset = uint32_t(KVPdbDataStart(true, uint32_t(mEntries.size())));
  for (Entry& e : mEntries) {
    e.offset = offset;
    offset += e.size;
  }
  mHeader.count = uint16_t(mEntries.size());
  return kKVOk;
}

KVStatus CKVResourceDatabaseWin32::save() {
  if (!mOpen || mReadOnly) return kKVErrGeneral;
  return writeFile();
}

KVStatus CKVResourceDatabaseWin32::close() {
  if (!mOpen) return kKVErrGeneral;
  // A read-only database skips the write and just closes.
  if (!mReadOnly && writeFile() != kKVOk) return kKVErrGeneral;  // stays open: nothing is lost
  clear();
  return kKVOk;
}

KVStatus CKVResourceDatabaseWin32::remove() {
  if (!mOpen) return kKVOk;
  std::string path = mPath;
  // Clearing first lets go of the file a lazy database holds, as Windows may refuse to delete an
  // open file.
  clear();
  std::remove(path.c_str());
  mPath.clear();
  mHeader = KVPdbHeader();
  return kKVOk;
}

namespace {
// The type fills the bits above the 16 of the id, so keys sort by type and then by id: type 2 with
// id 5 gives 0x20005.
uint64_t entryKey(uint32_t type, uint16_t id) { return uint64_t(type) << 16 | id; }
}  // namespace

void CKVResourceDatabaseWin32::indexEntries() {
  // Stays false when memory runs out; indexOf then walks the table and gives the same answers,
  // only more slowly.
  mIndexed = false;
  try {
    mIndex.resize(mEntries.size());
  } catch (...) {
    return;
  }
  for (size_t i = 0; i < mEntries.size(); ++i) mIndex[i] = {entryKey(mEntries[i].type, mEntries[i].id), uint16_t(i)};
  // Equal keys keep the table's order: the first of them is the one found.
  std::sort(mIndex.begin(), mIndex.end());
  mIndexed = true;
}

// Every text and picture the game reads asks here, in tables of thousands
// of entries: the index, not a walk.
int32_t CKVResourceDatabaseWin32::indexOf(uint32_t type, uint16_t id) const {
  if (!mIndexed) {
    for (size_t i = 0; i < mEntries.size(); ++i)
      if (mEntries[i].type == type && mEntries[i].id == id) return int32_t(i);
    return -1;
  }
  const uint64_t key = entryKey(type, id);
  // Position 0 is the lowest there is, so among equal keys the search lands on the entry that
  // comes first in the table.
  const auto at = std::lower_bound(mIndex.begin(), mIndex.end(), std::pair<uint64_t, uint16_t>{key, 0});
  return at != mIndex.end() && at->first == key ? int32_t(at->second) : -1;
}

// The pointer leads into the table itself and is good only until an entry is added, inserted or
// removed.
CKVResourceDatabaseWin32::Entry* CKVResourceDatabaseWin32::find(uint32_t type, uint16_t id) {
  const int32_t i = indexOf(type, id);
  return i < 0 ? nullptr : &mEntries[size_t(i)];
}

KVStatus CKVResourceDatabaseWin32::load(Entry& e) {
  if (e.data) return kKVOk;
  if (!mOpen) return kKVErrGeneral;
  pf::ReadFile own;
  pf::ReadFile* f = mFile ? &mFile->f : nullptr;
  // Without a file kept open by a lazy open, the database's path is opened just for this one read.
  if (!f || !f->isOpen()) {
    if (!own.open(mPath)) return kKVErrGeneral;
    f = &own;
  }
  int64_t size = f->size();
  // The sum is taken in 64 bits so that it cannot wrap: 0xFFFFFFF0 + 0x20 would be 0x10 in 32 bits
  // and pass the test.
  if (size < 0 || uint64_t(e.offset) + e.size > uint64_t(size)) return kKVErrGeneral;
  KVSharedBlock b = makeBlock(e.size);
  if (!b || !f->readAt(e.offset, b.get(), e.size)) return kKVErrGeneral;
  // The block is attached only after a full read, so an entry never holds half its data.
  e.data = std::move(b);
  return kKVOk;
}

KVStatus CKVResourceDatabaseWin32::addResource(uint32_t type, uint16_t id, uint32_t size, const void* data) {
  // A type and id already present are refused, not replaced. The data is copied, so the caller
  // keeps its own buffer.
  if (find(type, id)) return kKVErrGeneral;
  if (mEntries.size() >= 0xFFFF) return kKVErrGeneral;
  if (size && !data) return kKVErrGeneral;
  KVSharedBlock b = makeBlock(size);
  if (!b) return kKVErrGeneral;
  if (size) std::memcpy(b.get(), data, size);
  try {
    // Room in the table is made before the index changes. The push_back below then needs no new
    // memory, and the index cannot end up naming an entry that was never added.
    if (mEntries.size() == mEntries.capacity()) mEntries.reserve(mEntries.size() + 40);
    if (mIndexed) {
      const std::pair<uint64_t, uint16_t> key{entryKey(type, id), uint16_t(mEntries.size())};
      mIndex.insert(std::upper_bound(mIndex.begin(), mIndex.end(), key), key);
    }
    mEntries.push_back(Entry{type, id, size, 0, std::move(b)});
  } catch (...) {
    return kKVErrGeneral;
  }
  return kKVOk;
}

KVStatus CKVResourceDatabaseWin32::resizeResource(uint32_t type, uint16_t id, uint32_t newSize) {
  Entry* e = find(type, id);
  if (!e || load(*e) != kKVOk) return kKVErrGeneral;
  // The data moves to a new block: pointers from getResource go stale, while a block handed out by
  // shareResource keeps the old bytes and length. Growing from 4 to 10 bytes keeps 4 and zeroes 6.
  KVSharedBlock b = makeBlock(newSize);
  if (!b) return kKVErrGeneral;
  uint32_t keep = e->size < newSize ? e->size : newSize;
  if (keep) std::memcpy(b.get(), e->data.get(), keep);
  if (newSize > keep) std::memset(b.get() + keep, 0, newSize - keep);
  e->data = std::move(b);
  e->size = newSize;
  return kKVOk;
}

KVStatus CKVResourceDatabaseWin32::removeResource(uint32_t type, uint16_t id) {
  const int32_t i = indexOf(type, id);
  if (i < 0) return kKVErrGeneral;
  mEntries.erase(mEntries.begin() + long(i));
  if (mIndexed) {
    // The entries after the removed one move up one place.
    const auto at = std::find_if(mIndex.begin(), mIndex.end(), [i](const auto& k) { return k.second == i; });
    if (at != mIndex.end()) mIndex.erase(at);
    // Only positions change, and the order of the keys stays. Removing place 1 of four turns
    // positions 2 and 3 into 1 and 2.
    for (auto& k : mIndex)
      if (k.second > i) --k.second;
  }
  return kKVOk;
}

// Reads the block on first use. The database owns the memory, so the pointer ends with a resize,
// unload, removal or close unless a share of the block is held.
uint8_t* CKVResourceDatabaseWin32::getResource(uint32_t type, uint16_t id) {
  if (id == kKVNoId) return nullptr;
  Entry* e = find(type, id);
  if (!e || load(*e) != kKVOk) return nullptr;
  return e->data.get();
}

bool CKVResourceDatabaseWin32::hasResource(uint32_t type, uint16_t id) const { return indexOf(type, id) >= 0; }

KVSharedBlock CKVResourceDatabaseWin32::shareResource(uint32_t type, uint16_t id) {
  if (id == kKVNoId) return {};
  Entry* e = find(type, id);
  if (!e || load(*e) != kKVOk) return {};
  // The caller gets a share of the block, which stays valid after the resource is unloaded or the
  // database is closed.
  return e->data;
}

int32_t CKVResourceDatabaseWin32::readResource(uint32_t type, uint16_t id, uint32_t max, void* buffer) {
  Entry* e = find(type, id);
  if (!e) return 0;
  if (load(*e) != kKVOk) return kKVErrGeneral;
  uint32_t n = e->size < max ? e->size : max;
  // Keeps the count positive as an int32_t, since negative answers mean errors. Zero is the answer
  // both for a missing resource and for an empty one.
  if (n > INT32_MAX) n = INT32_MAX;
  if (n) std::memcpy(buffer, e->data.get(), n);
  return int32_t(n);
}

uint32_t CKVResourceDatabaseWin32::getResourceSize(uint32_t type, uint16_t id) {
  Entry* e = find(type, id);
  // Taken from the table, so asking for a size does not read the data.
  return e ? e->size : 0;
}

// Frees nothing and answers an error whatever is asked; unloadResource and unloadAll are what let
// go of memory.
KVStatus CKVResourceDatabaseWin32::releaseResource(uint32_t, uint16_t) { return kKVErrGeneral; }

KVStatus CKVResourceDatabaseWin32::loadResource(uint32_t type, uint16_t id) {
  Entry* e = find(type, id);
  if (!e) return kKVErrResourceNotFound;
  return load(*e) == kKVOk ? kKVOk : kKVErrGeneral;
}

KVStatus CKVResourceDatabaseWin32::unloadResource(uint32_t type, uint16_t id) {
  mReadOnly = true;  // its data may no longer be in memory, so it is never written
  Entry* e = find(type, id);
  if (!e) return kKVErrResourceNotFound;
  e->data.reset();
  return kKVOk;
}

KVStatus CKVResourceDatabaseWin32::loadAll() {
  // Stops at the first failure and keeps what was read so far. Having all the data back does not
  // lift the read-only mark, which lasts until the database is closed.
  for (Entry& e : mEntries)
    if (!e.data && load(e) != kKVOk) return kKVErrGeneral;
  return kKVOk;
}

KVStatus CKVResourceDatabaseWin32::unloadAll() {
  mReadOnly = true;
  for (Entry& e : mEntries) e.data.reset();
  return kKVOk;
}

KVStatus CKVResourceDatabaseWin32::getResourceInfo(uint16_t index, uint32_t& type, uint16_t& id,
                                                   uint32_t& size) const {
  if (index >= mEntries.size()) return kKVErrGeneral;
  type = mEntries[index].type;
  id = mEntries[index].id;
  size = mEntries[index].size;
  return kKVOk;
}

KVStatus CKVResourceDatabaseWin32::setResourceKey(uint16_t index, uint32_t type, uint16_t id) {
  if (index >= mEntries.size()) return kKVErrGeneral;
  mEntries[index].type = type;
  mEntries[index].id = id;
  // The new key may belong elsewhere in the sorted index, so the index is built anew. A key that
  // another entry already has is accepted, and lookups then find the first in the table.
  indexEntries();
  return kKVOk;
}

KVStatus CKVResourceDatabaseWin32::getResourceExtent(uint16_t index, uint32_t& offset, uint32_t& size) const {
  if (index >= mEntries.size()) return kKVErrGeneral;
  offset = mEntries[index].offset;
  size = mEntries[index].size;
  return kKVOk;
}

KVStatus CKVResourceDatabaseWin32::setResourceExtent(uint16_t index, uint32_t offset, uint32_t size) {
  // This only keeps the end within 32 bits; whether the range lies inside the file is checked by
  // load when the data is wanted.
  if (index >= mEntries.size() || uint64_t(offset) + size > UINT32_MAX) return kKVErrGeneral;
  Entry& e = mEntries[index];
  e.offset = offset;
  e.size = size;
  // The old bytes belong to the old extent, so they are dropped, unsaved edits included, and the
  // next use reads from the new place.
  e.data.reset();
  return kKVOk;
}

KVStatus CKVResourceDatabaseWin32::insertResourceAt(uint16_t index, uint32_t type, uint16_t id, uint32_t offset,
                                                    uint32_t size) {
  // An index equal to the number of entries is allowed and appends. The limit of 0xFFFF keeps the
  // count and the positions within 16 bits.
  if (index > mEntries.size() || mEntries.size() >= 0xFFFF || uint64_t(offset) + size > UINT32_MAX)
    return kKVErrGeneral;
  try {
    mEntries.insert(mEntries.begin() + index, Entry{type, id, size, offset, {}});
  } catch (...) {
    return kKVErrGeneral;
  }
  indexEntries();
  return kKVOk;
}

uint8_t* CKVResourceDatabaseWin32::getResourceAt(uint16_t index) {
  // Going by place also reaches an entry whose type and id repeat an earlier one, which a lookup
  // by key does not find.
  if (index >= mEntries.size() || load(mEntries[index]) != kKVOk) return nullptr;
  return mEntries[index].data.get();
}

CKVResourceDatabaseWin32* KVNewResourceDatabase() { return new (std::nothrow) CKVResourceDatabaseWin32; }

// ---- record database ----

CKVRecordDatabaseWin32::CKVRecordDatabaseWin32() : mCore(new CKVCoreDatabaseWin32) {}

CKVRecordDatabaseWin32::~CKVRecordDatabaseWin32() {
  if (mOpen && close() != kKVOk) clear();
}

void CKVRecordDatabaseWin32::clear() {
  mRecords.clear();
  mOpen = false;
}

KVStatus CKVRecordDatabaseWin32::create(const KVChar* name, uint32_t creator, uint32_t type) {
  return writeEmpty(name, creator, type, kKVRecordDatabaseAttributes);
}

KVStatus CKVRecordDatabaseWin32::open(const KVChar* name, uint32_t creator, uint32_t type, bool ignoreName) {
  if (mOpen) return kKVErrDatabaseNotFound;
  std::string path;
  KVPdbHeader h;
  pf::ReadFile f = openMatching(name, creator, type, ignoreName, path, h);
  if (!f.isOpen()) return kKVErrDatabaseNotFound;
  std::vector<KVPdbEntryInfo> table;
  if (readTable(f, false, h, table) != kKVOk) return kKVErrGeneral;
  // The records are read into a local list, so an error halfway through leaves the database closed
  // and unchanged.
  std::vector<std::unique_ptr<Record>> records;
  try {
    records.reserve(table.size());
    for (const KVPdbEntryInfo& t : table) {
      auto r = std::make_unique<Record>();
      r->attributes = t.attributes;
      r->data.resize(t.size);
      if (!f.readAt(t.offset, r->data.data(), t.size)) return kKVErrGeneral;
      records.push_back(std::move(r));
    }
  } catch (...) {
    return kKVErrGeneral;
  }
  mPath = path;
  mHeader = h;
  mRecords = std::move(records);
  mOpen = true;
  return kKVOk;
}

KVStatus CKVRecordDatabaseWin32::writeFile() {
  std::vector<KVPdbWriteEntry> out;
  out.reserve(mRecords.size());
  for (const auto& r : mRecords)
    out.push_back(KVPdbWriteEntry{0, 0, r->attributes, r->data.data(), uint32_t(r->data.size())});
  if (writeImage(mPath, mHeader, false, out) != kKVOk) return kKVErrGeneral;
  mHeader.count = uint16_t(mRecords.size());
  return kKVOk;
}

KVStatus CKVRecordDatabaseWin32::save() {
  if (!mOpen) return kKVErrGeneral;
  return writeFile();
}

KVStatus CKVRecordDatabaseWin32::close() {
  if (!mOpen) return kKVErrGeneral;
  // Records are written on every close, changed or not. On failure the database stays open with
  // its records, so the call can be tried again.
  if (writeFile() != kKVOk) return kKVErrGeneral;
  clear();
  return kKVOk;
}

KVStatus CKVRecordDatabaseWin32::remove() {
  // A closed database deletes nothing, even if it still remembers the path of the file it had
  // open.
  if (mOpen) {
    std::remove(mPath.c_str());
    mPath.clear();
    mHeader = KVPdbHeader();
  }
  clear();
  return kKVOk;
}

uint16_t CKVRecordDatabaseWin32::getRecordCount() { return uint16_t(mRecords.size()); }

uint8_t* CKVRecordDatabaseWin32::getRecord(uint16_t index) {
  if (index >= mRecords.size()) return nullptr;
  std::vector<uint8_t>& d = mRecords[index]->data;
  // An empty record answers this shared byte, so nullptr is left to mean that there is no such
  // record. Its size is still 0, so nothing may be written through the pointer.
  static uint8_t empty[1];
  return d.empty() ? empty : d.data();
}

uint32_t CKVRecordDatabaseWin32::getRecordSize(uint16_t index) {
  return index < mRecords.size() ? uint32_t(mRecords[index]->data.size()) : 0;
}

uint8_t* CKVRecordDatabaseWin32::newRecord(uint32_t size, uint16_t* index) {
  // With at most 0xFFFF records, the count and the highest index, 0xFFFE, both fit in 16 bits.
  if (mRecords.size() >= 0xFFFF) return nullptr;
  try {
    auto r = std::make_unique<Record>();
    // The new bytes are zero. The caller fills them through the returned pointer, and they reach
    // the file with save or close.
    r->data.resize(size);
    mRecords.push_back(std::move(r));
  } catch (...) {
    return nullptr;
  }
  if (index) *index = uint16_t(mRecords.size() - 1);
  return getRecord(uint16_t(mRecords.size() - 1));
}

namespace {
// The file in the way of a new database of that name: "" when none is there.
KVStatus fileInTheWay(const KVChar* name, std::string& path) {
  // Looks where newDatabasePath would put the file, but without making the folder.
  if (KVBuildDatabasePath(path, name, true, 0, false) != kKVOk &&
      KVBuildDatabasePath(path, name, true, kKVCurrentFolderLocation, false) != kKVOk)
    return kKVErrGeneral;
  if (!pf::pathExists(path)) {
    path.clear();
    return kKVOk;
  }
  pf::ReadFile probe;
  // A file that cannot even be read is not ours to move or replace.
  if (!probe.open(path)) return kKVErrUnreadable;
  return kKVOk;
}
}  // namespace

KVStatus KVMoveDatabaseFileAside(const KVChar* name) {
  std::string path;
  const KVStatus st = fileInTheWay(name, path);
  // An empty path with a good status means that nothing is in the way, which counts as success.
  if (st < 0 || path.empty()) return st;
  return pf::moveFileAside(path) ? kKVOk : kKVErrGeneral;
}

KVStatus KVKeepDatabaseFileAside(const KVChar* name, std::string& kept) {
  kept.clear();
  std::string path;
  const KVStatus st = fileInTheWay(name, path);
  if (st < 0 || path.empty()) return st;
  return pf::keepFileAside(path, kept) ? kKVOk : kKVErrGeneral;
}

void KVDatabaseAsideName(const KVChar* name, std::string& aside) {
  aside.clear();
  std::string path;
  // Only asks for the name and moves nothing. The answer stays empty when there is no file or it
  // cannot be read.
  if (fileInTheWay(name, path) == kKVOk && !path.empty()) aside = pf::asideName(path);
}

std::u16string KVFileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // Only '/' separates folders here: "a/b.pdb" gives "b.pdb", and a path without a slash is
  // answered whole.
  return pf::utf16FromUtf8(path.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
}

KVStatus KVNewDatabasePath(const KVChar* name, std::string& path) {
  // Asking for the path can create the first folder, as newDatabasePath makes it if need be.
  return newDatabasePath(path, name) ? kKVOk : kKVErrGeneral;
}

CKVRecordDatabaseWin32* KVNewRecordDatabase() { return new (std::nothrow) CKVRecordDatabaseWin32; }

bool KVDatabaseFileExists(const KVChar* name) {
  for (int loc = 0; loc < kKVDatabaseLocations; ++loc) {
    std::string p;
    // Any file of the name counts, whatever its header says or whether it can be read.
    if (KVBuildDatabasePath(p, name, true, loc, false) == kKVOk && pf::pathExists(p)) return true;
  }
  return false;
}

bool KVIsResourceDatabaseWhole(const KVChar* name, uint32_t creator, uint32_t type) {
  for (int loc = 0; loc < kKVDatabaseLocations; ++loc) {
    std::string p;
    if (KVBuildDatabasePath(p, name, true, loc, false) != kKVOk || !pf::pathExists(p)) continue;
    // The first file of the name is the one the game would read.
    pf::ReadFile f;
    // Unlike openMatching, this does not go on to later locations: the first file that exists
    // decides the answer.
    if (!f.open(p)) return false;
    uint8_t head[kKVPdbHeaderSize];
    KVPdbHeader h;
    if (!f.readAt(0, head, sizeof head) || KVParsePdbHeader(head, sizeof head, h) != kKVOk) return false;
    if (h.creator != creator || h.type != type || !sameName(h, name)) return false;
    std::vector<KVPdbEntryInfo> table;
    // The table is read without repair, so one that would have to be mended counts as not whole.
    // The resources' own bytes are not looked at.
    return readTable(f, true, h, table) == kKVOk;  // each entry runs to the next or the end: all inside the file
  }
  return false;
}
