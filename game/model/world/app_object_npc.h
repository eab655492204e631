// A person of the game with a name and a face: a port's keeper, the
// travelling trader, a character of the task scripts, or the custom captain
// the player composes. The names come from the name generator or the
// character screens; the character only keeps and saves them.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class COBJPortrait;

class COBJNpc : public CKVFObject {
 public:
  static constexpr int kNameLength = 40;
  static constexpr int kFullNameLength = 100;  // only the first 40 are saved

  explicit COBJNpc(CKVFObject* parent);
  ~COBJNpc() override;

  KVStatus serialize(KVFStream& stream) override;
  // -50 without an owning form; the character then has no portrait.
  virtual KVStatus init();
  virtual KVStatus release();

  char16_t m_firstName[kNameLength] = {};
  char16_t m_surname[kNameLength] = {};
  char16_t m_title[kNameLength] = {};     // empty when none
  char16_t m_nickname[kNameLength] = {};  // empty when none
  char16_t m_fullName[kFullNameLength] = {};
  uint8_t m_gender = 0;                // 1 male, 2 female, 0 before a name was made
  COBJPortrait* m_portrait = nullptr;  // owned

 private:
  CKVFObject* m_form = nullptr;
};
