/*
 * Fills one captain's record from a data set of its own, chosen by the captain's index. The
 * constructor and release both go through init, which leaves the texts blank and the numbers zero.
 * load opens a temporary reader and pulls the fields in stored order, handing one status from read
 * to read so that the first failure stops all the later ones.
 */
#include "game/model/data/app_data_character.h"

#include <initializer_list>
#include <memory>
#include <new>

#include "game/model/app_rutools_data.h"
#include "game/model/data/app_data_fields.h"

CDataCharacter::CDataCharacter(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kTypeId, this);
  init();
}

CDataCharacter::~CDataCharacter() = default;

KVStatus CDataCharacter::init() {
  for (char16_t* t : {fullName, addressName, firstName, lastName, shipName}) AppDataClearText(t, kNameWidth);
  for (char16_t* t : {description, storyText, freeTradeText, lockedText}) AppDataClearText(t, kTextWidth);
  homePort = spare5127 = cannons = firePots = chainShots = spare5215 = 0;
  money = savings = debt = personalItem = shipType = shipFitting = 0;
  return kKVOk;
}

KVStatus CDataCharacter::release() { return init(); }

// Nothing is cleared first: when a read fails, the fields after it keep what they held before the
// call.
KVStatus CDataCharacter::load(int32_t index) {
  // The check comes before the narrowing to a 16-bit set number: index 5 gives set 4105, and index
  // 6 is refused here.
  if (index < 0 || index >= kCount) return kKVErrResourceNotFound;
  std::unique_ptr<CRUToolsData> reader(new (std::nothrow) CRUToolsData(this));
  if (!reader) return kKVErrNoMemory;
  KVStatus st = reader->loadResource(uint16_t(kFirstSet + index));
  CRUToolsData& r = *reader;
  // Fields have no offsets, so the order of the reads is the record's layout; moving one shifts
  // everything after it.
  for (char16_t* t : {fullName, addressName, firstName, lastName})
    if (st == kKVOk) st = AppDataReadText(r, t, kNameWidth, true);
  for (char16_t* t : {description, storyText, freeTradeText, lockedText})
    if (st == kKVOk) st = AppDataReadText(r, t, kTextWidth, true);
  if (st == kKVOk) st = r.readU8(homePort);
  if (st == kKVOk) st = r.readU16(money);
  if (st == kKVOk) st = r.readU16(savings);
  if (st == kKVOk) st = r.readU16(debt);
  if (st == kKVOk) st = r.readU8(spare5127);
  if (st == kKVOk) st = r.readU16(personalItem);
  if (st == kKVOk) st = AppDataReadText(r, shipName, kNameWidth, true);
  if (st == kKVOk) st = r.readU16(shipType);
  if (st == kKVOk) st = r.readU8(cannons);
  if (st == kKVOk) st = r.readU8(firePots);
  if (st == kKVOk) st = r.readU8(chainShots);
  if (st == kKVOk) st = r.readU8(spare5215);
  if (st == kKVOk) st = r.readU16(shipFitting);
  r.releaseResource();
  return st;
}
