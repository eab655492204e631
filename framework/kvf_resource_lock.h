// Borrows one resource at a time from the core's resource manager and gives
// it back when the next one is borrowed or the lock is destroyed.
#pragma once
#include <cstdint>
#include "core/kv_resource.h"
#include "core/kv_types.h"

class CKVFResourceLock {
 public:
  CKVFResourceLock();
  ~CKVFResourceLock();
  CKVFResourceLock(const CKVFResourceLock&) = delete;
  CKVFResourceLock& operator=(const CKVFResourceLock&) = delete;

  // The resource's bytes, valid until the next call on this lock; none when
  // it does not exist.
  const uint8_t* lock(uint32_t type, uint16_t id);
  // Bytes of the resource now held (0 when none), so that readers can check
  // every offset against it.
  uint32_t size() const;
  // Length in characters of string id, 0 when it does not exist.
  uint16_t lockStringLength(uint16_t id);
  // Copies string id as CKVFResourceManager::getString does; true when at
  // least one character was copied.
  bool lockString(uint16_t id, KVChar* buffer, uint16_t capacity);
  void release();

 private:
  CKVResourceManager* m_core;
  KVResourceHandle m_held;
};
