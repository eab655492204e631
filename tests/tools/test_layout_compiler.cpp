/*
 * Checks the way from a JSON form source to the packed bytes of a layout. CompileLayoutSource
 * fills a CompiledLayout with the form id, the packed kfrm bytes, the layout records and the
 * strings the form defines. KVFReadLayout and DumpLayout then read the bytes back, which holds
 * writer and reader to one format. Layout table names and shared pieces are optional inputs, read
 * beforehand and passed by pointer. MergeLayoutStrings gathers the strings of several forms into
 * one map and refuses a clash. Refusals are checked by error code and by a part of the message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/kvlayouttable/layout_tables.h"
#include "tools/layoutc/layout_compiler.h"

namespace {

const char* kDialog = R"({
  "formId": 4000,
  "frame": [1, 2, 3, 4, 5, 6, 7, 8],
  "titleBar": [10, 11, 12],
  "titleFont": 3,
  "title": {"id": 4001, "text": "Caf\u00e9 talk"},
  "background": "#102030", "backgroundAlpha": 200,
  "focusColour": [255, 204, 0], "focusAlpha": 100,
  "width": 12, "height": "fit", "menu": 3000, "inset": 5, "firstFocus": 2,
  "gadgets": [
    {"id": 1, "kind": "label", "x": "half", "y": 3, "align": "centre",
     "text": {"id": 4002, "text": "Hello"}, "font": 1},
    {"id": 2, "kind": "button", "x": {"anchor": 1, "to": "right", "offset": 4},
     "y": {"anchor": 1, "to": "bottom", "offset": 4}, "right": 3,
     "caption": {"id": 4003, "text": "OK"}, "normalLeft": 20, "normalMiddle": 21, "normalRight": 22,
     "font": 1, "fixedWidth": 9},
    {"id": 3, "kind": "keyboard", "x": 0, "y": 0, "left": 2, "columns": 2, "rows": 1,
     "cellWidth": 6, "cellHeight": 7, "font": 1,
     "keys": [{"column": 0, "row": 0, "char": "a", "shifted": "A"}, {"column": 1, "row": 0, "char": 32}]},
    {"id": 4, "kind": "table", "x": 0, "y": 0, "width": 1, "height": 2, "font": 1,
     "columns": [{"share": 60}, {"share": 40, "align": "right"}]}
  ]
})";

TEST(LayoutCompiler, CompilesEveryPartWithExactLengths) {
  CompiledLayout c;
  std::string error;
  ASSERT_EQ(CompileLayoutSource(kDialog, "dialog.json", c, error), kKVOk) << error;
  EXPECT_EQ(c.formId, 4000);
  // The header takes 49 bytes, the label 30, the button 49, the keyboard 31 plus 26 for its two
  // keys, and the table 60 plus 6 for its two columns, 251 in all.
  ASSERT_EQ(c.kfrm.size(), 49u + 30 + 49 + (31 + 26) + (60 + 6));
  KVFLayout l;
  ASSERT_EQ(KVFReadLayout(c.kfrm.data(), c.kfrm.size(), l), kKVOk);
  EXPECT_EQ(l.header.framePieces[7], 8);
  EXPECT_EQ(l.header.titlePieces[1], 11);
  EXPECT_EQ(l.header.titleStringId, 4001);
  // The colour "#102030" splits into 0x10, 0x20 and 0x30, so blue is the last pair.
  EXPECT_EQ(l.header.background.b, 0x30);
  EXPECT_EQ(l.header.backgroundAlpha, 200);
  EXPECT_EQ(l.header.focus.g, 204);
  // A height of "fit" has no index into the layout table, so the no-id value is stored, and the
  // dump below reports it as fitting the gadgets.
  EXPECT_EQ(l.header.heightIndex, kKVNoId);
  EXPECT_EQ(l.header.menuId, 3000);
  EXPECT_EQ(l.header.focusId, 2);
  // The count is asserted before the records are indexed, because reading past the end of a short
  // vector is undefined.
  ASSERT_EQ(l.records.size(), 4u);
  // "half" is no table index either and is stored as the special value 0xFFF1.
  EXPECT_EQ(l.records[0].xValue, 0xFFF1);
  EXPECT_EQ(l.records[0].alignment, 1);
  // An optional field that the source omits reads back as 0xFFFF, not as 0.
  EXPECT_EQ(l.records[0].fields[kLblFixedWidth], 0xFFFFu);
  // An anchored position has the 0x80 bit set beside its side: "right" gives 0x82 and "bottom"
  // 0x84. The dump prints the low part of the first as alignment 2.
  EXPECT_EQ(l.records[1].xMode, 0x82);
  EXPECT_EQ(l.records[1].yMode, 0x84);
  EXPECT_EQ(l.records[1].xAnchor, 1);
  // "right": 3 lands in slot 1, while slot 0 keeps the no-id value because the button names no
  // such neighbour.
  EXPECT_EQ(l.records[1].neighbours[1], 3);
  EXPECT_EQ(l.records[1].neighbours[0], kKVNoId);
  EXPECT_EQ(l.records[1].fields[kBtnPressedLeft], 0xFFFFu);
  // An omitted alpha becomes 255, unlike the omitted pressedLeft above, which stays 0xFFFF.
  EXPECT_EQ(l.records[1].fields[kBtnNormalAlpha], 255u);
  ASSERT_EQ(l.records[2].keys.size(), 2u);
  EXPECT_EQ(l.records[2].keys[0].shifted, 'A');
  // This key is written as the number 32, a space, and without a shifted character it repeats its
  // own.
  EXPECT_EQ(l.records[2].keys[1].shifted, ' ');
  ASSERT_EQ(l.records[3].columns.size(), 2u);
  EXPECT_EQ(l.records[3].columns[1].alignment, 2);
  // Strings as 8-bit text with their zero byte.
  ASSERT_EQ(c.strings.size(), 3u);
  // The é becomes the single byte 0xE9, so nine characters and the zero make ten bytes. The size
  // is checked first because operator[] would add an empty entry for a missing id.
  EXPECT_EQ(c.strings[4001], (std::vector<uint8_t>{'C', 'a', 'f', 0xE9, ' ', 't', 'a', 'l', 'k', 0}));
  EXPECT_EQ(c.strings[4003], (std::vector<uint8_t>{'O', 'K', 0}));

  const std::string dump = DumpLayout(c.kfrm.data(), c.kfrm.size());
  EXPECT_NE(dump.find("button 2 (49 bytes)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("anchored to 1 (alignment 2) + index 4"), std::string::npos);
  EXPECT_NE(dump.find("fixedWidth: 9"), std::string::npos);
  EXPECT_NE(dump.find("height fits the gadgets"), std::string::npos);
  // Thirty bytes end inside the 49-byte header, so the dump has to report damage instead of
  // printing fields.
  EXPECT_NE(DumpLayout(c.kfrm.data(), 30).find("damaged"), std::string::npos);
}

// An invisible form needs no width or height, which a visible one must give. Its output is the
// bare 49-byte header, with no-id values for frame and title and no records.
TEST(LayoutCompiler, InvisibleFormsGetAMinimalLayout) {
  CompiledLayout c;
  std::string error;
  ASSERT_EQ(CompileLayoutSource(R"({"formId": 1190, "invisible": true})", "u.json", c, error), kKVOk) << error;
  ASSERT_EQ(c.kfrm.size(), 49u);
  KVFLayout l;
  ASSERT_EQ(KVFReadLayout(c.kfrm.data(), c.kfrm.size(), l), kKVOk);
  EXPECT_EQ(l.header.framePieces[0], kKVNoId);
  EXPECT_EQ(l.header.titleStringId, kKVNoId);
  EXPECT_EQ(l.header.backgroundAlpha, 0);
  EXPECT_EQ(l.recordCount, 0);
  EXPECT_TRUE(c.strings.empty());
}

TEST(LayoutCompiler, ErrorsNameTheFileGadgetAndField) {
  // expect is a fragment of the message, so the wording around it can change without breaking a
  // case.
  struct Case { const char* src; const char* expect; };
  const Case cases[] = {
    {"{", "not valid JSON"},
    {R"({"formId": 1, "width": 0, "height": 0, "colour": 1})", "unknown field colour"},
    {R"({"formId": 1, "height": 0})", "width"},
    {R"({"formId": 1, "width": 0, "height": 0, "gadgets": [{"id": 5, "kind": "lable", "x": 0, "y": 0}]})", "gadget 5.kind"},
    {R"({"formId": 1, "width": 0, "height": 0, "gadgets": [{"id": 5, "kind": "label", "x": 0, "y": 0}]})", "gadget 5: missing field font"},
    {R"({"formId": 1, "width": 0, "height": 0, "gadgets": [{"id": 5, "kind": "label", "x": 0, "y": 0, "font": 1, "right": 6}]})", "neighbour names no gadget 6"},
    {R"({"formId": 1, "width": 0, "height": 0, "gadgets": [{"id": 5, "kind": "label", "x": {"anchor": 9, "offset": 0}, "y": 0, "font": 1}]})", "x anchor names no gadget 9"},
    {R"({"formId": 1, "width": 0, "height": 0, "gadgets": [{"id": 5, "kind": "label", "x": 0, "y": 0, "font": 300000}]})", "gadget 5.font"},
    {R"({"formId": 1, "width": 0, "height": 0, "gadgets": [{"id": 5, "kind": "label", "x": 0, "y": 0, "font": 1, "text": {"id": 2, "text": "\u20ac"}}]})", "Latin-1"},
    {R"({"formId": 1, "width": 0, "height": 0, "gadgets": [{"id": 5, "kind": "label", "x": 0, "y": 0, "font": 1}, {"id": 5, "kind": "label", "x": 0, "y": 0, "font": 1}]})", "id used twice"},
    {R"({"formId": 1, "width": 0, "height": 0, "titleFont": 1, "title": {"id": 2, "text": "a"}, "gadgets": [{"id": 5, "kind": "label", "x": 0, "y": 0, "font": 1, "text": {"id": 2, "text": "b"}}]})", "defined twice"},
    {R"({"formId": 1, "width": 0, "height": 0, "title": {"id": 2, "text": "a"}})", "title font"},
    {R"({"formId": 1, "invisible": true, "width": 3})", "invisible"},
  };
  // EXPECT instead of ASSERT lets the remaining cases run after one fails, and printing the source
  // or message tells which case it was.
  for (const auto& k : cases) {
    CompiledLayout c;
    std::string error;
    EXPECT_EQ(CompileLayoutSource(k.src, "bad.json", c, error), kKVErrFormatRefused) << k.src;
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(k.expect), std::string::npos) << error;
  }
}

// Two forms may define the same string id as long as the bytes match. Here both use id 7, one with
// "x" and the other with "y".
TEST(LayoutCompiler, SharedStringsMustAgree) {
  CompiledLayout a, b;
  std::string error;
  ASSERT_EQ(CompileLayoutSource(R"({"formId": 1, "width": 0, "height": 0, "titleFont": 1, "title": {"id": 7, "text": "x"}})", "a", a, error), kKVOk);
  ASSERT_EQ(CompileLayoutSource(R"({"formId": 2, "width": 0, "height": 0, "titleFont": 1, "title": {"id": 7, "text": "y"}})", "b", b, error), kKVOk);
  std::map<uint16_t, std::vector<uint8_t>> all;
  EXPECT_EQ(MergeLayoutStrings(a, "a", all, error), kKVOk);
  // Merging the same strings again must succeed, as happens when two forms share a text.
  EXPECT_EQ(MergeLayoutStrings(a, "a", all, error), kKVOk);
  EXPECT_EQ(MergeLayoutStrings(b, "b", all, error), kKVErrFormatRefused);
}

// Every delivered layout compiles, and the form ids are unique.
TEST(LayoutCompiler, EveryContentLayoutCompiles) {
  const std::filesystem::path dir = std::filesystem::path(KV_SOURCE_DIR) / "content/layouts";
  LayoutIndexNames names;
  std::string namesError;
  ASSERT_TRUE(kvlt::readLayoutIndexNames(std::string(KV_SOURCE_DIR) + "/content/layout_tables", names, namesError))
      << namesError;
  LayoutPieces pieces;
  {
    // The pieces lie in a subfolder, which the loop below does not enter because
    // directory_iterator is not recursive, so they are not compiled as a form.
    std::ifstream in(dir / "shared/pieces.json");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(ReadLayoutPieces(src, "pieces.json", pieces, namesError), kKVOk) << namesError;
  }
  // Both containers live across the whole loop, so a repeated form id or a string clash between
  // two different layouts is found.
  std::set<uint16_t> ids;
  std::map<uint16_t, std::vector<uint8_t>> strings;
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CompiledLayout c;
    std::string error;
    // With names passed in, a table index that has no name is refused, so this also checks the
    // indexes used in the content.
    ASSERT_EQ(CompileLayoutSource(src, e.path().string(), c, error, &names, &pieces), kKVOk) << error;
    EXPECT_TRUE(ids.insert(c.formId).second) << e.path();
    // The file name must carry the compiled id, so form 2200 has to be in form_2200.json.
    EXPECT_EQ(e.path().filename().string(), "form_" + std::to_string(c.formId) + ".json");
    EXPECT_EQ(MergeLayoutStrings(c, e.path().string(), strings, error), kKVOk) << error;
    ++n;
  }
  // An empty folder would pass the loop without a single check, hence the lower limit.
  EXPECT_GE(n, 2);
}

TEST(LayoutCompiler, IndexesByNameAndOnlyNamedOnes) {
  const LayoutIndexNames names = {{"screen.width", 398}, {"ui.margin", 530}, {"loadscreen.textGap", 395}};
  // Builds a form where only the width and the label's y vary. Both arguments are pasted in as raw
  // JSON, so a name must bring its own quotes and a number must not.
  auto compile = [&](const std::string& width, const std::string& y, std::string& error, CompiledLayout& c) {
    const std::string src = "{\"formId\": 7, \"width\": " + width + ", \"height\": \"fit\", \"gadgets\": ["
                            "{\"id\": 1, \"kind\": \"label\", \"x\": \"half\", \"y\": " + y +
                            ", \"text\": null, \"font\": 0}]}";
    return CompileLayoutSource(src, "t.json", c, error, &names);
  };
  std::string error;
  CompiledLayout c;
  ASSERT_EQ(compile("\"@screen.width\"", "{\"anchor\": 1, \"to\": \"top\", \"offset\": \"@ui.margin\"}", error, c),
            kKVOk) << error;
  // The name is replaced by its index while compiling, 398 for "@screen.width". The anchor offset
  // on the next line resolves the same way, to 530.
  EXPECT_EQ(c.layout.header.widthIndex, 398);
  EXPECT_EQ(c.layout.records[0].yValue, 530);
  ASSERT_EQ(compile("398", "\"@loadscreen.textGap\"", error, c), kKVOk) << error;
  EXPECT_EQ(c.layout.records[0].yValue, 395);
  // 395 is a named index, so only the unknown width name can cause the refusal.
  EXPECT_EQ(compile("\"@screen.wide\"", "395", error, c), kKVErrFormatRefused);
  EXPECT_NE(error.find("\"@screen.wide\" is not a name of the layout table"), std::string::npos) << error;
  // Plain numbers are checked against the names too: 398 has one and passes, 12 has none.
  EXPECT_EQ(compile("398", "12", error, c), kKVErrFormatRefused);
  EXPECT_NE(error.find("index 12 is not named"), std::string::npos) << error;
  // Without names an index is a plain number and a name is refused.
  EXPECT_EQ(CompileLayoutSource("{\"formId\": 7, \"width\": \"@screen.width\", \"height\": 3}", "t.json", c, error),
            kKVErrFormatRefused);
  EXPECT_NE(error.find("no layout table names"), std::string::npos) << error;
}

}  // namespace

// Shared pieces: a form or gadget that names them compiles to the same bytes
// as one that spells them out; its own fields win over a style's; a style may
// name another; every wrong name is refused with the place it was written.
TEST(LayoutCompiler, SharedPiecesCompileAsIfSpelledOut) {
  // The "dialog" style takes its background from "page", so styles nest. "loop" names itself, yet
  // the pieces still read without error; the circle is reported only when a form uses it.
  const char* piecesSource = R"({
    "frames": {"plain": [1, 2, 3, 4, 5, 6, 7, 8]},
    "titleBars": {"ribbon": [10, 11, 12]},
    "styles": {
      "page": {"background": "#102030", "focusAlpha": 100},
      "dialog": {"style": "page", "frame": "@plain", "titleBar": "@ribbon", "titleFont": 3},
      "button": {"normalLeft": 20, "normalMiddle": 21, "normalRight": 22, "font": 1},
      "wide": {"fixedWidth": 9},
      "loop": {"style": "loop"}
    }
  })";
  LayoutPieces pieces;
  std::string error;
  // The name "p.json" is kept with the pieces, as a later message about an unknown style quotes
  // it.
  ASSERT_EQ(ReadLayoutPieces(piecesSource, "p.json", pieces, error), kKVOk) << error;
  const std::string spelled = R"({"formId": 9, "frame": [1, 2, 3, 4, 5, 6, 7, 8], "titleBar": [10, 11, 12],
    "titleFont": 3, "background": "#102030", "focusAlpha": 50, "width": 0, "height": "fit", "gadgets": [
    {"id": 1, "kind": "button", "x": 0, "y": 0, "normalLeft": 20, "normalMiddle": 21, "normalRight": 22,
     "font": 2, "fixedWidth": 9}]})";
  // Two fields test precedence: focusAlpha 50 must beat the 100 of "page", and font 2 must beat
  // the 1 of "button". The gadget lists two styles, and fixedWidth comes from the second.
  const std::string named = R"({"formId": 9, "style": "dialog", "focusAlpha": 50, "width": 0, "height": "fit",
    "gadgets": [{"id": 1, "kind": "button", "style": ["button", "wide"], "x": 0, "y": 0, "font": 2}]})";
  CompiledLayout a, b;
  ASSERT_EQ(CompileLayoutSource(spelled, "a.json", a, error), kKVOk) << error;
  ASSERT_EQ(CompileLayoutSource(named, "b.json", b, error, nullptr, &pieces), kKVOk) << error;
  // Comparing the packed bytes covers all header and gadget fields at once.
  EXPECT_EQ(a.kfrm, b.kfrm);

  // Frames and title bars are separate sets of names, so "@ribbon" exists but is refused as a
  // frame. The last case expects "gadget 0", the place in the array, although the gadget's id is
  // 5.
  struct Case { std::string src; const char* expect; } cases[] = {
    {R"({"formId": 1, "style": "nope", "width": 0, "height": 0})", "\"nope\" is no style of p.json"},
    {R"({"formId": 1, "frame": "@ribbon", "width": 0, "height": 0})", "\"@ribbon\" is no frame"},
    {R"({"formId": 1, "titleBar": "@plain", "width": 0, "height": 0})", "\"@plain\" is no title bar"},
    {R"({"formId": 1, "style": "loop", "width": 0, "height": 0})", "circle"},
    {R"({"formId": 1, "width": 0, "height": 0, "gadgets": [{"id": 5, "kind": "label", "style": 3, "x": 0, "y": 0}]})", "gadget 0.style"},
  };
  for (const auto& k : cases) {
    CompiledLayout c;
    EXPECT_EQ(CompileLayoutSource(k.src, "bad.json", c, error, nullptr, &pieces), kKVErrFormatRefused) << k.src;
    EXPECT_NE(error.find(k.expect), std::string::npos) << error;
  }
  // Without pieces a layout cannot name any.
  CompiledLayout c;
  // The same source compiled above, so the missing pieces pointer alone makes the difference.
  EXPECT_EQ(CompileLayoutSource(named, "b.json", c, error), kKVErrFormatRefused);
  // A pieces file of the wrong shape is refused with the piece named.
  for (const char* bad : {R"({"frames": {"x": [1, 2]}})", R"({"styles": {"x": 3}})", R"({"colours": {}})", "[]"}) {
    LayoutPieces p;
    EXPECT_EQ(ReadLayoutPieces(bad, "bad.json", p, error), kKVErrFormatRefused) << bad;
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
  }
}
