// A form saved against one layout and restored into a layout changed since
// (a newer build added, dropped or swapped gadgets): the form's own state
// comes back; the saved gadget states are taken only where they match the
// gadgets without a guess; a damaged gadget block is still refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_table.h"
#include "framework/kvf_layout.h"
#include "framework/kvf_stream.h"
#include "tests/support/gadget_records.h"

using namespace formtest;

namespace {

constexpr uint16_t N = kKVNoId;
constexpr uint8_t kLabel = 3, kCheckbox = 4, kPicture = 7;

// One u32 of the form's own state after the gadget block.
class ValueForm : public CKVFForm {
 public:
  KVStatus serialize(KVFStream& stream) override { return KVFSerializeU32(stream, &value, 1); }
  uint32_t value = 0;
};

struct Place {
  uint8_t kind;
  uint16_t id;
};

// The layout the form was saved with: two labels around a checkbox.
const std::vector<Place> kSavedWith = {{kLabel, 1}, {kCheckbox, 2}, {kLabel, 3}};

class SavedLayoutTest : public ServicedFormFixture {
 protected:
  void SetUp() override {
    ServicedFormFixture::SetUp();
    addString(6001, "Ahoy");
    put(100, kSavedWith);
  }
  void put(uint16_t formId, const std::vector<Place>& places) {
    KVFLayout layout = plainLayout();
    for (const Place& p : places) {
      KVFLayoutRecord r;
      r.id = p.id;
      r.kind = p.kind;
      if (p.kind == kLabel) {
        r.fields[kLblText] = 6001;
        r.fields[kLblFixedWidth] = N;
        r.fields[kLblFixedHeight] = N;
      }
      layout.records.push_back(r);
    }
    addLayout(formId, layout);
  }
  ValueForm* openValue(uint16_t formId, uint32_t value) {
    auto* f = new ValueForm();
    f->value = value;
    return handler->openForm(formId, f, 0) == kKVOk ? f : nullptr;
  }
  // The state of a form of the saved layout: label 1 changed, the checkbox
  // ticked and focused, argument 7, own value 0xA1B2C3D4.
  std::vector<uint8_t> savedState() {
    auto* f = new ValueForm();
    f->value = 0xA1B2C3D4;
    EXPECT_EQ(handler->openForm(100, f, 7), kKVOk);
    f->setGadgetText(1, u"Storm");
    f->setGadgetValue(2, 1);
    f->getGadgetHandler()->setFocus(2);
    std::vector<uint8_t> bytes(f->serializedSize());
    KVFStream out{kKVFStreamWriteMemory, bytes.data(), uint32_t(bytes.size()), 0, nullptr};
    EXPECT_EQ(f->saveState(out, nullptr), kKVOk);
    return bytes;
  }
  static KVStatus restore(ValueForm* form, std::vector<uint8_t>& bytes, uint32_t size) {
    KVFStream in{kKVFStreamReadMemory, bytes.data(), size, 0, nullptr};
    return form->restoreState(in, nullptr);
  }
};

}  // namespace

TEST_F(SavedLayoutTest, AFormComesBackIntoALayoutChangedSinceItWasSaved) {
  struct Case {
    const char* what;
    std::vector<Place> layout;
    bool taken;  // the saved gadget states were taken
  };
  const Case cases[] = {
      {"the same layout", kSavedWith, true},
      {"a picture added first", {{kPicture, 9}, {kLabel, 1}, {kCheckbox, 2}, {kLabel, 3}}, true},
      {"a picture added between", {{kLabel, 1}, {kCheckbox, 2}, {kPicture, 9}, {kLabel, 3}}, true},
      // Which of the two labels (or checkboxes) was there before is not known.
      {"a label added last", {{kLabel, 1}, {kCheckbox, 2}, {kLabel, 3}, {kLabel, 4}}, false},
      {"a checkbox added", {{kLabel, 1}, {kCheckbox, 2}, {kCheckbox, 5}, {kLabel, 3}}, false},
      {"the checkbox dropped", {{kLabel, 1}, {kLabel, 3}}, false},
      {"the checkbox now a picture", {{kLabel, 1}, {kPicture, 2}, {kLabel, 3}}, false},
  };
  std::vector<uint8_t> bytes = savedState();
  uint16_t formId = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put(++formId, c.layout);
    ValueForm* form = openValue(formId, 5);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(restore(form, bytes, uint32_t(bytes.size())), kKVOk);
    EXPECT_EQ(form->value, 0xA1B2C3D4u);
    EXPECT_EQ(form->getArgument(), 7u);
    EXPECT_EQ(std::u16string(form->getGadgetText(1)), c.taken ? u"Storm" : u"Ahoy");
    EXPECT_EQ(std::u16string(form->getGadgetText(3)), u"Ahoy");
    CKVFGadgetHandler* gadgets = form->getGadgetHandler();
    const bool hasCheckbox = gadgets->getGadget(2) && gadgets->getGadget(2)->isFocusable();
    if (hasCheckbox) {
      EXPECT_EQ(form->getGadgetValue(2), c.taken ? 1u : 0u);
    }
    // The saved focus is kept where its gadget still takes the focus.
    EXPECT_EQ(gadgets->getFocusId(), hasCheckbox ? 2 : N);
  }
}

TEST_F(SavedLayoutTest, ADamagedGadgetBlockIsStillRefused) {
  std::vector<uint8_t> saved = savedState();
  // Behind the gadget block: menu id, argument, own value and two spare bytes.
  const uint32_t block = uint32_t(saved.size()) - 12;
  put(201, {{kPicture, 9}, {kLabel, 1}, {kCheckbox, 2}, {kLabel, 3}});
  struct Case {
    const char* what;
    uint32_t size;
    uint16_t count;  // as saved unless 0
  };
  const Case cases[] = {
      {"cut in the count", 1, 0},
      {"cut in the first name", 4 + 5, 0},
      {"cut in the first label's text", 4 + 10 + 3, 0},
      {"cut before the last terminator", block - 1, 0},
      {"a count the bytes cannot hold", uint32_t(saved.size()), 0x7FFF},
      {"a count one past the entries", uint32_t(saved.size()), 4},
  };
  for (uint16_t formId : {100, 201}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " into form " + std::to_string(formId));
      std::vector<uint8_t> bytes = saved;
      if (c.count) {
        bytes[0] = uint8_t(c.count >> 8);
        bytes[1] = uint8_t(c.count);
      }
      ValueForm* form = openValue(formId, 5);
      ASSERT_NE(form, nullptr);
      EXPECT_LT(restore(form, bytes, c.size), 0);
      EXPECT_EQ(form->value, 5u);
    }
  }
}

// Every kind's entry is read past by its length alone: a block of every kind
// restored into the same gadgets behind a new picture comes back whole. A
// table's rows hold a cell per column of its layout, which the bytes do not
// say: a block with a table is read only against an unchanged layout.
TEST_F(SavedLayoutTest, EveryKindIsReadPastWhereTheLayoutGrew) {
  const auto everyKind = [](bool withTable, bool pictureFirst) {
    KVFLayout layout = plainLayout();
    if (pictureFirst) {
      KVFLayoutRecord picture;
      picture.id = 99;
      picture.kind = kPicture;
      layout.records.push_back(picture);
    }
    for (uint8_t kind = 1; kind <= 13; ++kind) {
      if (kind == 12 && !withTable) continue;
      layout.records.push_back(gadgetrecords::plainRecord(kind, kind));
    }
    return layout;
  };
  const auto block = [](CKVFGadgetHandler* gadgets) {
    KVFStream count;
    EXPECT_EQ(gadgets->serialize(count), kKVOk);
    std::vector<uint8_t> bytes(count.position);
    KVFStream out{kKVFStreamWriteMemory, bytes.data(), uint32_t(bytes.size()), 0, nullptr};
    EXPECT_EQ(gadgets->serialize(out), kKVOk);
    return bytes;
  };
  for (bool withTable : {false, true}) {
    SCOPED_TRACE(withTable ? "with a table" : "without a table");
    const uint16_t savedId = withTable ? 310 : 300;
    addLayout(savedId, everyKind(withTable, false));
    addLayout(savedId + 1, everyKind(withTable, true));
    ValueForm* saved = openValue(savedId, 0);
    ASSERT_NE(saved, nullptr);
    CKVFGadgetHandler* from = saved->getGadgetHandler();
    for (uint16_t id = 1; id <= 13; ++id) from->setText(id, u"Cargo");
    from->setValue(2, 40);  // the slider
    from->setValue(4, 1);   // the checkbox
    if (withTable) {
      auto* table = static_cast<CKVFGadgetTable*>(from->getGadget(12));
      ASSERT_GE(table->addRow(), 0);
      table->setCellText(0, 0, u"Rum", 4);
    }
    std::vector<uint8_t> bytes = block(from);

    ValueForm* grown = openValue(savedId + 1, 0);
    ASSERT_NE(grown, nullptr);
    CKVFGadgetHandler* into = grown->getGadgetHandler();
    const std::vector<uint8_t> fresh = block(into);
    KVFStream in{kKVFStreamReadMemory, bytes.data(), uint32_t(bytes.size()), 0, nullptr};
    if (withTable) {
      EXPECT_EQ(into->serialize(in), kKVErrMissingOwner);
      EXPECT_EQ(block(into), fresh);
      continue;
    }
    ASSERT_EQ(into->serialize(in), kKVOk);
    EXPECT_EQ(in.position, bytes.size());
    // Saved again: the picture's entry (name and value), then every entry as it was.
    const std::vector<uint8_t> again = block(into);
    ASSERT_EQ(again.size(), bytes.size() + 14);
    EXPECT_EQ(std::vector<uint8_t>(again.begin() + 18, again.end()),
              std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));
  }
}
