// What the tavern and the travelling trader's screens share: the pictures of
// the tavern and the trader's stall (sprite set 24, held while a screen is
// open, beside the trading screens' row tags), the keeper's words in gadget
// 4010 from a random text table, and a face drawn over a portrait ground.
#pragma once
#include "game/screens/app_trade_support.h"

class COBJPortrait;

class CAppTavernScreen : public CAppTradeForm {
 public:
  static constexpr uint16_t kPictureSet = 24;
  static constexpr uint16_t kPortraitGround = 2200;
  enum Gadget : uint16_t { kBack = 1, kKeeperFace = 3655, kCaptainFace = 3657, kSpeech = 4010 };

  CAppTavernScreen();
  ~CAppTavernScreen() override;

  // Holds the tavern's pictures, then the trading screens' load.
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;

 protected:
  // Gadget 4010 shows a random text of table sTnn (index table sInn) for
  // the current port.
  void say(char tens, char ones);
  // The portrait over the place of a gadget, when that place needs drawing.
  void drawFace(uint16_t gadgetId, COBJPortrait* portrait);
  COBJPortrait* captainPortrait() const;
  // The money changed: the port's purse panel beneath is drawn again (it
  // redraws only where it is uncovered or marked).
  void showPurseChanged();
  bool atHomePort() const;

 private:
  CKVFGraphics* m_art = nullptr;
  bool m_holdsArt = false;
};
