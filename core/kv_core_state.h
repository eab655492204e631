// The core's own global records: the start-up record, the shell state and
// the two preferences blocks. Only the core's files (and tests that set up
// or inspect the core) reach them here; the layers above go through the
// accessors of kv_startup.h and kv_preferences.h, and the ForbiddenSymbols
// test keeps this header out of them.
#pragma once
#include "core/kv_preferences.h"
#include "core/kv_startup.h"

// Defined in core/kv_startup.cpp.
extern KVStartupParameters gKVStartup;
extern KVShellState gKVShell;
// Defined in core/kv_library_state.cpp.
extern KVLibraryState gKVLibraryState;
extern KVLibrarySettings gKVLibrarySettings;
