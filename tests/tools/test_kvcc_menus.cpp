/*
 * Tests the menus kind of the resource compiler, which turns a folder of JSON menus into menu and
 * string resources. Three sample menus, a bar, a popup and a quick menu, refer to each other by id
 * and share strings, so they have to be built together. The tests compare the dump of a good build
 * with the sources, look for the file and field in the messages of bad ones, and check the
 * validator on a record made with KVFWriteMenu.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/kv_menu_format.h"
#include "tools/kvcc/kinds.h"
#include "tools/kvcc/kvcc.h"
#include "tests/tools/kvcc_fixture.h"

namespace fs = std::filesystem;

namespace {

using kvcc_test::TempDir;

const char* kManifest = R"({"creator": "KvM2", "type": "KRES", "databases": [
  {"name": "M", "resources": [{"kind": "menus", "source": "menus"}]}]})";

// A label given as an object defines a string, while a bare number such as 900 uses one by id. An
// item with subMenu set uses its own id as the id of the menu it opens, so item 501 needs a menu
// 501.
const char* kBar = R"({"menuId": 500, "kind": "bar", "placement": ["top"], "font": 0,
  "background": "#eee2c4", "highlight": [255, 214, 90], "highlightAlpha": 200,
  "frame": [1, 2, 1, 3, 1, 2, 1, 3], "frameBrightness": 128,
  "items": [{"id": 501, "label": {"id": 900, "text": "Ship"}, "subMenu": true},
            {"id": 9, "label": {"id": 901, "text": "Help"}, "dimmed": true},
            {"id": 10, "label": 900, "notInBar": true}]})";
// Uses string 900 again with the same text as the bar, which is allowed. The null icon has to come
// out as none in the dump.
const char* kPopup = R"({"menuId": 501, "kind": "popup", "font": 0, "leftArrow": 4, "rightArrow": 5,
  "items": [{"id": 21, "label": {"id": 902, "text": "Sails"}, "icons": [6, null], "firstIcon": true},
            {"id": 22, "image": 7},
            {"id": 23, "label": {"id": 900, "text": "Ship"}, "hidden": true}]})";
// The left button opens menu 501 through its action, and null on the right means that there is no
// button.
const char* kQuick = R"({"menuId": 502, "kind": "quick", "placement": ["bottom"], "font": 0,
  "left": {"label": {"id": 903, "text": "Menu"}, "action": 501, "subMenu": true, "image": 8, "pressedImage": 9},
  "right": null})";

// The lists of written files and inputs are dropped, as these tests only need the result and the
// message.
bool build(const TempDir& t, std::string& error) {
  std::vector<std::string> written;
  std::vector<fs::path> inputs;
  return kvcc::buildManifest(t.dir / "manifest.json", t.dir / "out", t.dir / "gen", written, inputs, error);
}

TEST(KvccMenus, EachKindIsWrittenAndDumped) {
  TempDir t;
  t.write("manifest.json", kManifest);
  t.write("menus/menu_500.json", kBar);
  t.write("menus/menu_501.json", kPopup);
  t.write("menus/menu_502.json", kQuick);
  t.write("menus/README.md", "not a menu");
  std::string error;
  ASSERT_TRUE(build(t, error)) << error;
  std::ifstream in(t.dir / "out" / "M.pdb", std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  std::string dump;
  ASSERT_TRUE(kvcc::dumpDatabase(file, dump));
  // The expected texts show how the JSON values are stored: the colour [255, 214, 90] prints as
  // #ffd65a, "top" as placement 0x01 and "bottom" as 0x02. The left button gives no brightness, so
  // 255 is the default.
  for (const char* want : {"kMNU 500", "kMNU 501", "kMNU 502", "kSTR 900", "kSTR 903", "kind 1 (menu bar), placement 0x01",
                           "highlight #ffd65a alpha 200", "frame 1 2 1 3 1 2 1 3, brightness 128",
                           "[1] id 9, label 901, flags 0x0100", "[2] id 10, label 900, flags 0x0001",
                           "[0] id 21, label 902, flags 0x0408, icons 6 / none", "[1] id 22, image 7, flags 0x0002",
                           "arrows: left 4, right 5", "placement 0x02",
                           "left button: label 903, sub-menu 501, image 8 brightness 255, pressed image 9",
                           "right button: absent"})
    EXPECT_NE(dump.find(want), std::string::npos) << want << "\n" << dump;
}

TEST(KvccMenus, MistakesNameTheFileAndField) {
  struct Case {
    const char* source;
    const char* want;
  };
  // Each row is the only menu in its folder, so the message can only be about menu_1.json. Some
  // rows depend on the kind: an image is refused in a bar item although popup items may have one,
  // and a bar whose only item is dimmed counts as having no item.
  const Case cases[] = {
      {R"({"menuId": 1, "kind": "menu"})", "kind"},
      {R"({"menuId": 1, "kind": "bar", "font": 0, "items": []})", "items"},
      {R"({"menuId": 1, "kind": "bar", "font": 0, "items": [{"id": 1, "label": 5, "dimmed": true}]})", "no item"},
      {R"({"menuId": 1, "kind": "bar", "font": 0, "items": [{"id": 1, "image": 5}]})", "items[0].image"},
      {R"({"menuId": 1, "kind": "popup", "font": 0, "items": [{"id": 1, "label": 5, "colour": 1}]})", "colour"},
      {R"({"menuId": 1, "kind": "popup", "font": 0, "frame": [1, 2], "items": [{"id": 1, "label": 5}]})", "frame"},
      {R"({"menuId": 1, "kind": "popup", "font": 0, "background": "red", "items": [{"id": 1, "label": 5}]})", "background"},
      {R"({"menuId": 1, "kind": "quick", "font": 0, "left": {"label": 5, "action": 2}})", "left.image"},
      {R"({"menuId": 1, "kind": "quick", "font": 0, "placement": ["left"]})", "placement"},
      {R"({"kind": "quick", "font": 0})", "menuId"},
  };
  for (const Case& c : cases) {
    TempDir t;
    t.write("manifest.json", kManifest);
    t.write("menus/menu_1.json", c.source);
    std::string error;
    EXPECT_FALSE(build(t, error)) << c.source;
    EXPECT_NE(error.find("menu_1.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.want), std::string::npos) << error;
  }
  // One string id with two texts, and one menu id twice.
  TempDir t;
  t.write("manifest.json", kManifest);
  t.write("menus/menu_500.json", kBar);
  // Menu 501 exists here, so the bar's sub-menu is satisfied and the only conflict is string 900,
  // "Ship" in the bar and "Boat" here.
  t.write("menus/menu_501.json", R"({"menuId": 501, "kind": "popup", "font": 0,
    "items": [{"id": 1, "label": {"id": 900, "text": "Boat"}}]})");
  std::string error;
  EXPECT_FALSE(build(t, error));
  EXPECT_NE(error.find("string 900"), std::string::npos) << error;
  // Now both files claim menu 500. Sub-menu 501 is missing as well, but the double id has to be
  // the one reported.
  t.write("menus/menu_501.json", R"({"menuId": 500, "kind": "popup", "font": 0, "items": [{"id": 1, "label": 5}]})");
  EXPECT_FALSE(build(t, error));
  EXPECT_NE(error.find("menuId 500"), std::string::npos) << error;
  // A sub-menu that no menu source defines.
  fs::remove(t.dir / "menus" / "menu_501.json");
  // Only the bar is left, and its first item opens a menu that is gone. The message must give the
  // path of that item.
  EXPECT_FALSE(build(t, error));
  EXPECT_NE(error.find("items[0].id: sub-menu 501"), std::string::npos) << error;
}

TEST(KvccMenus, TheValidatorRefusesWhatTheProgramRefuses) {
  KVFMenuRecord m;
  m.kind = kMenuPopup;
  m.items.push_back({1, 2, 0, 0xFFFF, 0xFFFF});
  kvcc::Resource r;
  r.type = kKVTypeMNU;
  ASSERT_EQ(KVFWriteMenu(m, r.data), kKVOk);
  std::string error;
  EXPECT_TRUE(kvcc::validateMenu(r, error)) << error;
  // Changes only the count, so the record claims more than its bytes hold.
  r.data[42] = 2;  // two items named, one there
  EXPECT_FALSE(kvcc::validateMenu(r, error));
  // Puts the right count back first, so the extra byte is the only damage left and the message can
  // be checked for it.
  r.data[42] = 1;
  r.data.push_back(0);
  EXPECT_FALSE(kvcc::validateMenu(r, error));
  EXPECT_NE(error.find("after the record"), std::string::npos);
}

}  // namespace
