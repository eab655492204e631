// Resources held in memory, standing in for a resource database file.
#pragma once
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/kv_resource.h"

namespace kvtest {

// Keeps byte blocks in a map keyed by resource type and id, and serves lookups from it, with a
// null handle when the pair is absent. Storing under an existing key replaces the block, and each
// release is counted so that tests can check it.
class MemorySource : public CKVResourceSource {
 public:
  void put(uint32_t type, uint16_t id, std::vector<uint8_t> bytes) {
    // A new vector is made even for an existing key, so bytes given out earlier are not
    // overwritten in place.
    m_resources[{type, id}] = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
  }
  void putString(uint16_t id, const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // The terminator counts in the stored size: "Hi" takes 3 bytes, an empty text 1.
    bytes.push_back(0);
    put(KV_FOURCC('k', 'S', 'T', 'R'), id, std::move(bytes));
  }
  void remove(uint32_t type, uint16_t id) { m_resources.erase({type, id}); }
  int releases() const { return m_releases; }

  KVResourceHandle getResource(uint32_t type, uint16_t id) override {
    auto it = m_resources.find({type, id});
    if (it == m_resources.end()) return nullptr;
    auto handle = std::make_unique<CKVResource>();
    // The shared pointer goes along with the raw data pointer it owns.
    handle->assign(this, it->second->data(), uint32_t(it->second->size()), type, id, it->second);
    return handle;
  }
  KVStatus releaseResource(CKVResource& handle) override {
    ++m_releases;
    handle.clear();
    return kKVOk;
  }
  KVStatus preload(const KVPreloadNode*) override { return kKVOk; }
  KVStatus loadAll() override { return kKVOk; }
  KVStatus unloadAll() override { return kKVOk; }

 private:
  std::map<std::pair<uint32_t, uint16_t>, std::shared_ptr<std::vector<uint8_t>>> m_resources;
  int m_releases = 0;
};

// Installs a fresh memory source as the core's only source; removes it after.
struct MemoryResources {
  MemorySource* source;
  MemoryResources() {
    KVGetResourceManager().reset();
    auto owned = std::make_unique<MemorySource>();
    // Taken before the move, which leaves owned null.
    source = owned.get();
    KVGetResourceManager().addSource(std::move(owned));
  }
  ~MemoryResources() { KVGetResourceManager().reset(); }
};

}  // namespace kvtest
