#include "game/model/world/app_object_npc.h"

#include <new>

#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_world_ids.h"
#include "game/model/world/app_object_portrait.h"

namespace {

bool terminated(const char16_t* text, int length) {
  for (int i = 0; i < length; ++i)
    if (text[i] == 0) return true;
  return false;
}

}  // namespace

COBJNpc::COBJNpc(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kAppTypeNpc, this);
  init();
}

COBJNpc::~COBJNpc() { release(); }

KVStatus COBJNpc::init() {
  m_form = findAncestor(kKVFTypeForm);
  if (!m_form) return KVF_FAIL("app_object_npc", kKVErrMissingOwner);
  m_firstName[0] = m_surname[0] = m_title[0] = m_nickname[0] = m_fullName[0] = 0;
  m_gender = 0;
  delete m_portrait;
  m_portrait = new (std::nothrow) COBJPortrait(this);
  return kKVOk;
}

KVStatus COBJNpc::release() {
  delete m_portrait;
  m_portrait = nullptr;
  return kKVOk;
}

KVStatus COBJNpc::serialize(KVFStream& stream) {
  // The portrait's block follows the character's own fields; without one
  // the block would go out of step.
  if (!m_portrait) return KVF_FAIL("app_object_npc", kKVErrMissingOwner);
  // Moved through copies, so that a read is taken over only whole and valid,
  // the portrait included.
  char16_t names[5][kNameLength];
  KVFMemMove(names[0], m_firstName, sizeof m_firstName);
  KVFMemMove(names[1], m_surname, sizeof m_surname);
  KVFMemMove(names[2], m_title, sizeof m_title);
  KVFMemMove(names[3], m_nickname, sizeof m_nickname);
  KVFMemMove(names[4], m_fullName, sizeof names[4]);
  uint16_t savedGender = m_gender;
  for (auto& name : names) {
    const KVStatus st = KVFSerializeWChars(stream, kNameLength, name);
    if (st < 0) return KVF_FAIL("app_object_npc", st);
  }
  KVStatus st = KVFSerializeU16(stream, &savedGender, 1);
  if (st < 0) return KVF_FAIL("app_object_npc", st);
  const bool reading = KVFStreamReads(stream);
  if (reading) {
    // The high 8 bits of the gender are not part of it.
    savedGender &= 0xFF;
    bool valid = savedGender <= 2;
    for (int i = 0; i < 4 && valid; ++i) valid = terminated(names[i], kNameLength);
    if (!valid) return KVF_FAIL("app_object_npc", kKVErrNoStoredData);
  }
  // A damaged portrait fails the character too, so that nothing of it is taken over.
  st = m_portrait->serialize(stream);
  if (st < 0 || !reading) return st;
  KVFMemMove(m_firstName, names[0], sizeof m_firstName);
  KVFMemMove(m_surname, names[1], sizeof m_surname);
  KVFMemMove(m_title, names[2], sizeof m_title);
  KVFMemMove(m_nickname, names[3], sizeof m_nickname);
  // The saved 40 characters are the whole full name.
  KVFMemSet(m_fullName, sizeof m_fullName, 0);
  KVFMemMove(m_fullName, names[4], sizeof names[4]);
  m_gender = uint8_t(savedGender);
  return kKVOk;
}
