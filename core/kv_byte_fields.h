// The big-endian field accessors through which every database header, table
// and record is read and written, and which the save stream uses in its
// database modes. Each works on a data block (a resource's or record's bytes)
// at a byte offset; the caller has checked that the bytes lie inside the
// block. The core database implements them, the framework's database
// wrappers forward to it.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

class CKVByteFields {
 public:
  // Copies count bytes into the block at offset.
  [[nodiscard]] virtual KVStatus writeBytes(uint8_t* block, const void* source, uint32_t offset, uint32_t count) = 0;
  // Writes count 16-bit characters as bytes (the low byte of each).
  [[nodiscard]] virtual KVStatus writeNarrowString(uint8_t* block, const KVChar* text, uint32_t offset,
                                                   uint32_t count) = 0;
  // Copies count bytes out of the block.
  [[nodiscard]] virtual KVStatus readBytes(void* destination, const uint8_t* block, uint32_t offset,
                                           uint32_t count) = 0;
  // Reads count bytes as 16-bit characters.
  [[nodiscard]] virtual KVStatus readWideString(KVChar* destination, const uint8_t* block, uint32_t offset,
                                                uint32_t count) = 0;
  // Moves a block of bytes into, or out of, the block.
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
  // Owners delete the concrete class, never through this interface.
  ~CKVByteFields() = default;
};
