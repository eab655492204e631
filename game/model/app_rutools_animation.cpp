/*
 * Moves a sprite one step per update along a vertical or horizontal path and draws it. init finds
 * the application, its scale and its graphics, and has to succeed before a setup call can. A setup
 * call converts pixels into scale units and raises one direction flag; update then advances the
 * position, and draw converts it back to pixels. The two axes use different conversions: x goes
 * through the scale object, y through the application's own functions.
 */
#include "game/model/app_rutools_animation.h"

#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"
#include "game/model/app_services.h"

namespace {
constexpr const char* kSource = "app_rutools_animation";
}

CRUToolsAnimation::CRUToolsAnimation(CKVFObject* parent) : CKVFObject(parent) { setTypeId(kTypeId, this); }

// The class name is spelled out because virtual calls in a destructor do not reach derived
// classes; an override of release does not run here.
CRUToolsAnimation::~CRUToolsAnimation() { CRUToolsAnimation::release(); }

KVStatus CRUToolsAnimation::init() {
  // Only the game's application knows the scale units.
  m_scale = CAppDisplayScale::of(this);
  // The application is looked up only if it offers the scale, so a set m_application means that
  // m_scale is set too. The later methods test only the former before using both.
  m_application = m_scale ? AppApplicationOf(this) : nullptr;
  if (!m_application) return KVF_FAIL(kSource, kKVErrMissingOwner);
  m_graphics = m_application->graphics;
  if (!m_graphics) return KVF_FAIL(kSource, kKVErrMissingOwner);
  return kKVOk;
}

KVStatus CRUToolsAnimation::release() {
  // Without graphics, draw returns an error until init or update fetches them again.
  m_graphics = nullptr;
  xPosition = xTarget = xSpeed = xAcceleration = 0;
  yPosition = yTarget = ySpeed = yAcceleration = 0;
  movingUp = movingRight = movingDown = movingLeft = 0;
  blobId = 0;
  return kKVOk;
}

KVStatus CRUToolsAnimation::setupVertical(uint16_t blob, int32_t x, int32_t yFrom, int32_t yTo, int32_t speed,
                                          int32_t acceleration) {
  if (!m_application || !m_application->scaleMultiplyY) return kKVErrMissingOwner;
  blobId = blob;
  // Position and target are equal and the speed is 0, so the sprite stays put on this axis.
  xPosition = xTarget = m_scale->scaleUp(x);
  xSpeed = xAcceleration = 0;
  yPosition = m_application->scaleMultiplyY(yFrom);
  yTarget = m_application->scaleMultiplyY(yTo);
  ySpeed = m_application->scaleMultiplyY(speed);
  yAcceleration = m_application->scaleMultiplyY(acceleration);
  // The direction comes from the pixel values, before conversion, and exactly one of the four
  // flags ends up set.
  movingDown = yFrom <= yTo;
  movingUp = !movingDown;
  movingLeft = movingRight = 0;
  return kKVOk;
}

KVStatus CRUToolsAnimation::setupHorizontal(uint16_t blob, int32_t xFrom, int32_t y, int32_t xTo, int32_t speed,
                                            int32_t acceleration) {
  if (!m_application || !m_application->scaleMultiplyY) return kKVErrMissingOwner;
  blobId = blob;
  yPosition = yTarget = m_application->scaleMultiplyY(y);
  ySpeed = yAcceleration = 0;
  xPosition = m_scale->scaleUp(xFrom);
  xTarget = m_scale->scaleUp(xTo);
  xSpeed = m_scale->scaleUp(speed);
  xAcceleration = m_scale->scaleUp(acceleration);
  movingLeft = xTo <= xFrom;
  movingRight = !movingLeft;
  movingUp = movingDown = 0;
  return kKVOk;
}

void CRUToolsAnimation::setDirty() {
  // Also does nothing when the graphics are absent, so callers need not check first.
  if (!m_graphics || !m_application || !m_application->scaleDivideY) return;
  m_graphics->invalidate(m_scale->scaleDown(xPosition), m_application->scaleDivideY(yPosition),
                         int16_t(m_graphics->blobWidth(blobId)), int16_t(m_graphics->blobHeight(blobId)));
}

KVStatus CRUToolsAnimation::update() {
  if (!m_application || !m_application->graphics) return kKVErrMissingOwner;
  // Fetched afresh each time, so a graphics object replaced in the application is picked up.
  m_graphics = m_application->graphics;
  // Marks the old place for redrawing before the move; the call at the end marks the new one.
  // Without the first, the sprite's former image could remain on screen.
  setDirty();
  if (movingUp && yPosition > yTarget) {
    yPosition -= ySpeed;
    ySpeed -= yAcceleration;
    if (yPosition <= yTarget) {
      yPosition = yTarget;
      movingUp = 0;
    }
  } else if (movingDown && yPosition < yTarget) {
    // The position moves by the current speed before the speed grows. From 0 to 10 units at speed
    // 3 and acceleration 2, the steps give 3, 8 and then 15, which is set back to 10 and clears
    // the flag.
    yPosition += ySpeed;
    ySpeed += yAcceleration;
    if (yPosition >= yTarget) {
      yPosition = yTarget;
      movingDown = 0;
    }
  }
  // CHECKME: the horizontal move stops past its target without being set
  // to it, and keeps its flag; nothing in the game moves sideways yet.
  if (movingRight && xPosition < xTarget) {
    xPosition += xSpeed;
    xSpeed += xAcceleration;
  } else if (movingLeft && xPosition > xTarget) {
    xPosition -= xSpeed;
    xSpeed -= xAcceleration;
  }
  setDirty();
  return kKVOk;
}

KVStatus CRUToolsAnimation::draw() {
  if (!m_graphics || !m_application || !m_application->scaleDivideY) return kKVErrMissingOwner;
  m_graphics->drawBlob(blobId, m_scale->scaleDown(xPosition), m_application->scaleDivideY(yPosition), 0, 255);
  return kKVOk;
}
