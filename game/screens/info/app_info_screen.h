// What the four information screens of layout 3656 share: the argument they
// were opened with (a goods, item or weapon id), the picture set each loads
// for gadget 3655 and gives back when it goes, OK closing the screen, and
// menu events passed on to the application.
#pragma once
#include <cstdint>
#include "framework/kvf_form.h"
#include "game/layout_ids/info_ids.h"

class CAppGameForm;

class CAppInfoScreen : public CKVFForm {
 public:
  enum Gadget : uint16_t {
    kOk = layout_ids::info::kOk,
    kText = layout_ids::info::kText,
    kTimer = layout_ids::info::kTimer,
    kRenew = layout_ids::info::kRenew,
    kDiscard = layout_ids::info::kDiscard,
    kPicture = layout_ids::info::kPicture
  };

  // Gives the picture set back.
  ~CAppInfoScreen() override;

  // Keeps the argument for the form's opening, then the base load; a failure
  // is reported under the screen's source name. The goods and weapon screens
  // lose the renew and discard buttons here.
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  // OK closes; any other gadget is not handled.
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;

  uint16_t argument() const { return m_argument; }
  // The set this screen holds, kAppPictureNone while it holds none.
  uint16_t pictureSet() const { return m_pictureSet; }

 protected:
  CAppInfoScreen(const char* sourceName, bool dropItemButtonsAtLoad);

  // Loads the set and shows its first picture in 3655: the load's status
  // (the set is held only when it loaded), -5 when it holds no picture.
  KVStatus showPicture(uint16_t set);
  void removeItemButtons();
  // The running game, found by its form id; none outside a game.
  CAppGameForm* game() const;
  const char* sourceName() const { return m_sourceName; }

  uint16_t m_argument = 0;

 private:
  uint16_t m_pictureSet;
  const char* m_sourceName;
  bool m_dropItemButtonsAtLoad;
};
