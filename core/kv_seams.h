// Calls of the start levels, the stop sequence and the window procedure into
// services that other parts of the core provide. Until a service's own
// header lands its declarations live here; whoever lands one moves them to
// that header, includes it here and deletes the stand-in in kv_seams.cpp.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

#include "core/kv_font.h"
#include "core/kv_resource.h"
#include "core/kv_screen.h"
