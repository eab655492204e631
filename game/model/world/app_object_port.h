// One of the ten ports of a running game: its fixed data from the port
// record, and what is drawn at random when it is set up (keepers with names
// and faces, building names, the ship for sale). The port list owns the
// ports and answers every question about them.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CDataShips;
class COBJNpc;

class COBJPort : public CKVFObject {
 public:
  static constexpr int kTextLength = 40;
  static constexpr int kKeepers = 6;
  // Building flags, in the order of the port record.
  enum Building { kTavern, kBank, kGovernor, kLender, kWarehouse, kShipyard, kBuildings };
  // Building names.
  enum BuildingName { kNameBank, kNameLender, kNameShipyard, kNameWarehouse, kNameTavern, kNameGovernor,
                      kNameMarket, kBuildingNames };
  // Keeper slots, in the order they are saved.
  enum KeeperSlot { kSlotGovernor, kSlotBank, kSlotLender, kSlotShipwright, kSlotTavern, kSlotSixth };

  explicit COBJPort(CKVFObject* parent);
  ~COBJPort() override;

  // A failure is reported (app_object_port) and returned; a read is taken
  // over only whole: a bad port id, fitting, ship type, text or keeper
  // refuses it with -4 and leaves the port as it was.
  KVStatus serialize(KVFStream& stream) override;
  virtual KVStatus init();
  virtual KVStatus release();
  // -50 without an application object; the port then stays empty.
  [[nodiscard]] virtual KVStatus create(int16_t portId, uint8_t open);

  // A new ship for sale; a ship type that will not load is reported and returned.
  [[nodiscard]] KVStatus rollShipForSale();
  const char16_t* getName() const { return m_name; }
  int16_t getMapX() const;
  int16_t getMapY() const;
  // The keeper of a keeper kind (AppKeeperKind), none for any other kind.
  COBJNpc* getKeeper(int32_t keeperKind) const;

  int16_t m_portId = 0;
  uint8_t m_open = 0;
  uint8_t m_hostile = 0;
  uint8_t m_buildings[kBuildings] = {};
  uint16_t m_shipItem = 0;
  uint32_t m_shipPrice = 0;
  char16_t m_shipName[kTextLength] = {};
  char16_t m_name[kTextLength] = {};
  char16_t m_buildingNames[kBuildingNames][kTextLength] = {};
  int16_t m_offeredTask = -1;
  uint8_t m_taskMark = 0;
  COBJNpc* m_keepers[kKeepers] = {};  // owned
  CDataShips* m_shipType = nullptr;    // owned

 private:
  CKVFObject* m_application = nullptr;
};
