/*
 * Lists what the captain carries and opens the information screen for a chosen entry. Each entry
 * takes its slot number as its id, so a choice leads straight back to the slot, and the item id is
 * read from there at that moment instead of being kept in the list. The captain comes from the
 * running game; without one the list stays empty and a choice does nothing.
 */
#include "game/screens/info/app_form_items.h"

#include <new>

#include "framework/kvf_events.h"
#include "framework/kvf_gadget_list.h"
#include "game/model/app_form_game.h"
#include "game/model/data/app_data_items.h"
#include "game/model/world/app_object_character.h"
#include "game/screens/port/app_running_game.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr uint8_t kKindCurse = 11;

const COBJCharacter* captainOf(const CKVFForm* form) {
  const CAppGameForm* g = AppRunningGame(form);
  return g ? g->m_captain : nullptr;
}
}  // namespace

CAppItemsForm::CAppItemsForm() = default;
CAppItemsForm::~CAppItemsForm() = default;

int32_t CAppItemsForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) fillList();
  return kKVHandled;
}

void CAppItemsForm::fillList() {
  auto* list = dynamic_cast<CKVFGadgetList*>(getGadget(kList));
  if (!list) return;
  // Clearing comes before the captain check, so old entries go even when there is no captain.
  list->clear();
  const COBJCharacter* captain = captainOf(this);
  if (!captain) return;
  CDataItem record(this);
  for (uint16_t slot = 0; slot < COBJCharacter::kItemSlotCount; ++slot) {
    const uint16_t id = captain->m_items[slot].itemId;
    if (id == COBJCharacter::kNoItem) continue;
    // An item whose record cannot be read is left out rather than shown nameless.
    if (const KVStatus st = record.load(id); st < 0) {
      KVF_FAIL("app_form_items", st);
      continue;
    }
    if (record.kind == kKindCurse) continue;
    // The entry's id is the slot, not the row: with slot 0 empty, a curse in slot 1 and a plain
    // item in slot 2, the first row has id 2. A failed add ends the filling but keeps the rows
    // already added.
    if (const KVStatus st = list->addLabelItem(slot, 0, 0, record.name); st < 0) {
      KVF_FAIL("app_form_items", st);
      return;
    }
  }
}

int32_t CAppItemsForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind == kGadgetEventButton && event.gadgetId == kOk) {
    markClosing();
    return kKVHandled;
  }
  if (event.kind != kGadgetEventList || event.gadgetId != kList) return kKVNotHandled;
  const COBJCharacter* captain = captainOf(this);
  if (!captain || event.listItemId >= COBJCharacter::kItemSlotCount) return kKVHandled;
  // The slot may have changed since the list was filled, so one that is now empty opens nothing.
  const uint16_t id = captain->m_items[event.listItemId].itemId;
  if (id != COBJCharacter::kNoItem) (void)AppOpenScreen(this, kAppScreenItemInfo, id);
  return kKVHandled;
}

int32_t CAppItemsForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }
