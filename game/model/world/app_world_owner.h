// What the world's objects ask of the in-game root form that owns them. The
// root form implements it beside its form class; the calendar and the log
// find it as their owning form (the nearest ancestor of type id 8).
#pragma once
#include <cstddef>
#include <cstdint>

class CKVFObject;
class COBJCharacter;
class COBJDate;
class COBJNpc;

class CAppWorldOwner {
 public:
  // The owning form's world, or none when obj has no owning form or the
  // form is not the in-game root form.
  static CAppWorldOwner* of(const CKVFObject* obj);

  // 1 story, 0 free trade.
  virtual uint8_t getGameMode() const = 0;
  // The game's one calendar, or none before it is created.
  virtual COBJDate* getCalendar() const = 0;
  // The captain, or none before it is created; the trader never offers a
  // doll the captain already owns.
  virtual COBJCharacter* getCaptain() const = 0;

  // The monthly update of the world; the calendar calls these in this order
  // once a week has crossed into a new month.
  virtual void applyInterest() = 0;
  virtual void updatePrices(uint8_t month) = 0;
  virtual void rerollContrabandPorts() = 0;
  virtual void renewShipsForSale() = 0;

  // The game modifiers that the ship and the captain's items make. The
  // captain asks for a rebuild whenever its items or its ship change, and
  // reads its maximum hull and battle values back from them.
  virtual void recalculateModifiers() = 0;
  virtual int64_t getModifier(uint8_t k) const = 0;
  // What a port asks while it is set up and every month: a random ship type
  // of the classes unlocked in this game, and a random entry of a text table
  // (with its index table) that fits the port, its keeper placeholders filled
  // from that port's keepers, cut to capacity characters with the closing 0.
  virtual int32_t getRandomShipyardShip() = 0;
  virtual void getRandomText(uint32_t textType, uint32_t indexType, int16_t portId, char16_t* out,
                             size_t capacity) = 0;
  // The ports of the game as the market asks for them: the port in slot
  // 0..9 of the port list (0 without one), whether it is open, and a random
  // open port of the game.
  virtual int16_t getPortIdAt(int32_t slot) const = 0;
  virtual uint8_t isPortOpenAt(int32_t slot) const = 0;
  virtual int16_t getRandomOpenPort() = 0;
  // The travelling trader's character (keeper kind 5 of every port), none
  // while there is no trader.
  virtual COBJNpc* getTraderCharacter() const = 0;

 protected:
  ~CAppWorldOwner() = default;
};
