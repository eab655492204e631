// The gadget kinds: the factories registered by type name (saved gadget
// state is matched by it) and the record parser's constructor per kFRM kind.
// A kind is added here when its gadget class exists.
#pragma once
#include <cstdint>

class CKVFGadget;
class CKVFObject;
class KVFFactoryMap;

// Registers the kinds in their fixed order; first registration wins.
void KVFRegisterGadgetFactories(KVFFactoryMap& map);
int RegisterFactoryButton(KVFFactoryMap& map);
int RegisterFactoryLabel(KVFFactoryMap& map);

// A new gadget of that kFRM kind with the form as parent; none for a kind
// without a gadget class (the record is then left out of the form).
CKVFGadget* KVFCreateGadgetOfKind(uint8_t kind, CKVFObject* parent);
