// The field accessors a database offers the save stream: the core's
// big-endian field access (CKVByteFields) on a record's or resource's data
// block at a byte offset. The resource and record database wrappers
// implement it by forwarding to the core database's accessors of the same
// names (CKVFCoreFields).
#pragma once
#include "core/kv_byte_fields.h"

class CKVFDatabase : public CKVByteFields {
 protected:
  // Owners delete the concrete wrapper, never through this interface.
  ~CKVFDatabase() = default;
};
