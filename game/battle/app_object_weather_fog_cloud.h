// One fog cloud: drifts to the right in steps and starts again left of the
// screen, at a new height and pace, when it has left on the right.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CKVFApplication;
class CKVFGraphics;
class CKVFMetrics;

class COBJWeatherFogCloud : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4142;
  static constexpr uint16_t kFirstSprite = 907;
  static constexpr uint8_t kAlpha = 125;

  explicit COBJWeatherFogCloud(CKVFObject* parent);
  ~COBJWeatherFogCloud() override;

  // -50 without the application, graphics or metrics; then the first
  // placement, spread over the left half of the screen and left of it.
  [[nodiscard]] virtual KVStatus init();
  virtual KVStatus release();
  void respawn();
  void update();
  void draw();

  bool ready() const { return m_graphics != nullptr; }
  int16_t x() const { return m_x; }
  int16_t y() const { return m_y; }
  uint16_t sprite() const { return m_sprite; }
  uint8_t delay() const { return m_delay; }

 private:
  void invalidate();
  bool needsRedraw() const;

  int16_t m_x = 0, m_y = 0;
  uint32_t m_lastStep = 0;
  uint16_t m_sprite = kFirstSprite;
  uint8_t m_delay = 50;
  CKVFGraphics* m_graphics = nullptr;
  CKVFApplication* m_app = nullptr;
  CKVFMetrics* m_metrics = nullptr;
};
