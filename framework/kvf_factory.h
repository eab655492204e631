// The factory map: class names to functions that create an empty object of
// the class. Saved objects (forms, gadgets) are re-created from their names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class CKVFObject;

// Creates one object with its parameterless constructor; nullptr when memory
// runs out.
using KVFFactory = CKVFObject* (*)();

// Ordered by byte-wise comparison of the names (a prefix sorts first). The
// first registration of a name wins; names longer than an object name (9
// characters) are not taken.
class KVFFactoryMap {
 public:
  static constexpr size_t kMaxName = 9;

  // True when the name was added.
  bool insert(const char* name, KVFFactory factory);
  // Exact, case-sensitive match; nullptr when absent.
  KVFFactory find(const char* name) const;
  // Calls the factory of the name; nullptr when absent or out of memory.
  CKVFObject* create(const char* name) const;
  void clear() {
    entries_.clear();
    screens_.clear();
  }
  size_t size() const { return entries_.size(); }
  const std::map<std::string, KVFFactory>& entries() const { return entries_; }

  // The screens a program opens, by the form id each is opened as: a key's
  // low half is the form id, its high half tells apart the classes that share
  // one form id (0 for a form id's only class). Kept apart from the names, so
  // a saved stack names only the classes registered by name. The first
  // registration of a key wins.
  bool insertScreen(uint32_t key, KVFFactory factory);
  KVFFactory findScreen(uint32_t key) const;
  // Calls the factory of the key; nullptr when absent or out of memory.
  CKVFObject* createScreen(uint32_t key) const;
  size_t screenCount() const { return screens_.size(); }

 private:
  std::map<std::string, KVFFactory> entries_;
  std::map<uint32_t, KVFFactory> screens_;
};
