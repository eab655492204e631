// The framework's answers to a script's questions about the screen, on
// displays the picture lands on one to one, scaled, and scaled with borders:
// a pen put where the answer says hits the gadget.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/kv_screen.h"
#include "framework/kvf_gadget_list.h"
#include "gadget_fixture.h"
#include "platform/pf_headless.h"
#include "platform/pf_screen_query.h"

using namespace gadgettest;

namespace {

class ScreenQuery : public HeadlessGadgets, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override {
    // The display size has to be set before the base SetUp, which starts the screen with it.
    displayWidth = GetParam().first;
    displayHeight = GetParam().second;
    HeadlessGadgets::SetUp();
  }
};

TEST_P(ScreenQuery, ATapWhereTheAnswerSaysHitsTheGadget) {
  auto* f = openJson(formWith(710, R"({"id": 5, "kind": "checkbox", "x": 4, "y": 6, "unchecked": 1100,
                                       "checked": 1101, "font": 0, "gap": 0},
                                      {"id": 6, "kind": "label", "x": 0, "y": 20, "font": 0,
                                       "text": {"id": 7100, "text": "Rum and sails"}},
                                      {"id": 8, "kind": "list", "x": 1, "y": 40, "width": 12, "height": 6})"),
                     710);
  ASSERT_NE(f, nullptr);
  tick();
  // Only the first display shows the screen one to one.
  EXPECT_EQ(KVGetScreen().scaled != 0, displayWidth != 240) << KVGetScreen().scale;
  const pf::ScreenQuery& q = pf::screenQuery();
  // The queries are function pointers, so the test stops here if one is not set instead of calling
  // through null.
  ASSERT_TRUE(q.topForm && q.gadgetCentre && q.gadgetText);
  EXPECT_EQ(q.topForm(), 710);

  int32_t x = -1, y = -1;
  // The answer is in display pixels, not form coordinates, so it can go straight to the pen even
  // when the picture is scaled.
  ASSERT_TRUE(q.gadgetCentre(710, 5, &x, &y));
  EXPECT_TRUE(x >= 0 && x < displayWidth && y >= 0 && y < displayHeight) << x << "," << y;
  // Down and up are pumped separately so that the gadget handles a full tap. The box starts
  // unticked, so a value of 1 proves the hit.
  pf::headless::penDown(x, y);
  KVPumpMessages();
  pf::headless::penUp(x, y);
  KVPumpMessages();
  EXPECT_EQ(f->getGadgetValue(5), 1u) << "the pen at " << x << "," << y << " missed the check box";

  // What is not there is not found.
  EXPECT_FALSE(q.gadgetCentre(710, 99, &x, &y));
  EXPECT_FALSE(q.gadgetCentre(711, 5, &x, &y));
  std::u16string text;
  ASSERT_EQ(q.gadgetText(6, &text), pf::GadgetText::kText);
  EXPECT_EQ(text, u"Rum and sails");
  // The result keeps a missing gadget apart from one that has no words.
  EXPECT_EQ(q.gadgetText(99, &text), pf::GadgetText::kNoGadget);
  EXPECT_EQ(q.gadgetText(5, &text), pf::GadgetText::kNoText) << "a check box without a caption has no words";
  // A list reads as its lines.
  auto* list = static_cast<CKVFGadgetList*>(f->getGadget(8));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(q.gadgetText(8, &text), pf::GadgetText::kText);
  // An empty list still answers kText, with an empty string, unlike the check box.
  EXPECT_EQ(text, u"");
  ASSERT_EQ(list->addLabelItem(80, 0, 0, u"Bought 4 rum"), kKVOk);
  ASSERT_EQ(list->addLabelItem(81, 0, 0, u"Sailed for Nassau"), kKVOk);
  ASSERT_EQ(q.gadgetText(8, &text), pf::GadgetText::kText);
  // The lines are joined by a newline, with none after the last.
  EXPECT_EQ(text, u"Bought 4 rum\nSailed for Nassau");

  handler->closeAllForms();
  tick();
  // With no form open the top form is -1, and a gadget that was found before is no longer found.
  EXPECT_EQ(q.topForm(), -1);
  EXPECT_FALSE(q.gadgetCentre(710, 5, &x, &y));
}

// Against 240 by 320, the second display is 1.5 times larger both ways. The third is 1.5 times as
// high but about 1.67 times as wide, which leaves spare width for borders.
INSTANTIATE_TEST_SUITE_P(Displays, ScreenQuery,
                         ::testing::Values(std::pair{240, 320}, std::pair{360, 480}, std::pair{400, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
