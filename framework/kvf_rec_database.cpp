#include "framework/kvf_rec_database.h"

CKVFRecDatabase::CKVFRecDatabase() : m_db(KVNewRecordDatabase()) {}

CKVFRecDatabase::~CKVFRecDatabase() { delete m_db; }

KVStatus CKVFRecDatabase::findNextDatabase(uint32_t creator, uint32_t type, bool restart, KVChar* name,
                                           size_t capacity) {
  if (!m_db) return kKVErrNoMemory;
  return fields()->findDatabase(creator, type, restart, name, capacity);
}
KVStatus CKVFRecDatabase::create(const KVChar* name, uint32_t creator, uint32_t type) {
  return m_db ? m_db->create(name, creator, type) : kKVErrNoMemory;
}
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
  return size > 0xFFFF ? uint16_t(0xFFFF) : uint16_t(size);
}
uint8_t* CKVFRecDatabase::newRecord(uint32_t size) { return m_db ? m_db->newRecord(size, nullptr) : nullptr; }

KVStatus CKVFRecDatabase::writeBytes(uint8_t* b, const void* s, uint32_t o, uint32_t n) { return fields()->writeBytes(b, s, o, n); }
KVStatus CKVFRecDatabase::writeNarrowString(uint8_t* b, const KVChar* t, uint32_t o, uint32_t n) {
  return fields()->writeNarrowString(b, t, o, n);
}
KVStatus CKVFRecDatabase::readBytes(void* d, const uint8_t* b, uint32_t o, uint32_t n) { return fields()->readBytes(d, b, o, n); }
KVStatus CKVFRecDatabase::readWideString(KVChar* d, const uint8_t* b, uint32_t o, uint32_t n) {
  return fields()->readWideString(d, b, o, n);
}
KVStatus CKVFRecDatabase::putBlock(uint8_t* b, uint32_t o, const void* s, uint32_t n) { return fields()->putBlock(b, o, s, n); }
KVStatus CKVFRecDatabase::getBlock(void* d, const uint8_t* b, uint32_t o, uint32_t n) { return fields()->getBlock(d, b, o, n); }
KVStatus CKVFRecDatabase::writeU8(uint8_t* b, uint32_t o, uint8_t v) { return fields()->writeU8(b, o, v); }
uint8_t CKVFRecDatabase::readU8(const uint8_t* b, uint32_t o) { return fields()->readU8(b, o); }
KVStatus CKVFRecDatabase::writeU16(uint8_t* b, uint32_t o, uint16_t v) { return fields()->writeU16(b, o, v); }
uint16_t CKVFRecDatabase::readU16(const uint8_t* b, uint32_t o) { return fields()->readU16(b, o); }
KVStatus CKVFRecDatabase::writeU32(uint8_t* b, uint32_t o, uint32_t v) { return fields()->writeU32(b, o, v); }
uint32_t CKVFRecDatabase::readU32(const uint8_t* b, uint32_t o) { return fields()->readU32(b, o); }
KVStatus CKVFRecDatabase::writeU64(uint8_t* b, uint32_t o, uint64_t v) { return fields()->writeU64(b, o, v); }
uint64_t CKVFRecDatabase::readU64(const uint8_t* b, uint32_t o) { return fields()->readU64(b, o); }
