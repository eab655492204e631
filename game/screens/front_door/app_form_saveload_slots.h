// The save-slot screen (4125): the user's ten slots, argument 1 to save the
// running game into one, 0 to load one. The slot buttons are 4126..4135;
// 2 closes, and any other gadget acts as slot 0. A used slot shows its
// description: the captain's name, " - " and the date; a slot that could not
// be read says so, and loading it tells the player it cannot be loaded.
#pragma once
#include <string>
#include "framework/kvf_form.h"
#include "game/layout_ids/saveload_slots_ids.h"

class CAppUserForm;

class CAppSaveLoadSlotsForm : public CKVFForm {
 public:
  static constexpr uint16_t kFirstSlotGadget = layout_ids::saveload_slots::kFirstSlotGadget;
  static constexpr int kSlots = 10;

  CAppSaveLoadSlotsForm();
  ~CAppSaveLoadSlotsForm() override;

  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;

  bool saving() const { return m_mode == 1; }
  // The slot of a gadget; any gadget that is not a slot button stands for slot 0.
  static int32_t slotOfGadget(uint16_t gadgetId);
  // A slot button's caption: the description "name - date" whole, its line
  // broken after the last " -"; any other text as it is.
  static std::u16string slotCaption(const char16_t* description);

 private:
  uint32_t m_mode = 0;
};

// Saving the running game into a slot as the slots screen and the save
// confirmation both do: the notice, the slot, the user's database. A
// failure is shown to the player; the slot then keeps its previous game.
// Returns the first failing status, or 0.
[[nodiscard]] KVStatus AppSaveGameSequence(CKVFForm* from, int32_t slot, CKVFForm* confirmation);
// Loading a slot into a new in-game root form opened above the current
// screens; a failure leaves for a fresh title with the load-failed page.
[[nodiscard]] KVStatus AppLoadGameIntoNewRoot(CKVFForm* from, int32_t slot);
