/*
 * Holds the three values of one item effect; set stores them as given, without a range check, and
 * init and release zero them.
 */
#include "game/model/data/app_data_item_effect.h"

CDataItemEffect::CDataItemEffect(CKVFObject* parent) : CKVFObject(parent) { setTypeId(kTypeId, this); }

CDataItemEffect::~CDataItemEffect() = default;

KVStatus CDataItemEffect::init() {
  kind = 0;
  value = 0;
  percent = 0;
  return kKVOk;
}

KVStatus CDataItemEffect::release() { return init(); }

KVStatus CDataItemEffect::set(uint8_t k, int16_t v, uint8_t p) {
  kind = k;
  value = v;
  percent = p;
  return kKVOk;
}
