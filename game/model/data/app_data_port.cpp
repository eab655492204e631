/*
 * Fills one port's record from the data set that belongs to its id. As long as the status stays
 * good, load reads name, scene and the single bytes in stored order, and it releases the set on
 * success and failure alike.
 */
#include "game/model/data/app_data_port.h"

#include <initializer_list>
#include <memory>
#include <new>

#include "game/model/app_rutools_data.h"
#include "game/model/data/app_data_fields.h"

CDataPort::CDataPort(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kTypeId, this);
  init();
}

CDataPort::~CDataPort() = default;

KVStatus CDataPort::init() {
  AppDataClearText(name, kNameWidth);
  sceneId = spare82 = 0;
  region = column = row = tavern = bank = governor = lender = warehouse = shipyard = market = 0;
  return kKVOk;
}

KVStatus CDataPort::release() { return init(); }

KVStatus CDataPort::load(int32_t portId) {
  // Ports 6 to 25 map to sets 4132 to 4151; other ids stop here, before a reader is made.
  if (portId < kFirstPort || portId > kLastPort) return kKVErrResourceNotFound;
  std::unique_ptr<CRUToolsData> reader(new (std::nothrow) CRUToolsData(this));
  if (!reader) return kKVErrNoMemory;
  CRUToolsData& r = *reader;
  KVStatus st = r.loadResource(uint16_t(kSetBase + portId));
  if (st == kKVOk) st = AppDataReadText(r, name, kNameWidth, true);
  if (st == kKVOk) st = r.readU16(sceneId);
  if (st == kKVOk) st = r.readU16(spare82);
  // These ten bytes follow the first 84 of the record, and the list's order is their stored order.
  for (uint8_t* b : {&region, &column, &row, &tavern, &bank, &governor, &lender, &warehouse, &shipyard, &market})
    if (st == kKVOk) st = r.readU8(*b);
  r.releaseResource();
  return st;
}
