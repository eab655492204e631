// Alert strings and the status -> alert table.
#include "core/kv_alert.h"
#include "platform/pf_msgbox.h"
#include "shell_fixture.h"

using namespace shelltest;

namespace {

// One row of AlertStrings: the alert to show, the answer queued for its box, and what must come
// back. Rows that expect no box leave caption and text null.
struct AlertCase {
  const char16_t* alert;
  int32_t answer;            // what the box answers
  uint16_t expected;         // KVShowAlertText's result
  uint32_t style;            // 0xFFFFFFFF: no box is shown
  const char16_t* caption;
  const char16_t* text;
};

// Answers map to results: OK and Yes give 0, Cancel and No give 1, anything else 0xFFFF. So
// "warning|Cap|Text|okcancel" answered with kIdCancel gives 1, which also shows that the type and
// button words match in either case.
TEST_F(ShellTest, AlertStrings) {
  const uint32_t fg = pf::kBoxSetForeground;
  const AlertCase cases[] = {
      {u"ERROR|Cap|Text|OK", pf::kIdOk, 0, fg | pf::kBoxIconStop | pf::kBoxOk, u"Cap", u"Text"},
      {u"warning|Cap|Text|okcancel", pf::kIdCancel, 1, fg | pf::kBoxIconExclamation | pf::kBoxOkCancel, u"Cap",
       u"Text"},
      {u"Confirmation|Cap|Text|YesNo", pf::kIdYes, 0, fg | pf::kBoxIconQuestion | pf::kBoxYesNo, u"Cap", u"Text"},
      {u"CONFIRMATION|Cap|Text|YESNO", pf::kIdNo, 1, fg | pf::kBoxIconQuestion | pf::kBoxYesNo, u"Cap", u"Text"},
      // Unknown buttons word: one OK button; unknown type word: no icon.
      {u"INFORMATION|Cap|Text|Exit", pf::kIdOk, 0, fg | pf::kBoxIconInformation | pf::kBoxOk, u"Cap", u"Text"},
      {u"NOTICE|Cap|Text|OK", pf::kIdOk, 0, fg | pf::kBoxOk, u"Cap", u"Text"},
      // An answer that is neither of the four.
      {u"ERROR|Cap|Text|OK", 0, 0xFFFF, fg | pf::kBoxIconStop, u"Cap", u"Text"},
      // Too few fields: nothing is shown.
      {u"ERROR|Cap|Text", pf::kIdOk, 0xFFFF, 0xFFFFFFFF, nullptr, nullptr},
      {u"ERROR||Text|OK", pf::kIdOk, 0xFFFF, 0xFFFFFFFF, nullptr, nullptr},
      {u"ERROR|Cap|Text|", pf::kIdOk, 0xFFFF, 0xFFFFFFFF, nullptr, nullptr},
      {u"", pf::kIdOk, 0xFFFF, 0xFFFFFFFF, nullptr, nullptr},
      // More than four: the first four count.
      {u"ERROR|Cap|Text|OK|more", pf::kIdOk, 0, fg | pf::kBoxIconStop, u"Cap", u"Text"},
  };
  ASSERT_EQ(start(), 0);
  for (const AlertCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    // Drops boxes recorded by startup or by earlier rows, so that boxes[0] below belongs to this
    // row.
    pf::headless::clearBoxes();
    pf::headless::queueAnswer(c.answer);
    EXPECT_EQ(KVShowAlertText(c.alert), c.expected) << std::string(c.alert, c.alert + KVStrLen(c.alert));
    const auto boxes = pf::headless::boxes();
    // The continue also keeps the null caption and text of such rows out of the string comparisons
    // below.
    if (c.style == 0xFFFFFFFF) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    // The first row and the answer-0 row show the same alert, one expecting kBoxOk in the style
    // and one not; both can hold only while kBoxOk adds no bits.
    EXPECT_EQ(boxes[0].style, c.style);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(boxes[0].text, c.text);
  }
  stop();
}

// 1234 is not in kTestTable; a missing string gives the same 0xFFFF as an alert with too few
// fields.
TEST_F(ShellTest, MissingAlertStringShowsNothing) {
  EXPECT_EQ(KVAlert(1234), 0xFFFF);
  EXPECT_TRUE(pf::headless::boxes().empty());
}

TEST(AlertTable, StatusToAlert) {
  struct Case {
    KVStatus status;
    uint16_t alert;
    int32_t result;
  };
  // -16 and -11 have no alert, number 0, yet still give result 1; -3 and -50 land on 4006 with
  // result 2, just as -1 does.
  const Case cases[] = {{-17, 4010, 1}, {-16, 0, 1}, {-11, 0, 1}, {-10, 4008, 1}, {-9, 4007, 1},
                        {-7, 4009, 1},  {-2, 4005, 1}, {-1, 4006, 2}, {-3, 4006, 2}, {-50, 4006, 2}};
  for (const Case& c : cases) {
    // No row expects 0, so a call that leaves the result unwritten fails.
    int32_t result = 0;
    EXPECT_EQ(KVAlertForStatus(c.status, &result), c.alert) << c.status;
    EXPECT_EQ(result, c.result) << c.status;
  }
}

TEST_F(ShellTest, ApplicationMessageAndBuildDetails) {
  KVShowApplicationMessage(u"Error: Task string too long");
  KVShowBuildDetails(u"Jan  1 1700", u"12:00:00");
  const auto boxes = pf::headless::boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, u"Application Message");
  EXPECT_EQ(boxes[0].text, u"Error: Task string too long");
  // Only the button bits are compared; the icon and foreground bits are left open here.
  EXPECT_EQ(boxes[0].style & pf::kBoxButtonMask, uint32_t(pf::kBoxOk));
  EXPECT_EQ(boxes[1].caption, u"Build Details");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(boxes[1].text.rfind(u"KCL Build:\n", 0), 0u);
  // The box puts the time before the date, the reverse of the argument order.
  EXPECT_NE(boxes[1].text.find(u"\n\nApplication Build:\n12:00:00\nJan  1 1700"), std::u16string::npos);
}

// The copy belongs to the caller, who frees it with delete[]; an id without a string gives null.
TEST_F(ShellTest, LoadStringCopy) {
  char16_t* s = KVLoadStringCopy(7420);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::u16string(s), u"Test Title");
  delete[] s;
  EXPECT_EQ(KVLoadStringCopy(1), nullptr);
}

}  // namespace
