// Calls of the start levels, the stop sequence and the window procedure into
// services that other parts of the core provide. Until a service's own
// header lands its declarations live here; whoever lands one moves them to
// that header, includes it here and deletes the stand-in in kv_seams.cpp.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

#include "core/kv_font.h"
#include "core/kv_screen.h"

// Resources of start level 2: the program's own resources and every
// resource database of type KRES with the program's creator as sources.
void KVAddStartupResourceSources(uint32_t creator);
// A string through the resource manager (databases first, then the
// program's own); 0 when missing.
int32_t KVGetResourceString(uint16_t id, char16_t* buffer, int32_t capacity);
