// The framework's view of a record database: the core record database's
// operations; its field accessors for the save stream come from the core
// database (CKVFCoreFields).
#pragma once
#include <cstdint>
#include "core/kv_database.h"
#include "framework/kvf_core_fields.h"

class CKVFRecDatabase final : public CKVFCoreFields {
 public:
  CKVFRecDatabase();
  ~CKVFRecDatabase();  // closes the database, saving it
  CKVFRecDatabase(const CKVFRecDatabase&) = delete;
  CKVFRecDatabase& operator=(const CKVFRecDatabase&) = delete;

  [[nodiscard]] KVStatus findNextDatabase(uint32_t creator, uint32_t type, bool restart, KVChar* name, size_t capacity = 32);
  [[nodiscard]] KVStatus create(const KVChar* name, uint32_t creator, uint32_t type);
  [[nodiscard]] KVStatus open(const KVChar* name, uint32_t creator, uint32_t type, uint32_t mode);
  [[nodiscard]] KVStatus close();
  [[nodiscard]] KVStatus save();
  [[nodiscard]] KVStatus deleteDatabase();
  uint16_t getRecordCount();
  uint8_t* getRecord(uint16_t index);
  uint16_t getRecordSize(uint16_t index);
  uint8_t* newRecord(uint32_t size);

  CKVRecordDatabaseWin32* core() const { return m_db; }

 private:
  CKVCoreDatabase* fields() const override { return m_db->getCoreDatabase(); }
  CKVRecordDatabaseWin32* m_db = nullptr;
};
