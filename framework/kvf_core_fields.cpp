/*
 * Passes each field access to the core database that fields() returns, handing back its status or
 * value unchanged. fields() is asked anew on each call, so a wrapper may change its database
 * between calls, but it must return a non-null pointer whenever an accessor runs.
 */
#include "framework/kvf_core_fields.h"

// The offset comes after the source here but before it in putBlock; both orders follow the core
// accessors, so keep them apart when adding calls.
KVStatus CKVFCoreFields::writeBytes(uint8_t* b, const void* s, uint32_t o, uint32_t n) { return fields()->writeBytes(b, s, o, n); }
KVStatus CKVFCoreFields::writeNarrowString(uint8_t* b, const KVChar* t, uint32_t o, uint32_t n) {
  return fields()->writeNarrowString(b, t, o, n);
}
KVStatus CKVFCoreFields::readBytes(void* d, const uint8_t* b, uint32_t o, uint32_t n) { return fields()->readBytes(d, b, o, n); }
KVStatus CKVFCoreFields::readWideString(KVChar* d, const uint8_t* b, uint32_t o, uint32_t n) {
  return fields()->readWideString(d, b, o, n);
}
KVStatus CKVFCoreFields::putBlock(uint8_t* b, uint32_t o, const void* s, uint32_t n) { return fields()->putBlock(b, o, s, n); }
KVStatus CKVFCoreFields::getBlock(void* d, const uint8_t* b, uint32_t o, uint32_t n) { return fields()->getBlock(d, b, o, n); }
KVStatus CKVFCoreFields::writeU8(uint8_t* b, uint32_t o, uint8_t v) { return fields()->writeU8(b, o, v); }
// Integer reads return the bare value, so a caller gets no status from them.
uint8_t CKVFCoreFields::readU8(const uint8_t* b, uint32_t o) { return fields()->readU8(b, o); }
KVStatus CKVFCoreFields::writeU16(uint8_t* b, uint32_t o, uint16_t v) { return fields()->writeU16(b, o, v); }
uint16_t CKVFCoreFields::readU16(const uint8_t* b, uint32_t o) { return fields()->readU16(b, o); }
KVStatus CKVFCoreFields::writeU32(uint8_t* b, uint32_t o, uint32_t v) { return fields()->writeU32(b, o, v); }
uint32_t CKVFCoreFields::readU32(const uint8_t* b, uint32_t o) { return fields()->readU32(b, o); }
KVStatus CKVFCoreFields::writeU64(uint8_t* b, uint32_t o, uint64_t v) { return fields()->writeU64(b, o, v); }
uint64_t CKVFCoreFields::readU64(const uint8_t* b, uint32_t o) { return fields()->readU64(b, o); }
