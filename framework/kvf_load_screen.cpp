/*
 * Moves the step counter and keeps currentStep from passing stepCount, whose total addSteps holds
 * between 0 and 65535; a negative argument removes steps.
 */
#include "framework/kvf_load_screen.h"

CKVFLoadScreen::CKVFLoadScreen(CKVFObject* parent) : CKVFObject(parent) {}

CKVFLoadScreen::~CKVFLoadScreen() = default;

KVStatus CKVFLoadScreen::advance() {
  if (currentStep < stepCount) ++currentStep;
  return draw();
}

void CKVFLoadScreen::addSteps(int32_t steps) {
  const int32_t total = int32_t(stepCount) + steps;
  stepCount = uint16_t(total < 0 ? 0 : total > 0xFFFF ? 0xFFFF : total);
  if (currentStep > stepCount) currentStep = stepCount;
}
