// One fog cloud: drifts to the right in steps and starts again left of the
// screen, at a new height and pace, when it has left on the right.
#pragma once
#include <cstdint>
#include "game/scene/app_object_weather_particle.h"

class COBJWeatherFogCloud : public COBJWeatherParticle {
 public:
  static constexpr uint16_t kTypeId = 4142;
  static constexpr uint16_t kFirstSprite = 907;
  static constexpr uint8_t kAlpha = 125;

  explicit COBJWeatherFogCloud(CKVFObject* parent);
  ~COBJWeatherFogCloud() override;

  // -50 without the application, graphics or metrics; then the first
  // placement, spread over the left half of the screen and left of it.
  [[nodiscard]] virtual KVStatus init();
  void respawn();
  void update();
  void draw();
};
