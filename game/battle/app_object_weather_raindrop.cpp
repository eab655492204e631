/*
 * Moves one raindrop sprite down and to the right by fixed layout steps. The constructor runs
 * init, which looks up the graphics and metrics and places the drop; fall advances it, and respawn
 * puts it back at the top once it has left the screen. After a failed init or a release m_graphics
 * is null, which turns respawn, fall and draw into no-ops.
 */
#include "game/battle/app_object_weather_raindrop.h"

#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_metrics.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_font_manager.h"

namespace {
constexpr const char* kSource = "app_object_weather_raindrop";
constexpr uint16_t kLayoutDown = 5, kLayoutRight = 6, kLayoutScreenHeight = 397, kLayoutScreenWidth = 398;
}  // namespace

COBJWeatherRaindrop::COBJWeatherRaindrop(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kTypeId, this);
  (void)init();  // without its links a drop neither falls nor draws
}

COBJWeatherRaindrop::~COBJWeatherRaindrop() { release(); }

KVStatus COBJWeatherRaindrop::init() {
  m_app = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  m_graphics = m_app ? m_app->graphics : nullptr;
  m_metrics = m_app ? m_app->metrics : nullptr;
  if (!m_app || !m_graphics || !m_metrics) {
    m_graphics = nullptr;
    return KVF_FAIL(kSource, kKVErrMissingOwner);
  }
  respawn();
  const int16_t h = AppLayoutValue(kLayoutScreenHeight);
  // Overrides the zero that respawn set, so that drops created together do not all start in one
  // row at the top.
  m_y = int16_t(KVFRandom(uint32_t(h > 0 ? h : 0)));
  return kKVOk;
}

KVStatus COBJWeatherRaindrop::release() {
  m_graphics = nullptr;
  return kKVOk;
}

void COBJWeatherRaindrop::respawn() {
  if (!m_graphics) return;
  const int16_t w = AppLayoutValue(kLayoutScreenWidth);
  // Shifted left by a sixth of the width, so drops drifting right also cross the left edge: with
  // 480, a draw of 30 gives -50.
  m_x = int16_t(int32_t(KVFRandom(uint32_t(w > 0 ? w : 0))) - w / 6);
  m_y = 0;
  m_lastStep = m_metrics->getTime();
  m_sprite = uint16_t(kFirstSprite + KVFRandom(3));
  m_delay = kDelay;
  invalidate();
}

void COBJWeatherRaindrop::fall() {
  if (!m_graphics) return;
  const uint32_t now = m_metrics->getTime();
  // The unsigned difference stays right when the timer wraps past zero. However late the call
  // comes, the drop makes one step and does not catch up.
  if (now - m_lastStep < m_delay) return;
  m_lastStep = now;
  // The old rectangle is marked before the move and the new one after it; without the first, the
  // drop would leave its image behind.
  invalidate();
  m_x = int16_t(m_x + AppLayoutValue(kLayoutRight));
  m_y = int16_t(m_y + AppLayoutValue(kLayoutDown));
  invalidate();
  if (m_x >= AppLayoutValue(kLayoutScreenWidth) || m_y >= AppLayoutValue(kLayoutScreenHeight)) respawn();
}

void COBJWeatherRaindrop::draw() {
  if (m_graphics && needsRedraw()) m_graphics->drawBlob(m_sprite, m_x, m_y, 0, 255);
}

void COBJWeatherRaindrop::invalidate() {
  m_graphics->invalidate(m_x, m_y, int16_t(m_graphics->blobWidth(m_sprite)), int16_t(m_graphics->blobHeight(m_sprite)));
}

bool COBJWeatherRaindrop::needsRedraw() const {
  return m_graphics->needsRedraw(m_x, m_y, int16_t(m_graphics->blobWidth(m_sprite)),
                                 int16_t(m_graphics->blobHeight(m_sprite)));
}
