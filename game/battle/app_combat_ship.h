// One ship of the sea battle: the player's ship, an enemy sailing ship or a
// fort battery. It owns its guns, its damage smoke and its hit flashes, knows
// its picture, place and hull, aims its broadside at a rectangle and sinks
// when the hull reaches 0.
#pragma once
#include "game/battle/app_battle_sprite.h"
#include "game/battle/app_cannon.h"

struct KVFStream;

class COBJCombatShip : public CAppBattleSprite {
 public:
  static constexpr uint16_t kTypeId = 4120;
  static constexpr int kMaxCannons = 40;
  static constexpr int kSmokePuffs = 30;
  static constexpr int kHitFlashes = 20;
  static constexpr uint16_t kNoGlide = 65535;

  explicit COBJCombatShip(CKVFObject* parent);
  ~COBJCombatShip() override;
  KVStatus init();
  KVStatus release();
  // The saved fields; reading clamps what the battle relies on.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;

  KVStatus setup(uint16_t type, uint8_t hitChance, uint8_t reloadRating, int16_t hull, uint16_t maxHull,
                 uint8_t cannons, uint8_t animated);
  void update();
  void draw();
  // With the trails' pictures looked up once for the frame.
  void drawCannonballs(const BattleTrailPictures& trailPictures);
  void drawCannonSmoke();
  void drawSmoke();
  void drawHits();
  void drawCannons();
  void startBroadside(int16_t x, int16_t y, uint16_t w, uint16_t h, uint8_t slot);
  void disarm() { m_isArmed = 0; }
  void moveTo(int16_t x);
  void stopGlide() { m_glideTarget = kNoGlide; }
  void hit(int16_t x, int16_t y, uint16_t weapon);
  bool isWrecked() const;
  bool isLive() const { return !m_isSunk && !isWrecked(); }
  bool allCannonsIdle() const;
  uint8_t countIntactCannons() const;
  void loadPictures();
  void updateDamageFrame();
  // A restored ship: its place (which is not saved) from the type it read;
  // every field it read stays as read.
  void placeForRestore();
  // Charge per step for a reload rating; a rating of 0 (or one so large the
  // quotient is 0) gives the full charge at once.
  static uint16_t reloadStep(uint8_t rating);
  static uint8_t damageFrameFor(int16_t hull, uint16_t maxHull, uint8_t animated);

  int16_t width() const { return blobW(m_blobBase); }
  int16_t height() const { return blobH(m_blobBase); }
  uint16_t currentPicture() const { return uint16_t(m_blobBase + m_damageFrame); }
  int16_t centreX() const { return int16_t(m_x + width() / 2); }
  int16_t centreY() const { return int16_t(m_y + height() / 2); }

  COBJCannon* m_cannons[kMaxCannons] = {};
  COBJSmoke* m_smoke[kSmokePuffs] = {};
  COBJCannonHit* m_hits[kHitFlashes] = {};
  int16_t m_x = 0, m_y = 0;
  uint8_t m_side = 0;
  uint16_t m_overlayBase = 0;
  int16_t m_hull = 0;
  uint16_t m_maxHull = 0;
  uint8_t m_reloadRating = 0;
  uint8_t m_bobOffset = 0, m_bobDirection = 0;
  uint32_t m_bobTick = 0;
  uint8_t m_bobRange = 0;
  uint8_t m_overlayFrames[2] = {};
  uint8_t m_overlayFrameCount = 0;
  uint32_t m_overlayTick = 0;
  uint8_t m_overlayOffsetX = 0, m_overlayOffsetY = 0;
  uint8_t m_animFrame = 0;
  uint16_t m_type = 0;
  uint16_t m_pictureSetBase = 0;
  uint16_t m_blobBase = 0;
  uint8_t m_damageFrame = 0;
  uint8_t m_setsLoaded = 0;  // bit n: this ship loaded set base + n
  uint16_t m_glideTarget = kNoGlide;
  uint32_t m_glideTick = 0;
  uint8_t m_cannonCount = 0;
  int16_t m_aimX = 0, m_aimY = 0;
  uint16_t m_aimW = 0, m_aimH = 0;
  uint8_t m_isArmed = 0;
  uint8_t m_hitChance = 0;
  uint8_t m_isSunk = 0;
  uint16_t m_sinkOffset = 0;
  uint32_t m_animTick = 0;
  uint8_t m_animDirection = 0;
  uint32_t m_sinkStartTick = 0;
  uint8_t m_animated = 0;
  uint8_t m_aimedSlot = 0;

 private:
  void fireNextCannon();
  void smokeWreck();
  void invalidatePicture() const;
  void placeByType();
  KVStatus createCannons(uint8_t count);
  void releasePictures();
};

// Picture set, first picture and gun-height entry of a ship type.
struct CombatShipPictures {
  uint16_t setBase;
  uint16_t blobBase;
  uint16_t gunHeightEntry;
};
CombatShipPictures CombatShipPicturesFor(uint16_t type);
