/*
 * Moves one half-transparent cloud sprite across the screen at its own pace. The constructor runs
 * init, which finds the graphics and metrics through the application above it and places the
 * cloud; update then moves it whenever its delay has passed. A null m_graphics marks the cloud as
 * unusable, and respawn, update and draw test it first because invalidate and needsRedraw do not.
 */
#include "game/battle/app_object_weather_fog_cloud.h"

#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_metrics.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_font_manager.h"

namespace {
constexpr const char* kSource = "app_object_weather_fog_cloud";
constexpr uint16_t kLayoutStep = 4, kLayoutScreenHeight = 397, kLayoutScreenWidth = 398;
}  // namespace

COBJWeatherFogCloud::COBJWeatherFogCloud(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kTypeId, this);
  (void)init();  // the owner checks ready() before it steps or draws
}

COBJWeatherFogCloud::~COBJWeatherFogCloud() { release(); }

KVStatus COBJWeatherFogCloud::init() {
  m_app = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  m_graphics = m_app ? m_app->graphics : nullptr;
  m_metrics = m_app ? m_app->metrics : nullptr;
  // m_graphics is cleared even when only the metrics are missing, since the other methods test it
  // alone before they use m_metrics.
  if (!m_app || !m_graphics || !m_metrics) {
    m_graphics = nullptr;
    return KVF_FAIL(kSource, kKVErrMissingOwner);
  }
  respawn();
  const int16_t w = AppLayoutValue(kLayoutScreenWidth);
  // Replaces the x that respawn set: with a width of 480, a draw of 100 gives -140.
  m_x = int16_t(int32_t(KVFRandom(uint32_t(w > 0 ? w : 0))) - w / 2);
  return kKVOk;
}

KVStatus COBJWeatherFogCloud::release() {
  m_graphics = nullptr;
  return kKVOk;
}

void COBJWeatherFogCloud::respawn() {
  if (!m_graphics) return;
  m_sprite = uint16_t(kFirstSprite + KVFRandom(3));
  // One sprite width left of the edge, so the cloud slides in from hiding. The sprite must be
  // chosen first, as the width depends on it.
  m_x = int16_t(-int32_t(m_graphics->blobWidth(m_sprite)));
  const int16_t h = AppLayoutValue(kLayoutScreenHeight);
  m_y = int16_t(int32_t(KVFRandom(uint32_t(h > 0 ? h : 0))) - h / 4);
  m_lastStep = m_metrics->getTime();
  // A larger draw means a shorter wait and a faster cloud: 10 gives a delay of 40.
  m_delay = uint8_t(50 - KVFRandom(25));
  invalidate();
}

void COBJWeatherFogCloud::update() {
  if (!m_graphics) return;
  const uint32_t now = m_metrics->getTime();
  if (now - m_lastStep < m_delay) return;
  m_lastStep = now;
  invalidate();
  m_x = int16_t(m_x + AppLayoutValue(kLayoutStep));
  invalidate();
  if (m_x >= AppLayoutValue(kLayoutScreenWidth)) respawn();
}

void COBJWeatherFogCloud::draw() {
  if (m_graphics && needsRedraw()) m_graphics->drawBlob(m_sprite, m_x, m_y, 0, kAlpha);
}

void COBJWeatherFogCloud::invalidate() {
  m_graphics->invalidate(m_x, m_y, int16_t(m_graphics->blobWidth(m_sprite)), int16_t(m_graphics->blobHeight(m_sprite)));
}

bool COBJWeatherFogCloud::needsRedraw() const {
  return m_graphics->needsRedraw(m_x, m_y, int16_t(m_graphics->blobWidth(m_sprite)),
                                 int16_t(m_graphics->blobHeight(m_sprite)));
}
