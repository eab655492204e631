// The short sprite effects of a shot: the hit flash on a ship, the smoke
// puff (muzzle smoke of a gun, damage smoke of a ship) and the splash of a
// shot that lands in the water. Each steps through its pictures at a random
// frame delay and ends when an update finds its last frame.
#pragma once
#include "game/battle/app_battle_sprite.h"

class CAppBattleEffect : public CAppBattleSprite {
 public:
  CAppBattleEffect(CKVFObject* parent, uint16_t typeId, uint8_t endFrame, uint8_t delayRange, bool fades);
  ~CAppBattleEffect() override;
  KVStatus init();
  KVStatus release();

  void update();
  void draw();
  bool needsRedraw() const;
  void invalidate() const;
  bool isActive() const { return m_startTick != 0; }

  int16_t m_x = 0, m_y = 0;
  uint32_t m_startTick = 0;  // 0: idle
  uint8_t m_frame = 0;
  uint8_t m_frameDelay = 0;
  int16_t m_alpha = 255;
  uint8_t m_fadeDelay = 0;
  uint16_t m_pictureBase = 0;

 protected:
  void begin(int16_t x, int16_t y);
  // The redraw rectangle has the size of this picture.
  uint16_t m_sizePicture = 0;

 private:
  uint8_t m_endFrame;
  uint8_t m_delayRange;
  bool m_fades;
};

class COBJCannonHit : public CAppBattleEffect {
 public:
  static constexpr uint16_t kTypeId = 4126;
  static constexpr uint16_t kPicture = 1968;
  explicit COBJCannonHit(CKVFObject* parent);
  void start(int16_t x, int16_t y);
};

class COBJSmoke : public CAppBattleEffect {
 public:
  static constexpr uint16_t kTypeId = 4124;
  static constexpr uint16_t kDamagePicture = 1972;
  static constexpr uint16_t kMuzzlePicture = 1976;
  enum Kind : uint8_t { kMuzzle = 0, kDamage = 1 };
  explicit COBJSmoke(CKVFObject* parent);
  void start(int16_t x, int16_t y, uint8_t kind);
};

class COBJCannonMiss : public CAppBattleEffect {
 public:
  static constexpr uint16_t kTypeId = 4127;
  static constexpr uint16_t kPicture = 1980;
  explicit COBJCannonMiss(CKVFObject* parent);
  // Centred on the impact point.
  void start(int16_t x, int16_t y);
};
