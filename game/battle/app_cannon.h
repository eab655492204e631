// One gun of a combat ship: its charge and reload gauge, its muzzle flash,
// the cannonball it owns and five muzzle-smoke puffs. A shot is reported to
// the battle exactly once, at its aim point, after the ball has landed and
// its trail has died out.
#pragma once
#include "game/battle/app_battle_sprite.h"
#include "game/battle/app_cannonball.h"
#include "game/battle/app_cannon_effects.h"

class COBJCannon : public CAppBattleSprite {
 public:
  static constexpr uint16_t kTypeId = 4125;
  static constexpr int kMuzzlePuffs = 5;
  static constexpr uint16_t kGaugeBar = 1924, kGaugeFrame = 1925, kGaugeFlash = 1926, kGaugeDestroyed = 1927;
  // Tries on the target's hit mask before the shot takes a point of the box.
  static constexpr int kHitSearchTries = 64;

  explicit COBJCannon(CKVFObject* parent);
  ~COBJCannon() override;
  KVStatus init();
  KVStatus release();

  void setup(int16_t muzzleHeight, uint16_t shipWidth, uint8_t charge, uint16_t reloadStep, int16_t gaugeX,
             int16_t gaugeY);
  void fire(int16_t shipX, int16_t shipY, int16_t boxX, int16_t boxY, uint16_t boxW, uint16_t boxH, uint8_t hitChance,
            uint16_t targetBlob);
  void update();
  void reload();
  void drawCannonball(const BattleTrailPictures& trailPictures, BattleDrawBatch& batch);
  void drawSmoke();
  void drawGauge();
  bool gaugeNeedsRedraw() const;
  void invalidateGauge() const;
  // The reload gauge's place; empty for a gun without one (an enemy's).
  KVRect gaugeRect() const;
  // Ball landed, trail gone and impact reported.
  bool isIdle() const { return m_shotReported && (!m_ball || m_ball->isIdle()); }
  bool canFire() const { return m_charge == 100 && !m_destroyed && isIdle(); }
  bool complete() const;

  int16_t m_muzzleHeight = 0;
  int16_t m_aimX = 0, m_aimY = 0;
  int16_t m_gaugeX = -1, m_gaugeY = -1;
  uint16_t m_shipWidth = 0;
  uint8_t m_charge = 0;
  uint32_t m_lastReloadTick = 0;
  uint16_t m_reloadStep = 0;
  uint8_t m_destroyed = 0;
  COBJCannonball* m_ball = nullptr;
  COBJSmoke* m_smoke[kMuzzlePuffs] = {};
  uint8_t m_shotReported = 1;
  uint8_t m_flash = 0;
};
