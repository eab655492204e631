// The front-door screens on the whole game: user names, deleting the last
// user, the save-slot records, the title's menu and bonus name, and the
// audio screen's scale, toggles and cancel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/kv_settings.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_highscores.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_rsrc_database.h"
#include "framework/kvf_ui.h"
#include "game/app/app_form_registry.h"
#include "game/layout_ids/create_user_ids.h"
#include "game/layout_ids/rename_user_ids.h"
#include "game/model/app_delivered_data.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_new_screen.h"
#include "game/model/app_preferences.h"
#include "game/model/app_world_ids.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_date.h"
#include "game/screens/front_door/app_form_audio.h"
#include "game/screens/front_door/app_form_create_user.h"
#include "game/screens/front_door/app_form_delete_user.h"
#include "game/screens/front_door/app_form_hscore_display.h"
#include "game/screens/front_door/app_form_import_user.h"
#include "game/screens/front_door/app_form_rename_user.h"
#include "game/screens/front_door/app_form_saveload_slots.h"
#include "game/screens/front_door/app_form_select_user.h"
#include "game/screens/front_door/app_form_slot_confirm.h"
#include "game/screens/front_door/app_form_user.h"
#include "game/screens/tasks/app_form_game_ok.h"
#include "game_program.h"
#include "platform/pf_display.h"
#include "platform/pf_files.h"
#include "platform/pf_headless.h"
#include "tests/game/screen_fit.h"

namespace {

constexpr uint32_t kCreator = kAppCreator;
constexpr uint32_t kUser = CAppUserForm::kTypeUser;
constexpr uint32_t kSlot = KV_FOURCC('k', 'p', 'S', 'V');

std::vector<uint16_t> stackOf(CKVFFormHandler* forms) {
  std::vector<uint16_t> ids;
  for (uint16_t i = 0; CKVFForm* f = forms->getFormFromBottom(i); ++i)
    if (!f->isClosing()) ids.push_back(f->getFormId());
  return ids;
}

// Signs users on as the create screen does, the first one current.
void addUsers(gametest::GameProgram& program, std::initializer_list<const char16_t*> names) {
  CAppApplication* app = program.app();
  for (const char16_t* name : names) {
    int16_t index = -1;
    ASSERT_EQ(app->preferences->addUser(name, &index), 1);
    app->requestCreateUser(name, uint16_t(index), 1000, kKVNoId);
    program.run(200);
  }
  app->requestLoadUser(0, 1000);
  program.run(200);
}

CKVFForm* top(gametest::GameProgram& program) { return program.app()->ui->getFormHandler()->getTopForm(); }

template <class T>
T* open(gametest::GameProgram& program, uint16_t id, uint32_t argument = 0) {
  CKVFFormHandler* forms = program.app()->ui->getFormHandler();
  EXPECT_EQ(forms->openForm(id, new T(), argument), kKVOk);
  return dynamic_cast<T*>(forms->getTopForm());
}

TEST(UserScreens, NewNamesAreChecked) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  addUsers(program, {u"Ann", u"Bob", u"Cy", u"Dee"});
  CAppApplication* app = program.app();
  ASSERT_EQ(app->preferences->getUserCount(), 4);

  auto* create = open<CAppCreateUserForm>(program, kAppFormCreateUser);
  ASSERT_NE(create, nullptr);
  struct Case {
    const char16_t* name;
    uint32_t error;
  };
  const Case cases[] = {{u"", 6}, {u"ABCDEFGHIJ", 0}, {u"ABCDEFGHIJK", 6}, {u"Bob", 7}, {u"bob", 0}, {u"Ann", 7}};
  for (const Case& c : cases) EXPECT_EQ(create->checkNewName(c.name), c.error) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)).size();

  // Through the screen: an empty name and a taken one are refused, a good
  // one is handed to the application with the title to return to.
  create->setGadgetText(1186, u"");
  EXPECT_LT(create->createUser(), 0);
  EXPECT_EQ(app->pendingError, 6u);
  app->pendingError = 0;
  create->setGadgetText(1186, u"Cy");
  EXPECT_LT(create->createUser(), 0);
  EXPECT_EQ(app->pendingError, 7u);
  app->pendingError = 0;
  create->setGadgetText(1186, u"Eve");
  EXPECT_EQ(create->createUser(), kKVOk);
  EXPECT_EQ(app->pendingError, 0u);
  EXPECT_EQ(app->requestKind, uint32_t(CAppApplication::kRequestCreate));
  EXPECT_EQ(app->requestUser, 4);
  EXPECT_EQ(app->requestReturnForm, kAppFormTitle);
  // A sixth user is refused by the list: the preferences' refusal.
  create->setGadgetText(1186, u"Fay");
  EXPECT_EQ(create->createUser(), kKVOk);
  EXPECT_EQ(app->pendingError, 3u);
  app->pendingError = 0;
  app->requestKind = CAppApplication::kRequestNone;

  // Renaming to the user's own name is refused like any taken name.
  auto* rename = open<CAppRenameUserForm>(program, kAppFormRenameUser, 1);
  ASSERT_NE(rename, nullptr);
  rename->setGadgetText(1185, u"Bob");
  EXPECT_LT(rename->renameUser(), 0);
  EXPECT_EQ(app->pendingError, 7u);
  app->pendingError = 0;
  rename->setGadgetText(1185, u"Bobby");
  EXPECT_EQ(rename->renameUser(), kKVOk);
  EXPECT_EQ(app->requestKind, uint32_t(CAppApplication::kRequestRename));
  app->requestKind = CAppApplication::kRequestNone;
}

TEST(UserScreens, ASixthUserIsRefusedWithoutTheCreateScreen) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  addUsers(program, {u"Ann", u"Bob", u"Cy", u"Dee", u"Eve"});
  CAppApplication* app = program.app();
  auto* select = open<CAppSelectUserForm>(program, kAppFormSelectUser);
  ASSERT_NE(select, nullptr);
  GadgetEvent tap;
  tap.kind = kGadgetEventButton;
  tap.gadgetId = 1183;
  EXPECT_EQ(select->onGadgetEvent(tap), kKVHandled);
  EXPECT_EQ(top(program)->getFormId(), kAppFormSelectUser);
  EXPECT_EQ(app->pendingError, 8u);
  program.run(100);
  // Like every user error: nobody stays signed in, a fresh user form, the
  // title and the select-user screen below the alert with text 3047.
  EXPECT_EQ(stackOf(app->ui->getFormHandler()),
            (std::vector<uint16_t>{kAppFormUser, kAppFormTitle, kAppFormSelectUser, kAppFormAlert}));
  EXPECT_EQ(app->preferences->getCurrentUser(), -1);
  char16_t tooMany[200] = {};
  app->resourceManager->getString(3047, tooMany, 200);
  ASSERT_NE(tooMany[0], 0);
  EXPECT_EQ(std::u16string(top(program)->getGadgetText(kAppGadgetAlertText)), tooMany);
}

TEST(UserScreens, DeletingTheLastUserAsksForANewOneWithNoWayBack) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  addUsers(program, {u"Ann"});
  CAppApplication* app = program.app();
  ASSERT_TRUE(std::filesystem::exists(program.folder() / "Ann-ML2User.pdb"));
  auto* del = open<CAppDeleteUserForm>(program, kAppFormDeleteUser, 0);
  ASSERT_NE(del, nullptr);
  GadgetEvent tap;
  tap.kind = kGadgetEventButton;
  tap.gadgetId = 1181;
  EXPECT_EQ(del->onGadgetEvent(tap), kKVHandled);
  program.run(100);
  EXPECT_EQ(app->preferences->getUserCount(), 0);
  EXPECT_EQ(app->preferences->getCurrentUser(), -1);
  EXPECT_FALSE(std::filesystem::exists(program.folder() / "Ann-ML2User.pdb"));
  ASSERT_EQ(top(program)->getFormId(), kAppFormCreateUser);
  EXPECT_EQ(top(program)->getGadget(kAppGadgetCancel), nullptr);
  EXPECT_NE(top(program)->getGadget(kAppGadgetCreateConfirm), nullptr);
}

TEST(UserScreens, DeletingAnotherUserKeepsTheCurrentOne) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  addUsers(program, {u"Ann", u"Bob", u"Cy"});
  CAppApplication* app = program.app();
  app->requestLoadUser(2, 1000);
  program.run(200);
  ASSERT_EQ(app->preferences->getCurrentUser(), 2);
  auto* del = open<CAppDeleteUserForm>(program, kAppFormDeleteUser, 0);
  ASSERT_NE(del, nullptr);
  EXPECT_EQ(del->deleteUser(), kKVOk);
  program.run(200);
  char16_t name[CAppPreferences::kNameSize] = {};
  ASSERT_EQ(app->preferences->getUserName(app->preferences->getCurrentUser(), name), 1);
  EXPECT_EQ(std::u16string(name), u"Cy");
  EXPECT_EQ(app->preferences->getUserCount(), 2);
}

// ---- save slots -------------------------------------------------------------

// A slot record: checksum, size, the description in 100 characters, the
// game. A game too large for the 16-bit size has the mark 0xFFFF there and
// its size in the 32 bits that follow.
std::vector<uint8_t> slotRecord(const std::u16string& description, const std::vector<uint8_t>& game,
                                bool large = false) {
  const size_t head = large ? 210 : 206;
  std::vector<uint8_t> r(head + game.size(), 0);
  r[4] = uint8_t(large ? 0xFF : game.size() >> 8);
  r[5] = uint8_t(large ? 0xFF : game.size());
  if (large)
    for (int i = 0; i < 4; ++i) r[6 + i] = uint8_t(game.size() >> (24 - 8 * i));
  for (size_t i = 0; i < description.size(); ++i) {
    r[head - 200 + 2 * i] = uint8_t(description[i] >> 8);
    r[head - 199 + 2 * i] = uint8_t(description[i]);
  }
  if (!game.empty()) std::memcpy(r.data() + head, game.data(), game.size());
  const uint32_t sum = KVComputeRecordChecksum(r.data(), uint32_t(r.size()));
  r[0] = uint8_t(sum >> 24);
  r[1] = uint8_t(sum >> 16);
  r[2] = uint8_t(sum >> 8);
  r[3] = uint8_t(sum);
  return r;
}

// Puts records in place of slots of Ann's database, as a damage or an older
// build would have left them.
void writeSlots(std::initializer_list<std::pair<uint16_t, const std::vector<uint8_t>*>> records) {
  CKVFRsrcDatabase db;
  ASSERT_EQ(db.open(u"Ann-ML2User", kCreator, kUser, kKVFDatabaseReadWrite), kKVOk);
  for (auto [slot, bytes] : records) {
    SCOPED_TRACE(testing::Message() << "slot " << slot);
    EXPECT_GE(db.removeResource(kSlot, slot), 0);
    ASSERT_EQ(db.newResource(kSlot, slot, uint32_t(bytes->size()), bytes->data()), kKVOk);
  }
  ASSERT_EQ(db.close(), kKVOk);
}

std::vector<uint8_t> readSlot(const std::u16string& database, uint16_t slot) {
  CKVFRsrcDatabase db;
  EXPECT_EQ(db.open(database.c_str(), kCreator, kUser, kKVFDatabaseReadOnly), kKVOk);
  const uint32_t size = db.getResourceSize(kSlot, slot);
  const uint8_t* data = db.getResource(kSlot, slot);
  std::vector<uint8_t> bytes(data, data + (data ? size : 0));
  if (data) db.releaseResource(kSlot, slot);
  EXPECT_GE(db.close(), 0);
  return bytes;
}

TEST(SaveSlots, RecordsHaveTheirGoldenBytesAndABadOneEmptiesOnlyItsSlot) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  addUsers(program, {u"Ann"});
  CAppApplication* app = program.app();

  // A user without saved games: ten records of 206 bytes, all empty.
  const std::vector<uint8_t> empty = slotRecord(u"", {});
  EXPECT_EQ(std::vector<uint8_t>(empty.begin(), empty.begin() + 6), (std::vector<uint8_t>{0x6D, 0x28, 0xEE, 0x99, 0, 0}));
  for (uint16_t i = 0; i < 10; ++i) EXPECT_EQ(readSlot(u"Ann-ML2User", i), empty) << "slot " << i;

  // Slot 3 holds a game, slot 5 one whose record was damaged.
  const std::vector<uint8_t> filled = slotRecord(u"Captain Ann - 1 January 1700", {0xDE, 0xAD, 0xBE, 0xEF});
  std::vector<uint8_t> damaged = slotRecord(u"Captain Ann - 8 January 1700", {1, 2, 3});
  damaged[207] ^= 0x40;  // a byte of the game
  writeSlots({{3, &filled}, {5, &damaged}});
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  app->requestLoadUser(0, 1000);
  program.run(200);
  CKVFFormHandler* forms = app->ui->getFormHandler();
  EXPECT_EQ(stackOf(forms), (std::vector<uint16_t>{kAppFormUser, kAppFormTitle, kAppFormTitleMenu}))
      << "the user's screens are restored";
  auto* user = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
  ASSERT_NE(user, nullptr);
  ASSERT_EQ(user->slot(3).size, 4);
  EXPECT_EQ(std::memcmp(user->slot(3).buffer, "\xDE\xAD\xBE\xEF", 4), 0);
  EXPECT_EQ(std::u16string(user->slot(3).description), u"Captain Ann - 1 January 1700");
  EXPECT_EQ(user->slot(5).size, 0) << "the damaged slot is empty";
  EXPECT_EQ(user->slot(5).buffer, nullptr);
  EXPECT_EQ(user->slot(5).description[0], 0);

  // Written back byte for byte, the damaged record too: it is not the
  // player's to lose by a save into another slot.
  ASSERT_EQ(user->saveProfile(0), kKVOk);
  EXPECT_EQ(readSlot(u"Ann-ML2User", 3), filled);
  EXPECT_EQ(readSlot(u"Ann-ML2User", 5), damaged);

  // A record claiming more game than it holds is an empty slot too.
  std::vector<uint8_t> tooShort = slotRecord(u"x", {9, 9});
  tooShort[5] = 200;
  const uint32_t sum = KVComputeRecordChecksum(tooShort.data(), uint32_t(tooShort.size()));
  for (int i = 0; i < 4; ++i) tooShort[i] = uint8_t(sum >> (24 - 8 * i));
  writeSlots({{3, &tooShort}});
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  app->requestLoadUser(0, 1000);
  program.run(200);
  user = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->slot(3).size, 0);
}

// Only a listed user has a profile to write: any other index is refused
// with -1 and writes nothing, the user's own database stays as it was.
TEST(SaveSlots, AProfileIsWrittenOnlyForAListedUser) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  addUsers(program, {u"Ann"});
  CKVFFormHandler* forms = program.app()->ui->getFormHandler();
  auto* user = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
  ASSERT_NE(user, nullptr);
  const std::vector<uint8_t> before = readSlot(u"Ann-ML2User", 0);
  ASSERT_FALSE(before.empty());
  const auto files = [&] {
    size_t n = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(program.folder())) ++n;
    return n;
  };
  const size_t count = files();
  for (int32_t index : {-1, 1, 4, 5, 32767}) {
    EXPECT_EQ(user->saveProfile(index), kKVErrGeneral) << index;
    EXPECT_EQ(user->resetProfile(index), kKVErrGeneral) << index;
  }
  EXPECT_EQ(files(), count) << "no database was made";
  EXPECT_EQ(readSlot(u"Ann-ML2User", 0), before);
  EXPECT_EQ(user->saveProfile(0), kKVOk);
}

TEST(SaveSlots, GamesPastSixteenBitRecordsKeepTheirWholeSize) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  addUsers(program, {u"Ann"});
  CAppApplication* app = program.app();
  std::vector<uint8_t> big(70000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 13 + (i >> 10));
  std::vector<uint8_t> largest(65329, 0x5A);  // the most the short head holds
  struct Case {
    const char* what;
    std::vector<uint8_t> record;
    uint32_t size;  // the slot's size after reading; 0 refused
  };
  std::vector<uint8_t> markedSmall = slotRecord(u"small", {1, 2, 3}, true);
  const Case cases[] = {
      {"a large game", slotRecord(u"Captain Ann - 1 January 1700", big, true), 70000},
      {"the largest short record", slotRecord(u"short", largest), 65329},
      {"a small game marked large", markedSmall, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      CKVFRsrcDatabase db;
      ASSERT_EQ(db.open(u"Ann-ML2User", kCreator, kUser, kKVFDatabaseReadWrite), kKVOk);
      EXPECT_GE(db.removeResource(kSlot, 4), 0);
      ASSERT_EQ(db.newResource(kSlot, 4, uint32_t(c.record.size()), c.record.data()), kKVOk);
      ASSERT_EQ(db.close(), kKVOk);
    }
    app->requestLoadUser(0, 1000);
    program.run(200);
    auto* user = dynamic_cast<CAppUserForm*>(app->ui->getFormHandler()->findForm(kAppFormUser));
    ASSERT_NE(user, nullptr) << c.what;
    ASSERT_EQ(user->slot(4).size, c.size) << c.what;
    if (!c.size) continue;
    // Written back byte for byte, in the head its size needs.
    ASSERT_EQ(user->saveProfile(0), kKVOk) << c.what;
    EXPECT_TRUE(readSlot(u"Ann-ML2User", 4) == c.record) << c.what;
  }
}

TEST(SaveSlots, DescriptionsAreCutToTheirField) {
  CAppUserForm user;
  CAppGameOkForm root;  // any form with a saved state
  std::u16string longText(150, u'x');
  ASSERT_EQ(user.saveGameToSlot(2, &root, longText.c_str()), kKVOk);
  EXPECT_EQ(std::u16string(user.slot(2).description), std::u16string(99, u'x'));
  EXPECT_GT(user.slot(2).size, 0);
  EXPECT_EQ(user.loadGameFromSlot(2, &root, false), kKVOk);
  EXPECT_GT(user.slot(2).size, 0) << "loading leaves the slot as it was";
  EXPECT_EQ(user.loadGameFromSlot(4, &root, false), kKVErrGeneral);
  user.setBonusCharacters(1);
  user.clearAllSlots();
  EXPECT_EQ(user.bonusCharacters(), 0);
  EXPECT_EQ(user.slot(2).size, 0);
}

// A game saved from its port into an empty slot: the load screen's slot
// shows the captain's name, " - " and the date whole (the button breaks the
// line after the dash); other texts stand as they are.
TEST(SaveSlots, ASavedSlotShowsTheCaptainADashAndTheDate) {
  const struct {
    const char16_t *description, *caption;
  } captions[] = {{u"Captain Anne Whitmore - Jan 1st 1700", u"Captain Anne Whitmore -\nJan 1st 1700"},
                  {u"A - B - Mar 3rd 1701", u"A - B -\nMar 3rd 1701"},
                  {u"- empty -", u"- empty -"},
                  {u"", u""}};
  for (const auto& c : captions)
    EXPECT_EQ(CAppSaveLoadSlotsForm::slotCaption(c.description), std::u16string(c.caption))
        << std::u16string(c.description).size() << " characters";

  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  addUsers(program, {u"Ann"});
  CKVFFormHandler* forms = program.app()->ui->getFormHandler();
  forms->closeFormsAbove(kAppFormUser, 0);
  auto* game = dynamic_cast<CAppGameForm*>(static_cast<CKVFForm*>(CreateGameForm()));
  ASSERT_EQ(forms->openForm(kAppFormGameRoot, game, kAppGameModeStory), kKVOk);
  game->newGame(1, nullptr);
  program.run(100);
  auto* slots = open<CAppSaveLoadSlotsForm>(program, kAppFormSlots, 1);
  ASSERT_NE(slots, nullptr);
  GadgetEvent e;
  e.kind = kGadgetEventButton;
  e.gadgetId = 4126;
  slots->onGadgetEvent(e);
  program.run(100);

  char16_t date[COBJDate::kTextCapacity] = {};
  const COBJDate& d = *game->m_calendar;
  d.formatDate(d.m_day, d.m_month, d.m_year, d.m_daySuffixId, date, COBJDate::kTextCapacity);
  const std::u16string expected = std::u16string(game->m_captain->m_fullName) + u" - " + date;
  slots = open<CAppSaveLoadSlotsForm>(program, kAppFormSlots, 0);
  ASSERT_NE(slots, nullptr);
  std::u16string shown = slots->getGadgetText(4126);
  for (char16_t& ch : shown)
    if (ch == u'\n') ch = u' ';
  EXPECT_EQ(shown, expected);
}

TEST(SaveSlots, AnyOtherGadgetActsAsSlotZeroAndAFailedSaveIsShown) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  addUsers(program, {u"Ann"});
  CAppApplication* app = program.app();
  CKVFFormHandler* forms = app->ui->getFormHandler();
  auto* user = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
  ASSERT_NE(user, nullptr);
  // Started for the character select, the game form opens no port by itself.
  ASSERT_EQ(forms->openForm(kAppFormGameRoot, static_cast<CKVFForm*>(CreateGameForm()), 11), kKVOk);
  GadgetEvent e;
  e.kind = kGadgetEventButton;
  auto confirmedSlot = [&] {
    const auto* confirm = dynamic_cast<const CAppSlotConfirmForm*>(forms->getTopForm());
    return confirm ? confirm->slot() : -1;
  };

  // Slot 0 empty: a gadget that is no slot button saves into it at once.
  auto* slots = open<CAppSaveLoadSlotsForm>(program, kAppFormSlots, 1);
  ASSERT_NE(slots, nullptr);
  e.gadgetId = 3;
  slots->onGadgetEvent(e);
  EXPECT_GT(user->slot(0).size, 0);
  for (int i = 1; i < 10; ++i) EXPECT_EQ(user->slot(i).size, 0) << i;
  program.run(100);
  EXPECT_EQ(stackOf(forms).back(), kAppFormGameRoot) << "notice and slot screen closed, nothing shown";

  // Slot 0 used: saving asks first, loading while a game runs asks too,
  // each for slot 0 whatever gadget spoke.
  const struct {
    uint32_t mode;
    uint16_t gadget;
    uint16_t asks;
  } asks[] = {{1, 1, kAppFormSaveConfirm},
              {1, 4136, kAppFormSaveConfirm},
              {1, 4126, kAppFormSaveConfirm},
              {0, 4125, kAppFormLoadConfirm},
              {0, 4126, kAppFormLoadConfirm}};
  for (const auto& c : asks) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " gadget " << c.gadget);
    slots = open<CAppSaveLoadSlotsForm>(program, kAppFormSlots, c.mode);
    ASSERT_NE(slots, nullptr);
    e.gadgetId = c.gadget;
    slots->onGadgetEvent(e);
    program.run(50);
    EXPECT_EQ(stackOf(forms).back(), c.asks);
    EXPECT_EQ(confirmedSlot(), 0);
    forms->getTopForm()->markClosing();
    slots->markClosing();
    program.run(50);
  }
  // 2 only closes.
  slots = open<CAppSaveLoadSlotsForm>(program, kAppFormSlots, 1);
  e.gadgetId = 2;
  slots->onGadgetEvent(e);
  EXPECT_TRUE(slots->isClosing());
  program.run(50);
  EXPECT_EQ(stackOf(forms).back(), kAppFormGameRoot);

  // The user's database cannot be written: the player is told.
  slots = open<CAppSaveLoadSlotsForm>(program, kAppFormSlots, 1);
  pf::setWriteFailureAfter(0);
  e.gadgetId = 4127;
  slots->onGadgetEvent(e);
  pf::setWriteFailureAfter(SIZE_MAX);
  program.run(100);
  ASSERT_EQ(stackOf(forms).back(), kAppFormGameOk);
  auto* box = dynamic_cast<CAppGameOkForm*>(forms->getTopForm());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(std::u16string(box->title()), u"Not saved");

  // Loading with no game running opens a new game and restores the slot.
  forms->closeFormsAbove(kAppFormUser, 0);
  program.run(200);  // at the slow pace a tick comes every 100 ms
  ASSERT_EQ(forms->getFormCount(), 1);
  slots = open<CAppSaveLoadSlotsForm>(program, kAppFormSlots, 0);
  e.gadgetId = 4131;  // an empty slot: nothing
  slots->onGadgetEvent(e);

  EXPECT_EQ(forms->findForm(kAppFormGameRoot), nullptr);
  e.gadgetId = 4126;
  slots->onGadgetEvent(e);
  EXPECT_NE(forms->findForm(kAppFormGameRoot), nullptr);
  EXPECT_EQ(forms->findForm(kAppFormLoadFailed), nullptr) << "no load-failed page";
}

// Ann signed on, on the title menu, in each display mode.
class FrontDoorInEveryMode : public ::testing::TestWithParam<gametest::DisplaySize> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.start(mode.w, mode.h));
    addUsers(program, {u"Ann"});
  }
  const gametest::DisplaySize mode = GetParam();
  gametest::GameProgram program;
};

// A slot whose record could not be read stands in its place as the slots
// beside it do, in every mode, and a tap on it tells the player that the
// game cannot be loaded; saving over it asks first.
TEST_P(FrontDoorInEveryMode, AnUnreadableSlotFitsItsPlaceAndATapSaysItCannotBeLoaded) {
  CAppApplication* app = program.app();
  // Slots 0 and 5 (one in each column) damaged, 3 a saved game.
  std::vector<uint8_t> damaged = slotRecord(u"", {});
  damaged[100] ^= 0x40;
  const std::vector<uint8_t> filled = slotRecord(u"Captain Ann - 8 January 1700", {1, 2, 3});
  writeSlots({{0, &damaged}, {5, &damaged}, {3, &filled}});
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  app->requestLoadUser(0, 1000);
  program.run(300);
  CKVFFormHandler* forms = app->ui->getFormHandler();
  auto* user = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
  ASSERT_NE(user, nullptr);
  ASSERT_TRUE(user->slotUnreadable(0) && user->slotUnreadable(5));
  ASSERT_EQ(forms->getTopFormId(), kAppFormTitleMenu);

  // The title menu's load, as the player opens it.
  CKVFForm* menu = forms->getTopForm();
  KVRect r{};
  menu->getGadgetBounds(1401, r);
  program.tap(menu->getContentRect().x + r.x + r.width / 2, menu->getContentRect().y + r.y + r.height / 2);
  program.run(100);
  auto* slots = dynamic_cast<CAppSaveLoadSlotsForm*>(forms->getTopForm());
  ASSERT_NE(slots, nullptr);
  const KVRect content = slots->getContentRect();
  auto boundsOf = [&](uint16_t id) {
    KVRect b{};
    slots->getGadgetBounds(id, b);
    return b;
  };
  for (uint16_t slot : {0, 5}) {
    const auto id = uint16_t(CAppSaveLoadSlotsForm::kFirstSlotGadget + slot);
    SCOPED_TRACE(testing::Message() << mode.letter << " slot " << slot);
    const char16_t* shown = slots->getGadgetText(id);
    EXPECT_NE(std::u16string(shown ? shown : u"").find(u"could not be read"), std::u16string::npos);
    const KVRect b = boundsOf(id), below = boundsOf(uint16_t(id + 1));
    EXPECT_EQ(b.x, below.x) << "as wide as the empty slot below it";
    EXPECT_EQ(b.width, below.width) << "as wide as the empty slot below it";
    EXPECT_EQ(b.height, below.height);
    EXPECT_GE(content.x + b.x, 0) << "inside the screen";
    EXPECT_LE(content.x + b.x + b.width, mode.w) << "inside the screen";
    EXPECT_LE(b.y + b.height, below.y) << "clear of the slot below";
  }
  gametest::writeFrameTo(std::getenv("KV_SCREEN_FRAMES"), std::string(1, mode.letter) + "_slots_unreadable");

  // A tap on it: the game's message box says so, above the slots screen.
  for (uint16_t slot : {0, 5}) {
    SCOPED_TRACE(testing::Message() << mode.letter << " slot " << slot);
    const KVRect b = boundsOf(uint16_t(CAppSaveLoadSlotsForm::kFirstSlotGadget + slot));
    program.tap(content.x + b.x + b.width / 2, content.y + b.y + b.height / 2);
    program.run(100);
    auto* box = dynamic_cast<CAppGameOkForm*>(forms->getTopForm());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::u16string(box->title()), u"Not loaded");
    EXPECT_NE(std::u16string(box->message()).find(u"cannot be loaded"), std::u16string::npos);
    EXPECT_EQ(forms->findForm(kAppFormGameRoot), nullptr) << "no game opened";
    if (slot == 0)
      gametest::writeFrameTo(std::getenv("KV_SCREEN_FRAMES"), std::string(1, mode.letter) + "_slots_not_loaded");
    box->markClosing();
    program.run(100);
    EXPECT_EQ(forms->getTopForm(), slots) << "back on the slots screen";
  }
  // By keys: the screen opens with the cursor on slot 0, and Enter says the same.
  ASSERT_EQ(forms->getTopForm(), slots);
  ASSERT_NE(slots->getGadgetHandler()->getFocused(), nullptr);
  EXPECT_EQ(slots->getGadgetHandler()->getFocused()->getId(), CAppSaveLoadSlotsForm::kFirstSlotGadget);
  pf::headless::keyDown(0x0D);
  program.run(50);
  pf::headless::keyUp(0x0D);
  program.run(50);
  auto* box = dynamic_cast<CAppGameOkForm*>(forms->getTopForm());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(std::u16string(box->title()), u"Not loaded");
  EXPECT_TRUE(user->slotUnreadable(0) && user->slotUnreadable(5)) << "nothing was written over";

  // Saving a running game over it asks first.
  forms->closeFormsAbove(kAppFormUser, 0);
  program.run(100);
  ASSERT_EQ(forms->openForm(kAppFormGameRoot, static_cast<CKVFForm*>(CreateGameForm()), 11), kKVOk);
  slots = open<CAppSaveLoadSlotsForm>(program, kAppFormSlots, 1);
  ASSERT_NE(slots, nullptr);
  GadgetEvent e;
  e.kind = kGadgetEventButton;
  e.gadgetId = CAppSaveLoadSlotsForm::kFirstSlotGadget + 5;
  slots->onGadgetEvent(e);
  program.run(50);
  EXPECT_EQ(forms->getTopFormId(), kAppFormSaveConfirm);
  EXPECT_TRUE(user->slotUnreadable(5));
}

// The name screens on the keys: the arrows go from OK up to the keyboard and
// on up to the name field, and Down from the name field brings the focus
// back to the keyboard, where its first key lights up.
TEST_P(FrontDoorInEveryMode, DownFromTheNameFieldMovesTheFocusToTheKeyboard) {
  CKVFFormHandler* forms = program.app()->ui->getFormHandler();
  auto press = [&](uint32_t key) {
    pf::headless::keyDown(key);
    program.run(50);
    pf::headless::keyUp(key);
    program.run(50);
  };
  constexpr uint32_t kUp = 0x26, kDown = 0x28;
  const struct {
    const char* name;
    uint16_t form, ok, keyboard, field;
  } screens[] = {{"new_captain", kAppFormCreateUser, layout_ids::create_user::kConfirm,
                  layout_ids::create_user::kKeyboard, layout_ids::create_user::kName},
                 {"rename", kAppFormRenameUser, layout_ids::rename_user::kConfirm, layout_ids::rename_user::kKeyboard,
                  layout_ids::rename_user::kName}};
  for (const auto& c : screens) {
    SCOPED_TRACE(testing::Message() << mode.letter << " " << c.name);
    ASSERT_EQ(forms->openForm(c.form, AppNewScreen(c.form), 0), kKVOk);
    program.run(100);
    CKVFForm* screen = forms->getTopForm();
    ASSERT_EQ(screen->getFormId(), c.form);
    CKVFGadgetHandler* gadgets = screen->getGadgetHandler();
    ASSERT_EQ(gadgets->getFocusId(), c.ok) << "the screen opens on OK";
    press(kUp);
    EXPECT_EQ(gadgets->getFocusId(), c.keyboard);
    press(kUp);
    ASSERT_EQ(gadgets->getFocusId(), c.field) << "up from the keyboard's first row";
    KVRect pad{};
    screen->getGadgetBounds(c.keyboard, pad);
    const KVRect& content = screen->getContentRect();
    auto keyboardPixels = [&] {
      int w = 0, h = 0;
      const std::vector<uint16_t> frame = pf::presentedFrame(&w, &h);
      std::vector<uint16_t> pixels;
      for (int y = content.y + pad.y; y < content.y + pad.y + pad.height && y < h; ++y)
        for (int x = content.x + pad.x; x < content.x + pad.x + pad.width && x < w; ++x)
          pixels.push_back(frame[size_t(y) * size_t(w) + size_t(x)]);
      return pixels;
    };
    const std::vector<uint16_t> before = keyboardPixels();
    ASSERT_FALSE(before.empty());
    gametest::writeFrameTo(std::getenv("KV_SCREEN_FRAMES"), std::string(1, mode.letter) + "_" + c.name + "_field");
    press(kDown);
    EXPECT_EQ(gadgets->getFocusId(), c.keyboard) << "down from the name field";
    EXPECT_NE(keyboardPixels(), before) << "the keyboard shows that it has the focus";
    gametest::writeFrameTo(std::getenv("KV_SCREEN_FRAMES"), std::string(1, mode.letter) + "_" + c.name + "_keyboard");
    forms->closeForm(c.form);
    program.run(50);
  }
}

// ---- title ----------------------------------------------------------------------

// The title menu's buttons stand on the chart, clear of the frame drawn
// round it (its ink runs 7 pixels in from the screen's sides, 13 on the
// large screens), with room for the eye between: a button touching the
// frame reads as part of it.
TEST_P(FrontDoorInEveryMode, TheTitleMenusButtonsStandClearOfTheChartsFrame) {
  CKVFFormHandler* forms = program.app()->ui->getFormHandler();
  ASSERT_EQ(forms->getTopFormId(), kAppFormTitleMenu);
  const CKVFForm* menu = forms->getTopForm();
  const bool large = mode.w >= 480;
  const int frame = large ? 13 : 7, room = large ? 8 : 4;
  CKVFGadgetHandler* gadgets = menu->getGadgetHandler();
  ASSERT_NE(gadgets, nullptr);
  ASSERT_GT(gadgets->getCount(), 0);
  for (uint16_t n = 0; n < gadgets->getCount(); ++n) {
    const CKVFGadget* g = gadgets->getByIndex(n);
    const int x = menu->getContentRect().x + g->rect().x;
    EXPECT_GE(x, frame + room) << mode.letter << " gadget " << g->getId();
    EXPECT_LE(x + g->rect().width, mode.w - frame - room) << mode.letter << " gadget " << g->getId();
  }
  gametest::writeFrameTo(std::getenv("KV_SCREEN_FRAMES"), std::string(1, mode.letter) + "_title_menu");
}

INSTANTIATE_TEST_SUITE_P(Modes, FrontDoorInEveryMode, ::testing::ValuesIn(gametest::kDisplaySizes),
                         [](const ::testing::TestParamInfo<gametest::DisplaySize>& info) {
                           return std::string(1, info.param.letter);
                         });

TEST(Title, OpensItsMenuOnceAlsoAfterARestore) {
  std::filesystem::path folder;
  {
    gametest::GameProgram first;
    ASSERT_TRUE(first.start(240, 320));
    first.keepFolder();
    folder = first.folder();
    addUsers(first, {u"Ann"});
    CKVFFormHandler* forms = first.app()->ui->getFormHandler();
    EXPECT_EQ(stackOf(forms), (std::vector<uint16_t>{kAppFormUser, kAppFormTitle, kAppFormTitleMenu}));
    first.run(500);
    EXPECT_EQ(stackOf(forms), (std::vector<uint16_t>{kAppFormUser, kAppFormTitle, kAppFormTitleMenu}));
    // The menu closed (a text page opened from it): the title does not open it again.
    forms->getTopForm()->markClosing();
    first.run(200);
    EXPECT_EQ(stackOf(forms), (std::vector<uint16_t>{kAppFormUser, kAppFormTitle}));
    first.app()->requestQuit();
    EXPECT_FALSE(first.run(500));
  }
  gametest::GameProgram second;
  ASSERT_TRUE(second.start(240, 320));
  CKVFFormHandler* forms = second.app()->ui->getFormHandler();
  second.run(500);
  // A restored title starts with its flag clear: one menu again, only one.
  EXPECT_EQ(stackOf(forms), (std::vector<uint16_t>{kAppFormUser, kAppFormTitle, kAppFormTitleMenu}));
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

TEST(Title, TheBonusNameMatchesExactly) {
  for (auto [name, bonus] : {std::pair{u"QUARTERMAN", 1}, std::pair{u"Quarterman", 0}, std::pair{u"QUARTERMA", 0}}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(name)));
    gametest::GameProgram program;
    ASSERT_TRUE(program.start(240, 320));
    addUsers(program, {name});
    program.run(100);
    auto* user = dynamic_cast<CAppUserForm*>(program.app()->ui->getFormHandler()->findForm(kAppFormUser));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->bonusCharacters(), bonus) << std::string(name, name + 10);
  }
}

// The hall of fame opened by its key from the title menu writes each score
// in plain digits, as the table holds it, not grouped as money is.
TEST(HallOfFame, ScoresAreWrittenInPlainDigits) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  addUsers(program, {u"Ann"});
  ASSERT_GE(program.app()->highscores->insert(0, 1234567, 0, u"Blake"), 0);
  pf::headless::typeText(u"h");
  program.run(200);
  auto* hall = dynamic_cast<CAppHScoreDisplayForm*>(top(program));
  ASSERT_NE(hall, nullptr);
  char16_t rank[20] = {}, name[20] = {}, score[20] = {};
  ASSERT_TRUE(hall->rowTexts(0, rank, name, score, 20));
  EXPECT_EQ(std::u16string(name), u"Blake");
  EXPECT_EQ(std::u16string(score), u"1234567");
  ASSERT_TRUE(hall->rowTexts(1, rank, name, score, 20));
  EXPECT_EQ(std::u16string(score), u"10") << "the first default below it";
}

// ---- options --------------------------------------------------------------------

// A slider shows volume x 100 / 512 and sets slider x 512 / 100, both
// truncating: the default 256 stands at 50.
TEST(AudioScreen, SlidersShowHalfTheDefaultScale) {
  struct Case {
    uint32_t volume, slider;
  };
  for (const Case& c : {Case{0, 0}, Case{256, 50}, Case{512, 100}, Case{255, 49}, Case{5, 0}, Case{6, 1}})
    EXPECT_EQ(CAppAudioForm::sliderOfVolume(c.volume), c.slider) << c.volume;
  for (const Case& c : {Case{0, 0}, Case{256, 50}, Case{512, 100}, Case{5, 1}, Case{168, 33}, Case{250, 49}})
    EXPECT_EQ(CAppAudioForm::volumeOfSlider(c.slider), c.volume) << c.slider;
}

TEST(AudioScreen, TogglesSwitchOffAndCancelRestoresWhatWasSet) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  CKVFAudioManager* audio = program.app()->audioManager;
  ASSERT_NE(audio, nullptr);
  audio->setSoundOff(0);
  audio->setMusicOff(0);
  audio->setSoundVolume(200);
  audio->setMusicVolume(100);
  auto* screen = open<CAppAudioForm>(program, kAppFormAudio);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->getGadgetValue(CAppAudioForm::kSoundOn), 1u);
  EXPECT_EQ(screen->getGadgetValue(CAppAudioForm::kSoundVolume), 39u);
  EXPECT_EQ(screen->getGadgetValue(CAppAudioForm::kMusicVolume), 19u);
  program.run(50);

  // Tapping the ticked sound box switches sound off: the box reports 1.
  CKVFForm* form = screen;
  KVRect r{};
  form->getGadgetBounds(CAppAudioForm::kSoundOn, r);
  const KVRect& c = form->getContentRect();
  program.tap(c.x + r.x + r.width / 2, c.y + r.y + r.height / 2);
  program.run(50);
  EXPECT_EQ(audio->isSoundOff(), 1);
  EXPECT_EQ(screen->getGadgetValue(CAppAudioForm::kSoundOn), 0u);
  program.tap(c.x + r.x + r.width / 2, c.y + r.y + r.height / 2);
  program.run(50);
  EXPECT_EQ(audio->isSoundOff(), 0);

  // An event with value 0 only shows the state again.
  GadgetEvent e;
  e.kind = kGadgetEventCheckbox;
  e.gadgetId = 1605;
  e.checkboxValue = 0;
  screen->onGadgetEvent(e);
  EXPECT_EQ(audio->isMusicOff(), 0);
  e.checkboxValue = 1;
  screen->onGadgetEvent(e);
  EXPECT_EQ(audio->isMusicOff(), 1);

  GadgetEvent slide;
  slide.kind = kGadgetEventSlider;
  slide.gadgetId = 1603;
  slide.sliderValue = 10;
  screen->onGadgetEvent(slide);
  EXPECT_EQ(audio->getSoundVolume(), 51);

  MenuEvent cancel;
  cancel.kind = kMenuEventItemChosen;
  cancel.itemId = 101;
  screen->onMenuEvent(cancel);
  EXPECT_EQ(audio->getSoundVolume(), 200);
  EXPECT_EQ(audio->getMusicVolume(), 100);
  EXPECT_EQ(audio->isMusicOff(), 0);
  EXPECT_EQ(audio->isSoundOff(), 0);
  EXPECT_TRUE(screen->isClosing());
}

TEST(AudioScreen, DefaultsShowFiftyWithSoundAndMusicOn) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  CKVFAudioManager* audio = program.app()->audioManager;
  audio->setSoundOff(1);
  audio->setMusicVolume(10);
  auto* screen = open<CAppAudioForm>(program, kAppFormAudio);
  ASSERT_NE(screen, nullptr);
  GadgetEvent e;
  e.kind = kGadgetEventButton;
  e.gadgetId = 1607;
  screen->onGadgetEvent(e);
  EXPECT_EQ(audio->isSoundOff(), 0);
  EXPECT_EQ(audio->getSoundVolume(), 256);
  EXPECT_EQ(audio->getMusicVolume(), 256);
  EXPECT_EQ(screen->getGadgetValue(CAppAudioForm::kSoundVolume), 50u);
  EXPECT_EQ(screen->getGadgetValue(CAppAudioForm::kMusicVolume), 50u);
  EXPECT_EQ(screen->getGadgetValue(CAppAudioForm::kMusicOn), 1u);
}

}  // namespace
