#include "framework/kvf_rsrc_database.h"

#include <new>

CKVFRsrcDatabase::CKVFRsrcDatabase() : m_db(KVNewResourceDatabase()) {}

CKVFRsrcDatabase::~CKVFRsrcDatabase() { delete m_db; }

KVStatus CKVFRsrcDatabase::findNextDatabase(uint32_t creator, uint32_t type, bool restart, KVChar* name,
                                            size_t capacity) {
  if (!m_db) return kKVErrNoMemory;
  return fields()->findDatabase(creator, type, restart, name, capacity);
}

KVStatus CKVFRsrcDatabase::create(const KVChar* name, uint32_t creator, uint32_t type) {
  return m_db ? m_db->create(name, creator, type) : kKVErrNoMemory;
}

KVStatus CKVFRsrcDatabase::open(const KVChar* name, uint32_t creator, uint32_t type, uint32_t mode) {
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
uint16_t CKVFRsrcDatabase::getResourceSize(uint32_t type, uint16_t id) {
  const uint32_t size = m_db ? m_db->getResourceSize(type, id) : 0;
  return size > 0xFFFF ? uint16_t(0xFFFF) : uint16_t(size);
}
KVStatus CKVFRsrcDatabase::releaseResource(uint32_t type, uint16_t id) {
  return m_db ? m_db->releaseResource(type, id) : kKVErrNoMemory;
}

KVStatus CKVFRsrcDatabase::writeBytes(uint8_t* b, const void* s, uint32_t o, uint32_t n) { return fields()->writeBytes(b, s, o, n); }
KVStatus CKVFRsrcDatabase::writeNarrowString(uint8_t* b, const KVChar* t, uint32_t o, uint32_t n) {
  return fields()->writeNarrowString(b, t, o, n);
}
KVStatus CKVFRsrcDatabase::readBytes(void* d, const uint8_t* b, uint32_t o, uint32_t n) { return fields()->readBytes(d, b, o, n); }
KVStatus CKVFRsrcDatabase::readWideString(KVChar* d, const uint8_t* b, uint32_t o, uint32_t n) {
  return fields()->readWideString(d, b, o, n);
}
KVStatus CKVFRsrcDatabase::putBlock(uint8_t* b, uint32_t o, const void* s, uint32_t n) { return fields()->putBlock(b, o, s, n); }
KVStatus CKVFRsrcDatabase::getBlock(void* d, const uint8_t* b, uint32_t o, uint32_t n) { return fields()->getBlock(d, b, o, n); }
KVStatus CKVFRsrcDatabase::writeU8(uint8_t* b, uint32_t o, uint8_t v) { return fields()->writeU8(b, o, v); }
uint8_t CKVFRsrcDatabase::readU8(const uint8_t* b, uint32_t o) { return fields()->readU8(b, o); }
KVStatus CKVFRsrcDatabase::writeU16(uint8_t* b, uint32_t o, uint16_t v) { return fields()->writeU16(b, o, v); }
uint16_t CKVFRsrcDatabase::readU16(const uint8_t* b, uint32_t o) { return fields()->readU16(b, o); }
KVStatus CKVFRsrcDatabase::writeU32(uint8_t* b, uint32_t o, uint32_t v) { return fields()->writeU32(b, o, v); }
uint32_t CKVFRsrcDatabase::readU32(const uint8_t* b, uint32_t o) { return fields()->readU32(b, o); }
KVStatus CKVFRsrcDatabase::writeU64(uint8_t* b, uint32_t o, uint64_t v) { return fields()->writeU64(b, o, v); }
uint64_t CKVFRsrcDatabase::readU64(const uint8_t* b, uint32_t o) { return fields()->readU64(b, o); }
