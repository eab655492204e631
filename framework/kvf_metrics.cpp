/*
 * Measures the time between successive updates, in ticks and in seconds, from the system tick
 * count. Each update stores the difference from the previous reading and then replaces that
 * reading, so a second call in the same frame would overwrite the frame's deltas.
 */
#include "framework/kvf_metrics.h"

#include "core/kv_system.h"

namespace {
uint32_t clampDelta(uint32_t delta, uint32_t minimum, uint32_t maximum) {
  if (delta < minimum) return minimum;
  if (delta > maximum) return maximum;
  return delta;
}
}  // namespace

CKVFMetrics::CKVFMetrics(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kKVFTypeMetrics, this);
  reset();
}

CKVFMetrics::~CKVFMetrics() = default;

void CKVFMetrics::reset() {
  resetFrameClock();
  resetSecondsClock();
}

void CKVFMetrics::resetFrameClock() {
  m_lastTick = KVGetTicks();
  m_frameDelta = 0;
}

void CKVFMetrics::resetSecondsClock() {
  m_secondsDelta = 0;
  m_lastSecond = KVGetTicks() / 100;
}

void CKVFMetrics::update() {
  const uint32_t t = KVGetTicks();
  const uint32_t s = KVGetTicks() / 100;
  // Unsigned subtraction survives a wrap of the tick count: from 0xFFFFFFFE to 3 gives 5.
  m_frameDelta = t - m_lastTick;
  m_lastTick = t;
  // Counts second boundaries crossed: ticks 199 to 201 give 1.
  m_secondsDelta = s - m_lastSecond;
  m_lastSecond = s;
}

uint32_t CKVFMetrics::getTime() const { return KVGetTicks(); }

uint32_t CKVFMetrics::getSeconds() const { return KVGetTicks() / 100; }

uint32_t CKVFMetrics::getFrameDelta(uint32_t minimum, uint32_t maximum) const {
  return clampDelta(m_frameDelta, minimum, maximum);
}

uint32_t CKVFMetrics::getSecondsDelta(uint32_t minimum, uint32_t maximum) const {
  return clampDelta(m_secondsDelta, minimum, maximum);
}
