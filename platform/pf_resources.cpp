#include "platform/pf_resources.h"

#include <atomic>

namespace pf {
namespace {
std::atomic<const LinkedResourceTable*> gTable{nullptr};

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
}  // namespace

void setLinkedResources(const LinkedResourceTable* table) { gTable.store(table); }
const LinkedResourceTable* linkedResources() { return gTable.load(); }

const char16_t* findLinkedString(uint16_t id) {
  const LinkedResourceTable* t = gTable.load();
  if (!t || !t->strings) return nullptr;
  for (size_t i = 0; i < t->stringCount; ++i)
    if (t->strings[i].id == id) return t->strings[i].text;
  return nullptr;
}

const LinkedResource* findLinkedResource(const char* type, uint16_t id) {
  const LinkedResourceTable* t = gTable.load();
  if (!t || !t->resources || !type) return nullptr;
  for (size_t i = 0; i < t->resourceCount; ++i) {
    const LinkedResource& r = t->resources[i];
    if (r.id != id) continue;
    bool same = true;
    for (int k = 0; k < 4; ++k) {
      if (lower(r.type[k]) != lower(type[k])) { same = false; break; }
      if (type[k] == 0) break;
    }
    if (same) return &r;
  }
  return nullptr;
}

}  // namespace pf
