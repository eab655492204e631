// What a fog cloud and a raindrop share: the links to the application's
// graphics and clock, a place, a picture and a pace; a step is due when the
// pace has passed, and the picture's rectangle is drawn and invalidated.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CKVFApplication;
class CKVFGraphics;
class CKVFMetrics;

class COBJWeatherParticle : public CKVFObject {
 public:
  COBJWeatherParticle(CKVFObject* parent, uint16_t sprite, uint8_t delay);
  ~COBJWeatherParticle() override;

  virtual KVStatus release();

  bool ready() const { return m_graphics != nullptr; }
  int16_t x() const { return m_x; }
  int16_t y() const { return m_y; }
  uint16_t sprite() const { return m_sprite; }
  uint8_t delay() const { return m_delay; }
  // The particle is drawn clipped above this row: its steps below it
  // redraw nothing there.
  void setSeenBottom(int16_t row) { m_seenBottom = row; }

 protected:
  // -50, reported under the source's name, without the application, its
  // graphics or its metrics (the particle then neither steps nor draws).
  [[nodiscard]] KVStatus link(const char* source);
  // The pace starts again from now.
  void restartPace();
  // True once the pace has passed since the last step; the pace then starts
  // again. False without the links.
  bool stepDue();
  void invalidate();
  void drawWith(uint8_t alpha);

  int16_t m_x = 0, m_y = 0;
  uint32_t m_lastStep = 0;
  uint16_t m_sprite;
  uint8_t m_delay;
  int16_t m_seenBottom = INT16_MAX;
  CKVFGraphics* m_graphics = nullptr;
  CKVFApplication* m_app = nullptr;
  CKVFMetrics* m_metrics = nullptr;

 private:
  bool needsRedraw() const;
};
