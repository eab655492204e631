/*
 * Checks the resource databases listed in kDelivered. One function names those the database search
 * does not turn up and decides whether the game can run, another names those that exist but fail
 * the test for wholeness.
 */
#include "game/model/app_delivered_data.h"

#include "core/kv_database.h"
#include "core/kv_dbfolders.h"
#include "core/kv_resource.h"
#include "framework/kvf_rsrc_database.h"

namespace {

struct Delivered {
  const char16_t* name;
  bool needed;
};

// The sounds are the one entry not needed: without them the file is reported, but canRun stays
// true.
constexpr Delivered kDelivered[] = {
    {u"Maralto 2-Core", true},    {u"Maralto 2-Layouts", true}, {u"Maralto 2-Strings", true},
    {u"Maralto 2-Art", true},     {u"Maralto 2-Fonts", true},   {u"Maralto 2-Sounds", false},
};

}  // namespace

AppMissingData AppFindMissingData() {
  std::vector<std::u16string> found;
  CKVFRsrcDatabase search;
  char16_t name[kKVDatabaseNameMax + 1] = {};
  for (KVStatus st = search.findNextDatabase(kAppCreator, kKVTypeKRES, true, name, kKVDatabaseNameMax + 1); st == kKVOk;
       st = search.findNextDatabase(kAppCreator, kKVTypeKRES, false, name, kKVDatabaseNameMax + 1))
    found.emplace_back(name);
  AppMissingData missing;
  for (const Delivered& d : kDelivered) {
    bool there = false;
    for (const std::u16string& f : found) there = there || f == d.name;
    if (there) continue;
    missing.files.push_back(std::u16string(d.name) + u".pdb");
    if (d.needed) missing.canRun = false;
  }
  return missing;
}

size_t AppDeliveredDataCount() { return sizeof kDelivered / sizeof kDelivered[0]; }

std::vector<std::u16string> AppFindDamagedData() {
  std::vector<std::u16string> damaged;
  // Existence is tested first, so an absent file is not counted as damaged.
  for (const Delivered& d : kDelivered)
    if (KVDatabaseFileExists(d.name) && !KVIsResourceDatabaseWhole(d.name, kAppCreator, kKVTypeKRES))
      damaged.push_back(std::u16string(d.name) + u".pdb");
  return damaged;
}
