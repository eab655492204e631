/*
 * Gives the weather particles their links, pace and clipped drawing. link() must succeed before
 * restartPace() or invalidate() is called, as these use the pointers unchecked, while stepDue()
 * and drawWith() test m_graphics first. A missing link clears m_graphics, so that one pointer
 * answers for all of them.
 */
#include "game/scene/app_object_weather_particle.h"

#include <algorithm>

#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_metrics.h"
#include "framework/kvf_utilities.h"

COBJWeatherParticle::COBJWeatherParticle(CKVFObject* parent, uint16_t sprite, uint8_t delay)
    : CKVFObject(parent), m_sprite(sprite), m_delay(delay) {}

COBJWeatherParticle::~COBJWeatherParticle() = default;

KVStatus COBJWeatherParticle::release() {
  m_graphics = nullptr;
  return kKVOk;
}

KVStatus COBJWeatherParticle::link(const char* source) {
  m_app = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  m_graphics = m_app ? m_app->graphics : nullptr;
  m_metrics = m_app ? m_app->metrics : nullptr;
  if (!m_app || !m_graphics || !m_metrics) {
    m_graphics = nullptr;
    return KVF_FAIL(source, kKVErrMissingOwner);
  }
  return kKVOk;
}

void COBJWeatherParticle::restartPace() { m_lastStep = m_metrics->getTime(); }

bool COBJWeatherParticle::stepDue() {
  if (!m_graphics) return false;
  const uint32_t now = m_metrics->getTime();
  // The unsigned difference survives a clock wrap: from 0xFFFFFFF0 to 0x10 is 32. A late call
  // still gives one step, because the excess time is dropped.
  if (now - m_lastStep < m_delay) return false;
  m_lastStep = now;
  return true;
}

void COBJWeatherParticle::drawWith(uint8_t alpha) {
  if (m_graphics && needsRedraw()) m_graphics->drawBlob(m_sprite, m_x, m_y, 0, alpha);
}

void COBJWeatherParticle::invalidate() {
  // Cuts the rectangle off at m_seenBottom: with y 300, height 200 and bottom 400, 100 rows
  // remain.
  const int32_t h = std::min<int32_t>(m_graphics->blobHeight(m_sprite), int32_t(m_seenBottom) - m_y);
  if (h <= 0) return;
  m_graphics->invalidate(m_x, m_y, int16_t(m_graphics->blobWidth(m_sprite)), int16_t(h));
}

bool COBJWeatherParticle::needsRedraw() const {
  return m_graphics->needsRedraw(m_x, m_y, int16_t(m_graphics->blobWidth(m_sprite)),
                                 int16_t(m_graphics->blobHeight(m_sprite)));
}
