// The resource databases delivered beside the program, and which of them the
// database search cannot find.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "core/kv_types.h"

// The creator code of the game's databases, delivered and saved, as the
// start-up record carries it.
inline constexpr uint32_t kAppCreator = KV_FOURCC('K', 'v', 'M', '2');

struct AppMissingData {
  std::vector<std::u16string> files;  // "<name>.pdb" of each database not found
  bool canRun = true;                 // false when the game cannot start without them
};

// Looks for each delivered database (the game's creator, type KRES) over all
// database locations. Without the sounds the game still runs, silent.
AppMissingData AppFindMissingData();
// How many databases are delivered.
size_t AppDeliveredDataCount();

// The delivered databases that are there but not whole (a cut file, a
// damaged table, a file of that name that is no database of the game's):
// "<name>.pdb" of each.
std::vector<std::u16string> AppFindDamagedData();
