// The captain's items (form 3650, from the port menu): a list of what the
// captain carries, curses left out; choosing one opens its information.
#pragma once
#include "framework/kvf_form.h"
#include "game/layout_ids/items_ids.h"

class CAppItemsForm : public CKVFForm {
 public:
  enum Gadget : uint16_t { kOk = layout_ids::items::kOk, kList = layout_ids::items::kList };

  CAppItemsForm();
  ~CAppItemsForm() override;

  // Fills the list on opening.
  int32_t onFormEvent(const FormEvent& event) override;
  // OK closes; a chosen entry (its id is the item slot) opens the item's
  // information as 3656.
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;

  void fillList();
};
