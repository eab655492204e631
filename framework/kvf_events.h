// The event records handed to the hooks of forms: built on the stack by the
// sender, read by the form class.
#pragma once
#include <cstdint>

#include "core/kv_types.h"

class CKVFGadget;

enum FormEventType : uint32_t {
  kFormEventOpened = 0,
  kFormEventRemoved = 1,
  kFormEventActivated = 2,
  kFormEventDeactivated = 3,
  kFormEventClaimCells = 4,
  kFormEventAboutToSave = 5,
  kFormEventSaved = 6,
  kFormEventAboutToRestore = 7,
  kFormEventRestored = 8,
  kFormEventFocusChanged = 9,  // parameter: the gadget id
};

struct FormEvent {
  uint32_t type = 0;
  uint16_t parameter = 0;
};

struct KeyEvent {
  uint16_t code = 0;
  uint16_t argument = 0;
  uint8_t isVirtual = 0;
};

// Pen actions as the core delivers them; a move with the right button is passed on.
enum PenAction : int32_t {
  kPenUp = kKVPenUp,
  kPenDown = kKVPenDown,
  kPenMove = kKVPenMove,
  kPenMoveRight = kKVPenMoveRight,
  // Never offered to the menus; lists and tables pass over it.
  kPenNotForMenus = 32,
};

struct PenEvent {
  uint32_t action = 0;
  int16_t x = 0;  // form coordinates
  int16_t y = 0;
};

enum GadgetEventKind : uint32_t {
  kGadgetEventButton = 1,
  kGadgetEventSlider = 2,
  kGadgetEventCheckbox = 4,
  kGadgetEventList = 9,
  kGadgetEventTimer = 10,
  kGadgetEventTable = 12,
  kGadgetEventSpinner = 13,
};

// Each field group is filled only by its kind; the others stay 0.
struct GadgetEvent {
  uint16_t gadgetId = 0;
  uint32_t kind = 0;
  uint8_t sliderValue = 0;
  uint16_t checkboxGroup = 0;
  uint8_t checkboxValue = 0;
  uint16_t listPosition = 0;
  uint16_t listItemId = 0;
  CKVFGadget* listItem = nullptr;
  uint16_t tableRow = 0;
  uint8_t spinnerValue = 0;
};

enum MenuEventKind : uint32_t { kMenuEventShown = 0, kMenuEventItemChosen = 1 };

struct MenuEvent {
  uint16_t menuId = 0;
  uint32_t kind = 0;
  uint16_t itemId = 0;
};

// Navigation keys (virtual-key codes of the handheld).
enum : uint32_t {
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeySoftLeft = 112,
  kKeySoftRight = 113,
  kKeyEnd = 115,
  kKeyVolumeUp = 117,
  kKeyVolumeDown = 118,
  kKeyAction = 134,
  kKeyMenu = 261,
  kKeyBackTab = 0xA003,
};
