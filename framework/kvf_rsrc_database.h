// The framework's view of a resource database: the core database's
// operations; its field accessors for the save stream come from the core
// database (CKVFCoreFields).
#pragma once
#include <cstdint>
#include "core/kv_database.h"
#include "framework/kvf_core_fields.h"

// The key of a record found whole where the table had lost its entry; its
// readers know it by its bytes.
constexpr uint32_t kKVFRecoveredType = 0;
// A user database's screens: the form records 0, 1, ... bottom up, and the
// two bytes of the display mode they were saved in.
constexpr uint32_t kKVFFormRecordType = KV_FOURCC('K', 'f', 'r', 'm');
constexpr uint32_t kKVFDisplayModeType = KV_FOURCC('K', 'm', 'o', 'd');

enum KVFDatabaseMode : uint32_t {
  kKVFDatabaseReadOnly = 1,   // entries loaded on first use; never written back
  kKVFDatabaseReadWrite = 2,  // loaded whole; written back when closed
};

class CKVFRsrcDatabase final : public CKVFCoreFields {
 public:
  CKVFRsrcDatabase();
  ~CKVFRsrcDatabase();  // closes the database, saving it when writable
  CKVFRsrcDatabase(const CKVFRsrcDatabase&) = delete;
  CKVFRsrcDatabase& operator=(const CKVFRsrcDatabase&) = delete;

  // The next database with that creator and type over the search folders;
  // its name (without ".pdb") into name, which holds capacity characters.
  [[nodiscard]] KVStatus findNextDatabase(uint32_t creator, uint32_t type, bool restart, KVChar* name, size_t capacity = 32);
  [[nodiscard]] KVStatus create(const KVChar* name, uint32_t creator, uint32_t type);
  [[nodiscard]] KVStatus open(const KVChar* name, uint32_t creator, uint32_t type, uint32_t mode);
  // A new database in memory that replaces the file of that name only when
  // it is saved or closed (see CKVResourceDatabaseWin32::openNew).
  [[nodiscard]] KVStatus openNew(const KVChar* name, uint32_t creator, uint32_t type);
  [[nodiscard]] KVStatus close();
  [[nodiscard]] KVStatus save();
  void discard();
  [[nodiscard]] KVStatus deleteDatabase();
  [[nodiscard]] KVStatus newResource(uint32_t type, uint16_t id, uint32_t size, const void* data);
  [[nodiscard]] KVStatus resizeResource(uint32_t type, uint16_t id, uint32_t newSize);
  [[nodiscard]] KVStatus removeResource(uint32_t type, uint16_t id);
  uint8_t* getResource(uint32_t type, uint16_t id);
  // 0 when absent.
  uint32_t getResourceSize(uint32_t type, uint16_t id);
  // Teardown: nothing is left to undo when it fails; callers need not check.
  KVStatus releaseResource(uint32_t type, uint16_t id);

  bool isOpen() const { return m_db && m_db->isOpen(); }
  CKVResourceDatabaseWin32* core() const { return m_db; }

 private:
  CKVCoreDatabase* fields() const override { return m_db->getCoreDatabase(); }
  CKVResourceDatabaseWin32* m_db = nullptr;
};
