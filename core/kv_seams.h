// Calls of the start levels, the stop sequence and the window procedure into
// services that other parts of the core provide. Until a service's own
// header lands its declarations live here; whoever lands one moves them to
// that header, includes it here and deletes the stand-in in kv_seams.cpp.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

// Screen (graphics start and stop, geometry, borders, presentation)
KVStatus KVStartGraphics();
KVStatus KVStopGraphics();
KVRect* KVSetupScreen(int32_t keep);
KVStatus KVPaintBorders();
void KVSetPaintDC(uintptr_t dc);
void KVDeleteBackBuffer();
int16_t KVGetVisibleWidth();
int16_t KVGetVisibleHeight();
void KVSaveOrientation();
// Display to logical coordinates (pen positions), by the scale rule.
void KVDisplayToLogical(int32_t x, int32_t y, int16_t* logicalX, int16_t* logicalY);
void KVSetRequestedState(uint32_t word);

// Fonts
KVStatus KVStartFont();
KVStatus KVStopFont();

// Resources of start level 2: the program's own resources and every
// resource database of type KRES with the program's creator as sources.
void KVAddStartupResourceSources(uint32_t creator);
// A string through the resource manager (databases first, then the
// program's own); 0 when missing.
int32_t KVGetResourceString(uint16_t id, char16_t* buffer, int32_t capacity);
