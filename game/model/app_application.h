// The game's application object. For now it offers one display mode and a
// layout table for it; the game's start-up, users and screens build on it.
#pragma once
#include "framework/kvf_application.h"

class CAppApplication : public CKVFApplication {
 public:
  CAppApplication();
  ~CAppApplication() override;

  uint16_t getDisplayModes(const DisplayMode** table) override;
  const LayoutTable* createLayoutTable(uint16_t displayMode) override;
};
