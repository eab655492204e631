// What the story's task engine asks of the in-game root form that owns it:
// the world it changes and the few root-form services a script command
// reaches. The root form implements it beside CAppWorldOwner (whose random
// open port the port finder draws); the task manager finds it as its owning
// form.
#pragma once
#include <cstdint>

class CKVFObject;
class COBJCharacter;
class COBJLog;
class COBJNpc;
class COBJPortList;

class CAppTaskWorld {
 public:
  // The owning form's world, or none when obj has no owning form or the
  // form does not implement it.
  static CAppTaskWorld* of(const CKVFObject* obj);

  virtual COBJCharacter* getCaptain() const = 0;
  virtual COBJPortList* getPortList() const = 0;
  virtual COBJLog* getLog() const = 0;
  virtual void unlockNextShipClass() = 0;
  virtual void setGoodUnlocked(uint8_t goodsIndex) = 0;
  // The keeper of that kind at the port (5: the travelling trader's
  // character); none for a port without a governor and for other kinds.
  virtual COBJNpc* getBuildingNpc(int16_t portId, int32_t keeperKind) const = 0;
  // The user's bonus flag: the two bonus captains become selectable.
  virtual void setBonusCharactersFlag() = 0;
  // Opens the task box with the character (none: no portrait), the speech
  // and answer texts (filled) and the task that the answer runs on.
  virtual void openTaskBox(COBJNpc* character, const char16_t* speech, const char16_t* answer,
                           int16_t taskIndex) = 0;

 protected:
  ~CAppTaskWorld() = default;
};
