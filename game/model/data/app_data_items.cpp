/*
 * Finds one item in the data set its id belongs to and builds the effect objects of that item. The
 * scan reads each record into the item's own fields and its effects into a local buffer; objects
 * are made only once the right record is found. The item owns them and deletes them on release, on
 * destruction and at the start of the next load.
 */
#include "game/model/data/app_data_items.h"

#include <memory>
#include <new>

#include "game/model/app_rutools_data.h"
#include "game/model/data/app_data_fields.h"
#include "game/model/data/app_data_item_effect.h"

namespace {
constexpr const char* kSource = "app_data_items";

// An effect as stored, held by value so that the records passed over during a scan allocate
// nothing.
struct RawEffect {
  uint8_t kind = 0;
  int16_t value = 0;
  uint8_t percent = 0;
};
}  // namespace

CDataItem::CDataItem(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kTypeId, this);
  init();
}

CDataItem::~CDataItem() { deleteEffects(); }

void CDataItem::deleteEffects() {
  // The slots are nulled as well as deleted, so this may run again at any time, as it does when
  // load is followed by release.
  for (CDataItemEffect*& e : effects) {
    delete e;
    e = nullptr;
  }
}

KVStatus CDataItem::init() {
  id = renewal = 0;
  AppDataClearText(name, kNameWidth);
  AppDataClearText(description, kTextWidth);
  AppDataClearText(offerText, kTextWidth);
  kind = effectCount = timerMode = timer = priceThousands = priceMillions = spare = 0;
  return kKVOk;
}

KVStatus CDataItem::release() {
  deleteEffects();
  return init();
}

uint32_t CDataItem::price() const {
  // With thousands 5 the price is 5000, whatever the millions byte says; with thousands 0 and
  // millions 2 it is 2000000.
  return priceThousands ? uint32_t(priceThousands) * 1000u : uint32_t(priceMillions) * 1000000u;
}

KVStatus CDataItem::load(int32_t itemId) {
  std::unique_ptr<CRUToolsData> reader(new (std::nothrow) CRUToolsData(this));
  if (!reader) return KVF_FAIL(kSource, kKVErrNoMemory);
  CRUToolsData& r = *reader;
  RawEffect raw[kMaxEffects];
  auto readRecord = [&] {
    KVStatus st = r.readU16(id);
    if (st == kKVOk) st = AppDataReadText(r, name, kNameWidth, false);
    if (st == kKVOk) st = AppDataReadText(r, description, kTextWidth, false);
    if (st == kKVOk) st = r.readU8(kind);
    if (st == kKVOk) st = r.readU8(effectCount);
    // Two slots are all an item has; a record claiming more is damaged.
    if (st == kKVOk && effectCount > kMaxEffects) st = kKVErrFormatRefused;
    for (int e = 0; st == kKVOk && e < effectCount; ++e) {
      st = r.readU8(raw[e].kind);
      if (st == kKVOk) st = r.readI16(raw[e].value);
      if (st == kKVOk) st = r.readU8(raw[e].percent);
    }
    if (st == kKVOk) st = r.readU8(timerMode);
    // The timer byte is stored only in the timed mode, so it is zeroed first lest the value of an
    // earlier record stay.
    timer = 0;
    if (st == kKVOk && timerMode == kTimedMode) st = r.readU8(timer);
    if (st == kKVOk) st = r.readU8(priceThousands);
    if (st == kKVOk) st = r.readU8(priceMillions);
    renewal = 0;
    spare = 0;
    // The offer, renewal and spare are present only in a record with a price; reading them for an
    // unpriced one would run into the next record.
    if (st == kKVOk && (priceThousands || priceMillions)) {
      st = AppDataReadText(r, offerText, kTextWidth, false);
      if (st == kKVOk) st = r.readU16(renewal);
      if (st == kKVOk) st = r.readU8(spare);
    }
    return st;
  };
  deleteEffects();
  // Id 699 is looked for in set 4155, id 700 in set 4156.
  KVStatus st = AppDataScan(r, itemId < kFirstHighId ? kLowSet : kHighSet, readRecord, [&] { return id == itemId; });
  if (st == kKVErrResourceNotFound) release();
  // The slots and the count always agree, so a reader of the slots the
  // count names never finds one missing.
  if (st != kKVOk) effectCount = 0;
  if (st != kKVOk) return st;
  for (int e = 0; e < effectCount; ++e) {
    effects[e] = new (std::nothrow) CDataItemEffect(this);
    if (!effects[e]) {
      // If the second object cannot be made, e is 1: the count drops to 1 and the first effect
      // stays usable.
      effectCount = uint8_t(e);
      return KVF_FAIL(kSource, kKVErrGeneral);
    }
    effects[e]->set(raw[e].kind, raw[e].value, raw[e].percent);
  }
  return kKVOk;
}
