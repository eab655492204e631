// The bitmap font manager's metrics with a small test font: every glyph
// 8 x 10, spacing 1, space width 4, in the game's character map.
#include "framework/kvf_font_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kv_blob.h"
#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"

namespace {

const KVChar kGameMap[] =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$'-,.?:;/+()={}@%abcdefghijklmnopqrstuvwxyz";

class TestFont : public CKVFFontManager {
 public:
  using CKVFFontManager::CKVFFontManager;
  int16_t getSpaceWidth(uint16_t) override { return 4; }
};

class FontMetrics : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(KVStartGraphicsBlobSized(4000, 32), kKVOk);
    glyphs_.resize(80);
    for (size_t i = 0; i < glyphs_.size(); ++i) {
      glyphs_[i].active = 1;
      glyphs_[i].width = 8;
      glyphs_[i].height = 10;
      KVSetBlobMapEntry(int32_t(i), &glyphs_[i]);
    }
    app_.graphics = new CKVFGraphics(&app_);
    ASSERT_EQ(font_.init(kGameMap), kKVOk);
  }
  void TearDown() override {
    EXPECT_GE(font_.reset(), 0);
    KVStopGraphicsBlob();
  }

  std::vector<KVBlob> glyphs_;
  CKVFApplication app_;
  TestFont font_{&app_};
};

TEST_F(FontMetrics, GlyphLookupFollowsTheCharacterMap) {
  EXPECT_EQ(font_.getTypeId(), kKVFTypeFontManager);
  constexpr uint16_t kNoGlyph = CKVFFontManager::kNoGlyph;
  const std::pair<KVChar, uint16_t> cases[] = {
      {u'A', 0}, {u'C', 2}, {u'Z', 25}, {u'0', 26}, {u'9', 35}, {u'!', 36}, {u'\'', 38},
      {u'%', 53}, {u'a', 54}, {u'c', 56}, {u'z', 79}, {u'~', kNoGlyph}, {u' ', kNoGlyph}, {u'\n', kNoGlyph},
  };
  for (auto [c, want] : cases) EXPECT_EQ(font_.getGlyph(c, 0), want) << char(c);
  EXPECT_EQ(font_.getGlyph(u'C', 160), 162);  // a font is named by its first glyph
  EXPECT_EQ(font_.getGlyph(u'z', 0xFFF0), uint16_t(79 + 0xFFF0));
}

TEST_F(FontMetrics, MapsWithoutOneCaseFallBackToTheOther) {
  TestFont capitals(&app_), smalls(&app_);
  ASSERT_EQ(capitals.init(u"ABC"), kKVOk);
  ASSERT_EQ(smalls.init(u".abc"), kKVOk);  // begins with another character
  EXPECT_EQ(capitals.getGlyph(u'b', 0), 1);
  EXPECT_EQ(capitals.getGlyph(u'B', 0), 1);
  EXPECT_EQ(capitals.getGlyph(u'd', 0), CKVFFontManager::kNoGlyph);
  EXPECT_EQ(smalls.getGlyph(u'B', 0), 2);
  EXPECT_EQ(smalls.getGlyph(u'.', 0), 0);
  // A map with small letters does not draw a missing small letter as a capital.
  TestFont mixed(&app_);
  ASSERT_EQ(mixed.init(u"ABab"), kKVOk);
  EXPECT_EQ(mixed.getGlyph(u'c', 0), CKVFFontManager::kNoGlyph);
}

TEST_F(FontMetrics, WidthsSpacingAndAlignment) {
  EXPECT_EQ(font_.getLineHeight(0), 10);
  EXPECT_EQ(font_.getCharWidth(u'A', 0), 8);
  EXPECT_EQ(font_.getCharWidth(u' ', 0), 4);
  EXPECT_EQ(font_.getCharWidth(u'~', 0), 4);  // no glyph: the space width
  const std::pair<const KVChar*, int> widths[] = {
      {u"AB", 18}, {u"A B", 22}, {u"", 0}, {u"A~", 13}, {u"ab'c", 36},
  };
  for (auto [text, want] : widths) EXPECT_EQ(font_.getTextWidth(text, 0), want) << "the text of width " << want;
  EXPECT_EQ(font_.getTextWidth(u"ABC", 0, 2), 18);

  struct Align {
    int16_t box;
    int32_t alignment;
    int16_t want;
  };
  for (const Align& a : {Align{40, 1, 11}, Align{10, 1, 0}, Align{40, 2, 22}, Align{40, 0, 0},
                         Align{40, 7, 0}, Align{18, 2, 0}})
    EXPECT_EQ(font_.getAlignOffset(u"AB", a.box, a.alignment, 0), a.want) << a.box << "/" << a.alignment;
}

TEST_F(FontMetrics, FitTextTable) {
  struct Fit {
    const KVChar* text;
    int16_t start, width;
    bool noWordBreak;
    int16_t want;
  };
  const Fit cases[] = {
      {u"AA AAAA", 0, 40, false, 2},  // overflow at 5: the line ends before the space
      {u"AA AAAA", 0, 40, true, 4},
      {u"AAAAAAAA", 0, 30, false, 2},  // no space: one fewer than the three that fit
      {u"AB\nCD", 0, 100, false, 2},
      {u"AB", 0, 100, false, 2},
      {u"", 0, 100, false, 0},
      {u"AB", 5, 100, false, -3},  // start past the end
      {u"A", 0, 3, false, -1},     // not even the first character fits
      // CHECKME: from a later start the result counts from the text's beginning;
      // the text entry places its caret at this value plus 2.
      {u"AAAAAAAA", 2, 30, true, 4},
      {u"AA AAAA", 0, 22, false, 2},  // ending on the space: the space still fits
  };
  for (const Fit& f : cases)
    EXPECT_EQ(font_.fitText(f.text, f.start, f.width, 0, f.noWordBreak), f.want)
        << std::u16string(f.text).size() << " chars from " << f.start << " in " << f.width;
}

TEST_F(FontMetrics, FitTextBackwardsStaysInsideTheText) {
  EXPECT_EQ(font_.fitTextBackwards(u"AAAA", 0, 20, 0, true), 0);
  EXPECT_EQ(font_.fitTextBackwards(u"AAAA", 3, 20, 0, true), 1);
  EXPECT_EQ(font_.fitTextBackwards(u"AAAA", 3, 100, 0, true), 3);
  EXPECT_EQ(font_.fitTextBackwards(u"A\nAA", 3, 100, 0, true), 2);
  EXPECT_EQ(font_.fitTextBackwards(u"AA AAA", 5, 30, 0, false), 3);  // back to the space
  // The text entry asks from two past its caret, which may be the terminator;
  // positions past the end read as the terminator and never beyond it.
  EXPECT_EQ(font_.fitTextBackwards(u"AB", 2, 100, 0, true), 2);
  EXPECT_EQ(font_.fitTextBackwards(u"AB", 6, 100, 0, true), 6);
}

TEST_F(FontMetrics, MeasureWrappedLinesAndEmptyLines) {
  KVRect size{99, 99, 99, 99};
  int16_t longest = -1, lines = -1;
  EXPECT_EQ(font_.measureWrapped(u"AAA AAA AAA", 0, 40, &size, &longest, &lines), 0);
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(longest, 3);
  EXPECT_EQ(size.width, 27);
  EXPECT_EQ(size.height, 30);
  EXPECT_EQ(size.x, 99);  // only the size is written

  // Two line feeds in a row end the text: only the first line counts.
  EXPECT_EQ(font_.measureWrapped(u"AB\n\nCD", 0, 100, &size, &longest, &lines), 0);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(size.width, 18);
  EXPECT_EQ(size.height, 10);
  // One line feed starts the next line; spaces at a break are swallowed.
  EXPECT_EQ(font_.measureWrapped(u"AB   \nCD", 0, 30, &size, &longest, nullptr), 0);
  EXPECT_EQ(size.height, 20);
  // A text that begins with a line feed has no lines.
  EXPECT_EQ(font_.measureWrapped(u"\nAB", 0, 100, &size, &longest, &lines), 0);
  EXPECT_EQ(lines, 0);
  EXPECT_EQ(size.height, 0);
  // Too narrow for the first character.
  EXPECT_EQ(font_.measureWrapped(u"AB", 0, 5, &size, nullptr, &lines), -1);
  EXPECT_EQ(lines, 0);
}

TEST_F(FontMetrics, InitNeedsTheApplicationItsGraphicsAndAMap) {
  TestFont orphan(nullptr);
  EXPECT_EQ(orphan.init(kGameMap), kKVErrMissingOwner);
  CKVFApplication bare;
  TestFont noGraphics(&bare);
  EXPECT_EQ(noGraphics.init(kGameMap), kKVErrMissingOwner);
  TestFont noMap(&app_);
  EXPECT_EQ(noMap.init(nullptr), kKVErrMissingOwner);
  // Without a map every character has no glyph and nothing is drawn.
  EXPECT_EQ(noMap.getGlyph(u'A', 0), CKVFFontManager::kNoGlyph);
  EXPECT_EQ(noMap.drawChar(u'A', 0, 0, false, 0, 255), 0);
}

}  // namespace
