// The gadget kinds: the factories registered by type name (saved gadget
// state is matched by it) and the record parser's constructor per kFRM kind.
#pragma once
#include <cstdint>

class CKVFGadget;
class CKVFObject;
class KVFFactoryMap;

// Registers the kinds in their fixed order; first registration wins.
void KVFRegisterGadgetFactories(KVFFactoryMap& map);
int RegisterFactoryButton(KVFFactoryMap& map);
int RegisterFactorySpinner(KVFFactoryMap& map);
int RegisterFactoryCheckbox(KVFFactoryMap& map);
int RegisterFactoryGraphic(KVFFactoryMap& map);
int RegisterFactoryKeyboard(KVFFactoryMap& map);
int RegisterFactoryLabel(KVFFactoryMap& map);
int RegisterFactoryList(KVFFactoryMap& map);
int RegisterFactorySlider(KVFFactoryMap& map);
int RegisterFactoryTextEntry(KVFFactoryMap& map);
int RegisterFactoryTimer(KVFFactoryMap& map);
int RegisterFactoryURL(KVFFactoryMap& map);
int RegisterFactoryScrollText(KVFFactoryMap& map);
int RegisterFactoryTable(KVFFactoryMap& map);

// A new gadget of that kFRM kind with the form as parent; none for a kind
// outside 1 to 13 (the record is then left out of the form).
CKVFGadget* KVFCreateGadgetOfKind(uint8_t kind, CKVFObject* parent);
