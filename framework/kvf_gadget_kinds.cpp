#include "framework/kvf_gadget_kinds.h"

#include <new>

#include "framework/kvf_factory.h"
#include "framework/kvf_gadget_button.h"
#include "framework/kvf_gadget_label.h"

int RegisterFactoryButton(KVFFactoryMap& map) {
  map.insert(CKVFGadgetButton::kTypeName, CreateGadgetButton);
  return 1;
}

int RegisterFactoryLabel(KVFFactoryMap& map) {
  map.insert(CKVFGadgetLabel::kTypeName, CreateGadgetLabel);
  return 1;
}

void KVFRegisterGadgetFactories(KVFFactoryMap& map) {
  // The order of registration: button, spinner, checkbox, graphic, keyboard,
  // label, list, slider, text entry, timer, web link, scrolling text, table.
  RegisterFactoryButton(map);
  RegisterFactoryLabel(map);
}

CKVFGadget* KVFCreateGadgetOfKind(uint8_t kind, CKVFObject* parent) {
  switch (kind) {
    case 1: return new (std::nothrow) CKVFGadgetButton(parent);
    case 3: return new (std::nothrow) CKVFGadgetLabel(parent);
    default: return nullptr;
  }
}
