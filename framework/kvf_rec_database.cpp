/*
 * Forwards record database calls to a core database object that it creates and owns. Should that
 * object be missing, calls returning a status give the no-memory error, counts and sizes give 0,
 * and record pointers are null.
 */
#include "framework/kvf_rec_database.h"

CKVFRecDatabase::CKVFRecDatabase() : m_db(KVNewRecordDatabase()) {}

// Deleting a null pointer is harmless, so no check is needed.
CKVFRecDatabase::~CKVFRecDatabase() { delete m_db; }

KVStatus CKVFRecDatabase::findNextDatabase(uint32_t creator, uint32_t type, bool restart, KVChar* name,
                                           size_t capacity) {
  if (!m_db) return kKVErrNoMemory;
  return fields()->findDatabase(creator, type, restart, name, capacity);
}
KVStatus CKVFRecDatabase::create(const KVChar* name, uint32_t creator, uint32_t type) {
  return m_db ? m_db->create(name, creator, type) : kKVErrNoMemory;
}
// The unnamed last argument is accepted but has no effect.
KVStatus CKVFRecDatabase::open(const KVChar* name, uint32_t creator, uint32_t type, uint32_t) {
  return m_db ? m_db->open(name, creator, type, false) : kKVErrNoMemory;
}
KVStatus CKVFRecDatabase::close() { return m_db ? m_db->close() : kKVErrNoMemory; }
KVStatus CKVFRecDatabase::save() { return m_db ? m_db->save() : kKVErrNoMemory; }
KVStatus CKVFRecDatabase::deleteDatabase() { return m_db ? m_db->remove() : kKVErrNoMemory; }
uint16_t CKVFRecDatabase::getRecordCount() { return m_db ? m_db->getRecordCount() : 0; }
uint8_t* CKVFRecDatabase::getRecord(uint16_t index) { return m_db ? m_db->getRecord(index) : nullptr; }
uint16_t CKVFRecDatabase::getRecordSize(uint16_t index) {
  const uint32_t size = m_db ? m_db->getRecordSize(index) : 0;
  // Caps the size instead of cutting off high bits: 70000 gives 65535, where a plain cast would
  // give 4464.
  return size > 0xFFFF ? uint16_t(0xFFFF) : uint16_t(size);
}
uint8_t* CKVFRecDatabase::newRecord(uint32_t size) { return m_db ? m_db->newRecord(size, nullptr) : nullptr; }
