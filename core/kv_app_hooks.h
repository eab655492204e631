// The application hooks: the only way the core calls the layers above it.
//
// The core calls the App* functions below. They forward through one table
// that the program installs before WinMain (the framework's bridge fills the
// forwarding hooks, the game supplies the start-up record and the object
// factory). A hook without an entry answers its default, exactly as the
// bridge does while no application object exists.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

struct KVStartupParameters;

// The message record handed to AppHandleMessage and AppAfterMessage.
struct KVMessage {
  uintptr_t window;
  uint32_t message;
  uint32_t first;
  uint32_t second;
};

struct KVAppHooks {
  // Supplied by the application proper.
  int32_t (*getStartupParameters)(KVStartupParameters* record) = nullptr;
  // Forwarded by the bridge.
  KVStatus (*start)() = nullptr;                       // default 0 (nothing to start)
  KVStatus (*stop)() = nullptr;                        // default 0
  int32_t (*handleMessage)(const KVMessage&) = nullptr; // default 2
  int32_t (*afterMessage)(const KVMessage&) = nullptr;  // default 2
  KVStatus (*tick)() = nullptr;                        // default 1
  int32_t (*repaint)() = nullptr;                      // default 1
  int32_t (*handlePen)(int32_t action, int32_t x, int32_t y) = nullptr; // default 2
  int32_t (*setActive)(int32_t active) = nullptr;      // default 2
  int32_t (*onKeyEvent)(uint32_t ch, uint32_t key, uint32_t modifiers) = nullptr; // default 2
  int32_t (*onCommand)(uint32_t command) = nullptr;    // default 2
  int32_t (*onError)(KVStatus status) = nullptr;       // default 2
  KVStatus (*onFirstRun)() = nullptr;                  // default 2
};

// Installs the table (copied). Passing an empty table restores every default.
void KVSetAppHooks(const KVAppHooks& hooks);
const KVAppHooks& KVGetAppHooks();

int32_t AppGetStartupParameters(KVStartupParameters* record);
[[nodiscard]] KVStatus AppStart();
// Teardown: nothing is left to undo when it fails; callers need not check.
KVStatus AppStop();
int32_t AppHandleMessage(const KVMessage& message);
int32_t AppAfterMessage(const KVMessage& message);
[[nodiscard]] KVStatus AppTick();
int32_t AppRepaint();
int32_t AppHandlePen(int32_t action, int32_t x, int32_t y);
int32_t AppSetActive(int32_t active);
int32_t AppOnKeyEvent(uint32_t ch, uint32_t key, uint32_t modifiers);
int32_t AppOnCommand(uint32_t command);
int32_t AppOnError(KVStatus status);
[[nodiscard]] KVStatus AppOnFirstRun();
