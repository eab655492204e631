// The database image: header, entry table and data of a database file,
// read from and written to memory. Shared by the program and the content
// tools, so it knows no files.
#include <cstring>

#include "core/kv_bytes.h"
#include "core/kv_database.h"

uint64_t KVPdbDataStart(bool resource, uint32_t count) {
  return uint64_t(kKVPdbHeaderSize) + uint64_t(count) * (resource ? kKVResourceEntrySize : kKVRecordEntrySize) + 2;
}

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

KVStatus KVParsePdb(const uint8_t* d, size_t available, uint64_t fileSize, bool resource, KVPdbHeader& header,
                    std::vector<KVPdbEntryInfo>& entries) {
  entries.clear();
  KVPdbHeader h;
  if (KVParsePdbHeader(d, available, h) != kKVOk) return kKVErrGeneral;
  if (available > fileSize) return kKVErrGeneral;
  if (bool(h.attributes & kKVPdbResourceAttribute) != resource) return kKVErrGeneral;  // the other kind
  if (fileSize > UINT32_MAX) return kKVErrGeneral;  // offsets are 32-bit
  const uint32_t es = resource ? kKVResourceEntrySize : kKVRecordEntrySize;
  const uint64_t start = KVPdbDataStart(resource, h.count);
  if (start > fileSize || start > available) return kKVErrGeneral;  // short table or zero pair
  try {
    entries.resize(h.count);
  } catch (...) {
    return kKVErrGeneral;
  }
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
      info.attributes = e[4];
    }
    // Data begin after the two zero bytes that close the table.
    if (info.offset < start || info.offset < prev || info.offset > fileSize) {
      entries.clear();
      return kKVErrGeneral;
    }
    prev = info.offset;
  }
  for (uint32_t i = 0; i < h.count; ++i) {
    uint64_t end = i + 1 < h.count ? entries[i + 1].offset : fileSize;
    entries[i].size = uint32_t(end - entries[i].offset);
  }
  header = h;
  return kKVOk;
}

KVStatus KVBuildPdb(const KVPdbHeader& header, bool resource, const std::vector<KVPdbWriteEntry>& entries,
                    std::vector<uint8_t>& image) {
  image.clear();
  if (entries.size() > 0xFFFF) return kKVErrGeneral;
  uint64_t total = KVPdbDataStart(resource, uint32_t(entries.size()));
  for (const KVPdbWriteEntry& e : entries) total += e.size;
  if (total > UINT32_MAX) return kKVErrGeneral;
  try {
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
  uint32_t offset = uint32_t(KVPdbDataStart(resource, uint32_t(entries.size())));
  for (const KVPdbWriteEntry& e : entries) {
    if (resource) {
      KVAppendBE32(image, e.type);
      KVAppendBE16(image, e.id);
      KVAppendBE32(image, offset);
    } else {
      KVAppendBE32(image, offset);
      image.push_back(e.attributes);
      image.push_back(0);
      image.push_back(0);
      image.push_back(0);
    }
    offset += e.size;
  }
  image.push_back(0);
  image.push_back(0);
  for (const KVPdbWriteEntry& e : entries)
    if (e.size) image.insert(image.end(), e.data, e.data + e.size);
  return kKVOk;
}
