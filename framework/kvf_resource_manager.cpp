/*
 * Keeps a table of use counts for planes and blob sets, so that several users share one load in
 * the core, while strings pass straight through to the core. A load finds or appends the entry of
 * its type and id, and a release looks the same entry up. Entries stay after the last release and
 * serve the next load of that id.
 */
#include "framework/kvf_resource_manager.h"

#include <new>

#include "core/kv_blob.h"
#include "core/kv_plane.h"

namespace {
constexpr uint32_t kTypePlane = KV_FOURCC('k', 'P', 'L', 'N');
constexpr uint32_t kTypeBlobSet = KV_FOURCC('k', 'B', 'S', 'T');
}  // namespace

CKVFResourceManager::CKVFResourceManager() : m_core(&KVGetResourceManager()) {
  setTypeId(kKVFTypeResourceManager, this);
}

CKVFResourceManager::~CKVFResourceManager() = default;

CKVFResourceManager::Entry* CKVFResourceManager::entry(uint32_t type, uint16_t id) {
  for (Entry& e : m_entries)
    if (e.type == type && e.id == id) return &e;
  return nullptr;
}

const CKVFResourceManager::Entry* CKVFResourceManager::findEntry(uint32_t type, uint16_t id) const {
  for (const Entry& e : m_entries)
    if (e.type == type && e.id == id) return &e;
  return nullptr;
}

CKVFResourceManager::Entry* CKVFResourceManager::findOrCreate(uint32_t type, uint16_t id) {
  if (Entry* e = entry(type, id)) return e;
  try {
    m_entries.push_back(Entry{type, id, 0, 0});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // This points into the vector, so it holds only until the next entry is appended.
  return &m_entries.back();
}

uint16_t CKVFResourceManager::getStringLength(uint16_t id) {
  const int32_t n = m_core->readString(id, 0, nullptr);
  return n < 0 ? 0 : uint16_t(n);
}

void CKVFResourceManager::getString(uint16_t id, KVChar* buffer, uint16_t capacity) {
  if (!buffer || capacity < 1) return;
  // A missing string leaves the buffer as the caller set it, so a default
  // written there beforehand survives.
  (void)m_core->readString(id, capacity, buffer);
}

KVStatus CKVFResourceManager::loadPlane(uint16_t id) {
  Entry* e = findOrCreate(kTypePlane, id);
  if (!e) return kKVErrNoMemory;
  // Counted before the load is tried, so a failed load also needs its releasePlane().
  ++e->users;
  // The flag alone is not enough: a plane the core no longer finds is loaded again.
  if (e->loaded && KVGetPlane(id, 0)) return kKVOk;
  e->loaded = KVLoadPlane(id) >= 0;
  return kKVOk;
}

void CKVFResourceManager::releasePlane(uint16_t id) {
  Entry* e = entry(kTypePlane, id);
  if (!e) return;
  if (e->users > 0) {
    --e->users;
    // After two loads the first release stops here with one user left; the second goes on to
    // delete the plane.
    if (e->users > 0) return;
  }
  if (!e->loaded && !KVGetPlane(id, 0)) return;
  KVDeletePlane(id);
  e->loaded = 0;
}

KVStatus CKVFResourceManager::loadBlobSet(uint16_t id, int32_t option) {
  Entry* e = findOrCreate(kTypeBlobSet, id);
  if (!e) return kKVErrNoMemory;
  ++e->users;
  // Later users share the set as the first successful load made it; their option has no effect.
  if (e->loaded) return kKVOk;
  e->loaded = KVLoadBlobSet(int16_t(id), option) >= 0;
  return kKVOk;
}

KVStatus CKVFResourceManager::loadBlobSetInto(uint16_t sourceId, uint16_t id, int32_t option) {
  Entry* e = findOrCreate(kTypeBlobSet, id);
  if (!e) return kKVErrNoMemory;
  ++e->users;
  if (e->loaded) return kKVOk;
  const KVStatus st = KVCopyBlobSet(int16_t(sourceId), int16_t(id), int16_t(option));
  e->loaded = st >= 0;
  // Unlike loadBlobSet(), a failed copy reaches the caller as an error.
  return st < 0 ? st : kKVOk;
}

void CKVFResourceManager::releaseBlobSet(uint16_t id) {
  Entry* e = entry(kTypeBlobSet, id);
  if (!e || !e->loaded) return;
  if (e->users > 0) {
    --e->users;
    if (e->users > 0) return;
  }
  KVUnloadBlobSet(int16_t(id));
  e->loaded = 0;
}
