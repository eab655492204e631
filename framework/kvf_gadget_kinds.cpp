/*
 * Makes gadgets in two ways. The factory map ties a type name to a Create function that takes no
 * parent, and the switch on a kind number builds a gadget directly under a given parent. Both
 * lists are kept by hand and cover the same thirteen classes, so a new gadget class needs an entry
 * in each. The gadget comes out bare either way: as the label and the list show, its sizes, font
 * and text are read later by its own init.
 */
#include "framework/kvf_gadget_kinds.h"

#include <new>

#include "framework/kvf_factory.h"
#include "framework/kvf_gadget_button.h"
#include "framework/kvf_gadget_checkbox.h"
#include "framework/kvf_gadget_graphic.h"
#include "framework/kvf_gadget_keyboard.h"
#include "framework/kvf_gadget_label.h"
#include "framework/kvf_gadget_list.h"
#include "framework/kvf_gadget_scrolltext.h"
#include "framework/kvf_gadget_sliderbar.h"
#include "framework/kvf_gadget_spinner.h"
#include "framework/kvf_gadget_table.h"
#include "framework/kvf_gadget_textentry.h"
#include "framework/kvf_gadget_timer.h"
#include "framework/kvf_gadget_url.h"

// The spinner's type name is ten characters; it is registered (and saved)
// under its object name, the first nine.
int RegisterFactoryButton(KVFFactoryMap& map) {
  map.insert(CKVFGadgetButton::kTypeName, CreateGadgetButton);
  // The 1 returned here and by the other Register functions is fixed. It does not tell whether the
  // map took the entry, and KVFRegisterGadgetFactories ignores it.
  return 1;
}
int RegisterFactorySpinner(KVFFactoryMap& map) {
  map.insert("gdtSpinne", CreateGadgetSpinner);
  return 1;
}
int RegisterFactoryCheckbox(KVFFactoryMap& map) {
  map.insert(CKVFGadgetCheckbox::kTypeName, CreateGadgetCheckbox);
  return 1;
}
int RegisterFactoryGraphic(KVFFactoryMap& map) {
  map.insert(CKVFGadgetGraphic::kTypeName, CreateGadgetGraphic);
  return 1;
}
int RegisterFactoryKeyboard(KVFFactoryMap& map) {
  map.insert(CKVFGadgetKeyboard::kTypeName, CreateGadgetKeyboard);
  return 1;
}
int RegisterFactoryLabel(KVFFactoryMap& map) {
  map.insert(CKVFGadgetLabel::kTypeName, CreateGadgetLabel);
  return 1;
}
int RegisterFactoryList(KVFFactoryMap& map) {
  map.insert(CKVFGadgetList::kTypeName, CreateGadgetList);
  return 1;
}
int RegisterFactorySlider(KVFFactoryMap& map) {
  map.insert(CKVFGadgetSliderbar::kTypeName, CreateGadgetSliderbar);
  return 1;
}
int RegisterFactoryTextEntry(KVFFactoryMap& map) {
  map.insert(CKVFGadgetTextEntry::kTypeName, CreateGadgetTextEntry);
  return 1;
}
int RegisterFactoryTimer(KVFFactoryMap& map) {
  map.insert(CKVFGadgetTimer::kTypeName, CreateGadgetTimer);
  return 1;
}
int RegisterFactoryURL(KVFFactoryMap& map) {
  map.insert(CKVFGadgetURL::kTypeName, CreateGadgetURL);
  return 1;
}
int RegisterFactoryScrollText(KVFFactoryMap& map) {
  map.insert(CKVFGadgetScrollText::kTypeName, CreateGadgetScrollText);
  return 1;
}
int RegisterFactoryTable(KVFFactoryMap& map) {
  map.insert(CKVFGadgetTable::kTypeName, CreateGadgetTable);
  return 1;
}

void KVFRegisterGadgetFactories(KVFFactoryMap& map) {
  // The order of registration: button, spinner, checkbox, graphic, keyboard,
  // label, list, slider, text entry, timer, web link, scrolling text, table.
  RegisterFactoryButton(map);
  RegisterFactorySpinner(map);
  RegisterFactoryCheckbox(map);
  RegisterFactoryGraphic(map);
  RegisterFactoryKeyboard(map);
  RegisterFactoryLabel(map);
  RegisterFactoryList(map);
  RegisterFactorySlider(map);
  RegisterFactoryTextEntry(map);
  RegisterFactoryTimer(map);
  RegisterFactoryURL(map);
  RegisterFactoryScrollText(map);
  RegisterFactoryTable(map);
}

// The numbers are shared with the list gadget, which writes 1, 2, 3, 4, 7 and 8 into the
// definitions of its button, slider, label, checkbox, graphic and link rows; renumbering here
// means changing those calls too. The pointer returned is not stored here.
CKVFGadget* KVFCreateGadgetOfKind(uint8_t kind, CKVFObject* parent) {
  switch (kind) {
    // With nothrow a failed allocation comes back as null, just as an unknown kind does, so the
    // caller cannot tell the two apart.
    case 1: return new (std::nothrow) CKVFGadgetButton(parent);
    case 2: return new (std::nothrow) CKVFGadgetSliderbar(parent);
    case 3: return new (std::nothrow) CKVFGadgetLabel(parent);
    case 4: return new (std::nothrow) CKVFGadgetCheckbox(parent);
    case 5: return new (std::nothrow) CKVFGadgetTextEntry(parent);
    case 6: return new (std::nothrow) CKVFGadgetKeyboard(parent);
    case 7: return new (std::nothrow) CKVFGadgetGraphic(parent);
    case 8: return new (std::nothrow) CKVFGadgetURL(parent);
    case 9: return new (std::nothrow) CKVFGadgetList(parent);
    case 10: return new (std::nothrow) CKVFGadgetTimer(parent);
    case 11: return new (std::nothrow) CKVFGadgetScrollText(parent);
    case 12: return new (std::nothrow) CKVFGadgetTable(parent);
    case 13: return new (std::nothrow) CKVFGadgetSpinner(parent);
    default: return nullptr;
  }
}
