/*
 * Loads the animation sequences of one scenery item from a data set shared by the items. The
 * records vary in length and carry no size, so the search walks from the start and steps over each
 * foreign record by its counts and op codes. The matching one is read into a pool of sequence
 * objects that is made once by the constructor and reused by later loads. load opens the set
 * itself; loadFrom works on a reader the caller has already loaded and leaves its release to the
 * caller.
 */
#include "game/model/data/app_data_scenery_item.h"

#include <memory>
#include <new>

#include "game/model/app_rutools_data.h"
#include "game/model/data/app_data_scenery_position.h"
#include "game/model/data/app_object_scene_item_script.h"

namespace {
constexpr const char* kSource = "app_data_scenery_item";

// Bytes a step takes after its op byte.
uint32_t operandBytes(uint8_t op) {
  // These sizes must match what readRecord reads: three 16-bit values for a move, two for
  // kOpWaitB, one and a byte for a graphic, one for the rest. A wrong size puts the search out of
  // step for all later records.
  switch (op) {
    case COBJSceneItemScript::kOpMove: return 6;
    case COBJSceneItemScript::kOpWaitB: return 4;
    case COBJSceneItemScript::kOpGraphic: return 3;
    default: return 2;
  }
}

// Reads past one record (after its item id); -18 when it runs past the set.
KVStatus skipRecord(CRUToolsData& r) {
  uint8_t sequences = 0;
  // One sequence with a move and a graphic step takes 1 + 2 + 1 + (1 + 6) + (1 + 3) = 15 bytes.
  KVStatus st = r.readU8(sequences);
  for (uint8_t i = 0; st == kKVOk && i < sequences; ++i) {
    uint8_t steps = 0;
    // Passes over the sequence's id.
    st = r.skip(2);
    if (st == kKVOk) st = r.readU8(steps);
    for (uint8_t k = 0; st == kKVOk && k < steps; ++k) {
      uint8_t op = 0;
      st = r.readU8(op);
      if (st == kKVOk) st = r.skip(operandBytes(op));
    }
  }
  return st;
}
}  // namespace

CDataSceneryItem::CDataSceneryItem(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kTypeId, this);
  createPositions();
}

CDataSceneryItem::~CDataSceneryItem() { release(); }

KVStatus CDataSceneryItem::createPositions() {
  m_itemId = 0;
  m_sequenceCount = 0;
  // Starts at the objects already there, and the count rises only after one is made, so after a
  // failure it still tells how many slots are filled.
  for (int i = m_positionCount; i < kMaxSequences; ++i) {
    m_positions[i] = new (std::nothrow) CDataSceneryPosition(this);
    if (!m_positions[i]) return KVF_FAIL(kSource, kKVErrGeneral);
    m_positionCount = i + 1;
  }
  return kKVOk;
}

KVStatus CDataSceneryItem::release() {
  m_itemId = 0;
  m_sequenceCount = 0;
  for (CDataSceneryPosition*& p : m_positions) {
    delete p;
    p = nullptr;
  }
  m_positionCount = 0;
  return kKVOk;
}

void CDataSceneryItem::clear() {
  m_itemId = 0;
  m_sequenceCount = 0;
  // Empties the sequence objects but keeps them for the next load, where release deletes them.
  for (int i = 0; i < m_positionCount; ++i) m_positions[i]->clear();
}

const CDataSceneryPosition* CDataSceneryItem::sequence(int i) const {
  // Slots beyond the current item's sequences exist but are empty, so they are answered with none.
  return i >= 0 && i < m_sequenceCount && i < m_positionCount ? m_positions[i] : nullptr;
}

KVStatus CDataSceneryItem::load(uint16_t itemId) {
  std::unique_ptr<CRUToolsData> reader(new (std::nothrow) CRUToolsData(this));
  if (!reader) {
    clear();
    return KVF_FAIL(kSource, kKVErrGeneral);
  }
  KVStatus st = reader->loadResource(kRecordSet);
  // loadFrom clears the item itself; the other branch does so when the set cannot be loaded, so
  // that the previous item's data does not remain.
  if (st == kKVOk) st = loadFrom(*reader, itemId);
  else clear();
  reader->releaseResource();
  return st;
}

KVStatus CDataSceneryItem::loadFrom(CRUToolsData& r, uint16_t itemId) {
  clear();
  if (!hasPositions()) return kKVErrGeneral;
  // The records are scanned from the start for every item; nothing is cached.
  KVStatus st = r.seek(0);
  while (st == kKVOk) {
    if (r.remaining() == 0) return kKVErrResourceNotFound;
    const uint32_t start = r.position();
    uint16_t id = 0;
    st = r.readU16(id);
    if (st != kKVOk) break;
    if (id == itemId) {
      // Goes back to the record's start because readRecord reads the id again.
      st = r.seek(start);
      if (st == kKVOk) st = readRecord(r);
      return st;
    }
    st = skipRecord(r);
  }
  return st;
}

KVStatus CDataSceneryItem::readRecord(CRUToolsData& r) {
  uint16_t id = 0;
  uint8_t sequences = 0;
  KVStatus st = r.readU16(id);
  if (st == kKVOk) st = r.readU8(sequences);
  if (st != kKVOk) return st;
  m_itemId = id;
  for (uint8_t i = 0; i < sequences; ++i) {
    int16_t sequenceId = 0;
    uint8_t steps = 0;
    st = r.readI16(sequenceId);
    if (st == kKVOk) st = r.readU8(steps);
    // A failure from here on returns at once and keeps the item's id and the sequences read so
    // far.
    if (st != kKVOk) return st;
    // Sequences past the 50th are read past and dropped.
    CDataSceneryPosition* p = i < kMaxSequences ? m_positions[i] : nullptr;
    if (p) {
      p->setId(uint16_t(sequenceId));
      // Counted before its steps are read, so a sequence cut short is still visible with the steps
      // it got.
      m_sequenceCount = uint8_t(i + 1);
    }
    for (uint8_t k = 0; k < steps; ++k) {
      uint8_t op = 0, d = 0;
      // Operands the op does not store stay 0 and are passed on as such.
      int16_t a = 0, b = 0, c = 0;
      st = r.readU8(op);
      if (st == kKVOk) st = r.readI16(a);
      if (st == kKVOk && (op == COBJSceneItemScript::kOpMove || op == COBJSceneItemScript::kOpWaitB))
        st = r.readI16(b);
      if (st == kKVOk && op == COBJSceneItemScript::kOpMove) st = r.readI16(c);
      if (st == kKVOk && op == COBJSceneItemScript::kOpGraphic) st = r.readU8(d);
      if (st != kKVOk) return st;
      // The skip comes after the operands are read: a dropped step must still be consumed, or the
      // next op would be taken from the wrong byte.
      if (!p || op == COBJSceneItemScript::kOpNone) continue;
      // Steps past the 50th are dropped by the sequence itself.
      const KVStatus added = op == COBJSceneItemScript::kOpMove ? p->addStepABC(op, a, b, c)
                                                               : p->addStepABD(op, a, b, d);
      (void)added;  // a step that cannot be made is reported and left out
    }
  }
  return kKVOk;
}
