// The character select and the portrait composer on the whole game: each
// captain's button names that captain and shows its text, locked captains stay
// ashore, the start hands the captain (or the composed character) to a new
// game in the mode of the new-game screen, cancel goes back to the title,
// and the composer's choices end up in its character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/kv_blob.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_list.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_ui.h"
#include "game/layout_ids/character_composer_ids.h"
#include "game/layout_ids/character_select_ids.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_new_screen.h"
#include "game/model/app_preferences.h"
#include "game/model/data/app_data_character.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_portrait.h"
#include "game/screens/front_door/app_form_character_composer.h"
#include "game/screens/front_door/app_form_characterselect.h"
#include "game/screens/front_door/app_form_title.h"
#include "game/screens/front_door/app_form_user.h"
#include "game/screens/tasks/app_form_game_ok.h"
#include "game/ui/app_object_hud.h"
#include "game_program.h"
#include "platform/pf_headless.h"
#include "tests/game/screen_fit.h"

namespace {

namespace ids = layout_ids;

std::u16string text(const char16_t* s) { return s ? std::u16string(s) : std::u16string(); }
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

class CharacterScreens : public ::testing::Test {
 protected:
  void SetUp() override { start(240, 320); }
  void start(int w, int h) {
    ASSERT_TRUE(program.start(w, h));
    ASSERT_TRUE(program.signIn(u"Anne"));
    forms = program.app()->ui->getFormHandler();
  }

  void setBonus(uint8_t flag) { dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser))->setBonusCharacters(flag); }

  // The select as the new-game screen leaves it: alone above the user form.
  CAppCharacterSelectForm* openSelect(uint32_t mode) {
    forms->closeFormsAbove(kAppFormUser, 0);
    program.run(20);
    EXPECT_EQ(forms->openForm(kAppFormCharacterSelect, AppNewScreen(kAppFormCharacterSelect), mode), kKVOk);
    return dynamic_cast<CAppCharacterSelectForm*>(forms->getTopForm());
  }

  static void press(CKVFForm* form, uint16_t id) {
    GadgetEvent e;
    e.kind = kGadgetEventButton;
    e.gadgetId = id;
    form->onGadgetEvent(e);
  }

  static void choose(CKVFForm* form, uint16_t item) {
    MenuEvent m;
    m.kind = kMenuEventItemChosen;
    m.itemId = item;
    form->onMenuEvent(m);
  }

  std::vector<uint16_t> stack() const {
    std::vector<uint16_t> ids;
    for (uint16_t i = 0; CKVFForm* f = forms->getFormFromBottom(i); ++i)
      if (!f->isClosing()) ids.push_back(f->getFormId());
    return ids;
  }

  static std::u16string listText(CKVFForm* form) {
    auto* list = dynamic_cast<CKVFGadgetList*>(form->getGadget(CAppCharacterSelectForm::kTextList));
    if (!list || list->itemCount() != 1) return u"<no single item>";
    return text(list->getItemTextAt(0));
  }

  std::u16string string(uint16_t id) {
    char16_t buffer[101] = {};
    program.app()->resourceManager->getString(id, buffer, 100);
    return buffer;
  }

  gametest::GameProgram program;
  CKVFFormHandler* forms = nullptr;
};

TEST_F(CharacterScreens, EachButtonShowsItsCaptainAndLocksHoldWithoutTheBonus) {
  // Each listed captain's button carries that captain's first name from the
  // layout; the own captain's its own caption.
  for (uint8_t bonus : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "bonus " << int(bonus));
    setBonus(bonus);
    CAppCharacterSelectForm* select = openSelect(1);
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->captain(), 0) << "the select opens on the first captain";
    for (int8_t n = 5; n >= 0; --n) {
      CDataCharacter record(nullptr);
      ASSERT_EQ(record.load(n), kKVOk);
      const auto button = uint16_t(ids::character_select::kFirstCaptainButton + n);
      press(select, button);
      EXPECT_EQ(select->captain(), n);
      const bool locked = n >= 4 && !bonus;
      EXPECT_EQ(select->isLocked(n), locked) << int(n);
      EXPECT_EQ(listText(select), text(locked ? record.lockedText : record.description))
          << int(n) << " bonus " << int(bonus);
      CKVFGadget* focused = select->getGadgetHandler()->getFocused();
      ASSERT_NE(focused, nullptr);
      EXPECT_EQ(focused->getId(), button) << "the chosen captain's button takes the focus";
      if (n < 5) EXPECT_EQ(text(select->getGadgetText(button)), text(record.firstName)) << int(n);
      else EXPECT_EQ(text(select->getGadgetText(button)), u"Your own");
    }
  }
}

// The screen draws nothing over its gadgets but the panel: what shows above
// the panel's frame is the layout's drawing alone, whichever captain is
// chosen and whether or not he is locked.
TEST_F(CharacterScreens, TheSelectDrawsOnlyItsLayoutAndThePanel) {
  setBonus(0);
  CAppCharacterSelectForm* select = openSelect(1);
  ASSERT_NE(select, nullptr);
  program.run(20);
  KVRect buttons{};
  select->getGadgetBounds(ids::character_select::kFirstCaptainButton, buttons);
  const KVRect& c = select->getContentRect();
  // The row of the first two captains' buttons, the part the old face and
  // seal shared with nothing: the same pixels for every captain.
  auto row = [&] {
    int w = 0, h = 0;
    const std::vector<uint16_t> frame = pf::presentedFrame(&w, &h);
    return std::vector<uint16_t>(frame.begin() + (c.y + buttons.y) * w,
                                 frame.begin() + (c.y + buttons.y + buttons.height) * w);
  };
  press(select, uint16_t(ids::character_select::kFirstCaptainButton + 2));
  program.run(20);
  const std::vector<uint16_t> first = row();
  for (int8_t n : {3, 4, 5}) {
    press(select, uint16_t(ids::character_select::kFirstCaptainButton + n));
    program.run(20);
    EXPECT_TRUE(row() == first) << "captain " << int(n) << " changed the top row";
  }
}

TEST_F(CharacterScreens, ALockedCaptainExplainsItselfAndDoesNotStart) {
  setBonus(0);
  for (int8_t n : {4, 5}) {
    SCOPED_TRACE(testing::Message() << "n " << int(n));
    CAppCharacterSelectForm* select = openSelect(0);
    ASSERT_NE(select, nullptr);
    press(select, uint16_t(ids::character_select::kFirstCaptainButton + n));
    press(select, CAppCharacterSelectForm::kOkButton);
    auto* box = dynamic_cast<CAppGameOkForm*>(forms->getTopForm());
    ASSERT_NE(box, nullptr) << int(n);
    CDataCharacter record(nullptr);
    ASSERT_EQ(record.load(n), kKVOk);
    EXPECT_EQ(text(box->title()), text(record.fullName));
    EXPECT_EQ(text(box->message()), text(record.lockedText));
    EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppFormUser, kAppFormCharacterSelect, kAppFormGameOk}))
        << "no game and no composer";
  }
}

TEST_F(CharacterScreens, StartingHandsTheCaptainAndTheModeToANewGame) {
  setBonus(1);
  struct Case {
    int8_t captain;
    uint32_t mode;
    bool byMenu;  // menu item 100 instead of button 30
  };
  const Case cases[] = {{0, 1, false}, {1, 0, true}, {2, 1, true}, {3, 0, false}, {4, 1, false}, {4, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    CAppCharacterSelectForm* select = openSelect(c.mode);
    ASSERT_NE(select, nullptr);
    press(select, uint16_t(ids::character_select::kFirstCaptainButton + c.captain));
    if (c.byMenu) choose(select, CAppCharacterSelectForm::kMenuOk);
    else press(select, CAppCharacterSelectForm::kOkButton);
    auto* game = dynamic_cast<CAppGameForm*>(forms->findForm(kAppFormGameRoot));
    ASSERT_NE(game, nullptr) << int(c.captain);
    EXPECT_EQ(game->m_gameMode, c.mode) << int(c.captain);
    ASSERT_NE(game->m_captain, nullptr);
    EXPECT_EQ(game->m_captain->m_characterId, c.captain);
    EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppFormUser, kAppFormGameRoot})) << "the select closes with the start";
    program.run(50);
  }
}

TEST_F(CharacterScreens, CancelGoesBackToAFreshTitle) {
  for (bool byMenu : {false, true}) {
    SCOPED_TRACE(testing::Message() << "byMenu " << int(byMenu));
    CAppCharacterSelectForm* select = openSelect(1);
    ASSERT_NE(select, nullptr);
    if (byMenu) choose(select, CAppCharacterSelectForm::kMenuCancel);
    else press(select, CAppCharacterSelectForm::kCancelButton);
    EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppFormUser, kAppFormTitle})) << byMenu;
    program.run(100);
    EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppFormUser, kAppFormTitle, kAppFormTitleMenu}))
        << "the fresh title opens its menu";
  }
}

TEST_F(CharacterScreens, TheComposerOpensAboveTheSelectAndItsChoicesMakeTheCaptain) {
  setBonus(1);
  CAppCharacterSelectForm* select = openSelect(1);
  ASSERT_NE(select, nullptr);
  press(select, ids::character_select::kFirstCaptainButton + CAppDialABustForm::kCaptain);
  press(select, CAppCharacterSelectForm::kOkButton);
  EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppFormUser, kAppFormCharacterSelect, kAppFormComposer}));
  auto* composer = dynamic_cast<CAppDialABustForm*>(forms->getTopForm());
  ASSERT_NE(composer, nullptr);
  COBJNpc* npc = composer->character();
  ASSERT_NE(npc, nullptr);
  ASSERT_NE(npc->m_portrait, nullptr);

  // Opened: race 4, age 0, a random gender, a name for it and a face.
  EXPECT_EQ(composer->race(), 4);
  EXPECT_EQ(composer->age(), 0);
  EXPECT_TRUE(composer->gender() == 1 || composer->gender() == 2);
  EXPECT_EQ(npc->m_gender, composer->gender());
  EXPECT_NE(npc->m_fullName[0], 0);
  EXPECT_EQ(text(composer->getGadgetText(ids::character_composer::kNameLabel)), text(npc->m_fullName));
  EXPECT_EQ(text(composer->getTitle()), string(2940));
  EXPECT_EQ(composer->getGadgetValue(ids::character_composer::kPortraitFrame), 2200u);
  auto labelsMatch = [&] {
    EXPECT_EQ(text(composer->getGadgetText(ids::character_composer::kGenderLabel)),
              string(composer->gender() == 1 ? 2950 : 2951));
  };
  auto faceMatches = [&] {
    EXPECT_EQ(npc->m_portrait->m_gender, composer->gender());
    EXPECT_EQ(npc->m_portrait->m_class, composer->race());
    EXPECT_EQ(npc->m_portrait->m_variant, composer->age());
    EXPECT_NE(npc->m_portrait->m_layerBlobs[0], COBJPortrait::kEmpty);
  };
  labelsMatch();
  EXPECT_EQ(text(composer->getGadgetText(ids::character_composer::kRaceLabel)), string(2955));
  EXPECT_EQ(text(composer->getGadgetText(ids::character_composer::kAgeLabel)), string(2957));
  faceMatches();

  // Each option steps through its values and comes back to the first; every
  // step shows its value's text and gives a face of that kind.
  struct Step {
    uint16_t gadget, label;
    std::vector<int> values;         // after each press
    std::vector<uint16_t> strings;  // the label's text after each press
  };
  const Step steps[] = {
      {ids::character_composer::kRace, ids::character_composer::kRaceLabel, {5, 1, 2, 3, 4},
       {2956, 2952, 2953, 2954, 2955}},
      {ids::character_composer::kAge, ids::character_composer::kAgeLabel, {1, 2, 3, 0}, {2959, 2960, 2958, 2957}}};
  for (const Step& s : steps)
    for (size_t i = 0; i < s.values.size(); ++i) {
      press(composer, s.gadget);
      EXPECT_EQ(s.gadget == ids::character_composer::kRace ? composer->race() : composer->age(), s.values[i])
          << s.gadget << " press " << i + 1;
      EXPECT_EQ(text(composer->getGadgetText(s.label)), string(s.strings[i])) << s.gadget << " press " << i + 1;
      labelsMatch();
      faceMatches();
    }

  // The gender turns the name and the face with it.
  for (int i = 0; i < 2; ++i) {
    const uint8_t before = composer->gender();
    press(composer, ids::character_composer::kGender);
    EXPECT_EQ(composer->gender(), before == 1 ? 2 : 1);
    EXPECT_EQ(npc->m_gender, composer->gender()) << "a name drawn for the new gender";
    EXPECT_EQ(text(composer->getGadgetText(ids::character_composer::kNameLabel)), text(npc->m_fullName));
    labelsMatch();
    faceMatches();
  }
  press(composer, ids::character_composer::kNewName);
  EXPECT_EQ(npc->m_gender, composer->gender()) << "a new name keeps the gender";
  EXPECT_EQ(text(composer->getGadgetText(ids::character_composer::kNameLabel)), text(npc->m_fullName));
  press(composer, ids::character_composer::kNewFace);
  faceMatches();

  // Start: the select's mode, the composed name and face on the captain.
  const std::u16string first = text(npc->m_firstName);
  const uint16_t faceBlob = npc->m_portrait->m_layerBlobs[0];
  press(composer, CAppDialABustForm::kStart);
  auto* game = dynamic_cast<CAppGameForm*>(forms->findForm(kAppFormGameRoot));
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->m_gameMode, 1);
  ASSERT_NE(game->m_captain, nullptr);
  EXPECT_EQ(game->m_captain->m_characterId, 5);
  EXPECT_EQ(text(game->m_captain->m_firstName), first) << narrow(first);
  ASSERT_NE(game->m_captain->m_portrait, nullptr);
  EXPECT_EQ(game->m_captain->m_portrait->m_layerBlobs[0], faceBlob);
  EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppFormUser, kAppFormGameRoot}));
}

TEST_F(CharacterScreens, TheComposersBackReturnsToTheSelect) {
  setBonus(1);
  CAppCharacterSelectForm* select = openSelect(0);
  ASSERT_NE(select, nullptr);
  press(select, ids::character_select::kFirstCaptainButton + CAppDialABustForm::kCaptain);
  press(select, CAppCharacterSelectForm::kOkButton);
  ASSERT_EQ(forms->getTopFormId(), kAppFormComposer);
  press(forms->getTopForm(), CAppDialABustForm::kBack);
  program.run(20);
  EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppFormUser, kAppFormCharacterSelect}));
  EXPECT_EQ(select->captain(), 5);
}

TEST_F(CharacterScreens, TheSelectNeedsTheApplicationsGraphics) {
  CAppCharacterSelectForm orphan;  // in no form handler: no application above it
  EXPECT_EQ(orphan.load(kAppFormCharacterSelect, 1), kKVErrMissingOwner);
}

// Every captain's biography and locked text fits the list in every display
// mode: a text taller than the list would not be drawn at all.
class CharacterTextsFit : public CharacterScreens, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override { start(GetParam().first, GetParam().second); }
};

TEST_P(CharacterTextsFit, InTheList) {
  for (uint8_t bonus : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "bonus " << int(bonus));
    setBonus(bonus);
    CAppCharacterSelectForm* select = openSelect(1);
    ASSERT_NE(select, nullptr);
    auto* list = dynamic_cast<CKVFGadgetList*>(select->getGadget(CAppCharacterSelectForm::kTextList));
    ASSERT_NE(list, nullptr);
    for (int8_t n = 0; n < 6; ++n) {
      press(select, uint16_t(ids::character_select::kFirstCaptainButton + n));
      ASSERT_EQ(list->itemCount(), 1);
      EXPECT_GE(list->getVisibleRows(), 1) << "captain " << int(n) << " bonus " << int(bonus);
      EXPECT_LE(list->getItemGadgetAt(0)->rect().height + 2, list->rect().height) << "captain " << int(n);
    }
    gametest::expectGadgetsFit(select, "bonus " + std::to_string(bonus), [](const CKVFGadget&) { return true; });
    program.run(20);
    gametest::writeFrameTo(std::getenv("KV_SCREEN_FRAMES"),
                           std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second) + "_select_own");
  }
}

// The title and the character select carry the in-game panel, which draws
// its frame's bottom piece along the screen's lower edge: 500 on the
// portrait screens, 507 on the landscape ones. The front door's own way:
// the title with its menu, the menu's new game, the story.
TEST_P(CharacterTextsFit, TheTitleAndTheSelectDrawThePanelsFrame) {
  CKVFGraphics* graphics = program.app()->graphics;
  const bool landscape = GetParam().first > GetParam().second;
  const uint16_t piece = landscape ? COBJHUD::kLandscapeFrame : COBJHUD::kFrameBottom;
  const KVBlob* blob = graphics->getBlob(piece);
  ASSERT_TRUE(blob && blob->pixels && !blob->hasMask);
  // The right half of the lower edge, clear of the screens' buttons.
  auto expectFrameAtTheBottom = [&](const char* where) {
    program.run(100);
    int w = 0, h = 0;
    const std::vector<uint16_t> frame = pf::presentedFrame(&w, &h);
    ASSERT_EQ(w, GetParam().first);
    ASSERT_EQ(h, GetParam().second);
    const int top = h - blob->height;
    int differ = 0;
    for (int y = 0; y < blob->height; ++y)
      for (int x = w / 2; x < blob->width && x < w; ++x)
        differ += frame[size_t((top + y) * w + x)] != blob->pixels[y * blob->width + x];
    EXPECT_EQ(differ, 0) << where << ": pixels of the frame's piece " << piece << " missing";
  };
  forms->closeFormsAbove(kAppFormUser, 0);
  ASSERT_EQ(forms->openForm(kAppFormTitle, AppNewScreen(kAppFormTitle), 0), kKVOk);
  program.run(50);
  ASSERT_EQ(forms->getTopFormId(), kAppFormTitleMenu);
  const auto* title = dynamic_cast<CAppTitleForm*>(forms->findForm(kAppFormTitle));
  ASSERT_TRUE(title && title->panel());
  EXPECT_EQ(title->panel()->screen(), COBJHUD::Screen::Title);
  expectFrameAtTheBottom("the title");

  press(forms->getTopForm(), 1406);  // New game
  program.run(50);
  ASSERT_EQ(forms->getTopFormId(), kAppFormNewGame);
  press(forms->getTopForm(), 1701);  // Story
  program.run(50);
  const auto* select = dynamic_cast<CAppCharacterSelectForm*>(forms->getTopForm());
  ASSERT_TRUE(select && select->panel());
  EXPECT_EQ(select->panel()->screen(), COBJHUD::Screen::Title);
  expectFrameAtTheBottom("the character select");
}

// The title's cartouche carries the game's name centred in every mode: its
// ink (away from the frame's edges) leaves as much room on the left as on
// the right. A large cartouche stretched from the small drawing moved the
// words off centre.
TEST_P(CharacterTextsFit, TheTitlesNameStandsCentredOnItsCartouche) {
  forms->closeFormsAbove(kAppFormUser, 0);
  ASSERT_EQ(forms->openForm(kAppFormTitle, AppNewScreen(kAppFormTitle), 0), kKVOk);
  program.run(100);
  CKVFGraphics* graphics = program.app()->graphics;
  const int w = graphics->blobWidth(CAppTitleForm::kCartouche), h = graphics->blobHeight(CAppTitleForm::kCartouche);
  ASSERT_GT(w, 0);
  // Where the title draws it.
  const int x0 = AppLayoutValue(kLayoutScreenWidth) / 2 - AppLayoutValue(kLayoutLoadscreenBarWidth) / 2;
  const int y0 = AppLayoutValue(kLayoutTitleMenuGap);
  int fw = 0, fh = 0;
  const std::vector<uint16_t> frame = pf::presentedFrame(&fw, &fh);
  ASSERT_EQ(fw, GetParam().first);
  int left = w, right = -1;
  for (int y = h * 3 / 10; y < h * 6 / 10; ++y)
    for (int x = w * 15 / 100; x < w * 85 / 100; ++x) {
      const uint16_t p = frame[size_t((y0 + y) * fw + x0 + x)];
      const int r = (p >> 11) << 3, g = ((p >> 5) & 63) << 2, b = (p & 31) << 3;
      if (r < 80 && g < 80 && b < 80) left = std::min(left, x), right = std::max(right, x);
    }
  ASSERT_LT(left, right) << "no words on the cartouche";
  EXPECT_LE(std::abs(left - (w - 1 - right)), w / 50) << "the words span " << left << ".." << right << " of " << w;
}

INSTANTIATE_TEST_SUITE_P(Modes, CharacterTextsFit,
                         ::testing::Values(std::pair{240, 240}, std::pair{240, 320}, std::pair{320, 240},
                                           std::pair{480, 640}, std::pair{640, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
