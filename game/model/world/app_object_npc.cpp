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
  if (!m_form) return reportFailure("app_object_npc", __LINE__, kKVErrMissingOwner);
  firstName[0] = surname[0] = title[0] = nickname[0] = fullName[0] = 0;
  gender = 0;
  delete portrait;
  portrait = new (std::nothrow) COBJPortrait(this);
  return kKVOk;
}

KVStatus COBJNpc::release() {
  delete portrait;
  portrait = nullptr;
  return kKVOk;
}

KVStatus COBJNpc::serialize(KVFStream& stream) {
  // The portrait's block follows the character's own fields; without one
  // the block would go out of step.
  if (!portrait) return reportFailure("app_object_npc", __LINE__, kKVErrMissingOwner);
  // Moved through copies, so that a read is taken over only whole and valid,
  // the portrait included.
  char16_t names[5][kNameLength];
  KVFMemMove(names[0], firstName, sizeof firstName);
  KVFMemMove(names[1], surname, sizeof surname);
  KVFMemMove(names[2], title, sizeof title);
  KVFMemMove(names[3], nickname, sizeof nickname);
  KVFMemMove(names[4], fullName, sizeof names[4]);
  uint16_t savedGender = gender;
  for (auto& name : names) {
    const KVStatus st = KVFSerializeWChars(stream, kNameLength, name);
    if (st < 0) return reportFailure("app_object_npc", __LINE__, st);
  }
  KVStatus st = KVFSerializeU16(stream, &savedGender, 1);
  if (st < 0) return reportFailure("app_object_npc", __LINE__, st);
  const bool reading = KVFStreamDirection(stream) == 1;
  if (reading) {
    // The high 8 bits of the gender are not part of it.
    savedGender &= 0xFF;
    bool valid = savedGender <= 2;
    for (int i = 0; i < 4 && valid; ++i) valid = terminated(names[i], kNameLength);
    if (!valid) return reportFailure("app_object_npc", __LINE__, kKVErrNoStoredData);
  }
  // A damaged portrait fails the character too, so that nothing of it is taken over.
  st = portrait->serialize(stream);
  if (st < 0 || !reading) return st;
  KVFMemMove(firstName, names[0], sizeof firstName);
  KVFMemMove(surname, names[1], sizeof surname);
  KVFMemMove(title, names[2], sizeof title);
  KVFMemMove(nickname, names[3], sizeof nickname);
  // The saved 40 characters are the whole full name.
  KVFMemSet(fullName, sizeof fullName, 0);
  KVFMemMove(fullName, names[4], sizeof names[4]);
  gender = uint8_t(savedGender);
  return kKVOk;
}
