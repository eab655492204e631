#include "platform/pf_resources.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace pf {
namespace {
std::atomic<const LinkedResourceTable*> gTable{nullptr};

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// The id and the type name in lower case, nothing after its end: equal
// for the names that compare equal.
uint64_t resourceKey(const char* type, uint16_t id) {
  uint32_t name = 0;
  for (int k = 0; k < 4 && type[k]; ++k) name |= uint32_t(uint8_t(lower(type[k]))) << (24 - 8 * k);
  return uint64_t(id) << 32 | name;
}

// The table's strings in the order of their ids and its resources in the
// order of their keys (equal ones in the table's order), made when the table
// is installed: every text and custom resource the program reads asks here,
// and the table holds thousands. Without memory for it a lookup walks the
// table.
struct TableIndex {
  const LinkedResourceTable* table = nullptr;
  std::vector<uint32_t> strings;
  std::vector<std::pair<uint64_t, uint32_t>> resources;  // (resourceKey, entry)
};
std::shared_mutex gIndexLock;
TableIndex gIndex;

template <class Entry>
bool sortById(const Entry* entries, size_t count, std::vector<uint32_t>& out) {
  out.clear();
  if (!entries || count > UINT32_MAX) return false;
  try {
    out.resize(count);
  } catch (...) {
    return false;
  }
  for (size_t i = 0; i < count; ++i) out[i] = uint32_t(i);
  std::stable_sort(out.begin(), out.end(), [entries](uint32_t a, uint32_t b) { return entries[a].id < entries[b].id; });
  return true;
}

// The first entry with the id in the table's order, or the index's end.
template <class Entry>
std::vector<uint32_t>::const_iterator firstWithId(const Entry* entries, const std::vector<uint32_t>& byId,
                                                  uint16_t id) {
  const auto at = std::lower_bound(byId.begin(), byId.end(), id,
                                   [entries](uint32_t i, uint16_t want) { return entries[i].id < want; });
  return at != byId.end() && entries[*at].id == id ? at : byId.end();
}

bool sameType(const char* a, const char* b) {
  for (int k = 0; k < 4; ++k) {
    if (lower(a[k]) != lower(b[k])) return false;
    if (b[k] == 0) break;
  }
  return true;
}
}  // namespace

void setLinkedResources(const LinkedResourceTable* table) {
  std::unique_lock<std::shared_mutex> hold(gIndexLock);
  gTable.store(table);
  gIndex.table = nullptr;
  if (!table) return;
  const bool strings = !table->strings || sortById(table->strings, table->stringCount, gIndex.strings);
  bool resources = !table->resources;
  if (table->resources && table->resourceCount <= UINT32_MAX) {
    try {
      gIndex.resources.resize(table->resourceCount);
      for (size_t i = 0; i < table->resourceCount; ++i)
        gIndex.resources[i] = {resourceKey(table->resources[i].type, table->resources[i].id), uint32_t(i)};
      // Equal keys keep the table's order: the first of them is the one found.
      std::sort(gIndex.resources.begin(), gIndex.resources.end());
      resources = true;
    } catch (...) {
      gIndex.resources.clear();
    }
  }
  if (strings && resources) gIndex.table = table;
}
const LinkedResourceTable* linkedResources() { return gTable.load(); }

const char16_t* findLinkedString(uint16_t id) {
  std::shared_lock<std::shared_mutex> hold(gIndexLock);
  const LinkedResourceTable* t = gTable.load();
  if (!t || !t->strings) return nullptr;
  if (gIndex.table == t) {
    const auto at = firstWithId(t->strings, gIndex.strings, id);
    return at != gIndex.strings.end() ? t->strings[*at].text : nullptr;
  }
  for (size_t i = 0; i < t->stringCount; ++i)
    if (t->strings[i].id == id) return t->strings[i].text;
  return nullptr;
}

const LinkedResource* findLinkedResource(const char* type, uint16_t id) {
  std::shared_lock<std::shared_mutex> hold(gIndexLock);
  const LinkedResourceTable* t = gTable.load();
  if (!t || !t->resources || !type) return nullptr;
  if (gIndex.table == t) {
    const uint64_t key = resourceKey(type, id);
    const auto at =
        std::lower_bound(gIndex.resources.begin(), gIndex.resources.end(), std::pair<uint64_t, uint32_t>{key, 0});
    return at != gIndex.resources.end() && at->first == key ? &t->resources[at->second] : nullptr;
  }
  for (size_t i = 0; i < t->resourceCount; ++i) {
    const LinkedResource& r = t->resources[i];
    if (r.id == id && sameType(r.type, type)) return &r;
  }
  return nullptr;
}

}  // namespace pf
