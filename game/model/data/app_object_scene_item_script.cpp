/*
 * Stores one step as an op with operands, every setter going through setABC so that nothing of an
 * earlier step survives when the object is reused.
 */
#include "game/model/data/app_object_scene_item_script.h"

namespace {
constexpr const char* kSource = "app_object_scene_item_script";
}

COBJSceneItemScript::COBJSceneItemScript(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kTypeId, this);
  (void)init();
}

COBJSceneItemScript::~COBJSceneItemScript() = default;

KVStatus COBJSceneItemScript::init() {
  clear();
  // The fields are already zeroed here, and the constructor drops this status, so a step without
  // an application above it still exists.
  if (!findAncestor(kKVFTypeApplication)) return KVF_FAIL(kSource, kKVErrMissingOwner);
  return kKVOk;
}

void COBJSceneItemScript::clear() { setABC(0, 0, 0, 0); }

void COBJSceneItemScript::setABC(uint8_t op, int16_t a, int16_t b, int16_t c) {
  m_op = op;
  m_a = a;
  m_b = b;
  m_c = c;
  m_d = 0;
}

void COBJSceneItemScript::setABD(uint8_t op, int16_t a, int16_t b, uint8_t d) {
  // Must come first: setABC zeroes m_d.
  setABC(op, a, b, 0);
  m_d = d;
}

void COBJSceneItemScript::setAB(uint8_t op, int16_t a, int16_t b) { setABC(op, a, b, 0); }

void COBJSceneItemScript::setA(uint8_t op, int16_t a) { setABC(op, a, 0, 0); }
