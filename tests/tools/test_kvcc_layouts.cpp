/*
 * Tests the layouts kind of the resource compiler, which takes a whole folder of JSON forms, and
 * the validator for the form resources it writes. The first test builds a folder and looks for the
 * forms and their strings in the dump, then adds a form that contradicts the others. The second
 * starts from a record written by KVFWriteLayout and damages its bytes step by step, each step
 * working on the result of the last.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/kv_database.h"
#include "core/kv_layout_format.h"
#include "tools/kvcc/kinds.h"
#include "tools/kvcc/kvcc.h"
#include "tests/tools/kvcc_fixture.h"

namespace fs = std::filesystem;

namespace {

using kvcc_test::TempDir;

const char* kManifest = R"({"creator": "KvM2", "type": "KRES", "databases": [
  {"name": "L", "resources": [{"kind": "layouts", "source": "layouts"}]}]})";

TEST(KvccLayouts, FormsAndTheirStringsGoIntoTheDatabase) {
  TempDir t;
  t.write("manifest.json", kManifest);
  t.write("layouts/form_10.json", R"({"formId": 10, "width": 1, "height": "fit", "titleFont": 0,
    "title": {"id": 900, "text": "Port"},
    "gadgets": [{"id": 1, "kind": "label", "x": 0, "y": 0, "font": 0, "text": {"id": 901, "text": "Caf\u00e9"}}]})");
  // Gives string 900 again with the same text as form 10. Repeating a string is allowed as long as
  // the texts agree, so this build must pass.
  t.write("layouts/form_11.json", R"({"formId": 11, "width": 1, "height": 2, "titleFont": 0,
    "title": {"id": 900, "text": "Port"}})");
  t.write("layouts/form_12.json", R"({"formId": 12, "invisible": true})");
  // A file in the folder that is no layout must be passed over without failing the build.
  t.write("layouts/README.md", "not a layout");
  std::vector<std::string> written;
  std::vector<fs::path> inputs;
  std::string error;
  ASSERT_TRUE(kvcc::buildManifest(t.dir / "manifest.json", t.dir / "out", t.dir / "gen", written, inputs, error))
      << error;
  std::ifstream in(t.dir / "out" / "L.pdb", std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  std::string dump;
  ASSERT_TRUE(kvcc::dumpDatabase(file, dump));
  for (const char* want : {"kFRM 10", "kFRM 11", "kFRM 12", "kSTR 900", "kSTR 901", "label 1 (30 bytes)"})
    EXPECT_NE(dump.find(want), std::string::npos) << want << "\n" << dump;
  EXPECT_GE(inputs.size(), 3u);  // the three layouts (and the manifest)

  // The same string id with another text in a second layout fails the build.
  t.write("layouts/form_13.json", R"({"formId": 13, "width": 1, "height": 2, "titleFont": 0,
    "title": {"id": 900, "text": "Harbour"}})");
  EXPECT_FALSE(kvcc::buildManifest(t.dir / "manifest.json", t.dir / "out", t.dir / "gen", written, inputs, error));
  EXPECT_NE(error.find("900"), std::string::npos) << error;
}

TEST(KvccLayouts, TheValidatorRefusesDamagedLayouts) {
  KVFLayout l;
  KVFLayoutRecord r;
  r.kind = 3;
  l.records.push_back(r);
  kvcc::Resource res;
  res.type = KV_FOURCC('k', 'F', 'R', 'M');
  ASSERT_EQ(KVFWriteLayout(l, res.data), kKVOk);
  std::string error;
  EXPECT_TRUE(kvcc::validateLayout(res, error)) << error;
  // One byte too many is refused.
  res.data.push_back(0);
  EXPECT_FALSE(kvcc::validateLayout(res, error));
  // Takes off the extra byte and one real byte, which leaves the record one byte short.
  res.data.resize(res.data.size() - 2);
  EXPECT_FALSE(kvcc::validateLayout(res, error));
  // The gadget record starts after the 49 bytes of the form. The push below brings the length
  // back, so that the kind is what the validator has to object to.
  res.data[49 + 2] = 14;  // an unknown kind
  res.data.push_back(0);
  EXPECT_FALSE(kvcc::validateLayout(res, error));
}

}  // namespace
