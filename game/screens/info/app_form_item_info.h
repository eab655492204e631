// An item's information (layout 3656, argument its item id): name, picture
// by the item's kind, description and, for an item the captain carries with
// a timer, how many voyages it has left. An expired item that can be renewed
// offers its price (renew) or to be thrown away (discard); an expired one
// that cannot leaves the captain when the player has read about it.
#pragma once
#include "game/screens/info/app_info_screen.h"

class CAppItemInfoForm : public CAppInfoScreen {
 public:
  // The timer line's texts and the refusal when money is short.
  enum Text : uint16_t {
    kVoyagesLeft = 3000,
    kOneVoyageLeft = 3001,
    kShortTitle = 3015,
    kExpired = 3017,
    kRenewOffer = 3019,
    kShortText = 3181,
  };

  CAppItemInfoForm();
  ~CAppItemInfoForm() override;

  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;

  // What the opening found: the captain's timer of the item (-1 none), the
  // renewal value, the renewal price and the item's timer length.
  int8_t timer() const { return m_timer; }
  uint16_t renewal() const { return m_renewal; }
  uint32_t renewalPrice() const { return m_price; }
  uint8_t timerLength() const { return m_timerLength; }
  KVStatus fillStatus() const { return m_fillStatus; }

 private:
  KVStatus fill();
  void setTimerLine();
  // The message box that refuses a renewal the captain cannot pay.
  void showShortOfMoney();
  // The item leaves the captain and the screens above the port go.
  void throwAway();

  int8_t m_timer = -1;
  uint16_t m_renewal = 0;
  uint32_t m_price = 0;
  uint8_t m_timerLength = 0;
  KVStatus m_fillStatus = kKVOk;
};
