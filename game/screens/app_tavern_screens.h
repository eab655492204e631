// What the tavern and the travelling trader's screens share: the pictures of
// the tavern and the trader's stall (sprite set 24, held while a screen is
// open; the trader's rows also take the trading screens' tags, set 12), the
// keeper's words in gadget 4010 from a random text table, a face drawn over
// a portrait ground, and the running game as the screens see it. They keep
// no state of their own in a saved stack.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include "framework/kvf_form.h"

class CAppGameForm;
class CKVFGraphics;
class COBJCharacter;
class COBJPortrait;

class CAppTavernScreen : public CKVFForm {
 public:
  static constexpr uint16_t kPictureSet = 24;
  static constexpr uint16_t kRowTagSet = 12;
  static constexpr uint16_t kPortraitGround = 2200;
  enum Gadget : uint16_t { kBack = 1, kKeeperFace = 3655, kCaptainFace = 3657, kSpeech = 4010 };

  // rowTags: the screen's layout uses the trading screens' tags.
  explicit CAppTavernScreen(bool rowTags);
  ~CAppTavernScreen() override;

  // Holds the pictures before the layout, whose pictures take their size
  // from them; a failure is reported with the screen's source name.
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  int32_t onMenuEvent(const MenuEvent& event) override;

 protected:
  virtual const char* sourceName() const = 0;
  CAppGameForm* game() const;
  COBJCharacter* captain() const;
  int16_t currentPort() const;
  bool atHomePort() const;
  COBJPortrait* captainPortrait() const;

  // Gadget 4010 shows a random text of table sTnn (index table sInn) for
  // the current port.
  void say(char tens, char ones);
  // The portrait over the place of a gadget, when that place needs drawing.
  void drawFace(uint16_t gadgetId, COBJPortrait* portrait);
  // The money changed: the port's purse panel beneath is drawn again (it
  // redraws only where it is uncovered or marked).
  void showPurseChanged();
  void removeAll(std::initializer_list<uint16_t> ids);
  // A string of the resources, cut to capacity.
  void text(uint16_t stringId, char16_t* out, size_t capacity) const;
  // A message box above this screen with a title and a text string.
  void tellPlayer(uint16_t titleId, uint16_t textId);
  void playSound(int32_t soundId);

 private:
  KVStatus hold(uint16_t set, bool& held);

  bool m_rowTags;
  CKVFGraphics* m_art = nullptr;
  bool m_holdsArt = false;
  bool m_holdsTags = false;
};
