// The field accessors a database offers the save stream: big-endian reads
// and writes on a record's or resource's data block at a byte offset. The
// resource and record database wrappers implement it by forwarding to the
// core database's accessors of the same names.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

class CKVFDatabase {
 public:
  [[nodiscard]] virtual KVStatus writeBytes(uint8_t* block, const void* source, uint32_t offset, uint32_t count) = 0;
  [[nodiscard]] virtual KVStatus writeNarrowString(uint8_t* block, const KVChar* text, uint32_t offset, uint32_t count) = 0;
  [[nodiscard]] virtual KVStatus readBytes(void* destination, const uint8_t* block, uint32_t offset, uint32_t count) = 0;
  [[nodiscard]] virtual KVStatus readWideString(KVChar* destination, const uint8_t* block, uint32_t offset, uint32_t count) = 0;
  [[nodiscard]] virtual KVStatus putBlock(uint8_t* block, uint32_t offset, const void* source, uint32_t count) = 0;
  [[nodiscard]] virtual KVStatus getBlock(void* destination, const uint8_t* block, uint32_t offset, uint32_t count) = 0;
  [[nodiscard]] virtual KVStatus writeU8(uint8_t* block, uint32_t offset, uint8_t value) = 0;
  virtual uint8_t readU8(const uint8_t* block, uint32_t offset) = 0;
  [[nodiscard]] virtual KVStatus writeU16(uint8_t* block, uint32_t offset, uint16_t value) = 0;
  virtual uint16_t readU16(const uint8_t* block, uint32_t offset) = 0;
  [[nodiscard]] virtual KVStatus writeU32(uint8_t* block, uint32_t offset, uint32_t value) = 0;
  virtual uint32_t readU32(const uint8_t* block, uint32_t offset) = 0;
  [[nodiscard]] virtual KVStatus writeU64(uint8_t* block, uint32_t offset, uint64_t value) = 0;
  virtual uint64_t readU64(const uint8_t* block, uint32_t offset) = 0;

 protected:
  // Owners delete the concrete wrapper, never through this interface.
  ~CKVFDatabase() = default;
};
