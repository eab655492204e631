// Finding the typeface for the system fonts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/pf_text.h"

namespace {

constexpr const char* kDebianFolder = "/usr/share/fonts/truetype/dejavu";

// fontconfig first, Debian's folder as the fallback; with neither, no font
// and one line on stderr naming the typeface.
TEST(Typeface, FoundThroughFontconfigOrTheFallbackFolder) {
  if (::access((std::string(kDebianFolder) + "/DejaVuSans.ttf").c_str(), R_OK) != 0)
    GTEST_SKIP() << "fonts-dejavu-core not installed";
  struct Case {
    bool fontconfig;
    const char* folder;
    bool found;
  };
  const Case cases[] = {
      {true, "/nonexistent-fonts", true},
      {false, kDebianFolder, true},
      {false, "/nonexistent-fonts", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fontconfig ? "fontconfig, " : "no fontconfig, ") + c.folder);
    pf::setFontSearch(c.fontconfig, c.folder);
    ::testing::internal::CaptureStderr();
    for (bool bold : {false, true}) {
      SCOPED_TRACE(testing::Message() << "bold " << int(bold));
      const pf::FontHandle font = pf::createFont(u"Tahoma", 14, bold, false);
      EXPECT_EQ(font != 0, c.found);
      if (font) {
        EXPECT_GT(pf::measureText(font, u"Ahoy", 4).width, 0);
      }
      pf::deleteFont(font);
    }
    // A second font of the same face says nothing more.
    pf::deleteFont(pf::createFont(u"Tahoma", 20, false, false));
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (c.found) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(said,
                "maralto2: no typeface for the text: DejaVu Sans is known neither to fontconfig nor in "
                "/nonexistent-fonts (install fonts-dejavu-core)\n"
                "maralto2: no typeface for the text: DejaVu Sans Bold is known neither to fontconfig nor in "
                "/nonexistent-fonts (install fonts-dejavu-core)\n");
    }
  }
  pf::setFontSearch(true, "");
}

// The face looked up ahead serves the fonts that follow, also while the
// lookup still runs; a change of the search waits for it.
TEST(Typeface, LookedUpAheadServesTheFonts) {
  if (::access((std::string(kDebianFolder) + "/DejaVuSans.ttf").c_str(), R_OK) != 0)
    GTEST_SKIP() << "fonts-dejavu-core not installed";
  for (bool waitForIt : {true, false}) {
    SCOPED_TRACE(testing::Message() << "waitForIt " << int(waitForIt));
    pf::setFontSearch(true, "");
    ::testing::internal::CaptureStderr();
    pf::findTypefaceAhead(u"Tahoma");
    pf::findTypefaceAhead(u"Tahoma");  // one lookup at a time
    if (waitForIt) pf::setFontSearch(true, "");  // waits, and forgets what it found
    for (bool bold : {true, false}) {
      SCOPED_TRACE(testing::Message() << "bold " << int(bold));
      const pf::FontHandle font = pf::createFont(u"Tahoma", 14, bold, false);
      EXPECT_NE(font, 0u);
      pf::deleteFont(font);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
  pf::findTypefaceAhead(u"Tahoma");
  pf::setFontSearch(true, "");
}

}  // namespace
