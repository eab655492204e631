/*
 * Exercises three tool classes: a reader that walks a linked resource with a cursor, a number that
 * turns itself into text, and an animation that moves a position towards a target. The reader and
 * the number work without an owner, so they are built on null. The animation scales its positions
 * through the application, so its test starts a real one for each pass and stops it again.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/kv_app_hooks.h"
#include "framework/kvf_app_bridge.h"
#include "game/app/app_application.h"
#include "game/model/app_rutools_animation.h"
#include "game/model/app_rutools_data.h"
#include "game/model/app_rutools_largenumber.h"
#include "platform/pf_resources.h"
#include "tests/framework/graphics_env.h"

namespace {

// A data set of two little-endian records: u16 id, i16 value, then a
// 3-character text.
const uint8_t kSet[] = {0x2A, 0x00, 0xFE, 0xFF, 'P', 0, 'o', 0, 'r', 0, 0x01, 0x02, 0x03};
// The set is 13 bytes long: 2 + 2 for the numbers, 6 for the text and 3 left over, too few for a
// 32-bit read. Id 4099 is missing from the table, which is what makes the loads of it fail.
const pf::LinkedResource kResources[] = {{"kSET", 4152, kSet, sizeof kSet}};
const pf::LinkedResourceTable kTable = {nullptr, 0, kResources, 1};

TEST(RUToolsData, ReadsTheProgramsDataSetWithinItsSize) {
  pf::setLinkedResources(&kTable);
  CRUToolsData reader(nullptr);
  EXPECT_EQ(reader.getTypeId(), 4101);
  EXPECT_EQ(reader.loadResource(4099), kKVErrGeneral);
  EXPECT_EQ(reader.cursor(), nullptr) << "a failed load leaves a new reader empty";
  uint16_t u = 7;
  EXPECT_EQ(reader.readU16(u), kKVErrFormatRefused);
  ASSERT_EQ(reader.loadResource(4152), kKVOk);
  EXPECT_EQ(reader.size(), sizeof kSet);
  EXPECT_EQ(reader.cursor(), kSet);
  EXPECT_EQ(reader.readU16(u), kKVOk);
  EXPECT_EQ(u, 42);
  int16_t v = 0;
  EXPECT_EQ(reader.readI16(v), kKVOk);
  EXPECT_EQ(v, -2);
  char16_t text[3];
  EXPECT_EQ(reader.readText(text, 3, 3), kKVOk);
  EXPECT_EQ(std::u16string(text), u"Po") << "cut to the buffer, the cursor moves by the field";
  EXPECT_EQ(reader.position(), 10u);
  // The starting value shows that a refused read leaves its output alone as well as the cursor.
  uint32_t w = 9;
  EXPECT_EQ(reader.readU32(w), kKVErrFormatRefused) << "three bytes are left";
  EXPECT_EQ(w, 9u);
  EXPECT_EQ(reader.position(), 10u);
  // Even two characters need four bytes, and three remain.
  EXPECT_EQ(reader.readText(text, 3, 2), kKVErrFormatRefused);
  EXPECT_EQ(reader.skip(3), kKVOk);
  EXPECT_EQ(reader.remaining(), 0u);
  // Standing exactly at the end is allowed, as the skip just showed; one byte further is refused.
  EXPECT_EQ(reader.seek(sizeof kSet + 1), kKVErrFormatRefused);
  EXPECT_EQ(reader.loadResource(4099), kKVErrGeneral);
  EXPECT_EQ(reader.size(), sizeof kSet) << "a failed load keeps what the reader had";
  // The table is registered globally, so it is taken out again before other tests run.
  pf::setLinkedResources(nullptr);
}

TEST(RUToolsLargeNumber, DigitsWithAndWithoutCommas) {
  // The text never exceeds 15 characters plus the terminator, and the leading digits are dropped
  // to keep to that: 15 digits without commas, or 12 digits and 3 commas with them. The function
  // is given no buffer size, so callers must provide all 16 units. Negative values come out as 0.
  struct Case {
    int64_t value;
    bool commas;
    const char16_t* text;
  } cases[] = {{1234567, true, u"1,234,567"},
               {1234567, false, u"1234567"},
               {0, true, u"0"},
               {999, true, u"999"},
               {1000, true, u"1,000"},
               {123456789012345678, false, u"456789012345678"},
               {1234567890123, true, u"234,567,890,123"},
               {-5, true, u"0"}};
  for (const Case& c : cases) {
    char16_t out[16];
    CRUToolsLargeNumber::makeLongNumberString(c.value, out, c.commas);
    EXPECT_EQ(std::u16string(out), c.text) << c.value;
  }
  CRUToolsLargeNumber n(nullptr);
  EXPECT_EQ(n.getTypeId(), 4100);
  EXPECT_EQ(n.init(), kKVErrMissingOwner);
  n.set(1000);
  n.add(234);
  n.subtract(1);
  char16_t out[16];
  n.toText(out);
  EXPECT_EQ(std::u16string(out), u"1,233");
}

TEST(RUToolsAnimation, AVerticalGlideSpeedsUpAndStopsAtItsTarget) {
  for (int display : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "display " << int(display));
    kvtest::GraphicsEnvironment env;
    KVSetAppHooks(KVAppHooks{});
    KVFInstallAppBridge(AppCreateApplication);
    ASSERT_EQ(AppStart(), kKVOk);
    auto* app = dynamic_cast<CAppApplication*>(KVFGetApplication());
    ASSERT_NE(app, nullptr);
    if (display == 1) app->createLayoutTable('D');  // another size class of factors
    CRUToolsAnimation glide(app);
    EXPECT_EQ(glide.blobId, kKVNoId);
    EXPECT_EQ(glide.movingUp, 255);
    ASSERT_EQ(glide.init(), kKVOk);
    ASSERT_EQ(glide.setupVertical(400, 20, 10, 100, 2, 1), kKVOk);
    EXPECT_TRUE(glide.movingDown);
    std::vector<int32_t> steps;
    int32_t last = glide.yPosition;
    // The bound of 20 updates turns a glide that never arrives into a failed check below instead
    // of an endless loop.
    for (int i = 0; i < 20 && glide.movingDown; ++i) {
      ASSERT_EQ(glide.update(), kKVOk);
      steps.push_back(glide.yPosition - last);
      last = glide.yPosition;
    }
    EXPECT_FALSE(glide.movingDown);
    EXPECT_EQ(app->scaleDivideY(glide.yPosition), 100) << "exactly at the target";
    // The last step is left out because it is cut short to land on the target and may be smaller
    // than the one before.
    for (size_t i = 1; i + 1 < steps.size(); ++i) EXPECT_GT(steps[i], steps[i - 1]);
    EXPECT_EQ(app->scaleDown(glide.xPosition), 20);
    // The glide object outlives AppStop, being destroyed at the end of the loop body, so it lets
    // go of what it holds while the application is still there.
    glide.release();
    EXPECT_EQ(glide.blobId, 0);
    EXPECT_EQ(AppStop(), kKVOk);
    KVSetAppHooks(KVAppHooks{});
  }
  CRUToolsAnimation orphan(nullptr);
  EXPECT_EQ(orphan.init(), kKVErrMissingOwner);
  EXPECT_EQ(orphan.setupVertical(1, 0, 0, 10, 1, 0), kKVErrMissingOwner);
  EXPECT_EQ(orphan.update(), kKVErrMissingOwner);
}

}  // namespace
