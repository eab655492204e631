/*
 * Checks the step that turns names for gadget and string ids into a C++ header. readLayouts and
 * readStringFile first collect the existing ids in one Defined. readScreen or parseScreen then
 * checks a names file against it and fills a Screen, from which generateHeader writes the
 * constants. Defined therefore has to be complete before a names file is read, or good names would
 * be refused as pointing at nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/kvlayoutids/layout_ids.h"

namespace {

TEST(LayoutIds, TheDeliveredNamesAgreeWithTheLayoutsAndStrings) {
  const std::string root = KV_SOURCE_DIR;
  kvli::Defined defined;
  std::string error;
  // Each reader adds to the same object, so ids from layouts, the program's string table and the
  // content's string files end up side by side.
  ASSERT_TRUE(kvli::readLayouts(root + "/content/layouts", defined, error)) << error;
  ASSERT_TRUE(kvli::readStringFile(root + "/resources/strings.txt", defined, error)) << error;
  for (const auto& e : std::filesystem::directory_iterator(root + "/content/strings"))
    ASSERT_TRUE(kvli::readStringFile(e.path().string(), defined, error)) << error;
  EXPECT_TRUE(defined.strings.count(6800)) << "the market's title, defined in its layout";
  EXPECT_TRUE(defined.strings.count(7420)) << "the program's title, in the program's string table";
  // Gadget ids are grouped by form, and at() throws when form 2200 is missing, which fails the
  // test.
  EXPECT_TRUE(defined.gadgets.at(2200).count(2201));
  kvli::Screen market;
  ASSERT_TRUE(kvli::readScreen(root + "/content/layout_ids/market.json", defined, market, error)) << error;
  const std::string header = kvli::generateHeader(market);
  // The namespace comes from the file name, here market.json.
  EXPECT_NE(header.find("namespace layout_ids::market {"), std::string::npos);
  EXPECT_NE(header.find("inline constexpr uint16_t kBuy = 2201;"), std::string::npos);
  EXPECT_NE(header.find("// Gadgets of forms 2200, 2221"), std::string::npos);
}

// Two small forms and a string file's ids stand for the content.
kvli::Defined smallContent() {
  kvli::Defined d;
  // Form 100 has gadget 21 and form 101 does not, while 1 and 20 are in both. The cases below
  // depend on this difference.
  d.gadgets[100] = {1, 20, 21};
  d.gadgets[101] = {1, 20};
  d.strings = {500, 501};
  return d;
}

TEST(LayoutIds, NamesThatPointAtNothingOrClashAreRefusedWithTheirPlace) {
  struct Case {
    const char* what;
    const char* text;
    const char* error;  // a part of the message
  };
  // A gadget must exist in each form listed, so 21 fails for form 101. A name may appear once
  // across gadgets and strings, and an id may have one name. 65536 is one more than 16 bits can
  // hold. The last case expects just the path, because the rest of the message is not fixed here.
  const Case cases[] = {
      {"a gadget missing from one of the forms", R"({"forms": [100, 101], "gadgets": {"kLine": 21}})",
       "gadget kLine (21) is not in the layout of form 101"},
      {"a form without a layout", R"({"forms": [102], "gadgets": {"kOk": 1}})", "form 102 has no layout"},
      {"a string no file defines", R"({"strings": {"kStringGone": 502}})",
       "string kStringGone (502) is defined by no layout or string file"},
      {"one name twice in a kind", R"({"forms": [100], "gadgets": {"kOk": 1, "kOk": 20}})", "\"kOk\" is written twice"},
      {"one name for a gadget and a string", R"({"forms": [100], "gadgets": {"kOk": 1}, "strings": {"kOk": 500}})",
       "strings \"kOk\": the name is used twice"},
      {"one gadget with two names", R"({"forms": [100], "gadgets": {"kOk": 1, "kBack": 1}})", "1 is already named"},
      {"a name not in the constants' style", R"({"forms": [100], "gadgets": {"back": 1}})",
       "gadgets \"back\": not a constant name"},
      {"an id beyond 16 bits", R"({"forms": [100], "gadgets": {"kOk": 65536}})", "the id must be a number"},
      {"gadgets without forms", R"({"gadgets": {"kOk": 1}})", "without \"forms\""},
      {"an unknown key", R"({"form": [100]})", "unknown key \"form\""},
      {"not JSON", R"({"forms": [100,})", "names/screen.json: "},
  };
  const kvli::Defined defined = smallContent();
  for (const Case& c : cases) {
    // A new Screen for each case keeps names from an earlier one from causing a clash.
    kvli::Screen s;
    std::string error;
    EXPECT_FALSE(kvli::parseScreen(c.text, "names/screen.json", defined, s, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    // rfind from position 0 matches only at the very start, so the message must begin with the
    // file's path.
    EXPECT_EQ(error.rfind("names/screen.json", 0), 0u) << c.what << ": " << error;
  }
}

// The file name becomes a namespace, and "Bad-Name" has capitals and a hyphen.
TEST(LayoutIds, AFileNameThatCannotNameANamespaceIsRefused) {
  kvli::Screen s;
  std::string error;
  EXPECT_FALSE(kvli::parseScreen("{}", "names/Bad-Name.json", smallContent(), s, error));
  EXPECT_NE(error.find("lower-case name"), std::string::npos) << error;
}

TEST(LayoutIds, TheHeaderListsGadgetsByIdAndTheStrings) {
  kvli::Screen s;
  std::string error;
  // kLine is written first but has the higher id, so the expected order, kOk before kLine, can
  // come neither from the source order nor from sorting by name.
  ASSERT_TRUE(kvli::parseScreen(R"({"forms": [100, 101], "gadgets": {"kLine": 20, "kOk": 1},
                                   "strings": {"kStringTitle": 501}})",
                                "names/small.json", smallContent(), s, error))
      << error;
  const std::string h = kvli::generateHeader(s);
  const size_t ok = h.find("kOk = 1;"), line = h.find("kLine = 20;"), title = h.find("kStringTitle = 501;");
  // These must be asserted before the order is compared: npos is the largest size_t, so a missing
  // title would still count as coming after kLine.
  ASSERT_NE(ok, std::string::npos);
  ASSERT_NE(line, std::string::npos);
  ASSERT_NE(title, std::string::npos);
  EXPECT_LT(ok, line);
  EXPECT_LT(line, title);
  EXPECT_NE(h.find("namespace layout_ids::small {"), std::string::npos);
}

}  // namespace
