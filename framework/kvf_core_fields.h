// The field accessors of the database wrappers that sit on a core database:
// each forwards to the core database's accessor of the same name.
#pragma once
#include <cstdint>
#include "core/kv_database.h"
#include "framework/kvf_database.h"

// Shared base for wrappers that hold a core database: a derived class supplies fields() and
// inherits the whole set of accessors, so its field access is the core's own. The class stays
// abstract until fields() is defined. Though fields() is const, it yields a non-const database,
// which the writing accessors need.
class CKVFCoreFields : public CKVFDatabase {
 public:
  [[nodiscard]] KVStatus writeBytes(uint8_t* block, const void* source, uint32_t offset, uint32_t count) override;
  [[nodiscard]] KVStatus writeNarrowString(uint8_t* block, const KVChar* text, uint32_t offset, uint32_t count) override;
  [[nodiscard]] KVStatus readBytes(void* destination, const uint8_t* block, uint32_t offset, uint32_t count) override;
  [[nodiscard]] KVStatus readWideString(KVChar* destination, const uint8_t* block, uint32_t offset, uint32_t count) override;
  [[nodiscard]] KVStatus putBlock(uint8_t* block, uint32_t offset, const void* source, uint32_t count) override;
  [[nodiscard]] KVStatus getBlock(void* destination, const uint8_t* block, uint32_t offset, uint32_t count) override;
  [[nodiscard]] KVStatus writeU8(uint8_t* block, uint32_t offset, uint8_t value) override;
  uint8_t readU8(const uint8_t* block, uint32_t offset) override;
  [[nodiscard]] KVStatus writeU16(uint8_t* block, uint32_t offset, uint16_t value) override;
  uint16_t readU16(const uint8_t* block, uint32_t offset) override;
  [[nodiscard]] KVStatus writeU32(uint8_t* block, uint32_t offset, uint32_t value) override;
  uint32_t readU32(const uint8_t* block, uint32_t offset) override;
  [[nodiscard]] KVStatus writeU64(uint8_t* block, uint32_t offset, uint64_t value) override;
  uint64_t readU64(const uint8_t* block, uint32_t offset) override;

 protected:
  // Protected and non-virtual, so code outside cannot delete a wrapper through this type; deletion
  // has to go through the concrete class.
  ~CKVFCoreFields() = default;
  // The core database whose accessors these are.
  virtual CKVCoreDatabase* fields() const = 0;
};
