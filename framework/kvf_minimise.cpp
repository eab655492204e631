/*
 * Tracks the pen over a fixed rectangle and asks the application to quit when it is released
 * there. Each change of the pressed state invalidates the rectangle so that it is drawn anew.
 */
#include "framework/kvf_minimise.h"

#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"

namespace {
enum : int32_t { kPenUp = 0, kPenDown = 1 };
}

CKVFMinimise::CKVFMinimise(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kKVFTypeMinimise, this);
  // With a parent that is not the application, m_graphics stays null and setDirty does nothing.
  if (auto* app = dynamic_cast<CKVFApplication*>(getParent())) m_graphics = app->graphics;
}

CKVFMinimise::~CKVFMinimise() = default;

bool CKVFMinimise::inside(int32_t x, int32_t y) const {
  // Edges included on every side.
  return x >= areaX && x <= int32_t(areaX) + areaWidth && y >= areaY && y <= int32_t(areaY) + areaHeight;
}

void CKVFMinimise::setDirty() {
  if (m_graphics) m_graphics->invalidate(int16_t(areaX), int16_t(areaY), int16_t(areaWidth), int16_t(areaHeight));
}

int32_t CKVFMinimise::handlePen(int32_t action, int32_t x, int32_t y) {
  if (inside(x, y)) {
    if (action == kPenDown) {
      m_pressed = 1;
      setDirty();
    } else if (action == kPenUp) {
      // A release inside quits even when the pen went down elsewhere.
      m_pressed = 0;
      setDirty();
      if (auto* app = dynamic_cast<CKVFApplication*>(getParent())) app->requestQuit();
    }
    return kKVHandled;
  }
  // A press begun inside keeps the pen until release, even outside; letting go there clears it
  // without quitting.
  if (!m_pressed) return kKVNotHandled;
  if (action == kPenUp) {
    m_pressed = 0;
    setDirty();
  }
  return kKVHandled;
}
