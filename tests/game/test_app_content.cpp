// The delivered content, checked in every display mode: what the start-up
// relies on, and every layout the build delivers with what it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/kv_blob.h"
#include "core/kv_database.h"

#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_button.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_layout.h"
#include "framework/kvf_minimise.h"
#include "framework/kvf_resource_lock.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_ui.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_ids.h"
#include "game/model/app_layout_tables.h"
#include "game/model/data/app_data_character.h"
#include "game/model/data/app_data_mapgrid.h"
#include "game/model/data/app_data_port.h"
#include "game/model/economy/app_shipyard_deals.h"
#include "game/model/world/app_object_date.h"
#include "game/screens/buildings/app_tavern_screens.h"
#include "game/screens/common/app_form_standin.h"
#include "game/screens/front_door/app_form_saveload_slots.h"
#include "game/screens/front_door/app_form_user.h"
#include "game/screens/map/app_map_markers.h"
#include "game/screens/trade/app_trade_support.h"
#include "platform/pf_display.h"
#include "tests/game/built_layouts.h"
#include "tests/game/game_program.h"
#include "tests/game/world_fixture.h"

namespace {

using gametest::Layout;
using gametest::builtLayouts;

// Where a layout's form and gadgets land on the screen.
struct Placed {
  KVRect frame{}, title{}, content{};
  std::map<uint16_t, KVRect> gadgets;
  int16_t lineStep = 0;
};

class Content : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(Content, PicturesStringsAndScreensFitTheMode) {
  const auto [w, h] = GetParam();
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(w, h));
  CAppApplication* app = program.app();
  CKVFGraphics* g = app->graphics;
  const int16_t W = g->screenWidth(), H = g->screenHeight();

  // The chart behind the load screen and the title covers the screen exactly.
  ASSERT_TRUE(g->planeExists(0));
  EXPECT_EQ(g->planeWidth(0), W);
  EXPECT_EQ(g->planeHeight(0), H);

  // Every blob the start-up and the stand-in layouts draw, at the mode's size.
  const bool large = W >= 480;
  for (uint16_t id : {250, 251, 252, 253, 254, 347, 348, 400, 401})
    EXPECT_NE(g->getBlob(id), nullptr) << "blob " << id;
  for (uint16_t id = 260; id <= 268; ++id) {
    EXPECT_NE(g->getBlob(id), nullptr) << "blob " << id;
  }
  EXPECT_EQ(g->blobWidth(400), large ? 448 : 210);
  EXPECT_EQ(g->blobHeight(400), large ? 106 : 60);
  EXPECT_EQ(g->blobWidth(401), g->blobWidth(400));
  EXPECT_EQ(g->blobWidth(347), large ? 28 : 14);
  EXPECT_LE(app->minimise->areaX + app->minimise->areaWidth, W) << "the minimise button is on the screen";

  // Every loading line and user alert exists and fits its buffers.
  for (uint16_t id = 3120; id <= 3177; ++id) {
    const uint16_t n = app->resourceManager->getStringLength(id);
    EXPECT_GT(n, 5) << "string " << id;
    EXPECT_LT(n, 625) << "string " << id;
  }
  for (uint16_t id = 3040; id <= 3048; ++id) {
    EXPECT_GT(app->resourceManager->getStringLength(id), 5) << id;
  }
  // The running game's names of goods and months and the first port's tip.
  for (uint16_t id = 2275; id <= 2284; ++id) EXPECT_GT(app->resourceManager->getStringLength(id), 2) << id;
  // The port's strings the code names: the panel, sailing, due items, the
  // buildings' tips and the stand-in sheets' titles and lines.
  {
    std::vector<uint16_t> port = {2245, 2401, 2402, 2600, 2790, 2791, 2792, 3002, 3003, 3018};
    for (uint16_t id = 3060; id <= 3075; ++id) port.push_back(id);
    for (uint16_t first : {6510, 6520, 6530, 6540})
      for (uint16_t id = first; id <= first + 6; ++id) port.push_back(id);
    port.push_back(6527);
    port.push_back(6528);
    for (uint16_t id : port) {
      EXPECT_GT(app->resourceManager->getStringLength(id), 2) << id;
      EXPECT_LT(app->resourceManager->getStringLength(id), 625) << id;
    }
  }
  for (uint16_t id : {2355, 2370, 2371, 2372, 2373, 2374, 2375, 2376, 2377, 2378, 2379, 2380, 3078, 3079}) {
    EXPECT_GT(app->resourceManager->getStringLength(id), 2) << id;
    EXPECT_LT(app->resourceManager->getStringLength(id), 625) << id;
  }

  // The trading screens' set (held while one is open): row tags, keypad
  // keys, guns and shot at the mode's size, and the texts the screens build
  // their lines and log entries from.
  ASSERT_EQ(g->loadBlobSet(CAppTradeForm::kPictureSet, 0), kKVOk);
  for (uint16_t id : {3730, 3731, 3732, 3733, 3734, 3735, 3736, 3737, 3738, 3740, 3741, 3742})
    EXPECT_NE(g->getBlob(id), nullptr) << "blob " << id;
  for (uint16_t id = 3750; id <= 3753; ++id) EXPECT_EQ(g->blobWidth(id), large ? 56 : 28) << "blob " << id;
  for (uint16_t id : {2242, 2401, 2550, 2551, 2552, 2553, 2650, 2875, 2876, 2877, 2878, 2906, 2907, 2908, 2914, 2915,
                      2916, 2918, 2919, 3182, 3183, 3184, 3185, 3186, 3187}) {
    EXPECT_GT(app->resourceManager->getStringLength(id), 0) << id;
    EXPECT_LT(app->resourceManager->getStringLength(id), 101) << id;
  }

  // The tavern's and the trader's set (held while one of their screens is
  // open): the room and the stall between two faces, the slip behind a row
  // of dolls, and the texts of the tips' log lines and the refusals.
  ASSERT_EQ(g->loadBlobSet(CAppTavernScreen::kPictureSet, 0), kKVOk);
  for (uint16_t id : {2410, 2411}) {
    EXPECT_EQ(g->blobWidth(id), large ? 208 : 104) << "blob " << id;
    EXPECT_EQ(g->blobHeight(id), g->blobHeight(2200)) << "blob " << id << " stands as tall as a face";
  }
  EXPECT_EQ(g->blobWidth(2412), large ? 436 : 218);
  for (uint16_t id : {2880, 2881, 2930, 2931, 2420, 2421, 2422, 2423}) {
    EXPECT_GT(app->resourceManager->getStringLength(id), 5) << id;
    EXPECT_LT(app->resourceManager->getStringLength(id), 200) << id;
  }

  // The bank's, the money lender's and the governor's interiors (held while
  // each screen is open): nine strips from the top that fill the page below
  // its title tab, the governor's seal, and the words of the rate line and
  // the governor's refusal.
  const struct {
    uint16_t set, firstStrip;
  } interiors[] = {{2000, 1460}, {2100, 1470}, {2500, 2160}};
  for (const auto& room : interiors) {
    ASSERT_EQ(g->loadBlobSet(room.set, 0), kKVOk) << "set " << room.set;
    int32_t height = 0;
    for (uint16_t id = room.firstStrip; id < room.firstStrip + 9; ++id) {
      EXPECT_EQ(g->blobWidth(id), AppLayoutValue(kLayoutFrontPageWidth)) << "blob " << id;
      height += g->blobHeight(id);
    }
    EXPECT_EQ(height, AppLayoutValue(kLayoutFrontSheetHeight) - AppLayoutValue(kLayoutFrontTabClear)) << room.set;
  }
  EXPECT_EQ(g->blobWidth(556), large ? 112 : 56);
  EXPECT_EQ(g->blobHeight(556), large ? 128 : 64);
  for (uint16_t id : {2400, 2405, 2506}) {
    EXPECT_GT(app->resourceManager->getStringLength(id), 0) << id;
    EXPECT_LT(app->resourceManager->getStringLength(id), 160) << id;
  }

  // Every layout of the built databases opens and lies on the screen with all
  // its gadgets inside its content, and every picture and string it names
  // exists in this mode.
  const std::vector<Layout> layouts = builtLayouts();
  ASSERT_GE(layouts.size(), 28u);
  CKVFFormHandler* forms = app->ui->getFormHandler();
  std::map<uint16_t, Placed> placed;
  for (const Layout& l : layouts) {
    const KVFLayoutHeader& lh = l.layout.header;
    auto blob = [&](uint32_t id, const std::string& what) {
      if (id == kKVFNone) return;
      EXPECT_NE(g->getBlob(uint16_t(id)), nullptr) << "form " << l.id << " " << what << " " << id;
    };
    auto text = [&](uint32_t id, const std::string& what) {
      if (id == kKVFNone) return;
      EXPECT_GT(app->resourceManager->getStringLength(uint16_t(id)), 0) << "form " << l.id << " " << what << " " << id;
      // Wrapped text ends at an empty line: whatever follows one is never shown.
      std::vector<char16_t> shown(size_t(app->resourceManager->getStringLength(uint16_t(id))) + 2, 0);
      app->resourceManager->getString(uint16_t(id), shown.data(), uint16_t(shown.size()));
      const std::u16string t(shown.data());
      EXPECT_TRUE(t.find(u"\n\n") == std::u16string::npos && (t.empty() || t[0] != u'\n'))
          << "form " << l.id << " " << what << " " << id << " holds an empty line";
    };
    for (uint16_t id : lh.framePieces) blob(id, "frame blob");
    for (uint16_t id : lh.titlePieces) blob(id, "title blob");
    text(lh.titleStringId, "title string");
    for (const KVFLayoutRecord& r : l.layout.records) {
      const KVFKindInfo* info = KVFGetKindInfo(r.kind);
      const std::string at = "gadget " + std::to_string(r.id);
      for (int i = 0; i < info->fieldCount; ++i) {
        if (info->fields[i].conv == KVFFieldConv::Blob) blob(r.fields[i], at + " " + info->fields[i].name);
        if (info->fields[i].conv == KVFFieldConv::String) text(r.fields[i], at + " " + info->fields[i].name);
      }
      for (const KVFLayoutKey& k : r.keys)
        for (uint16_t id : k.images) blob(id, at + " key blob");
    }

    ASSERT_EQ(forms->openForm(l.id, new CAppStandInForm(), 0), kKVOk) << "form " << l.id;
    CKVFForm* form = forms->getTopForm();
    const KVRect& f = form->getFrameRect();
    EXPECT_GE(f.x, 0) << l.id;
    EXPECT_GE(f.y, 0) << l.id;
    EXPECT_LE(f.x + f.width, W) << l.id;
    EXPECT_LE(f.y + f.height, H) << l.id;
    const KVRect& c = form->getContentRect();
    Placed& p = placed[l.id];
    p.frame = f;
    p.title = lh.titlePieces[0] != kKVFNone ? form->getTitleRect() : KVRect{};
    p.content = c;
    if (l.id == 1300 && form->getFontManager())
      p.lineStep = int16_t(form->getFontManager()->getLineHeight(0) + form->getFontManager()->getVerticalPadding(0));
    CKVFGadgetHandler* gadgets = form->getGadgetHandler();
    for (uint16_t i = 0; gadgets && i < gadgets->getCount(); ++i) {
      const KVRect& r = gadgets->getByIndex(i)->rect();
      p.gadgets[gadgets->getByIndex(i)->getId()] =
          KVRect{int16_t(c.x + r.x), int16_t(c.y + r.y), r.width, r.height};
      EXPECT_GE(r.x, 0) << l.id << " gadget " << gadgets->getByIndex(i)->getId();
      EXPECT_GE(r.y, 0) << l.id << " gadget " << gadgets->getByIndex(i)->getId();
      EXPECT_LE(r.x + r.width, c.width) << l.id << " gadget " << gadgets->getByIndex(i)->getId();
      EXPECT_LE(r.y + r.height, c.height) << l.id << " gadget " << gadgets->getByIndex(i)->getId();
    }
    forms->closeForm(l.id);
    program.run(20);
  }
  // A title tab hangs below the frame's top edge: it must clear the text.
  for (const auto& [id, p] : placed)
    for (const auto& [gid, r] : p.gadgets)
      if (p.title.height > 0) {
        EXPECT_GE(r.y, p.title.y + p.title.height) << "form " << id << " gadget " << gid << " under the title tab";
      }

  // Where pages stack (the title menu under the pages it stays open below,
  // the captains' list under its dialogs, the slots under their questions),
  // the upper one covers everything of the lower one: nothing is cut in half.
  struct Over {
    uint16_t under;
    std::vector<uint16_t> over;
  };
  const Over stacks[] = {{1400, {1191, 4125, 1900, 1194, 1196, 4140}},
                         {1191, {1192, 1193, 1195, 1197, 1194}},
                         {4125, {1350, 1351, 1194}},
                         {1800, {4080}},
                         {3650, {3656}}};
  auto contains = [](const KVRect& a, const KVRect& b) {
    return b.x >= a.x && b.y >= a.y && b.x + b.width <= a.x + a.width && b.y + b.height <= a.y + a.height;
  };
  auto meets = [](const KVRect& a, const KVRect& b) {
    return b.x < a.x + a.width && a.x < b.x + b.width && b.y < a.y + a.height && a.y < b.y + b.height;
  };
  for (const Over& o : stacks)
    for (uint16_t top : o.over) {
      const Placed& under = placed[o.under];
      if (o.under != 1400) {
        EXPECT_TRUE(contains(placed[top].frame, under.frame)) << top << " over " << o.under;
      }
      for (const auto& [gid, r] : under.gadgets) {
        EXPECT_TRUE(contains(placed[top].frame, r)) << top << " over " << o.under << " gadget " << gid;
      }
    }

  // The title's name: the title menu lies below it, and every page opened over
  // the title covers it whole or leaves it whole.
  ASSERT_EQ(g->loadBlobSet(5, 0), kKVOk);
  const KVRect name{int16_t(W / 2 - AppLayoutValue(kLayoutLoadscreenBarWidth) / 2), int16_t(AppLayoutValue(kLayoutTitleMenuGap)),
                    int16_t(g->blobWidth(400)), int16_t(g->blobHeight(400))};
  g->releaseBlobSet(5);
  EXPECT_LE(name.y + name.height, H);
  for (const auto& [gid, r] : placed[1400].gadgets) {
    EXPECT_FALSE(meets(name, r)) << "title menu gadget " << gid;
  }
  for (uint16_t id : {1191, 1192, 1193, 1195, 1197, 4125, 1350, 1351, 1900, 1700, 1500, 1600, 1650, 1920, 4169, 1907, 1908,
                      1194, 1196, 4140, 1800, 4080})
    EXPECT_TRUE(contains(placed[id].frame, name) || !meets(placed[id].frame, name)) << "form " << id << " cuts the title's name";

  // On the character screens, the captain's own screens and the customs
  // inspection no gadget lies over another: no text runs under a button or
  // a picture.
  for (uint16_t id : {1800, 4080, 3650, 3656, 3660, 4070, 4150, 105, 2400, 4022})
    for (auto a = placed[id].gadgets.begin(); a != placed[id].gadgets.end(); ++a)
      for (auto b = std::next(a); b != placed[id].gadgets.end(); ++b) {
        EXPECT_FALSE(meets(a->second, b->second)) << "form " << id << " gadgets " << a->first << " and " << b->first;
      }
  // Nor at the bank, the money lender and the governor, whose interiors lie
  // under everything else.
  auto interior = [](uint16_t gid) { return (gid >= 2010 && gid < 2019) || (gid >= 2110 && gid < 2119) || (gid >= 2160 && gid < 2169); };
  for (uint16_t id : {2000, 2100, 2500})
    for (auto a = placed[id].gadgets.begin(); a != placed[id].gadgets.end(); ++a)
      for (auto b = std::next(a); b != placed[id].gadgets.end(); ++b) {
        if (interior(a->first) || interior(b->first)) continue;
        EXPECT_FALSE(meets(a->second, b->second)) << "form " << id << " gadgets " << a->first << " and " << b->first;
      }

  // The high-score hint lies below the fifth row the screen draws.
  ASSERT_GT(placed[1300].lineStep, 0);
  EXPECT_GT(placed[1300].gadgets[20].y,
            placed[1300].content.y + AppLayoutValue(kLayoutHiscoreTop) + 5 * placed[1300].lineStep)
      << "the hint touches the last row";

  // The way out of each screen the code looks up in its layout.
  struct Exit {
    uint16_t form, gadget;
  };
  const Exit exits[] = {{1125, 2},    {1150, 1}, {1191, 1178}, {1192, 2}, {1193, 2},    {1194, 1},
                        {1195, 2},    {1196, 1}, {1197, 1179}, {1300, 20}, {1400, 1405}, {1500, 1},
                        {1600, 1},    {1650, 1}, {1700, 2},    {1800, 31}, {1900, 1},   {1907, 1},
                        {1908, 1},    {1920, 1}, {3000, 3001}, {4125, 2}, {4140, 1},    {4169, 1},
                        {1350, 6},    {1351, 6}, {4080, 1},   {3650, 1}, {3656, 1},    {3660, 1},
                        {4070, 1},    {2000, 1}, {2100, 1},   {2500, 1}, {2750, 1}, {2300, 1},
                        {4000, 2},    {4003, 2}, {4150, 1},   {4150, 2}, {105, 1}, {105, 20},
                        {4150, 20},   {2400, 1}, {4022, 1},   {4023, 1}, {4024, 1}};
  for (const Exit& e : exits) {
    SCOPED_TRACE(testing::Message() << "row " << (&e - exits));
    auto it = std::find_if(layouts.begin(), layouts.end(), [&](const Layout& l) { return l.id == e.form; });
    ASSERT_NE(it, layouts.end()) << "form " << e.form << " is not delivered";
    EXPECT_TRUE(std::any_of(it->layout.records.begin(), it->layout.records.end(),
                            [&](const KVFLayoutRecord& r) { return r.id == e.gadget; }))
        << "form " << e.form << " has no gadget " << e.gadget;
  }
  // What the character screens draw and write that no layout names: the
  // composed faces' frame (the portrait canvas) and the composer's option
  // texts.
  EXPECT_EQ(g->blobWidth(2200), large ? 112 : 56);
  EXPECT_EQ(g->blobHeight(2200), large ? 128 : 64);
  for (uint16_t id = 2950; id <= 2960; ++id) {
    EXPECT_GT(app->resourceManager->getStringLength(id), 2) << "string " << id;
  }
  // The in-game panel's pieces, its buttons and the building tooltip's icons.
  // The portrait pieces span a portrait screen, the landscape bottom a
  // landscape one, and the column's halves the landscape offset.
  for (uint16_t id : {300, 301, 302, 303, 304, 305, 306, 307, 308, 500, 501, 502, 503, 504, 505, 507, 508, 509, 2900,
                      2901, 2902, 2903, 2904, 2905, 2906}) {
    EXPECT_NE(g->getBlob(id), nullptr) << "blob " << id;
  }
  EXPECT_EQ(g->blobWidth(500), large ? 480 : 240);
  EXPECT_EQ(g->blobWidth(507), large ? 640 : 320);
  EXPECT_EQ(g->blobWidth(508) + g->blobWidth(509), large ? 160 : 80);
  EXPECT_EQ(g->blobHeight(508), large ? 480 : 240);
  // The information screens' pictures, one to a set and each its set's id
  // + 1600, the goods' icons, and the texts the screens read.
  for (uint16_t set = 206; set <= 235; ++set) {
    if (set == 234) continue;
    ASSERT_EQ(g->loadBlobSet(set, 0), kKVOk) << "set " << set;
    EXPECT_EQ(g->blobWidth(uint16_t(set + 1600)), large ? 96 : 48) << "set " << set;
    EXPECT_EQ(g->blobHeight(uint16_t(set + 1600)), large ? 96 : 48) << "set " << set;
    g->releaseBlobSet(set);
  }
  ASSERT_EQ(g->loadBlobSet(460, 0), kKVOk);
  for (uint16_t id = 1840; id <= 1849; ++id) EXPECT_EQ(g->blobWidth(id), large ? 40 : 20) << "icon " << id;
  g->releaseBlobSet(460);
  for (uint16_t id : {2750, 2751, 2752, 2753, 2780, 2781, 2782, 2783, 3000, 3001, 3015, 3017, 3019, 3181}) {
    EXPECT_GT(app->resourceManager->getStringLength(id), 5) << "string " << id;
  }
  // The battle's pictures the code names: the drifting strip as tall as the mode's and at least as wide
  // (two copies a strip's width apart cover the screen), the pause sign,
  // the idol, the bars and the icons; its menus and texts.
  for (uint16_t set : {279, 280, 302}) ASSERT_EQ(g->loadBlobSet(set, 0), kKVOk) << "set " << set;
  EXPECT_GE(g->blobWidth(1900), AppLayoutValue(kLayoutBattleSkyWidth));
  EXPECT_EQ(g->blobHeight(1900), AppLayoutValue(kLayoutBattleSkyHeight));
  EXPECT_GE(AppLayoutValue(kLayoutBattleSkyWidth), W);
  for (uint16_t id : {3505, 2063, 2064, 1920, 1921, 1922, 1923, 1928, 1929, 1932, 1935})
    EXPECT_NE(g->getBlob(id), nullptr) << "blob " << id;
  for (uint16_t set : {279, 280, 302}) g->releaseBlobSet(set);
  {
    CKVFResourceLock menus;
    for (uint16_t id : {8, 9}) EXPECT_NE(menus.lock(KV_FOURCC('k', 'M', 'N', 'U'), id), nullptr) << "menu " << id;
  }
  for (uint16_t id : {2286, 2882, 2883, 2884}) EXPECT_GT(app->resourceManager->getStringLength(id), 2) << id;
  for (uint16_t id = 2890; id <= 2902; ++id) EXPECT_GT(app->resourceManager->getStringLength(id), 5) << id;
  // The ship and shipyard screens: every ship a captain can own is the
  // first picture of her set (the battle's, whole), and the goods sheets'
  // picture of her is in the set held through the game, and the strings
  // the screens put together.
  for (uint16_t type = 754; type <= 766; type += 2) {
    const shipyard::ShipPicture picture = shipyard::shipPicture(type);
    ASSERT_EQ(g->loadBlobSet(picture.set, 0), kKVOk) << "ship " << type;
    const KVBlobSet* set = KVGetBlobSet(int16_t(picture.set));
    ASSERT_TRUE(set && set->blobCount > 0 && set->blobs) << "ship " << type;
    EXPECT_EQ(set->blobs[0].blobId, picture.blob) << "ship " << type;
    EXPECT_GT(g->blobWidth(picture.blob), 0) << "ship " << type;
    g->releaseBlobSet(picture.set);
    EXPECT_GT(app->resourceManager->getStringLength(picture.className), 3) << "class of " << type;
    EXPECT_GT(g->blobWidth(shipyard::shipMarker(type)), 0) << "sheet picture of " << type;
  }
  for (uint16_t id : {2255, 2768, 2769}) EXPECT_GT(app->resourceManager->getStringLength(id), 3) << "string " << id;
  // The sailing map: its picture reaches from the map's left edge down to
  // the panel; every marker, ship, plate and vignette is there; each open
  // port's name plate lies on the picture, clear of every port's marker and
  // of every other plate and of the date panel; the voyage dialogs' texts.
  {
    ASSERT_TRUE(g->planeExists(kAppMapPlane));
    const bool tall = H > W;
    EXPECT_EQ(g->planeWidth(kAppMapPlane), large ? 480 : 240);
    const int16_t panelTop = tall ? int16_t(AppLayoutValue(kLayoutHudParchmentTop) + AppLayoutValue(kLayoutHudParchmentHeight))
                                  : AppLayoutValue(kLayoutHudParchmentTop);
    EXPECT_EQ(g->planeHeight(kAppMapPlane), panelTop);
    for (uint16_t id = 1400; id <= 1434; ++id) EXPECT_NE(g->getBlob(id), nullptr) << "blob " << id;
    CDataMapGrid grid(app);
    ASSERT_EQ(grid.load(), kKVOk);
    const int16_t left = AppLayoutValue(kLayoutScreenLandscapeOffsetX);
    std::vector<KVRect> markers, plates;
    for (int16_t id = CDataPort::kFirstPort; id <= CDataPort::kLastPort; ++id) {
      CDataPort port(nullptr);
      ASSERT_EQ(port.load(id), kKVOk);
      const int16_t x = int16_t(app->scaleDown(grid.columnToScreenX(port.column)) + left);
      const int16_t y = app->scaleDown(grid.rowToScreenY(port.row));
      const uint16_t mw = g->blobWidth(kAppMapOpenPort), mh = g->blobHeight(kAppMapOpenPort);
      markers.push_back({COBJMapPoint::centred(x, mw), COBJMapPoint::centred(y, mh), int16_t(mw), int16_t(mh)});
      const uint16_t icon = COBJMapPoint::portIcon(id);
      plates.push_back({COBJMapPoint::portIconX(id), COBJMapPoint::portIconY(id), int16_t(g->blobWidth(icon)),
                        int16_t(g->blobHeight(icon))});
      const KVRect& p = plates.back();
      EXPECT_GE(p.x, left) << "plate of port " << id;
      EXPECT_GE(p.y, 0) << "plate of port " << id;
      EXPECT_LE(p.x + p.width, left + g->planeWidth(kAppMapPlane)) << "plate of port " << id;
      EXPECT_LE(p.y + p.height, AppLayoutValue(kLayoutHudFrameTopY)) << "plate of port " << id;
      EXPECT_LT(std::abs(p.x + p.width / 2 - x) + std::abs(p.y + p.height / 2 - y), large ? 120 : 60)
          << "plate of port " << id << " strays from its port";
    }
    const KVRect datePanel{left, AppLayoutValue(kLayoutDatePanelY), int16_t(g->blobWidth(502)), int16_t(g->blobHeight(502))};
    for (size_t a = 0; a < plates.size(); ++a) {
      EXPECT_FALSE(meets(plates[a], datePanel)) << "plate " << a << " under the date panel";
      for (size_t b = 0; b < markers.size(); ++b) EXPECT_FALSE(meets(plates[a], markers[b])) << "plate " << a << " marker " << b;
      for (size_t b = a + 1; b < plates.size(); ++b) EXPECT_FALSE(meets(plates[a], plates[b])) << "plates " << a << ", " << b;
    }
    for (uint16_t id = 2850; id <= 2857; ++id) {
      EXPECT_GT(app->resourceManager->getStringLength(id), 3) << "string " << id;
      EXPECT_LT(app->resourceManager->getStringLength(id), 101) << "string " << id;
    }
  }
  // The front door's own pieces and the title's cartouche.
  for (uint16_t id = 270; id <= 296; ++id) {
    EXPECT_NE(g->getBlob(id), nullptr) << "blob " << id;
  }
  ASSERT_EQ(g->loadBlobSet(5, 0), kKVOk);
  EXPECT_EQ(g->blobWidth(400), large ? 448 : 210);
  g->releaseBlobSet(5);
}

// The widest text of a name-part table (first names nT02, surnames nT01).
std::u16string widestNamePart(CKVFFontManager* fonts, char digit) {
  CKVFResourceLock lock;
  const uint8_t* index = lock.lock(KV_FOURCC('n', 'I', '0', digit), 1);
  const uint32_t count = index && lock.size() >= 2 ? uint32_t(index[0] << 8 | index[1]) : 0;
  std::u16string widest;
  for (uint32_t id = 1; id <= count; ++id) {
    const uint8_t* text = lock.lock(KV_FOURCC('n', 'T', '0', digit), uint16_t(id));
    std::u16string part;
    for (uint32_t i = 0; text && i < lock.size() && text[i] != 0; ++i) part += char16_t(text[i]);
    if (fonts->getTextWidth(part.c_str(), 0) > fonts->getTextWidth(widest.c_str(), 0)) widest = part;
  }
  EXPECT_FALSE(widest.empty()) << "name table " << digit;
  return widest;
}

// Every captain the game can make, with the widest date a game reaches in
// four centuries, is shown whole on a save slot: no word cut or broken, the
// lines within the button's height, the button inside the page and clear of
// the others.
TEST_P(Content, TheWidestSlotDescriptionsFitTheirSlots) {
  const auto [w, h] = GetParam();
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(w, h));
  CAppApplication* app = program.app();
  CKVFFontManager* fonts = app->fontManager;
  CKVFFormHandler* forms = app->ui->getFormHandler();
  auto* user = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
  ASSERT_TRUE(fonts && user);

  std::vector<std::u16string> names;
  for (int32_t n = 0; n < CDataCharacter::kCount; ++n) {
    CDataCharacter record(app);
    ASSERT_EQ(record.load(n), kKVOk) << n;
    names.emplace_back(record.fullName);
  }
  // A composed captain is a first name and a surname (no title, no nickname).
  char16_t separator[11] = {};
  app->resourceManager->getString(kAppStringNameSeparator, separator, 11);
  names.push_back(widestNamePart(fonts, '2') + separator + widestNamePart(fonts, '1'));

  worldtest::SpyWorld world(app, 1);
  COBJDate calendar(&world);
  ASSERT_EQ(calendar.init(), kKVOk);
  std::u16string date;
  for (uint16_t y = 1700; y < 2100; ++y)
    for (uint8_t m = 1; m <= 12; ++m)
      for (uint8_t d = 1; d <= COBJDate::monthLength(m, y); ++d) {
        char16_t text[COBJDate::kTextCapacity];
        calendar.formatDate(d, m, y, COBJDate::daySuffixTextId(d), text, COBJDate::kTextCapacity);
        if (fonts->getTextWidth(text, 0) > fonts->getTextWidth(date.c_str(), 0)) date = text;
      }

  CKVFForm* anyForm = forms->getTopForm();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::u16string description = names[i] + u" - " + date;
    ASSERT_EQ(user->saveGameToSlot(int32_t(i), anyForm, description.c_str()), kKVOk);
  }
  ASSERT_EQ(forms->openForm(kAppFormSlots, new CAppSaveLoadSlotsForm(), 0), kKVOk);
  CKVFForm* slots = forms->getTopForm();
  const KVRect& content = slots->getContentRect();
  const int16_t lineHeight = fonts->getLineHeight(0);
  CKVFGadgetHandler* gadgets = slots->getGadgetHandler();
  ASSERT_NE(gadgets, nullptr);
  for (size_t i = 0; i < names.size(); ++i) {
    const uint16_t id = uint16_t(CAppSaveLoadSlotsForm::kFirstSlotGadget + i);
    auto* button = dynamic_cast<CKVFGadgetButton*>(slots->getGadget(id));
    ASSERT_NE(button, nullptr) << id;
    const std::string what = "slot " + std::to_string(i) + " " + std::string(names[i].begin(), names[i].end());
    const KVRect& r = button->rect();
    EXPECT_EQ(r.width, button->getFixedWidth()) << what << ": grown past its width";
    const int16_t room = int16_t(button->getFixedWidth() - app->graphics->blobWidth(310) - app->graphics->blobWidth(312));
    const std::u16string caption = CAppSaveLoadSlotsForm::slotCaption(user->slot(int32_t(i)).description);
    size_t start = 0;
    while (start < caption.size()) {
      const size_t end = std::min(caption.find_first_of(u" \n", start), caption.size());
      const std::u16string word = caption.substr(start, end - start);
      EXPECT_LE(fonts->getTextWidth(word.c_str(), 0), room) << what << ": a word wider than the slot";
      start = end + 1;
    }
    EXPECT_GE(r.height - button->getLineCount() * lineHeight, 2) << what << ": " << button->getLineCount() << " lines";
    EXPECT_GE(r.x, 0) << what;
    EXPECT_LE(r.x + r.width, content.width) << what;
    EXPECT_LE(r.y + r.height, content.height) << what;
    for (uint16_t k = 0; k < gadgets->getCount(); ++k) {
      const CKVFGadget* other = gadgets->getByIndex(k);
      const KVRect& o = other->rect();
      if (other == button) continue;
      EXPECT_FALSE(o.x < r.x + r.width && r.x < o.x + o.width && o.y < r.y + r.height && r.y < o.y + o.height)
          << what << " meets gadget " << other->getId();
    }
  }
  forms->closeForm(kAppFormSlots);
  program.run(20);
}

// A picture drawn in three pieces (title plates, buttons, fields) joins
// without a seam: where a cap meets the middle piece the colours carry on.
// An outline closed along a cap's inner edge drew a dark line through every
// title and field.
TEST_P(Content, ThreePiecePicturesJoinWithoutASeam) {
  const auto [w, h] = GetParam();
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(w, h));
  CKVFGraphics* g = program.app()->graphics;
  std::set<std::array<uint16_t, 3>> triplets;
  for (const Layout& l : builtLayouts()) {
    if (l.layout.header.titlePieces[0] != kKVFNone)
      triplets.insert({l.layout.header.titlePieces[0], l.layout.header.titlePieces[1], l.layout.header.titlePieces[2]});
    for (const KVFLayoutRecord& r : l.layout.records) {
      const KVFKindInfo* kind = KVFGetKindInfo(r.kind);
      if (!kind) continue;
      auto field = [&](const std::string& name) -> int {
        for (int i = 0; i < kind->fieldCount; ++i)
          if (name == kind->fields[i].name) return i;
        return -1;
      };
      for (const char* state : {"normal", "pressed", "focused"}) {
        const int a = field(std::string(state) + "Left"), b = field(std::string(state) + "Middle"),
                  c = field(std::string(state) + "Right");
        if (a >= 0 && b >= 0 && c >= 0)
          triplets.insert({uint16_t(r.fields[a]), uint16_t(r.fields[b]), uint16_t(r.fields[c])});
      }
    }
  }
  auto colourGap = [](uint16_t p, uint16_t q) {
    const int dr = std::abs(((p >> 11) << 3) - ((q >> 11) << 3));
    const int dg = std::abs((((p >> 5) & 63) << 2) - (((q >> 5) & 63) << 2));
    const int db = std::abs(((p & 31) << 3) - ((q & 31) << 3));
    return dr + dg + db;
  };
  int checked = 0;
  for (const auto& t : triplets) {
    SCOPED_TRACE(testing::Message() << t[0] << " " << t[1] << " " << t[2]);
    if (!g->getBlob(t[0]) || !g->getBlob(t[1]) || !g->getBlob(t[2])) continue;  // a screen's own set
    const int16_t lw = int16_t(g->blobWidth(t[0])), mw = int16_t(g->blobWidth(t[1]));
    const int16_t ph = int16_t(std::min<int>(g->blobHeight(t[1]), h));
    ASSERT_LE(lw + 2 * mw + g->blobWidth(t[2]), w);
    constexpr uint16_t kBack = 0xF81F;
    g->fillRectXY(0, 0, int16_t(w), int16_t(ph), 0, 255, kBack);
    g->drawBlob(t[0], 0, 0, 0, 255);
    g->drawBlob(t[1], lw, 0, 0, 255);
    g->drawBlob(t[1], int16_t(lw + mw), 0, 0, 255);
    g->drawBlob(t[2], int16_t(lw + 2 * mw), 0, 0, 255);
    g->flushPipe();
    g->copyToDisplay(0, 0, int16_t(w), int16_t(h));
    int fw = 0, fh = 0;
    const std::vector<uint16_t> frame = pf::presentedFrame(&fw, &fh);
    ASSERT_EQ(fw, w);
    // Across each join, where both sides are drawn, the step in colour is no
    // larger than the middle piece's own step from one column to the next
    // (plus some shading).
    for (const int join : {int(lw), lw + 2 * mw}) {
      int worstJoin = 0, worstInside = 0;
      for (int y = 0; y < ph; ++y) {
        const uint16_t* row = frame.data() + size_t(y) * size_t(fw);
        if (row[join - 1] == kBack || row[join] == kBack) continue;  // an edge's antialiasing
        worstJoin = std::max(worstJoin, colourGap(row[join - 1], row[join]));
        worstInside = std::max(worstInside, colourGap(row[lw], row[lw + 1]));
      }
      EXPECT_LE(worstJoin, worstInside + 90) << "pieces " << t[0] << ", " << t[1] << ", " << t[2] << " at x " << join;
    }
    ++checked;
  }
  EXPECT_GE(checked, 3) << "the title plate, the button and the field at least";
}

INSTANTIATE_TEST_SUITE_P(Modes, Content,
                         ::testing::Values(std::pair{240, 240}, std::pair{240, 320}, std::pair{320, 240},
                                           std::pair{480, 640}, std::pair{640, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
