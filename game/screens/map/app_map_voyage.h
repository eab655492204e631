// What the dialogs above the sailing map ask of it: the heading
// confirmation starts the voyage, the storm dialogs let it go on or end it
// in the port the storm blew the ship to. The map form (2800) answers them.
#pragma once
#include <cstdint>

class CKVFForm;

class CAppMapVoyage {
 public:
  virtual ~CAppMapVoyage() = default;
  // 0, or -1 when no route exists (the map stays idle).
  virtual int32_t startVoyage() = 0;
  // A week passes, the arrival is logged and the port screen replaces the map.
  virtual void arriveInPort() = 0;
  // The voyage goes on at the next tick.
  virtual void resumeAfterStorm() = 0;
  // The destination port's name (empty when there is none).
  virtual const char16_t* getDestinationName() = 0;
};

// The map open below a dialog (form 2800); none when the map is not open.
CAppMapVoyage* AppMapVoyageOf(const CKVFForm* dialog);
