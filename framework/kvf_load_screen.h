// The progress screen shown while the application starts and stops: it
// counts steps and has its derived class draw after each one.
#pragma once
#include <cstdint>
#include "core/kv_types.h"
#include "framework/kvf_object.h"

class CKVFGraphics;

class CKVFLoadScreen : public CKVFObject {
 public:
  explicit CKVFLoadScreen(CKVFObject* parent);
  ~CKVFLoadScreen() override;

  // Draws the progress; called after every step.
  [[nodiscard]] virtual KVStatus draw() = 0;
  // Once the graphics service and the layout table exist.
  [[nodiscard]] virtual KVStatus begin() = 0;
  // During shutdown, before the graphics service goes.
  [[nodiscard]] virtual KVStatus end() = 0;

  // One step further (never past the step count), then draw.
  // Reports its own failure; callers may go on without checking.
  KVStatus advance();
  void addSteps(int32_t steps);

  uint16_t stepCount = 0;
  uint16_t currentStep = 0;

 protected:
  CKVFGraphics* m_graphics = nullptr;  // borrowed; set by begin
};
