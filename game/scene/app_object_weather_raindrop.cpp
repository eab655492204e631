/*
 * Moves one raindrop down and to the right by the layout's step sizes whenever its pace allows.
 * Past the right or bottom edge it returns to the top with a new x and sprite. Pacing,
 * invalidation and drawing come from the base class, and the constructor already runs init(), so a
 * linked drop is placed as soon as it exists.
 */
#include "game/scene/app_object_weather_raindrop.h"

#include "framework/kvf_utilities.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_layout_tables.h"

namespace {
constexpr const char* kSource = "app_object_weather_raindrop";
// A drop's step down and right (the table names them rain.dropLength and dropSpeed).
constexpr uint16_t kLayoutDown = kLayoutRainDropLength, kLayoutRight = kLayoutRainDropSpeed;
}  // namespace

COBJWeatherRaindrop::COBJWeatherRaindrop(CKVFObject* parent) : COBJWeatherParticle(parent, kFirstSprite, kDelay) {
  setTypeId(kTypeId, this);
  (void)init();  // without its links a drop neither falls nor draws
}

COBJWeatherRaindrop::~COBJWeatherRaindrop() { release(); }

KVStatus COBJWeatherRaindrop::init() {
  if (const KVStatus status = link(kSource); status < 0) return status;
  respawn();
  const int16_t h = AppLayoutValue(kLayoutScreenHeight);
  // Replaces the top row set by respawn(), so the first drops do not start in one line.
  m_y = int16_t(KVFRandom(uint32_t(h > 0 ? h : 0)));
  return kKVOk;
}

void COBJWeatherRaindrop::respawn() {
  if (!m_graphics) return;
  const int16_t w = AppLayoutValue(kLayoutScreenWidth);
  // Shifted left by a sixth of the width because drops move right as they fall: at width 600 a
  // draw of 50 gives -50.
  m_x = int16_t(int32_t(KVFRandom(uint32_t(w > 0 ? w : 0))) - w / 6);
  m_y = 0;
  restartPace();
  m_sprite = uint16_t(kFirstSprite + KVFRandom(3));
  m_delay = kDelay;
  invalidate();
}

void COBJWeatherRaindrop::fall() {
  if (!stepDue()) return;
  invalidate();
  m_x = int16_t(m_x + AppLayoutValue(kLayoutRight));
  m_y = int16_t(m_y + AppLayoutValue(kLayoutDown));
  invalidate();
  if (m_x >= AppLayoutValue(kLayoutScreenWidth) || m_y >= AppLayoutValue(kLayoutScreenHeight)) respawn();
}

void COBJWeatherRaindrop::draw() { drawWith(255); }
