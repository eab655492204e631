// One raindrop: falls diagonally in steps and starts again at the top when
// it leaves through the right or the bottom edge.
#pragma once
#include <cstdint>
#include "game/scene/app_object_weather_particle.h"

class COBJWeatherRaindrop : public COBJWeatherParticle {
 public:
  static constexpr uint16_t kTypeId = 4140;
  static constexpr uint16_t kFirstSprite = 3502;
  static constexpr uint8_t kDelay = 10;

  explicit COBJWeatherRaindrop(CKVFObject* parent);
  ~COBJWeatherRaindrop() override;

  // -50 without the application, graphics or metrics; then the first
  // placement at a random height.
  [[nodiscard]] virtual KVStatus init();
  void respawn();
  void fall();
  void draw();
};
