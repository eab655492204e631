// One raindrop: falls diagonally in steps and starts again at the top when
// it leaves through the right or the bottom edge.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CKVFApplication;
class CKVFGraphics;
class CKVFMetrics;

class COBJWeatherRaindrop : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4140;
  static constexpr uint16_t kFirstSprite = 3502;
  static constexpr uint8_t kDelay = 10;

  explicit COBJWeatherRaindrop(CKVFObject* parent);
  ~COBJWeatherRaindrop() override;

  // -50 without the application, graphics or metrics; then the first
  // placement at a random height.
  [[nodiscard]] virtual KVStatus init();
  virtual KVStatus release();
  void respawn();
  void fall();
  void draw();

  int16_t x() const { return m_x; }
  int16_t y() const { return m_y; }
  uint16_t sprite() const { return m_sprite; }

 private:
  void invalidate();
  bool needsRedraw() const;

  int16_t m_x = 0, m_y = 0;
  uint32_t m_lastStep = 0;
  uint16_t m_sprite = kFirstSprite;
  uint8_t m_delay = kDelay;
  CKVFGraphics* m_graphics = nullptr;
  CKVFApplication* m_app = nullptr;
  CKVFMetrics* m_metrics = nullptr;
};
