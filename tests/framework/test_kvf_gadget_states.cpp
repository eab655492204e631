// The saved states of the gadgets that keep one, written out by hand field by
// field: what each gadget writes, and what it makes of the same bytes when
// they come back. Every field holds a value of its own, so two fields that
// trade places cannot both come out right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/kvf_gadget_checkbox.h"
#include "framework/kvf_gadget_sliderbar.h"
#include "framework/kvf_gadget_table.h"
#include "framework/kvf_gadget_timer.h"
#include "framework/kvf_gadget_url.h"
#include "framework/kvf_stream.h"
#include "gadget_fixture.h"
#include "tests/support/big_endian_bytes.h"

using bigendian::Bytes;
using namespace gadgettest;

namespace {

// One gadget's own state (without the type name the handler writes before it).
std::vector<uint8_t> stateOf(CKVFGadget* g) {
  KVFStream count;
  EXPECT_EQ(g->serialize(count), kKVOk);
  std::vector<uint8_t> bytes(count.position);
  KVFStream out{kKVFStreamWriteMemory, bytes.data(), uint32_t(bytes.size()), 0, nullptr};
  EXPECT_EQ(g->serialize(out), kKVOk);
  EXPECT_EQ(out.position, bytes.size());
  return bytes;
}

KVStatus restore(CKVFGadget* g, std::vector<uint8_t> bytes, uint32_t* position = nullptr) {
  KVFStream in{kKVFStreamReadMemory, bytes.data(), uint32_t(bytes.size()), 0, nullptr};
  const KVStatus st = g->serialize(in);
  if (position) *position = in.position;
  return st;
}

class GadgetStates : public HeadlessGadgets {
 protected:
  formtest::LoggingForm* openStates() {
    return openJson(formWith(790,
        R"({"id": 1, "kind": "checkbox", "x": 0, "y": 0, "unchecked": 1100, "checked": 1101, "font": 0, "gap": 0},
           {"id": 2, "kind": "timer", "x": 0, "y": 3, "font": 0, "startValue": 0},
           {"id": 3, "kind": "webLink", "x": 0, "y": 6, "font": null},
           {"id": 4, "kind": "table", "x": 0, "y": 9, "width": 20, "height": 10, "visibleRows": 2, "font": 0,
            "columns": [{"share": 60}, {"share": 40, "flags": 1}]},
           {"id": 5, "kind": "slider", "x": 0, "y": 21, "track": 1102, "knob": 1103, "step": 25})"), 790);
  }
};

TEST_F(GadgetStates, ACheckboxSavesItsValueThenItsCaption) {
  auto* f = openStates();
  ASSERT_NE(f, nullptr);
  auto* box = f->getGadget(1);
  box->setValue(0x01020304);
  box->setText(u"Rum");
  EXPECT_EQ(stateOf(box), Bytes().u32(0x01020304).text(u"Rum").bytes);

  uint32_t at = 0;
  ASSERT_EQ(restore(box, Bytes().u32(0x0A0B0C0D).text(u"Sails").bytes, &at), kKVOk);
  EXPECT_EQ(at, 4u + 2 + 6 * 2);
  EXPECT_EQ(box->getValue(), 0x0A0B0C0Du);
  EXPECT_EQ(std::u16string(box->getText()), u"Sails");
  // A caption count of 0 leaves the caption as it is; no event either way.
  ASSERT_EQ(restore(box, Bytes().u32(0).u16(0).bytes), kKVOk);
  EXPECT_EQ(box->getValue(), 0u);
  EXPECT_EQ(std::u16string(box->getText()), u"Sails");
  EXPECT_EQ(gadgetEvents(), 0);
}

TEST_F(GadgetStates, ATimerSavesItsCountEndAndRunningFlagThenItsTemplateAndPlaceholder) {
  auto* f = openStates();
  ASSERT_NE(f, nullptr);
  auto* timer = static_cast<CKVFGadgetTimer*>(f->getGadget(2));
  timer->setValue(0x00012345);
  timer->setText(u"Sail in #S# s");
  timer->setPlaceholder(u"#S#");
  EXPECT_EQ(stateOf(timer), Bytes().u32(0x00012345).u32(0).u8(1).text(u"Sail in #S# s").text(u"#S#").bytes);

  // Counting down from 5.00 s to an end of 2.00 s, running.
  const std::vector<uint8_t> saved = Bytes().u32(500).u32(200).u8(1).text(u"Fire at #N#!").text(u"#N#").bytes;
  ASSERT_EQ(restore(timer, saved), kKVOk);
  EXPECT_EQ(timer->getCount(), 500);
  EXPECT_TRUE(timer->isRunning());
  EXPECT_EQ(timer->getTemplate(), u"Fire at #N#!");
  EXPECT_EQ(stateOf(timer), saved);
  // The shown text follows the restored template and placeholder; the count
  // stops at the restored end, and the event follows.
  for (int i = 0; i < 100 && !logged("790:G2/10"); ++i) tick();
  EXPECT_TRUE(logged("790:G2/10"));
  EXPECT_EQ(timer->getCount(), 200);
  EXPECT_EQ(std::u16string(timer->getText()), u"Fire at 2!");
  EXPECT_FALSE(timer->isRunning());
}

TEST_F(GadgetStates, AWebLinkSavesItsLinkTextThenItsAddressThenItsAlternateText) {
  auto* f = openStates();
  ASSERT_NE(f, nullptr);
  auto* link = static_cast<CKVFGadgetURL*>(f->getGadget(3));
  link->setLinkText(u"Chart");
  link->setAddress(u"example.org");
  link->setAlternateText(u"Map");
  EXPECT_EQ(stateOf(link), Bytes().text(u"Chart").text(u"example.org").text(u"Map").bytes);

  ASSERT_EQ(restore(link, Bytes().text(u"Log").text(u"kelp.example").text(u"Ink").bytes), kKVOk);
  EXPECT_EQ(std::u16string(link->shownText()), u"Log");
  EXPECT_EQ(link->openLink(), kKVOk);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_NE(launches[0].find("http://kelp.example"), std::string::npos) << launches[0];
  // Without a link text the alternate text shows.
  link->setLinkText(nullptr);
  ASSERT_EQ(restore(link, Bytes().u16(0).u16(0).text(u"Quill").bytes), kKVOk);
  EXPECT_EQ(std::u16string(link->shownText()), u"Quill");
}

TEST_F(GadgetStates, ATableSavesItsRowsCellByCellAsImageValueAndText) {
  auto* f = openStates();
  ASSERT_NE(f, nullptr);
  auto* table = static_cast<CKVFGadgetTable*>(f->getGadget(4));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(table->addRow(), i);
  table->setCellText(0, 0, u"Rum", 0x01020304);
  table->setCell(1, 0, 1101, 0x05060708);
  table->setCellText(0, 1, u"Salt", 0x090A0B0C);
  table->setCell(1, 2, 1100, 0x0D0E0F10);
  table->selectRow(2);
  EXPECT_EQ(table->handleKey(40, 1), 1);  // the cursor from the first row to the second
  // First shown, cursor, chosen, row count; a text cell has no image, an
  // image cell no text.
  Bytes want;
  want.u16(0).u16(1).u16(2).u16(3);
  want.u16(kKVNoId).u32(0x01020304).text(u"Rum").u16(1101).u32(0x05060708).u16(0);
  want.u16(kKVNoId).u32(0x090A0B0C).text(u"Salt").u16(kKVNoId).u32(0).u16(0);
  want.u16(kKVNoId).u32(0).u16(0).u16(1100).u32(0x0D0E0F10).u16(0);
  EXPECT_EQ(stateOf(table), want.bytes);

  Bytes back;
  // Two rows show: the first shown is row 1, the cursor on row 2.
  back.u16(1).u16(2).u16(0).u16(3);
  back.u16(1102).u32(0x11121314).text(u"Tar").u16(1103).u32(0x15161718).text(u"x");
  back.u16(1104).u32(0x191A1B1C).text(u"Pitch").u16(1105).u32(0x1D1E1F20).u16(0);
  back.u16(1106).u32(0x21222324).u16(0).u16(1107).u32(0x25262728).text(u"y");
  uint32_t at = 0;
  ASSERT_EQ(restore(table, back.bytes, &at), kKVOk);
  EXPECT_EQ(at, back.bytes.size());
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_EQ(table->getFirstShown(), 1);
  EXPECT_EQ(table->getCursor(), 2);
  EXPECT_EQ(table->getChosen(), 0);
  struct Cell {
    uint16_t column, row;
    uint32_t value;
    const char16_t* text;  // text column
    uint16_t image;        // image column
  };
  const Cell cells[] = {
      {0, 0, 0x11121314, u"Tar", 0},     {1, 0, 0x15161718, nullptr, 1103},
      {0, 1, 0x191A1B1C, u"Pitch", 0},   {1, 1, 0x1D1E1F20, nullptr, 1105},
      {0, 2, 0x21222324, nullptr, 0},    {1, 2, 0x25262728, nullptr, 1107},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE("column " + std::to_string(c.column) + " row " + std::to_string(c.row));
    EXPECT_EQ(table->getCellValue(c.column, c.row), c.value);
    if (c.column == 0) {
      const char16_t* text = table->getCellText(c.column, c.row);
      EXPECT_EQ(text ? std::u16string(text) : u"(none)", c.text ? std::u16string(c.text) : u"(none)");
    } else {
      EXPECT_EQ(table->getCellImage(c.column, c.row), c.image);
    }
  }
  EXPECT_EQ(stateOf(table), back.bytes);
}

// The slider keeps one u32, its value, restored without an event; a value
// past 100 can only come from a damaged state and is held at 100, so the
// knob stays on its track.
TEST_F(GadgetStates, ASliderSavesItsValueAndHoldsARestoredOneWithinItsTrack) {
  auto* f = openStates();
  ASSERT_NE(f, nullptr);
  auto* slider = f->getGadget(5);
  slider->setValue(73);
  EXPECT_EQ(stateOf(slider), Bytes().u32(73).bytes);
  const struct {
    uint32_t saved, restored;
  } cases[] = {{0, 0}, {42, 42}, {100, 100}, {101, 100}, {150, 100}, {0x01000032, 100}, {0xFFFFFFFF, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE("saved " + std::to_string(c.saved));
    ASSERT_EQ(restore(slider, Bytes().u32(c.saved).bytes), kKVOk);
    EXPECT_EQ(slider->getValue(), c.restored);
  }
  EXPECT_EQ(gadgetEvents(), 0);
}

}  // namespace
