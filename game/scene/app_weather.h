// The weather over a port scene or a sea battle: at most one of fog and
// rain. The owner starts it while it loads, steps and draws it every tick
// and stops it when it closes; rain's sprite set is held only while rain
// exists.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

class CKVFObject;
class COBJWeatherFog;
class COBJWeatherRaincloud;

class CAppWeather {
 public:
  static constexpr uint16_t kRainBlobSet = 470;
  static constexpr uint32_t kChancePercent = 10;

  CAppWeather() = default;
  ~CAppWeather();
  CAppWeather(const CAppWeather&) = delete;
  CAppWeather& operator=(const CAppWeather&) = delete;

  // When the weather effects are on and a draw of 100 is below 10: rain or
  // fog with equal chance (rain only with rainOnly). Nothing otherwise.
  [[nodiscard]] KVStatus start(CKVFObject* owner, bool rainOnly, bool leftwards);
  // Starts the one asked for, whatever the option and the draw.
  [[nodiscard]] KVStatus startFog(CKVFObject* owner);
  [[nodiscard]] KVStatus startRain(CKVFObject* owner, bool leftwards);
  void update();
  void draw();
  // The owner draws the weather clipped above this row (a panel below).
  void setSeenBottom(int16_t row);
  // Teardown: deletes the weather and gives back what it held.
  void stop();

  COBJWeatherFog* fog() const { return m_fog; }
  COBJWeatherRaincloud* rain() const { return m_rain; }

 private:
  CKVFObject* m_owner = nullptr;
  COBJWeatherFog* m_fog = nullptr;
  COBJWeatherRaincloud* m_rain = nullptr;
  bool m_rainSetHeld = false;
};
