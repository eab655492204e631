/*
 * Checks the reading of the layout table sources, an index.json that names table entries and one
 * JSON file of values for each screen mode. readLayoutTables combines them into a LayoutTables,
 * and generateSource turns that into C++ text. The first test reads the real content; the others
 * write small faulty folders and look for the complaint.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tools/kvlayouttable/layout_tables.h"

namespace {

namespace fs = std::filesystem;

TEST(LayoutTables, TheDeliveredSourcesReadAndAgreeWithTheirModes) {
  kvlt::LayoutTables t;
  std::string error;
  ASSERT_TRUE(kvlt::readLayoutTables(std::string(KV_SOURCE_DIR) + "/content/layout_tables", t, error))
      << error;
  ASSERT_EQ(t.modes.size(), 5u);
  EXPECT_EQ(t.byName.at("screen.height"), 397);
  EXPECT_EQ(t.byName.at("screen.width"), 398);
  EXPECT_EQ(t.byName.at("screen.landscapeOffsetX"), 531);
  EXPECT_EQ(t.modes[4].values[531], 160);
  // The dot is dropped and each part gets a capital, behind the prefix kLayout.
  EXPECT_EQ(kvlt::constantName("loadscreen.barWidth"), "kLayoutLoadscreenBarWidth");
  const std::string source = kvlt::generateSource(t);
  EXPECT_NE(source.find("case 'K': return &kTableK;"), std::string::npos);
}

// A folder of sources written by each case.
class BadSources : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test programs running at the same time out of each
    // other's folders.
    dir_ = fs::temp_directory_path() / ("kvlt-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything reads it.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  // extra is pasted in after the last value of all five modes, so it must be empty or begin with a
  // comma.
  void writeModes(const std::string& extra) {
    const char* sizes[5][3] = {{"C", "240", "240"}, {"D", "240", "320"}, {"E", "320", "240"},
                               {"J", "480", "640"}, {"K", "640", "480"}};
    for (auto& s : sizes)
      write(std::string(s[0]) + ".json", std::string("{\"mode\":\"") + s[0] + "\",\"width\":" + s[1] +
                                             ",\"height\":" + s[2] + ",\"values\":{\"screen.width\":" +
                                             s[1] + ",\"screen.height\":" + s[2] + extra + "}}");
  }
  // Expects the read to fail and hands back the message for the caller to search.
  std::string read() {
    kvlt::LayoutTables t;
    std::string error;
    EXPECT_FALSE(kvlt::readLayoutTables(dir_.string(), t, error));
    return error;
  }
  fs::path dir_;
};

// A printf pattern whose %s takes further entries, again with a leading comma. The size of 533
// allows indexes 0 to 532.
const char* kIndex =
    "{\"size\":533,\"entries\":[{\"index\":397,\"name\":\"screen.height\"},"
    "{\"index\":398,\"name\":\"screen.width\"}%s]}";

std::string index(const std::string& more) {
  // snprintf cuts off text beyond 511 characters, so longer entries would need a larger buffer.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, kIndex, more.c_str());
  return buffer;
}

TEST_F(BadSources, AreRefusedWithTheFileAndTheEntryNamed) {
  struct Case {
    std::string index, extra, expected;
  } cases[] = {
      {index(",{\"index\":533,\"name\":\"x\"}"), "", "outside 0..532"},
      {index(",{\"index\":5,\"name\":\"screen.width\"}"), "", "used twice"},
      {index(",{\"index\":397,\"name\":\"y\"}"), "", "named twice"},
      {index(",{\"index\":5,\"name\":\"bar\"}"), "", "no value for \"bar\""},
      {index(""), ",\"unknown\":3", "\"unknown\" is not named"},
      {index(",{\"index\":5,\"name\":\"bar\"}"), ",\"bar\":40000", "from -32768 to 32767"},
  };
  // Each round overwrites the same six files, so nothing is left over from the case before.
  for (const Case& c : cases) {
    write("index.json", c.index);
    writeModes(c.extra);
    const std::string error = read();
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  write("index.json", index(""));
  writeModes("");
  // This must follow writeModes, which would otherwise overwrite it. The mode is 320 wide but its
  // screen.width says 240.
  write("E.json", "{\"mode\":\"E\",\"width\":320,\"height\":240,\"values\":{\"screen.width\":240,\"screen.height\":240}}");
  EXPECT_NE(read().find("E.json: screen.width and screen.height"), std::string::npos);
}

}  // namespace
