/*
 * Forwards each operation to a core database object that the constructor makes and the destructor
 * deletes. When that object could not be made, the methods that return a status answer
 * kKVErrNoMemory, the lookups answer null or 0, and discard() does nothing, so callers learn of it
 * at their first checked call.
 */
#include "framework/kvf_rsrc_database.h"

#include <new>

// Only user databases come through here: one damaged entry of a table costs
// the player that entry, never the whole user (repaired() tells the caller).
CKVFRsrcDatabase::CKVFRsrcDatabase() : m_db(KVNewResourceDatabase()) {
  // Switched on before a caller can open anything, so that the setting is in place when the first
  // table is read.
  if (m_db) m_db->repairTables(true);
}

CKVFRsrcDatabase::~CKVFRsrcDatabase() { delete m_db; }

KVStatus CKVFRsrcDatabase::findNextDatabase(uint32_t creator, uint32_t type, bool restart, KVChar* name,
                                            size_t capacity) {
  // Must come first, since fields() goes through m_db without a test of its own.
  if (!m_db) return kKVErrNoMemory;
  return fields()->findDatabase(creator, type, restart, name, capacity);
}

KVStatus CKVFRsrcDatabase::create(const KVChar* name, uint32_t creator, uint32_t type) {
  return m_db ? m_db->create(name, creator, type) : kKVErrNoMemory;
}

KVStatus CKVFRsrcDatabase::open(const KVChar* name, uint32_t creator, uint32_t type, uint32_t mode) {
  // Only the exact read-only value opens that way; any other mode, 0 included, opens the database
  // for writing.
  return m_db ? m_db->open(name, creator, type, mode == kKVFDatabaseReadOnly, false) : kKVErrNoMemory;
}

KVStatus CKVFRsrcDatabase::openNew(const KVChar* name, uint32_t creator, uint32_t type) {
  return m_db ? m_db->openNew(name, creator, type) : kKVErrNoMemory;
}

KVStatus CKVFRsrcDatabase::close() { return m_db ? m_db->close() : kKVErrNoMemory; }
KVStatus CKVFRsrcDatabase::save() { return m_db ? m_db->save() : kKVErrNoMemory; }
void CKVFRsrcDatabase::discard() {
  if (m_db) m_db->discard();
}
KVStatus CKVFRsrcDatabase::deleteDatabase() { return m_db ? m_db->remove() : kKVErrNoMemory; }

KVStatus CKVFRsrcDatabase::newResource(uint32_t type, uint16_t id, uint32_t size, const void* data) {
  return m_db ? m_db->addResource(type, id, size, data) : kKVErrNoMemory;
}
KVStatus CKVFRsrcDatabase::resizeResource(uint32_t type, uint16_t id, uint32_t newSize) {
  return m_db ? m_db->resizeResource(type, id, newSize) : kKVErrNoMemory;
}
KVStatus CKVFRsrcDatabase::removeResource(uint32_t type, uint16_t id) {
  return m_db ? m_db->removeResource(type, id) : kKVErrNoMemory;
}
uint8_t* CKVFRsrcDatabase::getResource(uint32_t type, uint16_t id) { return m_db ? m_db->getResource(type, id) : nullptr; }
uint32_t CKVFRsrcDatabase::getResourceSize(uint32_t type, uint16_t id) {
  // Without a core object the size reads as 0, the same as for an absent resource.
  return m_db ? m_db->getResourceSize(type, id) : 0;
}
KVStatus CKVFRsrcDatabase::releaseResource(uint32_t type, uint16_t id) {
  return m_db ? m_db->releaseResource(type, id) : kKVErrNoMemory;
}
