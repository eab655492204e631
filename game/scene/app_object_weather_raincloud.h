// Rain: two cloud strips scrolling sideways at two speeds, with ten drops
// falling below them. The owner holds the rain sprites' set (470).
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CKVFApplication;
class CKVFGraphics;
class CKVFMetrics;
class COBJWeatherRaindrop;

class COBJWeatherRaincloud : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4139;
  static constexpr int kDrops = 10;
  static constexpr uint16_t kUpperSprite = 3500, kLowerSprite = 3501;
  static constexpr uint32_t kUpperDelay = 50, kLowerDelay = 25;

  explicit COBJWeatherRaincloud(CKVFObject* parent);
  ~COBJWeatherRaincloud() override;

  // -50 without the application, graphics or metrics, -9 when a drop cannot be made.
  [[nodiscard]] virtual KVStatus init();
  virtual KVStatus release();
  // 1: the strips move leftwards.
  void setDirection(uint8_t flag) { m_leftwards = flag; }
  // The drops are drawn clipped above this row.
  void setSeenBottom(int16_t row);
  void update();
  void draw();
  void scrollStrips();

  bool ready() const { return m_graphics != nullptr; }
  int16_t upperOffset() const { return m_upper; }
  int16_t lowerOffset() const { return m_lower; }
  void setOffsets(int16_t upper, int16_t lower) { m_upper = upper; m_lower = lower; }
  COBJWeatherRaindrop* drop(int i) const { return i >= 0 && i < kDrops ? m_drops[i] : nullptr; }

 private:
  // One strip's step: offset and last step of the upper or lower strip.
  void scroll(int16_t& offset, uint32_t& lastStep, uint32_t delay, uint16_t sprite, int16_t top);
  void drawStrip(int16_t offset, uint16_t sprite, int16_t top, uint8_t alpha);

  COBJWeatherRaindrop* m_drops[kDrops] = {};
  int16_t m_upper = 0, m_lower = 0;
  uint8_t m_leftwards = 0;
  uint32_t m_upperStep = 0, m_lowerStep = 0;
  CKVFGraphics* m_graphics = nullptr;
  CKVFApplication* m_app = nullptr;
  CKVFMetrics* m_metrics = nullptr;
};
