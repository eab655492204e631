// What every object of the sea battle shares: the links to the application,
// its graphics and its metrics, the clock, the layout table and the
// redraw-grid habits (invalidate before and after a change, draw only where
// the grid is dirty).
#pragma once
#include <cstdint>
#include "core/kv_types.h"
#include "framework/kvf_object.h"
#include "game/model/app_layout_tables.h"

class CKVFApplication;
class CKVFGraphics;
class CKVFMetrics;
class CAppCombatHost;

class CAppBattleSprite : public CKVFObject {
 public:
  explicit CAppBattleSprite(CKVFObject* parent) : CKVFObject(parent) {}

  // Finds the application and takes its graphics and metrics; -50 (reported
  // with the source name) when one of them is missing.
  KVStatus linkServices(const char* source);
  void unlinkServices();
  bool isLinked() const { return m_graphics && m_metrics; }

  // Core ticks (1/100 s); 0 without the metrics.
  uint32_t now() const;
  // Size of a blob; 0 when it is not loaded or without graphics.
  int16_t blobW(uint16_t id) const;
  int16_t blobH(uint16_t id) const;
  void invalidateRect(int16_t x, int16_t y, int16_t w, int16_t h) const;
  bool rectDirty(int16_t x, int16_t y, int16_t w, int16_t h) const;
  // The same for a rectangle of blob id's size at x, y (one look-up).
  void invalidateBlobRect(uint16_t id, int16_t x, int16_t y) const;
  bool blobRectDirty(uint16_t id, int16_t x, int16_t y) const;
  void drawBlob(uint16_t id, int16_t x, int16_t y, uint8_t alpha) const;
  int16_t screenWidth() const;
  int16_t screenHeight() const;
  // The battle that owns this object (the first ancestor that is one).
  CAppCombatHost* findHost() const;

  CKVFApplication* m_application = nullptr;
  CKVFGraphics* m_graphics = nullptr;
  CKVFMetrics* m_metrics = nullptr;
};

// One reading of the clock for a whole battle tick: while one lives, every
// battle object's now() answers it instead of asking the clock again (the
// guns, shots and puffs ask thousands of times a tick). Scopes nest.
class BattleTickClock {
 public:
  explicit BattleTickClock(uint32_t now);
  ~BattleTickClock();
  BattleTickClock(const BattleTickClock&) = delete;
  BattleTickClock& operator=(const BattleTickClock&) = delete;

 private:
  uint32_t m_outerNow;
  bool m_outerSet;
};

// LayoutTable entry n of the current display mode.
int16_t BattleL(uint16_t n);
