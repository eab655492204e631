// The framework's view of a record database: the core record database's
// operations, and its field accessors for the save stream.
#pragma once
#include <cstdint>
#include "core/kv_database.h"
#include "framework/kvf_database.h"

class CKVFRecDatabase final : public CKVFDatabase {
 public:
  CKVFRecDatabase();
  ~CKVFRecDatabase();  // closes the database, saving it
  CKVFRecDatabase(const CKVFRecDatabase&) = delete;
  CKVFRecDatabase& operator=(const CKVFRecDatabase&) = delete;

  KVStatus findNextDatabase(uint32_t creator, uint32_t type, bool restart, KVChar* name, size_t capacity = 32);
  KVStatus create(const KVChar* name, uint32_t creator, uint32_t type);
  KVStatus open(const KVChar* name, uint32_t creator, uint32_t type, uint32_t mode);
  KVStatus close();
  KVStatus save();
  KVStatus deleteDatabase();
  uint16_t getRecordCount();
  uint8_t* getRecord(uint16_t index);
  uint16_t getRecordSize(uint16_t index);
  uint8_t* newRecord(uint32_t size);

  CKVRecordDatabaseWin32* core() const { return m_db; }

  KVStatus writeBytes(uint8_t* block, const void* source, uint32_t offset, uint32_t count) override;
  KVStatus writeNarrowString(uint8_t* block, const KVChar* text, uint32_t offset, uint32_t count) override;
  KVStatus readBytes(void* destination, const uint8_t* block, uint32_t offset, uint32_t count) override;
  KVStatus readWideString(KVChar* destination, const uint8_t* block, uint32_t offset, uint32_t count) override;
  KVStatus putBlock(uint8_t* block, uint32_t offset, const void* source, uint32_t count) override;
  KVStatus getBlock(void* destination, const uint8_t* block, uint32_t offset, uint32_t count) override;
  KVStatus writeU8(uint8_t* block, uint32_t offset, uint8_t value) override;
  uint8_t readU8(const uint8_t* block, uint32_t offset) override;
  KVStatus writeU16(uint8_t* block, uint32_t offset, uint16_t value) override;
  uint16_t readU16(const uint8_t* block, uint32_t offset) override;
  KVStatus writeU32(uint8_t* block, uint32_t offset, uint32_t value) override;
  uint32_t readU32(const uint8_t* block, uint32_t offset) override;
  KVStatus writeU64(uint8_t* block, uint32_t offset, uint64_t value) override;
  uint64_t readU64(const uint8_t* block, uint32_t offset) override;

 private:
  CKVCoreDatabase* fields() const { return m_db->getCoreDatabase(); }
  CKVRecordDatabaseWin32* m_db = nullptr;
};
