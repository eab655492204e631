// What the bank, the money lender and the governor's residence share: the
// picture set of the building's interior, held while the screen is open,
// the keeper drawn over the portrait frame, and a keeper's line of talk
// from the game's text tables.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

class CAppGameForm;
class CKVFForm;
class CKVFGraphics;

// A counted hold on one picture set: taken by hold(), given back when the
// holder goes.
class CAppHeldPictureSet {
 public:
  CAppHeldPictureSet() = default;
  CAppHeldPictureSet(const CAppHeldPictureSet&) = delete;
  CAppHeldPictureSet& operator=(const CAppHeldPictureSet&) = delete;
  ~CAppHeldPictureSet();
  // The graphics of the form's application; -50 without them, or the
  // loader's failure. A second call holds nothing more.
  [[nodiscard]] KVStatus hold(const CKVFForm* form, uint16_t setId);

 private:
  CKVFGraphics* m_graphics = nullptr;
  uint16_t m_set = 0;
  bool m_held = false;
};

// The building's name as the form's title, when it fits the title tab
// between the screen's middle and the minimise button; a longer name leaves
// the layout's own title (the building's kind).
void AppSetBuildingTitle(CKVFForm* form, const char16_t* name);

// The keeper of that kind in the current port, drawn at the frame gadget's
// place when the redraw grid asks for it; nothing without a frame or game.
void AppDrawKeeper(CKVFForm* form, int32_t keeperKind, uint16_t frameGadget);

// A random text of table sTnn (its index sInn, nn the table's number) for
// the captain and the current port, in the game form's text buffer; an
// empty text for table 0.
const char16_t* AppKeeperTalk(CAppGameForm* game, uint8_t table);
