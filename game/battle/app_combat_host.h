// What the battle's objects ask of the battle that owns them: the ships by
// slot, the pixel test over the ships' pictures and the one place where a
// landed projectile turns into damage.
#pragma once
#include <cstdint>

class COBJCombatShip;

enum BattleWeapon : uint16_t {
  kWeaponCannonball = 768,
  kWeaponFirePot = 769,
  kWeaponChainShot = 770,
  kWeaponVoodoo = 771,
};

class CAppCombatHost {
 public:
  static constexpr uint8_t kNoSlot = 255;
  virtual ~CAppCombatHost() = default;
  virtual COBJCombatShip* shipInSlot(uint8_t slot) const = 0;
  // The first ship whose current picture covers the pixel, or kNoSlot.
  virtual uint8_t shipAtPoint(int16_t x, int16_t y) const = 0;
  // A cannonball strikes the first ship whose picture covers the point,
  // the one that fired it included (the rows keep a miss clear of its own
  // ship); a fire pot or a chain shot strikes the first live ship whose box
  // holds the point, the player's own included.
  virtual void resolveImpact(int16_t x, int16_t y, uint16_t weapon) = 0;
  // A cannon of the player's ship was lost (the log list is refilled).
  virtual void onPlayerCannonLost() {}
  virtual void playSound(int32_t soundId, int32_t volume) { (void)soundId; (void)volume; }
};
