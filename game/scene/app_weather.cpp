/*
 * Decides whether a scene gets weather and keeps at most one of fog and rain. start() checks the
 * preferences and the odds and hands over to startRain() or startFog(); each of them calls stop()
 * first, so running weather is replaced. The owner must still exist when stop() runs, because the
 * application is looked up through it to give back the rain set.
 */
#include "game/scene/app_weather.h"

#include <new>

#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_object.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_preferences.h"
#include "game/scene/app_object_weather_fog.h"
#include "game/scene/app_object_weather_raincloud.h"

CAppWeather::~CAppWeather() { stop(); }

KVStatus CAppWeather::start(CKVFObject* owner, bool rainOnly, bool leftwards) {
  stop();
  const CAppPreferences* preferences = owner ? AppPreferencesOf(owner) : nullptr;
  // No weather is not a failure, so kKVOk does not tell the caller that any was started.
  if (!preferences || !preferences->weatherEffects()) return kKVOk;
  // Without rainOnly, rain and fog each come up in about 5 of 100 starts.
  if (KVFRandom(100) >= kChancePercent) return kKVOk;
  if (rainOnly || KVFRandom(2) == 0) return startRain(owner, leftwards);
  return startFog(owner);
}

KVStatus CAppWeather::startFog(CKVFObject* owner) {
  stop();
  m_owner = owner;
  m_fog = new (std::nothrow) COBJWeatherFog(owner);
  if (!m_fog) return kKVErrNoMemory;
  const KVStatus st = m_fog->init();
  // A fog without its links is neither stepped nor drawn.
  if (st != kKVOk) stop();
  return st;
}

KVStatus CAppWeather::startRain(CKVFObject* owner, bool leftwards) {
  stop();
  m_owner = owner;
  auto* app = static_cast<CKVFApplication*>(owner ? owner->findAncestor(kKVFTypeApplication) : nullptr);
  if (!app || !app->graphics) return kKVErrMissingOwner;
  // A failed load does not prevent the rain; the flag only keeps stop() from giving back a set
  // that was not obtained.
  m_rainSetHeld = app->graphics->loadBlobSet(kRainBlobSet, 0) == kKVOk;
  m_rain = new (std::nothrow) COBJWeatherRaincloud(owner);
  if (!m_rain) {
    // The sprite set may already be held here, so returning without stop() would keep it.
    stop();
    return kKVErrNoMemory;
  }
  const KVStatus st = m_rain->init();
  if (st != kKVOk) {
    stop();
    return st;
  }
  // Must follow init(), which resets the direction.
  m_rain->setDirection(leftwards ? 1 : 0);
  return kKVOk;
}

void CAppWeather::update() {
  if (m_rain) {
    m_rain->update();
  } else if (m_fog) {
    m_fog->updateClouds();
  }
}

void CAppWeather::setSeenBottom(int16_t row) {
  if (m_rain) m_rain->setSeenBottom(row);
}

void CAppWeather::draw() {
  if (m_rain) {
    m_rain->draw();
  } else if (m_fog) {
    m_fog->drawClouds();
  }
}

void CAppWeather::stop() {
  // The weather goes before its sprite set, and m_owner is cleared last because the lookup below
  // needs it.
  delete m_fog;
  m_fog = nullptr;
  delete m_rain;
  m_rain = nullptr;
  if (m_rainSetHeld && m_owner) {
    auto* app = static_cast<CKVFApplication*>(m_owner->findAncestor(kKVFTypeApplication));
    if (app && app->graphics) (void)app->graphics->releaseBlobSet(kRainBlobSet);
  }
  m_rainSetHeld = false;
  m_owner = nullptr;
}
