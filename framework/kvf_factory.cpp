#include "framework/kvf_factory.h"

#include <cstring>

bool KVFFactoryMap::insert(const char* name, KVFFactory factory) {
  if (!name || !factory) return false;
  const size_t n = std::strlen(name);
  if (n == 0 || n > kMaxName) return false;
  return entries_.emplace(std::string(name, n), factory).second;
}

KVFFactory KVFFactoryMap::find(const char* name) const {
  if (!name) return nullptr;
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second;
}

CKVFObject* KVFFactoryMap::create(const char* name) const {
  KVFFactory f = find(name);
  return f ? f() : nullptr;
}
