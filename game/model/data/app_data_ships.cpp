/*
 * Holds one ship type's record, filled by a scan of the data set or from a saved stream. Both
 * paths take the fields in the same order and stop at the first failure, which they return.
 * Changing that order in one of them breaks the match with the records or with saved games.
 */
#include "game/model/data/app_data_ships.h"

#include <initializer_list>
#include <memory>
#include <new>

#include "framework/kvf_stream.h"
#include "game/model/app_rutools_data.h"
#include "game/model/data/app_data_fields.h"

CDataShips::CDataShips(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kTypeId, this);
  init();
}

CDataShips::~CDataShips() = default;

KVStatus CDataShips::init() {
  id = hull = hold = lowestPrice = highestPrice = 0;
  isShip = spare3 = cannons = reload = requiredScore = loot = hitChance = spacePerCannon = 0;
  return kKVOk;
}

KVStatus CDataShips::release() { return init(); }

KVStatus CDataShips::load(int32_t shipTypeId) {
  std::unique_ptr<CRUToolsData> reader(new (std::nothrow) CRUToolsData(this));
  if (!reader) return kKVErrNoMemory;
  CRUToolsData& r = *reader;
  // Each record is read straight into the object's own fields, so during a scan they hold the
  // latest record and the id test can look at them.
  auto readRecord = [&] {
    KVStatus st = r.readU16(id);
    if (st == kKVOk) st = r.readU8(isShip);
    if (st == kKVOk) st = r.readU8(spare3);
    if (st == kKVOk) st = r.readU16(hull);
    for (uint8_t* v : {&cannons, &reload, &requiredScore, &loot, &hitChance, &spacePerCannon})
      if (st == kKVOk) st = r.readU8(*v);
    for (uint16_t* v : {&hold, &lowestPrice, &highestPrice})
      if (st == kKVOk) st = r.readU16(*v);
    return st;
  };
  const KVStatus st = AppDataScan(r, kSet, readRecord, [&] { return id == shipTypeId; });
  // A scan without a match leaves the last record read in the fields, which would pass for the
  // wanted ship. Other failures keep whatever was read.
  if (st == kKVErrResourceNotFound) init();
  return st;
}

KVStatus CDataShips::serialize(KVFStream& stream) {
  KVStatus st = KVFSerializeU16(stream, &id, 1);
  if (st == kKVOk) st = KVFSerializeU8(stream, &isShip, 1);
  if (st == kKVOk) st = KVFSerializeU8(stream, &spare3, 1);
  if (st == kKVOk) st = KVFSerializeU16(stream, &hull, 1);
  for (uint8_t* v : {&cannons, &reload, &requiredScore, &loot, &hitChance, &spacePerCannon})
    if (st == kKVOk) st = KVFSerializeU8(stream, v, 1);
  for (uint16_t* v : {&hold, &lowestPrice, &highestPrice})
    if (st == kKVOk) st = KVFSerializeU16(stream, v, 1);
  if (st != kKVOk) return KVF_FAIL("app_data_ships", st);
  return kKVOk;
}
