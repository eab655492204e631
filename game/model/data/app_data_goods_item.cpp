/*
 * Finds one good by reading a data set record after record until the wanted id turns up. The
 * object's own fields serve as the scan's buffer: each record overwrites the one before, and the
 * id just read decides whether to stop.
 */
#include "game/model/data/app_data_goods_item.h"

#include <initializer_list>
#include <memory>
#include <new>

#include "game/model/app_rutools_data.h"
#include "game/model/data/app_data_fields.h"

CDataGoodsItem::CDataGoodsItem(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kTypeId, this);
  init();
}

CDataGoodsItem::~CDataGoodsItem() = default;

KVStatus CDataGoodsItem::init() {
  id = minimumPrice = maximumPrice = priceStep = priceSpread = 0;
  AppDataClearText(name, kNameWidth);
  AppDataClearText(description, kTextWidth);
  contraband = spare1291 = spare1292 = 0;
  return kKVOk;
}

KVStatus CDataGoodsItem::release() { return init(); }

KVStatus CDataGoodsItem::load(int32_t goodsId) {
  std::unique_ptr<CRUToolsData> reader(new (std::nothrow) CRUToolsData(this));
  if (!reader) return kKVErrNoMemory;
  CRUToolsData& r = *reader;
  // A record is 2 + 80 + 1200 + 4 x 2 + 3 = 1293 bytes; a good that is passed over must still be
  // read whole to reach the next.
  auto readRecord = [&] {
    KVStatus st = r.readU16(id);
    if (st == kKVOk) st = AppDataReadText(r, name, kNameWidth, true);
    if (st == kKVOk) st = AppDataReadText(r, description, kTextWidth, true);
    for (uint16_t* v : {&minimumPrice, &maximumPrice, &priceStep, &priceSpread})
      if (st == kKVOk) st = r.readU16(*v);
    for (uint8_t* v : {&contraband, &spare1291, &spare1292})
      if (st == kKVOk) st = r.readU8(*v);
    return st;
  };
  const KVStatus st = AppDataScan(r, kSet, readRecord, [&] { return id == goodsId; });
  // A scan that finds nothing leaves the last record's values behind, so they are cleared here.
  if (st == kKVErrResourceNotFound) init();
  return st;
}
