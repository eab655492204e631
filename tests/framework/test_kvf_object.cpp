#include <gtest/gtest.h>

#include <cstring>

#include "framework/kvf_object.h"

namespace {

struct Typed : CKVFObject {
  Typed(CKVFObject* parent, uint16_t id) : CKVFObject(parent) { setTypeId(id, this); }
};

TEST(KVFObject, FindAncestorWalksTheParentChain) {
  // UI, form handler, form, gadget handler, gadget: the ids of a real chain.
  Typed ui(nullptr, kKVFTypeUI);
  Typed handler(&ui, kKVFTypeFormHandler);
  Typed form(&handler, kKVFTypeForm);
  Typed gadgets(&form, kKVFTypeGadgetHandler);
  Typed gadget(&gadgets, kKVFTypeGadget);
  EXPECT_EQ(gadget.findAncestor(kKVFTypeForm), &form);
  EXPECT_EQ(gadget.findAncestor(kKVFTypeUI), &ui);
  EXPECT_EQ(gadget.findAncestor(kKVFTypeApplication), nullptr);
  EXPECT_EQ(gadget.getParent(), &gadgets);
  // The object's own id is never its own ancestor.
  EXPECT_EQ(form.findAncestor(kKVFTypeForm), nullptr);
  // The full 16-bit id is compared.
  Typed game(&form, uint16_t(kKVFGameTypeIdBase + kKVFTypeForm));
  Typed inner(&game, 4200);
  EXPECT_EQ(inner.findAncestor(kKVFGameTypeIdBase + kKVFTypeForm), &game);
  EXPECT_EQ(inner.findAncestor(kKVFTypeForm), &form);
  // Without a parent every search answers none.
  EXPECT_EQ(ui.findAncestor(kKVFTypeUI), nullptr);
  EXPECT_EQ(ui.getParent(), nullptr);
  // Re-parenting changes the chain.
  gadget.setParent(&handler);
  EXPECT_EQ(gadget.findAncestor(kKVFTypeForm), nullptr);
}

TEST(KVFObject, TwoBasesAnswerWithOneSelf) {
  // A class that is a gadget and a form at once points both bases at itself.
  struct Both : CKVFObject {
    CKVFObject second;
    explicit Both(CKVFObject* parent) : CKVFObject(parent) {
      setTypeId(kKVFTypeForm, this);
      second.setTypeId(kKVFTypeForm, this);
    }
  };
  Both both(nullptr);
  Typed child(&both.second, kKVFTypeGadget);
  EXPECT_EQ(child.findAncestor(kKVFTypeForm), &both);
  EXPECT_EQ(child.getParent(), &both);
}

TEST(KVFObject, NamesKeepNineCharacters) {
  CKVFObject o;
  EXPECT_EQ(o.getTypeId(), kKVFTypeNone);
  EXPECT_STREQ(o.getName(), "");
  o.setName("frmCombatXYZ");  // 12 characters
  EXPECT_STREQ(o.getName(), "frmCombat");
  o.setName("frmuser");
  EXPECT_STREQ(o.getName(), "frmuser");
  EXPECT_EQ(o.getName()[8], 0);  // the shorter name clears what the longer one left
  EXPECT_EQ(std::strlen(o.getName()), 7u);
}

}  // namespace
