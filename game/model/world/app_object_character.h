// The player's captain in a running game: who the captain is, where the ship
// lies, the ship with its hull, guns and special shot, the ten holds, the
// fifty item slots, money, savings and debt, the story chapter, the combat
// rating and the portrait. The in-game root form creates and owns it.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CDataShips;
class CKVFGraphics;
class COBJNpc;
class COBJPortrait;

using Money = int64_t;

// One good's hold (the warehouse keeps its goods in the same record).
struct CargoHold {
  uint16_t quantity = 0;
  uint32_t averagePrice = 0;  // gold per unit paid
  uint64_t totalPaid = 0;     // gold paid for the units held
};

struct ItemSlot {
  uint16_t itemId = kKVNoId;  // kKVNoId: free
  int8_t timer = -1;         // -1 none; counts down each week; 0 due
};

class COBJCharacter : public CKVFObject {
 public:
  static constexpr int kNameLength = 40;
  static constexpr int kTextLength = 600;
  static constexpr int kHoldCount = 10;
  static constexpr int kItemSlotCount = 50;
  static constexpr uint16_t kNoItem = kKVNoId;
  static constexpr int8_t kNoTimer = -1;
  static constexpr Money kMoneyCap = 2000000000;
  static constexpr uint16_t kMaxCombatRating = 16000;
  static constexpr int16_t kCustomCaptain = 5;
  static constexpr uint32_t kSavedSize = 779;

  explicit COBJCharacter(CKVFObject* parent);
  ~COBJCharacter() override;

  // Reading goes through copies: a damaged body (-4) or a short one (-10)
  // leaves the captain as it was.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  // -50 (reported) without the application object or its graphics service.
  [[nodiscard]] virtual KVStatus init();
  virtual KVStatus release();
  // The composed captain (5) from the character the player made. The game
  // mode is passed by the root form and not used.
  [[nodiscard]] virtual KVStatus createFromNpc(const COBJNpc* npc, uint8_t gameMode);
  // Captain n (0..5) from its record; -50 (reported) without the
  // application object, -5 for another n; nothing is set up on failure.
  [[nodiscard]] virtual KVStatus createFromCharacter(int16_t n, uint8_t gameMode);

  int16_t getPortId() const { return m_portId; }
  void setPortId(int16_t portId) { m_portId = portId; }
  // Cannons x the ship type's space per cannon + the ten hold quantities,
  // in 16-bit arithmetic (a sum above 32,767 wraps).
  int16_t getCargoLoad();
  uint16_t getShipHoldCapacity() const;
  uint8_t getMaxCannons() const;
  // Game modifiers 2, 6 and 7 of the root form, over 100.
  uint16_t getMaxHull() const;
  uint8_t getModifier6() const;
  uint8_t getModifier7() const;

  // The first free slot takes the item (none free: dropped); then the root
  // form rebuilds the game modifiers.
  void addItem(uint16_t itemId, int8_t timer);
  // Frees every slot with the id (the timer bytes stay); modifiers rebuilt.
  void removeItem(uint16_t itemId);
  void setItemTimer(uint16_t itemId, int8_t timer);
  // A new ship from the shipyard; cannons, shot and holds stay. -5 for a
  // ship type the data set does not hold, -9 without memory; nothing
  // changes then.
  [[nodiscard]] KVStatus setShip(uint16_t shipType, const char16_t* name, uint16_t upgradeItem, uint32_t value);
  // Every change of money goes through here, so the money never exceeds
  // the cap; savings and debt have none.
  void setMoney(Money amount) { m_money = amount >= kMoneyCap ? kMoneyCap : amount; }
  // What a battle hands back: the hull left (none below 0) and the cannons
  // still whole; a won battle never leaves the ship without hull.
  void takeBackFromBattle(int16_t hull, uint8_t cannons);
  void keepAfloat() {
    if (m_hull == 0) m_hull = 1;
  }
  // Adds to the combat rating, up to its most.
  void raiseCombatRating(uint32_t points);

  // The selection, story, free-trade and locked texts of the captain's
  // record, in the text buffer (empty when the record cannot be read).
  const char16_t* getCharacterText1() { return characterText(1); }
  const char16_t* getCharacterText2() { return characterText(2); }
  const char16_t* getCharacterText3() { return characterText(3); }
  const char16_t* getCharacterText4() { return characterText(4); }

  int16_t m_characterId = 0;
  int16_t m_portId = 0;
  char16_t m_text[kTextLength + 1] = {};
  // Names keep a closing 0 after their 40 saved characters.
  char16_t m_firstName[kNameLength + 1] = {};
  char16_t m_surname[kNameLength + 1] = {};
  char16_t m_fullName[kNameLength + 1] = {};
  char16_t m_formalName[kNameLength + 1] = {};
  CDataShips* m_shipRecord = nullptr;  // owned
  char16_t m_shipName[kNameLength + 1] = {};
  uint16_t m_shipType = 0;
  uint8_t m_cannons = 0;
  uint8_t m_firePots = 0;
  uint8_t m_chainShots = 0;
  uint8_t m_voodooDolls = 0;
  uint16_t m_hull = 0;
  uint16_t m_baseMaxHull = 0;
  uint32_t m_shipValue = 0;
  uint8_t m_hitChance = 0;
  uint8_t m_reloadRating = 0;
  CargoHold m_holds[kHoldCount];
  ItemSlot m_items[kItemSlotCount];
  Money m_money = 0;
  Money m_savings = 0;
  Money m_debt = 0;
  uint16_t m_homePort = 0;
  uint8_t m_chapter = 0;
  uint16_t m_combatRating = 0;
  CKVFGraphics* m_graphics = nullptr;
  CKVFObject* m_application = nullptr;
  COBJPortrait* m_portrait = nullptr;  // owned

 private:
  const char16_t* characterText(int which);
  // A new ship-type record loaded for the type, or none (with the status).
  CDataShips* loadShipRecord(uint16_t shipType, KVStatus& status);
  // Takes over the ship type's hull, hit chance, reload rating and value.
  void takeShipValues();
  void rebuildModifiers();
};
