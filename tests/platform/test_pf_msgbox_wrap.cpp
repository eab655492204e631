// The desktop's message box does not wrap: the text is laid out in lines
// before it goes there.
#include <gtest/gtest.h>

#include <string>

#include "platform/pf_msgbox.h"
#include "platform/pf_utf8.h"

namespace {

TEST(BoxText, IsWrappedAtSpacesToTheWidth) {
  struct Case {
    const char* what;
    std::u16string text;
    size_t width;
    std::u16string wrapped;
  };
  const Case cases[] = {
      {"short text as it is", u"The game runs without sound.", 64, u"The game runs without sound."},
      {"broken at the last space that fits", u"one two three four five", 9, u"one two\nthree\nfour five"},
      {"a word exactly the width", u"abcd efgh ij", 4, u"abcd\nefgh\nij"},
      {"the spaces within a line stay", u"a   b      c", 12, u"a   b      c"},
      {"a run of spaces at a break goes", u"a   b      c", 6, u"a   b\nc"},
      {"a quoted name keeps its spaces on one line", u"the log \"   -ML2User.pdb\" is kept", 20,
       u"the log\n\"   -ML2User.pdb\" is\nkept"},
      {"a quoted name wider than a line is broken as words", u"a \"b   cdef\"", 5, u"a \"b\ncdef\""},
      {"the text's own line breaks stay", u"KCL Build:\n10:00\n\nApplication Build:", 12,
       u"KCL Build:\n10:00\n\nApplication\nBuild:"},
      {"a path is broken after a slash", u"in /home/anne/.local/share/maralto2 now", 16,
       u"in\n/home/anne/\n.local/share/\nmaralto2 now"},
      {"a word with no slash is cut at the width", u"x abcdefghij y", 4, u"x\nabcd\nefgh\nij y"},
      {"nothing", u"", 10, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pf::utf8FromUtf16(pf::wrapBoxText(c.text, c.width).c_str()), pf::utf8FromUtf16(c.wrapped.c_str()));
  }
}

// The longest notice the program gives keeps every word, and no line of it
// is wider than a box line.
TEST(BoxText, ALongNoticeKeepsItsWordsInLinesOfTheWidth) {
  const std::u16string notice =
      u"The game running for this captain was left in the 240x320 display. Start Maralto 2 with --display "
      u"240x320 to go on with it; it is kept for that display. The save folder "
      u"/home/anne/.local/share/maralto2/a-folder-name-much-longer-than-one-line-of-the-box cannot be written.";
  const std::u16string wrapped = pf::wrapBoxText(notice);
  std::u16string joined;
  size_t start = 0;
  for (;;) {
    const size_t end = wrapped.find(u'\n', start);
    const std::u16string line = wrapped.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    EXPECT_LE(line.size(), pf::kBoxLineWidth) << pf::utf8FromUtf16(line.c_str());
    EXPECT_FALSE(line.empty());
    // A line ends within a word only where a path was cut after a '/', or where it was wider than a line.
    joined += line;
    if (end == std::u16string::npos) break;
    if (line.back() != u'/' && line.size() < pf::kBoxLineWidth) joined += u' ';
    start = end + 1;
  }
  EXPECT_EQ(pf::utf8FromUtf16(joined.c_str()), pf::utf8FromUtf16(notice.c_str()));
}

}  // namespace
