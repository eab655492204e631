// The projectiles and the effect of the three special weapons: the chain
// shot and the fire pot fly on the cannonball's flight, the pot with a trail;
// the voodoo idol shows over an enemy for 17 toggles of its two pictures.
#pragma once
#include "game/battle/app_battle_sprite.h"
#include "game/battle/app_cannonball.h"

class COBJChain : public CAppBattleSprite {
 public:
  static constexpr uint16_t kTypeId = 4133;
  static constexpr uint16_t kPicture = 1943;
  explicit COBJChain(CKVFObject* parent);
  ~COBJChain() override;
  KVStatus init();
  KVStatus release();

  void launch(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
  // Move, spin, then the impact once the flight has ended.
  void update();
  void draw();
  bool needsRedraw() const;
  void invalidate() const;
  bool flying() const { return m_flight.flying(); }

  BattleFlight m_flight;
  uint8_t m_spinFrame = 0;
  uint32_t m_spinTick = 0;
  uint16_t m_blobId = kPicture;
  uint8_t m_impactReported = 0;
};

// What the fire pots of one battle tick step with, looked up once for the
// hundreds of them: the pot's redraw size, its trail's start from the pot's
// corner and the puffs' redraw size.
struct BattlePotStep {
  CKVFGraphics* graphics = nullptr;
  int16_t w = 0, h = 0;
  int16_t trailX = 0, trailY = 0;
  int16_t puffW = 0, puffH = 0;
  explicit BattlePotStep(CKVFGraphics* g);
};

class COBJFirePot : public CAppBattleSprite {
 public:
  static constexpr uint16_t kTypeId = 4132;
  static constexpr uint16_t kPicture = 1947;
  explicit COBJFirePot(CKVFObject* parent);
  ~COBJFirePot() override;
  KVStatus init();
  KVStatus release();

  void launch(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
  void update();  // move, then the trail
  void update(const BattlePotStep& step);
  // The trail, then the pot, into the frame's batch.
  void draw(const BattleTrailPictures& trailPictures, BattleDrawBatch& batch);
  bool needsRedraw() const;
  void invalidate() const;
  bool flying() const { return m_flight.flying(); }
  bool complete() const { return m_trail.complete(); }

  BattleFlight m_flight;
  uint8_t m_frame = 0;
  uint16_t m_blobId = kPicture;
  uint32_t m_frameTick = 0;
  BattleTrail m_trail;
  uint8_t m_impactApplied = 0;

 private:
  void move();
  void drawPot();
};

class COBJTiki : public CAppBattleSprite {
 public:
  static constexpr uint16_t kTypeId = 4134;
  static constexpr uint16_t kPicture = 2063;
  static constexpr uint16_t kFinished = 251;
  explicit COBJTiki(CKVFObject* parent);
  ~COBJTiki() override;
  KVStatus init();
  KVStatus release();

  void start(int16_t x, int16_t y);
  void update();  // animate, then hide once the counter has passed 250
  void draw();
  bool needsRedraw() const;
  void invalidate() const;
  bool shown() const { return m_x != 0 || m_y != 0; }
  bool finished() const { return m_steps >= kFinished || !shown(); }

  int16_t m_x = 0, m_y = 0;
  uint8_t m_frame = 0;
  uint16_t m_blobId = kPicture;
  uint32_t m_frameTick = 0;
  uint16_t m_steps = kFinished;
  uint8_t m_impactApplied = 1;
};
