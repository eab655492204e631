/*
 * Owns the fog clouds and steps and draws them for the scene. init() finds the application's
 * graphics, loads the sprite sets that are absent and creates the clouds; updateClouds() and
 * drawClouds() then pass each call on to them. m_graphics doubles as the ready flag, so both do
 * nothing while it is null.
 */
#include "game/scene/app_object_weather_fog.h"

#include <new>

#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"
#include "game/scene/app_object_weather_fog_cloud.h"

namespace {
constexpr const char* kSource = "app_object_weather_fog";
}

COBJWeatherFog::COBJWeatherFog(CKVFObject* parent) : CKVFObject(parent) { setTypeId(kTypeId, this); }

COBJWeatherFog::~COBJWeatherFog() { release(); }

KVStatus COBJWeatherFog::init() {
  m_app = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  m_graphics = m_app ? m_app->graphics : nullptr;
  if (!m_app || !m_graphics) {
    m_graphics = nullptr;
    return KVF_FAIL(kSource, kKVErrMissingOwner);
  }
  // The sprites first, so that the clouds measure them when they place themselves.
  for (int i = 0; i < 3; ++i) {
    // A set whose first-needed sprite is already there stays unmarked, so release() leaves it to
    // whoever loaded it.
    if (m_loaded[i] || m_graphics->getBlob(uint16_t(COBJWeatherFogCloud::kFirstSprite + i))) continue;
    m_loaded[i] = m_graphics->loadBlobSet(uint16_t(kFirstSet + i), 0) == kKVOk;
  }
  for (COBJWeatherFogCloud*& c : m_clouds) {
    if (c) continue;
    c = new (std::nothrow) COBJWeatherFogCloud(this);
    if (!c) return KVF_FAIL(kSource, kKVErrNoMemory);
    if (!c->ready()) {
      // Only the ready flag goes; sets loaded above stay marked for release().
      m_graphics = nullptr;
      return KVF_FAIL(kSource, kKVErrMissingOwner);
    }
  }
  return kKVOk;
}

KVStatus COBJWeatherFog::release() {
  // init() can clear m_graphics after loading sets, so the application's own pointer is the
  // fallback for giving them back.
  CKVFGraphics* g = m_graphics ? m_graphics : (m_app ? m_app->graphics : nullptr);
  for (int i = 0; i < 3; ++i) {
    if (m_loaded[i] && g) (void)g->releaseBlobSet(uint16_t(kFirstSet + i));
    m_loaded[i] = false;
  }
  for (COBJWeatherFogCloud*& c : m_clouds) {
    delete c;
    c = nullptr;
  }
  m_graphics = nullptr;
  return kKVOk;
}

void COBJWeatherFog::updateClouds() {
  if (!m_graphics) return;
  for (COBJWeatherFogCloud* c : m_clouds)
    if (c) c->update();
}

void COBJWeatherFog::drawClouds() {
  if (!m_graphics) return;
  for (COBJWeatherFogCloud* c : m_clouds)
    if (c) c->draw();
}
