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
#include "game/layout_ids/tavern_screens_ids.h"
#include "game/screens/common/app_game_screen.h"

class CKVFGraphics;
class COBJPortrait;

class CAppTavernScreen : public CAppGameScreen {
 public:
  static constexpr uint16_t kPictureSet = 24;
  static constexpr uint16_t kRowTagSet = 12;
  static constexpr uint16_t kPortraitGround = 2200;
  enum Gadget : uint16_t {
    kBack = layout_ids::tavern_screens::kBack,
    kKeeperFace = layout_ids::tavern_screens::kKeeperFace,
    kCaptainFace = layout_ids::tavern_screens::kCaptainFace,
    kSpeech = layout_ids::tavern_screens::kSpeech
  };

  // rowTags: the screen's layout uses the trading screens' tags.
  explicit CAppTavernScreen(bool rowTags);
  ~CAppTavernScreen() override;

  // Holds the pictures before the layout, whose pictures take their size
  // from them; a failure is reported with the screen's source name.
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;

 protected:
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

 private:
  KVStatus hold(uint16_t set, bool& held);

  bool m_rowTags;
  CKVFGraphics* m_art = nullptr;
  bool m_holdsArt = false;
  bool m_holdsTags = false;
};
