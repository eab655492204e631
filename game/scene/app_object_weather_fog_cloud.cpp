/*
 * Moves one fog cloud by the layout's drift at each due step. Once its left edge reaches the
 * screen width, respawn() puts it just left of the screen with a new sprite, height and pace.
 * Links, clock and drawing come from the base class, and init() links first because respawn() does
 * nothing without graphics.
 */
#include "game/scene/app_object_weather_fog_cloud.h"

#include "framework/kvf_graphics.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_layout_tables.h"

namespace {
constexpr const char* kSource = "app_object_weather_fog_cloud";
}  // namespace

COBJWeatherFogCloud::COBJWeatherFogCloud(CKVFObject* parent) : COBJWeatherParticle(parent, kFirstSprite, 50) {
  setTypeId(kTypeId, this);
  (void)init();  // the owner checks ready() before it steps or draws
}

COBJWeatherFogCloud::~COBJWeatherFogCloud() { release(); }

KVStatus COBJWeatherFogCloud::init() {
  if (const KVStatus status = link(kSource); status < 0) return status;
  respawn();
  const int16_t w = AppLayoutValue(kLayoutScreenWidth);
  // Replaces the x from respawn(): on a screen 800 wide, a draw of 500 gives 100.
  m_x = int16_t(int32_t(KVFRandom(uint32_t(w > 0 ? w : 0))) - w / 2);
  return kKVOk;
}

void COBJWeatherFogCloud::respawn() {
  if (!m_graphics) return;
  m_sprite = uint16_t(kFirstSprite + KVFRandom(3));
  // The sprite must be chosen first, since its width sets the start.
  m_x = int16_t(-int32_t(m_graphics->blobWidth(m_sprite)));
  const int16_t h = AppLayoutValue(kLayoutScreenHeight);
  m_y = int16_t(int32_t(KVFRandom(uint32_t(h > 0 ? h : 0))) - h / 4);
  restartPace();
  m_delay = uint8_t(50 - KVFRandom(25));
  invalidate();
}

void COBJWeatherFogCloud::update() {
  if (!stepDue()) return;
  // Marks the old place; the second call marks the new one.
  invalidate();
  m_x = int16_t(m_x + AppLayoutValue(kLayoutFogDrift));
  invalidate();
  if (m_x >= AppLayoutValue(kLayoutScreenWidth)) respawn();
}

void COBJWeatherFogCloud::draw() { drawWith(kAlpha); }
