// The ten ports of a running game, in slots 0..9: the home port, one port of
// each of the seven regions and two more. Everything the game asks about a
// port goes through here, by port id.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CDataShips;
class CKVFForm;
class COBJNpc;
class COBJPort;

class COBJPortList : public CKVFObject {
 public:
  static constexpr int kPorts = 10;
  static constexpr int kRegions = 7;

  explicit COBJPortList(CKVFObject* parent);
  ~COBJPortList() override;

  // The ten ports in slot order. A read is taken over only whole: ten valid
  // ports with distinct ids, or -4 and the list as it was.
  KVStatus serialize(KVFStream& stream) override;
  virtual KVStatus init();
  virtual KVStatus release();
  // gameMode: 1 story (the home port and slots 1..4 open), 0 free trade (all open).
  [[nodiscard]] virtual KVStatus generate(int16_t homePort, uint8_t gameMode);
  // Every port rolls a new ship for sale, slot 0 first; the first failure is returned.
  [[nodiscard]] KVStatus renewShipsForSale();

  // By slot 0..9 (not checked).
  int16_t getPortIdAt(int32_t slot) const;
  uint8_t isOpenAt(int32_t slot) const;
  int16_t getMapXAt(int32_t slot) const;
  int16_t getMapYAt(int32_t slot) const;
  COBJPort* getPortAt(int32_t slot) const { return m_ports[slot]; }

  // Searched directly: a port id that is not one of the ten answers the
  // default, and setters change nothing.
  uint8_t hasPort(int16_t portId) const;
  uint8_t isOpen(int16_t portId) const;
  void openPort(int16_t portId);
  uint8_t isHostile(int16_t portId) const;
  void setHostile(int16_t portId, uint8_t flag);
  int16_t getOfferedTask(int16_t portId) const;
  void setOfferedTask(int16_t portId, int16_t task);
  uint8_t isTaskMarked(int16_t portId) const;
  void setTaskMarked(int16_t portId, uint8_t flag);
  int16_t getMapX(int16_t portId) const;
  int16_t getMapY(int16_t portId) const;

  // Through the slot of the id: a port id that is not one of the ten
  // answers for the home port in slot 0.
  int32_t indexOfPort(int16_t portId) const;
  const char16_t* getPortName(int16_t portId) const;
  const char16_t* getBankName(int16_t portId) const;
  const char16_t* getLenderName(int16_t portId) const;
  const char16_t* getShipyardName(int16_t portId) const;
  const char16_t* getWarehouseName(int16_t portId) const;
  const char16_t* getTavernName(int16_t portId) const;
  const char16_t* getGovernorName(int16_t portId) const;
  const char16_t* getMarketName(int16_t portId) const;
  CDataShips* getShipForSale(int16_t portId) const;
  // Keeper kinds 0..4 and 7; none for another kind.
  const char16_t* getKeeperFirstName(int16_t portId, int32_t keeperKind) const;
  const char16_t* getKeeperLastName(int16_t portId, int32_t keeperKind) const;
  const char16_t* getKeeperNickname(int16_t portId, int32_t keeperKind) const;
  const char16_t* getKeeperTitle(int16_t portId, int32_t keeperKind) const;
  const char16_t* getKeeperFullName(int16_t portId, int32_t keeperKind) const;
  COBJNpc* getKeeper(int16_t portId, int32_t keeperKind) const;
  void drawKeeperPortrait(int16_t portId, int32_t keeperKind, int16_t x, int16_t y, CKVFForm* target) const;

  COBJPort* m_ports[kPorts] = {};  // owned

 private:
  // A port's own keeper of that kind; none for the travelling trader.
  const COBJNpc* ownKeeper(int16_t portId, int32_t keeperKind) const;
  COBJPort* find(int16_t portId) const;
  const char16_t* buildingName(int16_t portId, int which) const;
};
