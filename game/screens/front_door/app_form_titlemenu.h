// The title menu (1400, "frmtitlem"): load, options, about, quit, new game,
// the two text pages and the select-user screen. It closes itself when it
// opens the options, the new game or a text page.
#pragma once
#include "framework/kvf_form.h"

class CAppTitleMenuForm : public CKVFForm {
 public:
  CAppTitleMenuForm();
  ~CAppTitleMenuForm() override;

  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onKey(const KeyEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  int32_t onFormEvent(const FormEvent& event) override;
};

// The menu items both menus share (title menu and game menu): 1 when the
// gadget was one of them; `closes` tells whether the title menu closes.
int32_t AppRunSharedMenuItem(CKVFForm* menu, uint16_t gadgetId, bool* closes);
// Key 104 and menu item 1005 as both menus take them.
int32_t AppMenuKey(CKVFForm* menu, const KeyEvent& event);
int32_t AppMenuMenuEvent(CKVFForm* menu, const MenuEvent& event);
