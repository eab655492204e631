/*
 * Keeps up to 50 steps of one sequence in a fixed array whose objects are created on demand.
 * Setting the id restarts the sequence; each append then fills the slot at the current count and
 * raises the count. Clearing rewinds the count but keeps the objects, so a refill allocates only
 * for slots not used before. Release and destruction delete them.
 */
#include "game/model/data/app_data_scenery_position.h"

#include <new>

#include "game/model/data/app_object_scene_item_script.h"

namespace {
constexpr const char* kSource = "app_data_scenery_position";
}

CDataSceneryPosition::CDataSceneryPosition(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kTypeId, this);
}

CDataSceneryPosition::~CDataSceneryPosition() { release(); }

KVStatus CDataSceneryPosition::release() {
  for (COBJSceneItemScript*& s : m_steps) {
    delete s;
    s = nullptr;
  }
  m_id = 0;
  m_stepCount = 0;
  return kKVOk;
}

void CDataSceneryPosition::clear() {
  m_id = 0;
  m_stepCount = 0;
  for (COBJSceneItemScript* s : m_steps)
    if (s) s->clear();
}

void CDataSceneryPosition::setId(uint16_t id) {
  clear();
  m_id = id;
}

COBJSceneItemScript* CDataSceneryPosition::nextSlot() {
  // A reference, so a new object lands in the array itself. The caller must first check the count
  // against kMaxSteps, or the index runs past the array.
  COBJSceneItemScript*& slot = m_steps[m_stepCount];
  if (!slot) slot = new (std::nothrow) COBJSceneItemScript(this);
  return slot;
}

KVStatus CDataSceneryPosition::addStepABC(uint8_t op, int16_t a, int16_t b, int16_t c) {
  if (m_stepCount >= kMaxSteps) return kKVOk;
  COBJSceneItemScript* s = nextSlot();
  if (!s) return KVF_FAIL(kSource, kKVErrGeneral);
  s->setABC(op, a, b, c);
  // Counted only once the step is stored, so readers never reach a half-made one.
  ++m_stepCount;
  return kKVOk;
}

KVStatus CDataSceneryPosition::addStepABD(uint8_t op, int16_t a, int16_t b, uint8_t d) {
  if (m_stepCount >= kMaxSteps) return kKVOk;
  COBJSceneItemScript* s = nextSlot();
  if (!s) return KVF_FAIL(kSource, kKVErrGeneral);
  s->setABD(op, a, b, d);
  ++m_stepCount;
  return kKVOk;
}

KVStatus CDataSceneryPosition::addStepAB(uint8_t op, int16_t a, int16_t b) { return addStepABC(op, a, b, 0); }

KVStatus CDataSceneryPosition::addStepA(uint8_t op, int16_t a) { return addStepABC(op, a, 0, 0); }

const COBJSceneItemScript* CDataSceneryPosition::step(int k) const {
  // Slots past the count may still hold cleared objects from an earlier filling, so the count
  // decides, not the pointer.
  return k >= 0 && k < m_stepCount ? m_steps[k] : nullptr;
}
