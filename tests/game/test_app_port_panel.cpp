// The in-game panel: what it draws on each screen in each display mode
// (through a recording canvas), where the bottom pieces sit, the port-menu
// button's link up to a building, the recent-log walk over the log's ring,
// and the panel's saved flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/kvf_display_mode.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_ids.h"
#include "game/model/app_layout_tables.h"
#include "game/model/world/app_object_log.h"
#include "game/ui/app_object_hud.h"
#include "tests/game/world_fixture.h"

namespace {

using Screen = COBJHUD::Screen;

// Every rectangle is dirty (unless told otherwise); blobs are 10 x 8 except
// the landscape left piece, 50 wide.
class Recorder : public AppHudCanvas {
 public:
  // With dirtyOnly set, the answer is whether the two rectangles overlap, and dirty is ignored.
  // The strict comparisons leave out rectangles that only touch: a piece on rows 0 to 7 does not
  // meet one that starts at row 8.
  bool needsRedraw(int16_t x, int16_t y, int16_t w, int16_t h) override {
    if (!dirtyOnly) return dirty;
    const KVRect& d = *dirtyOnly;
    return x < d.x + d.width && d.x < x + w && y < d.y + d.height && d.y < y + h;
  }
  uint16_t blobWidth(uint16_t id) override { return id == COBJHUD::kLandscapeLeft ? 50 : 10; }
  uint16_t blobHeight(uint16_t) override { return 8; }
  // A fill is recognised by its place: the tall one starts a parchment's height below the
  // parchment's top, the short one at the top with exactly that height. Anything else becomes
  // "fill?", which no expected list contains, so it fails the comparison.
  void fill(int16_t, int16_t y, int16_t, int16_t h, uint16_t) override {
    const bool tall = y == AppLayoutValue(kLayoutHudParchmentHeight) + AppLayoutValue(kLayoutHudParchmentTop);
    const bool shortFill = y == AppLayoutValue(kLayoutHudParchmentTop) && h == AppLayoutValue(kLayoutHudParchmentHeight);
    ops.push_back(tall ? "tall" : shortFill ? "short" : "fill?");
  }
  void blob(uint16_t id, int16_t x, int16_t y) override {
    // Blobs alone also record a position, so an index into where counts blobs and not drawing
    // operations.
    ops.push_back(std::to_string(id));
    where.push_back({x, y});
  }
  void portrait(int16_t, int16_t) override { ops.push_back("face"); }
  void text(const char16_t*, int16_t, int16_t, int16_t, uint8_t) override { ops.push_back("text"); }
  void button(uint16_t id) override { ops.push_back("button " + std::to_string(id)); }

  std::string joined() const {
    std::string s;
    for (const std::string& op : ops) s += (s.empty() ? "" : ",") + op;
    return s;
  }
  bool dirty = true;
  const KVRect* dirtyOnly = nullptr;  // when set, only this rectangle is dirty
  std::vector<std::string> ops;
  std::vector<std::pair<int16_t, int16_t>> where;
};

class Panel : public ::testing::Test {
 protected:
  // The layout table is set for the whole program, so the mode a test chose must not reach the
  // next test.
  void TearDown() override { KVFSetLayoutTable(nullptr); }
  static void useMode(char mode) { KVFSetLayoutTable(AppLayoutTableOfMode(mode)); }
};

TEST(PanelScreens, FollowTheEnclosingFormsId) {
  // The port menu and the game root have no panel screen of their own and give None.
  const struct {
    uint16_t form;
    Screen screen;
  } cases[] = {{kAppFormTitle, Screen::Title},   {kAppFormCharacterSelect, Screen::Title},
               {kAppFormPort, Screen::Port},     {kAppFormMap, Screen::Map},
               {kAppFormCombat, Screen::Battle}, {kAppFormGameRoot, Screen::None},
               {kAppFormPortMenu, Screen::None}};
  for (const auto& c : cases) EXPECT_EQ(COBJHUD::screenOfForm(c.form), c.screen) << c.form;
}

TEST_F(Panel, DrawsThePiecesOfEachScreenInEachMode) {
  const struct {
    Screen screen;
    char mode;
    const char* ops;
  } cases[] = {
      {Screen::Title, 'C', "500"},
      {Screen::Title, 'D', "500"},
      {Screen::Title, 'J', "500"},
      {Screen::Title, 'E', "507"},
      {Screen::Title, 'K', "507"},
      {Screen::Port, 'C', "short,501,500,button 3505"},
      {Screen::Port, 'D', "tall,501,500,button 3505"},
      {Screen::Port, 'J', "tall,501,500,button 3505"},
      {Screen::Port, 'E', "508,509,507,2200,face,button 3505"},
      {Screen::Port, 'K', "508,509,507,2200,face,button 3505"},
      {Screen::Map, 'C', "short,501,500"},
      {Screen::Map, 'D', "tall,501,500"},
      {Screen::Map, 'J', "tall,501,500"},
      {Screen::Map, 'E', "short,501,508,509,507,2200,face"},
      {Screen::Map, 'K', "short,501,508,509,507,2200,face"},
      {Screen::Battle, 'C', "500"},
      {Screen::Battle, 'D', "tall,501,500"},
      {Screen::Battle, 'J', "tall,501,500"},
      {Screen::Battle, 'E', "507"},
      {Screen::Battle, 'K', "507"},
  };
  for (const auto& c : cases) {
    useMode(c.mode);
    // A new panel for each case starts without gadgets, which the first drawing relies on. The
    // second drawing, after createGadgets, must add the button and change nothing else.
    COBJHUD hud(nullptr);
    hud.setScreen(c.screen);
    // The port's button is drawn only once the gadgets were made.
    Recorder before;
    hud.drawOn(before, c.mode);
    (void)hud.createGadgets(0);
    Recorder after;
    hud.drawOn(after, c.mode);
    EXPECT_EQ(after.joined(), c.ops) << int(c.screen) << " " << c.mode;
    std::string withoutButton = c.ops;
    // The button comes last in the lists that have it, so cutting at ",button" leaves what is
    // drawn before the gadgets exist. Title, map and battle have no button and must be the same
    // both times.
    if (const size_t at = withoutButton.find(",button"); at != std::string::npos) withoutButton.resize(at);
    EXPECT_EQ(before.joined(), withoutButton) << int(c.screen) << " " << c.mode;
  }
}

TEST_F(Panel, BottomPiecesSitOnTheScreensLowerEdge) {
  useMode('K');
  COBJHUD hud(nullptr);
  hud.setScreen(Screen::Port);
  Recorder r;
  hud.drawOn(r, 'K');
  // Mode K draws 508, 509, 507, 2200 and the face. The face records no position, so where[3] is
  // the piece 2200.
  ASSERT_GE(r.where.size(), 4u);
  // The recorder makes blobs 8 high, so a piece on the lower edge starts 8 above the screen
  // height. Its width of 50 for the left piece is what puts 509 at x = 50.
  const int16_t bottom = int16_t(AppLayoutValue(kLayoutScreenHeight) - 8);
  EXPECT_EQ(r.where[0], std::make_pair(int16_t(0), bottom));   // 508
  EXPECT_EQ(r.where[1], std::make_pair(int16_t(50), bottom));  // 509 beside it
  EXPECT_EQ(r.where[2], std::make_pair(int16_t(0), bottom));   // 507
  EXPECT_EQ(r.where[3], std::make_pair(AppLayoutValue(kLayoutHudPortraitX), AppLayoutValue(kLayoutHudPortraitY)));

  useMode('D');
  Recorder p;
  hud.drawOn(p, 'D');
  // The tall fill records no position either, which leaves 501 and 500; where[1] is therefore the
  // bottom piece 500.
  ASSERT_EQ(p.where.size(), 2u);
  EXPECT_EQ(p.where[1], std::make_pair(AppLayoutValue(kLayoutScreenLandscapeOffsetX),
                                       int16_t(AppLayoutValue(kLayoutScreenHeight) - 8)));
}

TEST_F(Panel, CleanRectanglesAreNotDrawnAgain) {
  for (char mode : {'C', 'D', 'E', 'J', 'K'}) {
    useMode(mode);
    for (Screen s : {Screen::Title, Screen::Port, Screen::Map, Screen::Battle}) {
      COBJHUD hud(nullptr);
      hud.setScreen(s);
      Recorder r;
      // With dirtyOnly unset, needsRedraw now answers no to every question, so a piece that
      // appears was drawn without asking.
      r.dirty = false;
      hud.drawOn(r, mode);
      hud.drawMoneyPanelOn(r, 0, 0);
      // Only the button decides on its own dirtiness.
      for (const std::string& op : r.ops) EXPECT_EQ(op.rfind("button", 0), 0u) << op;
    }
  }
}

TEST_F(Panel, MoneyPanelDrawsThreeBacksAndThreeRows) {
  useMode('J');
  COBJHUD hud(nullptr);
  hud.setScreen(Screen::Port);
  Recorder r;
  hud.drawMoneyPanelOn(r, 0, 0);
  // The three backs come before the texts, since a back drawn later would cover them. Six texts
  // make a label and an amount for each row.
  EXPECT_EQ(r.joined(), "505,505,505,text,text,text,text,text,text");
}

// A back drawn again under its texts' lower edge alone (where a comma's tail
// hangs) brings its label and amount back with it, in every mode.
TEST_F(Panel, MoneyRowsComeBackWithTheirBack) {
  for (char mode : {'C', 'D', 'E', 'J', 'K'}) {
    useMode(mode);
    COBJHUD hud(nullptr);
    hud.setScreen(Screen::Port);
    // Backs are 8 high, so y + 7 is their last row. The strip is one row high and touches only the
    // savings back, so one back and its two texts are expected.
    const KVRect lowerEdge{AppLayoutValue(kLayoutHudSavingsBackX), int16_t(AppLayoutValue(kLayoutHudSavingsBackY) + 7), 10, 1};
    Recorder r;
    r.dirtyOnly = &lowerEdge;
    hud.drawMoneyPanelOn(r, 0, 0);
    EXPECT_EQ(r.joined(), std::to_string(COBJHUD::kMoneyBack) + ",text,text") << mode;
  }
}

TEST(PanelButton, LeadsUpToTheBuildingChosenByThePort) {
  // Ports run from 6 to 25, and 5 and 26 test both ends. Both 46 and -14 leave 6 when folded by
  // twenty, so a bare remainder would wrongly send them to 34.
  const struct {
    int16_t port;
    uint16_t up;
  } cases[] = {{6, 34},  {7, 34},  {8, 35},  {9, 34},  {10, 34}, {11, 34}, {12, 34},     {13, 34},
               {14, 34}, {15, 32}, {16, 33}, {17, 34}, {18, 35}, {19, 35}, {20, 34},     {21, 32},
               {22, 32}, {23, 32}, {24, 33}, {25, 33}, {5, kKVNoId}, {26, kKVNoId}, {0, kKVNoId},
               // Ids that a remainder would fold onto a port lead nowhere.
               {46, kKVNoId}, {-14, kKVNoId}, {32767, kKVNoId}, {-32768, kKVNoId}};
  for (const auto& c : cases) EXPECT_EQ(COBJHUD::portMenuUpNeighbour(c.port), c.up) << c.port;
}

TEST(PanelButton, DefinitionCarriesThePanelsFrameAndLinks) {
  GadgetDefinition d;
  const uint16_t links[4] = {34, kKVNoId, 30, kKVNoId};
  // The buffer starts with old text to show that a button without a label gets an empty one
  // written, not merely left alone.
  char16_t label[COBJHUD::kLabelSize] = u"stale";
  COBJHUD::makeGadgetDef(d, 3505, 120, 300, 1, links, kKVNoId, label, nullptr);
  EXPECT_EQ(d.id, 3505);
  EXPECT_EQ(d.kind, 1u);
  EXPECT_EQ(d.x.value, 120);
  EXPECT_EQ(d.y.value, 300);
  EXPECT_EQ(d.x.anchored, 0);
  EXPECT_EQ(d.alignment, 1u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d.neighbours[i], links[i]);
  EXPECT_EQ(label[0], 0);  // no label: empty text
  EXPECT_EQ(d.text(kBtnCaption), nullptr);
  // The images are listed three to a state, but the definition's fields lie four apart, because an
  // alpha follows the three pieces. State 1 thus takes images 3 to 5, which are 302, 307 and 303.
  const uint16_t images[9] = {300, 306, 301, 302, 307, 303, 304, 308, 305};
  for (int state = 0; state < 3; ++state) {
    for (int piece = 0; piece < 3; ++piece) EXPECT_EQ(d.u16(kBtnNormalLeft + state * 4 + piece), images[state * 3 + piece]);
    EXPECT_EQ(d.u8(kBtnNormalAlpha + state * 4), 255);
  }
  EXPECT_EQ(d.u16(kBtnFont), 0);
  EXPECT_EQ(d.u16(kBtnFixedWidth), kKVNoId);
}

// A year other than 0 is what marks an entry as written; the test below sets it to 0 to make
// entries empty.
void writeEntry(COBJLog& log, int index) {
  log.m_entries[index].year = 1700;
  log.m_entries[index].text[0] = char16_t('A' + index % 26);
  log.m_entries[index].text[1] = 0;
}

TEST(RecentLog, WalksBackFromTheNewestAcrossTheWrap) {
  // Empty entries between written ones are stepped over, as with 4, 2, 0. Yet in the third case 40
  // is not listed: the walk ends at 0 because 49 is empty. In a full ring it goes on from 0 to 49
  // and ends after eleven entries.
  const struct {
    const char* name;
    std::vector<int> written;
    uint16_t next;
    std::vector<uint16_t> listed;
  } cases[] = {
      {"empty", {}, 0, {}},
      {"three", {0, 1, 2}, 3, {2, 1, 0}},
      {"not wrapped stops at 0", {0, 1, 2, 40}, 3, {2, 1, 0}},
      {"gaps are skipped", {0, 2, 4}, 5, {4, 2, 0}},
      {"full ring from the middle", {}, 5, {4, 3, 2, 1, 0, 49, 48, 47, 46, 45, 44}},
      {"full ring at its start", {}, 0, {49, 48, 47, 46, 45, 44, 43, 42, 41, 40, 39}},
      {"write position past the ring", {49, 48}, 200, {49, 48}},
  };
  for (const auto& c : cases) {
    COBJLog log(nullptr);
    for (auto& e : log.m_entries) e.year = 0;
    // A case with nothing written but eleven entries expected stands for a full ring, so all slots
    // are filled here.
    if (c.written.empty() && c.listed.size() == 11)
      for (int i = 0; i < COBJLog::kEntryCount; ++i) writeEntry(log, i);
    for (int i : c.written) writeEntry(log, i);
    log.m_nextIndex = c.next;
    uint16_t out[COBJHUD::kRecentLogItems] = {};
    // The returned count tells how much of out is valid; the rest stays 0 and would look like
    // entry 0 if it were compared.
    const int n = AppRecentLogEntries(log, out);
    EXPECT_EQ(std::vector<uint16_t>(out, out + n), c.listed) << c.name;
  }
}

TEST(PanelState, FlagsRoundTripAndOnlyOneScreenIsKept) {
  COBJHUD hud(nullptr);
  hud.setScreen(Screen::Map);
  (void)hud.createGadgets(0);
  // The first byte says that the gadgets were made, the third stands for the port and the fourth
  // for the map.
  EXPECT_EQ(worldtest::save(hud), (std::vector<uint8_t>{1, 0, 0, 1, 0}));

  // A damaged save naming two screens keeps the first.
  COBJHUD back(nullptr);
  // Port and map are both set here, and the port wins because it comes first. The leading 0 leaves
  // the gadgets as not made.
  ASSERT_EQ(worldtest::load(back, {0, 0, 1, 1, 0}), kKVOk);
  EXPECT_EQ(back.screen(), Screen::Port);
  EXPECT_FALSE(back.gadgetsMade());
  // Three bytes are too few for the five flags, so loading must report an error, which is a
  // negative result.
  EXPECT_LT(worldtest::load(back, {1, 0, 0}), 0);
}

}  // namespace
