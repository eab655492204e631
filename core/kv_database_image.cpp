// The database image: header, entry table and data of a database file,
// read from and written to memory. Shared by the program and the content
// tools, so it knows no files.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/kv_bytes.h"
#include "core/kv_database.h"

// The two bytes at the end are the zero pair. Three resources give 78 + 3 * 10 + 2 = 110, three
// records 78 + 3 * 8 + 2 = 104. The sum is 64-bit so that callers can compare it with a file size
// without wrapping.
uint64_t KVPdbDataStart(bool resource, uint32_t count) {
  return uint64_t(kKVPdbHeaderSize) + uint64_t(count) * (resource ? kKVResourceEntrySize : kKVRecordEntrySize) + 2;
}

// Checks only that 78 bytes are there; no field is judged here, so count and attributes are still
// unproven when this succeeds. On failure h is left untouched.
KVStatus KVParsePdbHeader(const uint8_t* d, size_t available, KVPdbHeader& h) {
  if (!d || available < kKVPdbHeaderSize) return kKVErrGeneral;
  std::memcpy(h.name, d, 32);
  h.attributes = KVReadBE16(d + 32);
  h.version = KVReadBE16(d + 34);
  h.creationDate = KVReadBE32(d + 36);
  h.modificationDate = KVReadBE32(d + 40);
  h.backupDate = KVReadBE32(d + 44);
  h.modificationNumber = KVReadBE32(d + 48);
  h.appInfo = KVReadBE32(d + 52);
  h.sortInfo = KVReadBE32(d + 56);
  h.type = KVReadBE32(d + 60);
  h.creator = KVReadBE32(d + 64);
  h.uniqueIdSeed = KVReadBE32(d + 68);
  h.nextRecordList = KVReadBE32(d + 72);
  h.count = KVReadBE16(d + 76);
  return kKVOk;
}

namespace {

// Reads without a bounds check, so the caller must know that entry i lies within the bytes in
// memory. A resource entry has its offset after type (4 bytes) and id (2), a record entry has it
// first.
uint32_t entryOffset(const uint8_t* d, bool resource, uint32_t i) {
  const uint8_t* e = d + kKVPdbHeaderSize + size_t(i) * (resource ? kKVResourceEntrySize : kKVRecordEntrySize);
  return KVReadBE32(resource ? e + 6 : e);
}

// The entry count a table must have for its first entry's data to begin right
// after it; 0 when the first offset cannot be one a writer made.
uint32_t countFromFirstOffset(const uint8_t* d, size_t available, uint64_t fileSize, bool resource) {
  const uint32_t es = resource ? kKVResourceEntrySize : kKVRecordEntrySize;
  if (available < kKVPdbHeaderSize + es) return 0;
  const uint64_t first = entryOffset(d, resource, 0);
  // The bound by available matters as well as the one by fileSize: the two bytes before first are
  // read below, and they must be in memory.
  if (first < KVPdbDataStart(resource, 1) || first > fileSize || first > available) return 0;
  const uint64_t table = first - kKVPdbHeaderSize - 2;
  // For resources a first offset of 110 leaves 110 - 78 - 2 = 30 bytes of table, so 3 entries. An
  // offset of 113 leaves 33, which is no whole number of entries, and is refused.
  if (table % es != 0 || table / es > 0xFFFF) return 0;
  if (d[first - 2] != 0 || d[first - 1] != 0) return 0;
  return uint32_t(table / es);
}

// Which offsets to keep: the longest run that never goes back, among those
// inside the data (the others are damage).
std::vector<bool> orderedOffsets(const std::vector<KVPdbEntryInfo>& entries, uint64_t start, uint64_t fileSize) {
  std::vector<uint32_t> tails;    // index of the entry ending each run length
  std::vector<int64_t> previous(entries.size(), -1);
  for (uint32_t i = 0; i < entries.size(); ++i) {
    const uint32_t off = entries[i].offset;
    if (off < start || off > fileSize) continue;
    // Binary search for the first run whose last offset is greater than off. Equal offsets extend
    // a run, because an empty entry shares its offset with the next one. With offsets 110, 500,
    // 120, 130, entry 2 takes over the run of length two from entry 1, entry 3 makes it three, and
    // entry 1 is the one left out.
    size_t lo = 0, hi = tails.size();
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (entries[tails[mid]].offset <= off) lo = mid + 1;
      else hi = mid;
    }
    if (lo > 0) previous[i] = tails[lo - 1];
    if (lo == tails.size()) tails.push_back(i);
    else tails[lo] = i;
  }
  std::vector<bool> keep(entries.size(), false);
  // tails holds only the ends of runs, so the members of the longest one are found by following
  // previous back from its last entry.
  for (int64_t i = tails.empty() ? -1 : int64_t(tails.back()); i >= 0; i = previous[size_t(i)]) keep[size_t(i)] = true;
  return keep;
}

// Works on a local header and fills the caller's only at the end. The vectors here may throw;
// KVParsePdb catches that.
KVStatus parsePdb(const uint8_t* d, size_t available, uint64_t fileSize, bool resource, KVPdbHeader& header,
                  std::vector<KVPdbEntryInfo>& entries, KVPdbRepair* repair) {
  KVPdbHeader h;
  if (KVParsePdbHeader(d, available, h) != kKVOk) return kKVErrGeneral;
  if (available > fileSize) return kKVErrGeneral;
  if (repair) *repair = KVPdbRepair();
  if (bool(h.attributes & kKVPdbResourceAttribute) != resource) {  // the other kind
    if (!repair) return kKVErrGeneral;
    repair->header = true;
  }
  // This bound also lets every size computed at the end fit its 32-bit field.
  if (fileSize > UINT32_MAX) return kKVErrGeneral;  // offsets are 32-bit
  const uint32_t es = resource ? kKVResourceEntrySize : kKVRecordEntrySize;
  if (repair) {
    // A table the file cannot hold keeps what fits of it.
    const uint64_t room = std::min<uint64_t>(available, fileSize);
    // The largest count whose table and zero pair fit in the bytes at hand: with 200 bytes, (200 -
    // 80) / 10 = 12 resources. The test for room comes first because the subtraction is unsigned
    // and would wrap.
    auto fitting = [&](uint32_t count) {
      const uint64_t most = room < kKVPdbHeaderSize + 2 ? 0 : (room - kKVPdbHeaderSize - 2) / es;
      return uint32_t(std::min<uint64_t>(count, most));
    };
    const uint32_t stated = fitting(h.count);
    if (stated != h.count) repair->damaged = true;
    // A count that disagrees with where the data begin: whichever reading
    // keeps more entries is the table (a damaged first offset, or a damaged count).
    const uint32_t fromData = countFromFirstOffset(d, available, fileSize, resource);
    h.count = uint16_t(stated);
    if (fromData && fromData != stated) {
      // Counts the entries that would survive under a given count. Both candidates describe tables
      // that lie in memory, so the reads stay in range. The data start moves with the count, so a
      // count that is too large loses the entries that point into its own table.
      auto keptWith = [&](uint32_t count) {
        std::vector<KVPdbEntryInfo> trial(count);
        for (uint32_t i = 0; i < count; ++i) trial[i].offset = entryOffset(d, resource, i);
        const std::vector<bool> keep = orderedOffsets(trial, KVPdbDataStart(resource, count), fileSize);
        return std::count(keep.begin(), keep.end(), true);
      };
      // A tie keeps the stated count. If the header says 2 but the offsets are 110, 150, 170, the
      // first offset gives 3; that reading keeps three entries against two, and 3 is used.
      if (keptWith(fromData) > keptWith(stated)) {
        h.count = uint16_t(fromData);
        repair->damaged = true;
      }
    }
  }
  const uint64_t start = KVPdbDataStart(resource, h.count);
  // Once this has passed, the whole table is in memory and the loop below can read each entry
  // unchecked.
  if (start > fileSize || start > available) return kKVErrGeneral;  // short table or zero pair
  entries.resize(h.count);
  // Starting at the data start makes the first entry obey the same order rule as the others. Equal
  // offsets pass and mean an empty entry, as does an offset equal to the file size.
  uint64_t prev = start;
  for (uint32_t i = 0; i < h.count; ++i) {
    const uint8_t* e = d + kKVPdbHeaderSize + size_t(i) * es;
    KVPdbEntryInfo& info = entries[i];
    if (resource) {
      info.type = KVReadBE32(e);
      info.id = KVReadBE16(e + 4);
      info.offset = KVReadBE32(e + 6);
    } else {
      info.offset = KVReadBE32(e);
      // The three unique id bytes that follow are not kept.
      info.attributes = e[4];
    }
    // Data begin after the two zero bytes that close the table.
    if (!repair && (info.offset < start || info.offset < prev || info.offset > fileSize)) {
      entries.clear();
      return kKVErrGeneral;
    }
    prev = info.offset;
  }
  if (repair) {
    // Sizes are differences between neighbouring offsets, so whatever would make one negative has
    // to go before they are computed.
    const std::vector<bool> keep = orderedOffsets(entries, start, fileSize);
    std::vector<KVPdbEntryInfo> kept;
    kept.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
      if (keep[i]) kept.push_back(entries[i]);
    repair->lost = uint32_t(entries.size() - kept.size());
    entries.swap(kept);
    // Data that no entry holds: a count that was cut.
    const uint64_t firstData = entries.empty() ? start : entries.front().offset;
    if (repair->lost || (entries.empty() && fileSize > start) || firstData > start) repair->damaged = true;
    if (resource) {
      // Sorting a copy brings equal keys together while entries stays in table order. Duplicates
      // are only reported; both entries are kept.
      std::vector<std::pair<uint32_t, uint16_t>> keys;
      keys.reserve(entries.size());
      for (const KVPdbEntryInfo& e : entries) keys.emplace_back(e.type, e.id);
      std::sort(keys.begin(), keys.end());
      if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) repair->damaged = true;
    }
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    // Offsets 110, 150, 150 in a file of 200 bytes give sizes 40, 0 and 50. After a repair the
    // next entry is the next one kept, so the entry before a dropped one also takes in the bytes
    // up to there.
    uint64_t end = i + 1 < entries.size() ? entries[i + 1].offset : fileSize;
    entries[i].size = uint32_t(end - entries[i].offset);
  }
  // Reached only on success, so a refused file leaves the caller's header as it was. count is that
  // of the table as read; after a repair entries can hold fewer.
  header = h;
  return kKVOk;
}

}  // namespace

// Whatever the failure, entries comes back empty.
KVStatus KVParsePdb(const uint8_t* d, size_t available, uint64_t fileSize, bool resource, KVPdbHeader& header,
                    std::vector<KVPdbEntryInfo>& entries, KVPdbRepair* repair) {
  entries.clear();
  try {
    return parsePdb(d, available, fileSize, resource, header, entries, repair);
  } catch (...) {  // no memory for the table
    entries.clear();
    return kKVErrGeneral;
  }
}

// The count written is that of entries; header.count is ignored. The attributes are written as
// given, so the caller must have the resource bit agree with resource, or KVParsePdb will refuse
// the image.
KVStatus KVBuildPdb(const KVPdbHeader& header, bool resource, const std::vector<KVPdbWriteEntry>& entries,
                    std::vector<uint8_t>& image) {
  image.clear();
  if (entries.size() > 0xFFFF) return kKVErrGeneral;
  uint64_t total = KVPdbDataStart(resource, uint32_t(entries.size()));
  for (const KVPdbWriteEntry& e : entries) total += e.size;
  // The total bounds every offset, so the 32-bit running offset below cannot wrap.
  if (total > UINT32_MAX) return kKVErrGeneral;
  try {
    // The total is exact, so the appends that follow need no further memory and this is the one
    // place where it can run out.
    image.reserve(size_t(total));
  } catch (...) {
    return kKVErrGeneral;
  }
  image.insert(image.end(), header.name, header.name + 32);
  KVAppendBE16(image, header.attributes);
  KVAppendBE16(image, header.version);
  KVAppendBE32(image, header.creationDate);
  KVAppendBE32(image, header.modificationDate);
  KVAppendBE32(image, header.backupDate);
  KVAppendBE32(image, header.modificationNumber);
  KVAppendBE32(image, header.appInfo);
  KVAppendBE32(image, header.sortInfo);
  KVAppendBE32(image, header.type);
  KVAppendBE32(image, header.creator);
  KVAppendBE32(image, header.uniqueIdSeed);
  KVAppendBE32(image, header.nextRecordList);
  KVAppendBE16(image, uint16_t(entries.size()));
  // Two resources of 5 and 7 bytes: the data start at 78 + 20 + 2 = 100, the offsets are 100 and
  // 105, and the image is 112 bytes long.
  uint32_t offset = uint32_t(KVPdbDataStart(resource, uint32_t(entries.size())));
  for (const KVPdbWriteEntry& e : entries) {
    if (resource) {
      KVAppendBE32(image, e.type);
      KVAppendBE16(image, e.id);
      KVAppendBE32(image, offset);
    } else {
      KVAppendBE32(image, offset);
      image.push_back(e.attributes);
      // The unique id of a record is written as zero.
      image.push_back(0);
      image.push_back(0);
      image.push_back(0);
    }
    offset += e.size;
  }
  image.push_back(0);
  image.push_back(0);
  // The data must follow in table order, since a reader takes each size from the next offset. An
  // entry of size 0 may have null data.
  for (const KVPdbWriteEntry& e : entries)
    if (e.size) image.insert(image.end(), e.data, e.data + e.size);
  return kKVOk;
}
