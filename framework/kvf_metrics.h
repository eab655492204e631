// The frame clock: the tick count at the last frame, the ticks between the
// last two frames and the whole seconds between them. Everything else times
// itself with getTime, the tick count now.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CKVFMetrics : public CKVFObject {
 public:
  explicit CKVFMetrics(CKVFObject* parent);
  ~CKVFMetrics() override;

  void reset();
  void resetFrameClock();
  void resetSecondsClock();
  // Once per application tick, after the game's update.
  void update();

  uint32_t getTime() const;     // core ticks (1/100 s) now
  uint32_t getSeconds() const;  // whole seconds now
  // The stored deltas clamped to [minimum, maximum] (unsigned).
  uint32_t getFrameDelta(uint32_t minimum, uint32_t maximum) const;
  uint32_t getSecondsDelta(uint32_t minimum, uint32_t maximum) const;

  uint32_t lastTick() const { return m_lastTick; }
  uint32_t frameDelta() const { return m_frameDelta; }
  uint32_t lastSecond() const { return m_lastSecond; }
  uint32_t secondsDelta() const { return m_secondsDelta; }

 private:
  uint32_t m_lastTick = 0;
  uint32_t m_frameDelta = 0;
  uint32_t m_lastSecond = 0;
  uint32_t m_secondsDelta = 0;
};
