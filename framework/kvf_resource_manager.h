// The framework's resource service: strings, and planes and blob sets shared
// by use count, so that each is loaded by its first user and freed when its
// last user lets go.
#pragma once
#include <cstdint>
#include <vector>
#include "core/kv_resource.h"
#include "core/kv_types.h"
#include "framework/kvf_object.h"

class CKVFResourceManager : public CKVFObject {
 public:
  struct Entry {
    uint32_t type;    // kPLN or kBST
    uint16_t id;
    uint8_t loaded;   // the last load through this manager succeeded
    uint16_t users;   // outstanding load requests
  };

  CKVFResourceManager();
  ~CKVFResourceManager() override;

  [[nodiscard]] KVStatus init() { return kKVOk; }
  // Teardown: nothing is left to undo when it fails; callers need not check.
  KVStatus shutdown() { return kKVOk; }

  uint16_t getStringLength(uint16_t id);
  // At most capacity - 1 characters and a terminating zero; a missing string
  // leaves the buffer untouched.
  void getString(uint16_t id, KVChar* buffer, uint16_t capacity);

  // Load failures still answer 0: drawing then finds nothing and draws nothing.
  [[nodiscard]] KVStatus loadPlane(uint16_t id);
  void releasePlane(uint16_t id);
  [[nodiscard]] KVStatus loadBlobSet(uint16_t id, int32_t option);
  [[nodiscard]] KVStatus loadBlobSetInto(uint16_t sourceId, uint16_t id, int32_t option);
  void releaseBlobSet(uint16_t id);

  // The entry of (type, id), or none.
  const Entry* findEntry(uint32_t type, uint16_t id) const;
  size_t entryCount() const { return m_entries.size(); }

 private:
  Entry* entry(uint32_t type, uint16_t id);
  Entry* findOrCreate(uint32_t type, uint16_t id);

  CKVResourceManager* m_core;
  std::vector<Entry> m_entries;  // appended, never removed before destruction
};
