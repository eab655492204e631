#include "game/model/app_application.h"

#include <new>

#include "framework/kvf_app_bridge.h"

namespace {

const DisplayMode kDisplayModes[] = {
    {'J', 16, 480, 640, 0, {}},
};

// Indexes 397 and 398 hold the logical screen's height and width.
struct DefaultLayout {
  int16_t values[533] = {};
  constexpr DefaultLayout() {
    values[397] = 640;
    values[398] = 480;
  }
};
constexpr DefaultLayout kDefaultLayout;
const LayoutTable kLayoutTable{kDefaultLayout.values, 533};

}  // namespace

CAppApplication::CAppApplication() = default;

CAppApplication::~CAppApplication() = default;

uint16_t CAppApplication::getDisplayModes(const DisplayMode** table) {
  if (table) *table = kDisplayModes;
  return uint16_t(sizeof kDisplayModes / sizeof kDisplayModes[0]);
}

const LayoutTable* CAppApplication::createLayoutTable(uint16_t) { return &kLayoutTable; }

CKVFApplication* AppCreateApplication() { return new (std::nothrow) CAppApplication(); }
