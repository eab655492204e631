// One step of a scenery item's sequence: an op and up to four operands.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class COBJSceneItemScript : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4105;
  // The ops a scene item executes.
  enum Op : uint8_t { kOpNone = 0, kOpMove = 1, kOpGraphic = 2, kOpJump = 3, kOpWait = 4, kOpWaitB = 5 };

  explicit COBJSceneItemScript(CKVFObject* parent);
  ~COBJSceneItemScript() override;

  // Zeroes every field; -50 when no application stands above the step.
  virtual KVStatus init();
  virtual KVStatus release() { return kKVOk; }
  // Each setter stores its fields and zeroes the others.
  void clear();
  void setABC(uint8_t op, int16_t a, int16_t b, int16_t c);
  void setABD(uint8_t op, int16_t a, int16_t b, uint8_t d);
  void setAB(uint8_t op, int16_t a, int16_t b);
  void setA(uint8_t op, int16_t a);
  uint8_t getOp() const { return m_op; }
  int16_t getA() const { return m_a; }
  int16_t getB() const { return m_b; }
  int16_t getC() const { return m_c; }
  uint8_t getD() const { return m_d; }

 private:
  uint8_t m_op = 0;
  int16_t m_a = 0, m_b = 0, m_c = 0;
  uint8_t m_d = 0;
};
