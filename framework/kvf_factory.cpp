/*
 * Keeps two separate registries, by name and by screen key, with the same path in both: insertion
 * refuses a key already taken, and creation finds the function and calls it afresh for each
 * request.
 */
#include "framework/kvf_factory.h"

#include <cstring>

bool KVFFactoryMap::insert(const char* name, KVFFactory factory) {
  if (!name || !factory) return false;
  const size_t n = std::strlen(name);
  // Lengths 1 to 9 pass.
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

// Any key value is accepted, 0 included.
bool KVFFactoryMap::insertScreen(uint32_t key, KVFFactory factory) {
  if (!factory) return false;
  return screens_.emplace(key, factory).second;
}

KVFFactory KVFFactoryMap::findScreen(uint32_t key) const {
  auto it = screens_.find(key);
  return it == screens_.end() ? nullptr : it->second;
}

CKVFObject* KVFFactoryMap::createScreen(uint32_t key) const {
  KVFFactory f = findScreen(key);
  return f ? f() : nullptr;
}
