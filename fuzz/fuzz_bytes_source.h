// A resource source for the fuzz targets: the same bytes in memory answer
// every (type, id) the target serves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/kv_resource.h"

class FuzzBytesSource : public CKVResourceSource {
 public:
  KVResourceHandle getResource(uint32_t type, uint16_t id) override {
    if (!serves(type, id)) return nullptr;
    auto h = std::make_unique<CKVResource>();
    h->assign(this, data, uint32_t(size), type, id);
    return h;
  }
  KVStatus releaseResource(CKVResource& h) override {
    h.clear();
    return 0;
  }
  KVStatus preload(const KVPreloadNode*) override { return 0; }
  KVStatus loadAll() override { return 0; }
  KVStatus unloadAll() override { return 0; }

  const uint8_t* data = nullptr;
  size_t size = 0;

 protected:
  virtual bool serves(uint32_t type, uint16_t id) const = 0;
};
