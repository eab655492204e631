// One named step sequence of a scenery item. Step objects are made the first
// time their slot is filled and kept for reuse when the sequence is filled
// again.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class COBJSceneItemScript;

class CDataSceneryPosition : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4107;
  static constexpr int kMaxSteps = 50;

  explicit CDataSceneryPosition(CKVFObject* parent);
  ~CDataSceneryPosition() override;

  virtual KVStatus init() { return kKVOk; }
  virtual KVStatus release();
  // Empties the sequence; its step objects stay for reuse.
  virtual void clear();
  // Sets the id and empties the sequence.
  virtual void setId(uint16_t id);
  // Append a step: 0, or -1 when its object cannot be made (the count stays).
  // A full sequence drops the step and answers 0.
  virtual KVStatus addStepABC(uint8_t op, int16_t a, int16_t b, int16_t c);
  virtual KVStatus addStepABD(uint8_t op, int16_t a, int16_t b, uint8_t d);
  virtual KVStatus addStepAB(uint8_t op, int16_t a, int16_t b);
  virtual KVStatus addStepA(uint8_t op, int16_t a);

  uint16_t id() const { return m_id; }
  uint16_t stepCount() const { return m_stepCount; }
  // Step k of the sequence, none beyond its count.
  const COBJSceneItemScript* step(int k) const;

 private:
  COBJSceneItemScript* nextSlot();

  uint16_t m_id = 0;
  uint16_t m_stepCount = 0;
  COBJSceneItemScript* m_steps[kMaxSteps] = {};
};
