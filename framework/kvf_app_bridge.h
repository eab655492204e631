// The bridge between the core's application hooks and the one application
// object. It creates the object at start through the game's factory, forwards
// the hooks to it and deletes it at stop; hooks without an object answer
// their defaults.
#pragma once
#include "core/kv_types.h"

class CKVFApplication;

using KVFApplicationFactory = CKVFApplication* (*)();

// Supplied by the game: a new application object, or none when memory is short.
CKVFApplication* AppCreateApplication();

// Fills the forwarding entries of the core's hook table with the bridge,
// keeping the entries the program set itself (the start-up record).
void KVFInstallAppBridge(KVFApplicationFactory createApplication);

// The application object, or none before start and after stop.
CKVFApplication* KVFGetApplication();
