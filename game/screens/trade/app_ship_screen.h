// What the ship and shipyard screens share: the running game and its
// captain, a string of the resources, the purse line, the ship's drawing
// held while the screen is open, a sound, and menu events passed on to the
// application. None has an object name: they are not kept with the user's
// screens and read the world again whenever they open.
#pragma once
#include <cstddef>
#include <cstdint>
#include "framework/kvf_form.h"
#include "game/layout_ids/ship_screen_ids.h"
#include "game/screens/trade/app_ship_picture.h"

class CAppGameForm;
class COBJCharacter;

class CAppShipScreen : public CKVFForm {
 public:
  static constexpr size_t kLineSize = 160;
  static constexpr uint16_t kPicture = 3655;
  static constexpr uint16_t kStringSeparator = layout_ids::ship_screen::kStringSeparator;
  static constexpr uint16_t kStringPurse = layout_ids::ship_screen::kStringPurse;

  int32_t onMenuEvent(const MenuEvent& event) override;
  uint16_t pictureSet() const { return m_picture.set(); }

 protected:
  explicit CAppShipScreen(const char* sourceName) : m_sourceName(sourceName) {}

  CAppGameForm* game() const;
  COBJCharacter* captain() const;
  const char* sourceName() const { return m_sourceName; }
  // A string of the resources, cut to capacity (empty without one).
  void text(uint16_t stringId, char16_t* out, size_t capacity) const;
  // The purse: string 2401, the separator and the money with the cap flag.
  void showPurse(uint16_t id);
  // The ship type's drawing in 3655 (and its class name in nameId when one
  // is given); a failed load is reported and returned.
  KVStatus showShip(uint16_t shipType, uint16_t nameId);
  void playSound(int32_t soundId);
  // An item's name without the blanks its record pads it with; empty for
  // no item or one that will not load.
  void itemName(uint16_t itemId, char16_t* out, size_t capacity);

  CAppShipPicture m_picture;

 private:
  const char* m_sourceName;
};
