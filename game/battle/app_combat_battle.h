// The sea battle's model: the ships of both sides, the splashes, the hull
// bars and the cross, the special weapons in flight and every rule that
// turns them into a fight: engaging, retargeting, impacts, the enemy fleet,
// flight and the outcome. The battle screen owns one, ticks it, draws it
// and acts on the outcome it reports.
#pragma once
#include "game/battle/app_battle_sprite.h"
#include "game/battle/app_cannon_effects.h"
#include "game/battle/app_combat_health.h"
#include "game/battle/app_combat_host.h"
#include "game/battle/app_combat_ship.h"
#include "game/battle/app_combat_ordnance.h"

struct KVFStream;

// What the fleet and the weapons ask of the running game.
class CAppCombatWorld {
 public:
  virtual ~CAppCombatWorld() = default;
  virtual uint16_t combatScore() const = 0;
  // The strength the fleet is built for: the score, or a forced
  // encounter's own figure.
  virtual uint32_t fleetReference() const { return combatScore(); }
  virtual bool isEnemyShipUnlocked(uint16_t type) const = 0;
  virtual int64_t applyAdditiveModifier(int64_t value) const { return value; }
  virtual int64_t applyCappedModifier(int64_t value) const { return value; }
  // The captain's stock of fire pots, chain shots and voodoo dolls.
  virtual uint8_t& weaponStock(uint16_t weapon) = 0;
  // A gun of the player's ship was destroyed: written in the log at once,
  // so its text is drawn where the hit draws it.
  virtual void playerCannonLost() {}
};

// What the screen steps between the battle's own steps, so that every draw
// of the tick comes in the fight's order: the sky after the splashes, the
// rain after the ships and before the shots in flight.
class CAppCombatScenery {
 public:
  virtual ~CAppCombatScenery() = default;
  virtual void stepSky() = 0;
  virtual void stepRain() = 0;
};

class CAppCombatBattle : public CAppBattleSprite, public CAppCombatHost {
 public:
  static constexpr uint16_t kTypeId = 4190;  // the battle model (not saved by type)
  static constexpr int kSlots = 6;
  static constexpr int kSplashes = 20;
  static constexpr int kChains = 10;
  static constexpr int kTikis = 5;
  static constexpr int kVolleys = 10, kGroups = 5, kPotsPerGroup = 10;
  static constexpr int kFleetTypes = 19;
  static constexpr uint16_t kFleetTypeList[kFleetTypes] = {742, 743, 744, 745, 746, 747, 748, 749, 750, 751,
                                                           752, 753, 755, 757, 759, 761, 763, 765, 767};
  enum Outcome : uint8_t { kOutcomeNone = 0, kOutcomeVictory = 1, kOutcomeDefeat = 2 };
  enum Escape : uint8_t { kEscapeNone = 0, kEscaped = 1, kEscapeShort = 2 };
  // The menu the fight asks the screen for: the engaged one when an enemy is
  // engaged, the idle one when a flight starts; between those it stays.
  enum MenuDue : uint8_t { kMenuKept = 0, kMenuDueEngaged = 1, kMenuDueIdle = 2 };

  explicit CAppCombatBattle(CKVFObject* parent);
  ~CAppCombatBattle() override;
  // Creates the splashes, bars, cross, chains, idols and pots; -9 when one
  // cannot be made (nothing is left half made to be used).
  KVStatus init();
  KVStatus release();

  // --- set-up ---
  KVStatus setupPlayer(uint16_t type, uint8_t hitChance, uint8_t reloadRating, int16_t hull, uint16_t maxHull,
                       uint8_t cannons);
  KVStatus generateEnemyFleet(const CAppCombatWorld& world, uint8_t assault);
  void shuffleEnemies();
  void layoutEnemies();
  // One enemy in the next free slot (the fleet's step 4, for tests and
  // restores); none when all slots are used.
  COBJCombatShip* addEnemy(uint16_t type, uint8_t hitChance, uint8_t reloadRating, int16_t hull, uint8_t cannons,
                           uint8_t animated);
  void removeLastShip();
  // An assault loads the fortress's sets (and the battle releases them).
  void setAssault(uint8_t assault);

  // --- the fight ---
  // Splashes, sky, ships, rain, then the chain shots, idols and pots with
  // their impacts (scenery null: no sky or rain).
  void tick(CAppCombatScenery* scenery);
  void fireAt(uint8_t slot);
  void retargetNearest();
  void targetLeftmostEnemy();
  void putCrossOn(uint8_t slot);
  void hideCross();
  void moveCross(int direction);  // -1 left, 1 right
  void cancelShotsAtSunkShips();
  // Victory, defeat or nothing; reported once (isOver is set).
  Outcome checkOutcome();
  // A flight that has ended: escaped (the ship passed the edge) or stopped
  // short (the cross's enemy engaged again).
  Escape checkEscape();
  // Starts the flight; false when it is not allowed now.
  bool startFlight();
  // A flight needs an engaged enemy and a ship afloat, none under way. The
  // last enemy sunk leaves it open: its sinking wreck is not yet the victory.
  bool flightAllowed() const;
  bool allEnemiesSunk() const;
  uint8_t enemyAtPoint(int16_t x, int16_t y) const;
  uint8_t shipBoxAtPoint(int16_t x, int16_t y) const;
  void useSpecialWeapon(uint16_t weapon, CAppCombatWorld& world);
  void collectImpacts();
  bool idolsIdle() const;

  // --- CAppCombatHost ---
  COBJCombatShip* shipInSlot(uint8_t slot) const override;
  uint8_t shipAtPoint(int16_t x, int16_t y) const override;
  void resolveImpact(int16_t x, int16_t y, uint16_t weapon) override;
  void playSound(int32_t soundId, int32_t volume) override;
  void onPlayerCannonLost() override;

  // The fields the battle saves, after the panel (shipCount and the ships,
  // the bars, the flags); reading clamps every field and makes or trims
  // ships to the saved count.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;

  COBJCombatShip* m_ships[kSlots] = {};
  COBJCannonMiss* m_splashes[kSplashes] = {};
  COBJPlayerHealth* m_playerHealth = nullptr;
  COBJEnemyHealth* m_enemyHealth = nullptr;
  COBJTarget* m_target = nullptr;
  COBJChain* m_chains[kChains] = {};
  COBJTiki* m_tikis[kTikis] = {};
  COBJFirePot* m_firePots[kVolleys][kGroups][kPotsPerGroup] = {};
  uint8_t m_isAssault = 0;
  uint32_t m_reserved1 = 0;
  uint16_t m_reserved2 = 0, m_reserved3 = 0;
  uint8_t m_playerSlot = 0;
  uint8_t m_engagedTarget = 0;
  uint8_t m_isFleeing = 0;
  uint8_t m_shipCount = 0;
  uint8_t m_weaponSelected[3] = {};
  uint8_t m_weaponPressed[3] = {};
  uint16_t m_assaultBlobSets[2] = {};
  uint16_t m_fortressBlobs[2] = {};
  uint8_t m_isOver = 0;
  uint8_t m_gems = 0;
  uint8_t m_fleetFactor = 0;
  uint32_t m_skyTick = 0;
  uint16_t m_loot = 0;
  // Sounds asked for (id, volume), newest last; the screen plays them.
  static constexpr int kSoundQueue = 32;
  int32_t m_sounds[kSoundQueue][2] = {};
  int m_soundCount = 0;
  uint32_t m_cannonsLost = 0;
  MenuDue m_menuDue = kMenuKept;       // taken (and cleared) by the screen
  CAppCombatWorld* m_world = nullptr;  // told of each gun the player loses; not owned
  // Bit n: this battle loaded assault set n and releases it.
  uint8_t m_assaultSetsLoaded = 0;

 private:
  uint8_t liveCount() const;
  void loadAssaultSets();
  void releaseAssaultSets();
  bool complete() const;
};
