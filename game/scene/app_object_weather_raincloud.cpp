/*
 * Animates rain as two cloud strips, each with its own offset and step clock, and a set of
 * raindrops it owns. init() links to the application, puts both strips at offset 0 and creates the
 * drops; update() then moves strips and drops. draw() paints the drops first, so the strips cover
 * them. A null m_graphics turns update(), scrollStrips() and draw() into no-ops.
 */
#include "game/scene/app_object_weather_raincloud.h"

#include <new>

#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_metrics.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_layout_tables.h"
#include "game/scene/app_object_weather_raindrop.h"

namespace {
constexpr const char* kSource = "app_object_weather_raincloud";
// The lower cloud band's top (the table names it rain.cloudHeight).
constexpr uint16_t kLayoutLowerTop = kLayoutRainCloudHeight;
constexpr uint8_t kUpperAlpha = 255, kLowerAlpha = 150;
}  // namespace

COBJWeatherRaincloud::COBJWeatherRaincloud(CKVFObject* parent) : CKVFObject(parent) { setTypeId(kTypeId, this); }

COBJWeatherRaincloud::~COBJWeatherRaincloud() { release(); }

KVStatus COBJWeatherRaincloud::init() {
  m_app = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  m_graphics = m_app ? m_app->graphics : nullptr;
  m_metrics = m_app ? m_app->metrics : nullptr;
  if (!m_app || !m_graphics || !m_metrics) {
    m_graphics = nullptr;
    return KVF_FAIL(kSource, kKVErrMissingOwner);
  }
  m_upper = m_lower = 0;
  // Both clocks start now, so each strip waits its full delay before the first step.
  m_upperStep = m_lowerStep = m_metrics->getTime();
  m_graphics->invalidate(0, 0, int16_t(m_graphics->blobWidth(kUpperSprite)), int16_t(m_graphics->blobHeight(kUpperSprite)));
  m_graphics->invalidate(0, AppLayoutValue(kLayoutLowerTop), int16_t(m_graphics->blobWidth(kLowerSprite)),
                         int16_t(m_graphics->blobHeight(kLowerSprite)));
  for (COBJWeatherRaindrop*& d : m_drops) {
    // Drops left from an earlier init() are kept, so a repeated call does not leak them.
    if (d) continue;
    d = new (std::nothrow) COBJWeatherRaindrop(this);
    if (!d) return KVF_FAIL(kSource, kKVErrNoMemory);
  }
  // Resets the direction, so setDirection() has to be called after init().
  m_leftwards = 0;
  return kKVOk;
}

KVStatus COBJWeatherRaincloud::release() {
  for (COBJWeatherRaindrop*& d : m_drops) {
    delete d;
    d = nullptr;
  }
  m_graphics = nullptr;
  return kKVOk;
}

void COBJWeatherRaincloud::scroll(int16_t& offset, uint32_t& lastStep, uint32_t delay, uint16_t sprite, int16_t top) {
  const uint32_t now = m_metrics->getTime();
  // At most one step is made per call, however late it comes.
  if (now - lastStep < delay) return;
  lastStep = now;
  const int16_t w = int16_t(m_graphics->blobWidth(sprite));
  const int16_t h = int16_t(m_graphics->blobHeight(sprite));
  m_graphics->invalidate(0, top, w, h);
  if (m_leftwards) {
    offset = int16_t(offset - 2);
    // Leftwards with w = 800, an offset of 2 becomes 0 and is set to 800. The picture does not
    // jump, since drawStrip() then puts its copies at 800 and 0.
    if (offset < 1) offset = w;
  } else {
    offset = int16_t(offset + 2);
    // Rightwards with w = 800, an offset of 798 becomes 800 and wraps to 0.
    if (offset >= w) offset = 0;
  }
  m_graphics->invalidate(0, top, w, h);
}

void COBJWeatherRaincloud::setSeenBottom(int16_t row) {
  // Reaches only drops that exist, so a call before init() has no effect; the strips ignore the
  // row.
  for (COBJWeatherRaindrop* d : m_drops)
    if (d) d->setSeenBottom(row);
}

void COBJWeatherRaincloud::scrollStrips() {
  // Callers can use this without update(), and scroll() does not check the pointers itself.
  if (!m_graphics) return;
  scroll(m_upper, m_upperStep, kUpperDelay, kUpperSprite, 0);
  scroll(m_lower, m_lowerStep, kLowerDelay, kLowerSprite, AppLayoutValue(kLayoutLowerTop));
}

void COBJWeatherRaincloud::update() {
  if (!m_graphics) return;
  scrollStrips();
  for (COBJWeatherRaindrop* d : m_drops)
    if (d) d->fall();
}

void COBJWeatherRaincloud::drawStrip(int16_t offset, uint16_t sprite, int16_t top, uint8_t alpha) {
  const int16_t w = int16_t(m_graphics->blobWidth(sprite));
  if (!m_graphics->needsRedraw(0, top, w, int16_t(m_graphics->blobHeight(sprite)))) return;
  // Drawn twice, so the strip covers the screen seamlessly at every offset.
  m_graphics->drawBlob(sprite, offset, top, 0, alpha);
  // With w = 800 and an offset of 300 the copies start at 300 and -500 and meet at 300.
  m_graphics->drawBlob(sprite, int16_t(offset - w), top, 0, alpha);
}

void COBJWeatherRaincloud::draw() {
  if (!m_graphics) return;
  for (COBJWeatherRaindrop* d : m_drops)
    if (d) d->draw();
  drawStrip(m_lower, kLowerSprite, AppLayoutValue(kLayoutLowerTop), kLowerAlpha);
  drawStrip(m_upper, kUpperSprite, 0, kUpperAlpha);
}
