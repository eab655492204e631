// A user's saved games are never lost: a database of a new user's name that
// is already there, a user database whose form records are damaged, one that
// cannot be read, failed saves, the leftovers of a crash in a save, and the
// captains list.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <functional>
#include <string>
#include <vector>

#include "core/kv_bytes.h"
#include "core/kv_database.h"
#include "core/kv_settings.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "framework/kvf_events.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget_list.h"
#include "framework/kvf_rsrc_database.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_ui.h"
#include "game/app/app_form_registry.h"
#include "game/model/app_delivered_data.h"
#include "game/model/app_ids.h"
#include "game/model/app_new_screen.h"
#include "game/model/app_preferences.h"
#include "game/screens/front_door/app_form_create_user.h"
#include "game/screens/front_door/app_form_rename_user.h"
#include "game/screens/front_door/app_form_saveload_slots.h"
#include "game/screens/front_door/app_form_select_user.h"
#include "game/screens/front_door/app_form_user.h"
#include "game_program.h"
#include "platform/pf_files.h"
#include "platform/pf_headless.h"
#include "platform/pf_msgbox.h"
#include "platform/pf_utf8.h"
#include "platform/pf_window.h"
#include "tests/core/db_test_support.h"

namespace {

namespace fs = std::filesystem;
constexpr uint32_t kCreator = kAppCreator;
constexpr uint32_t kUser = CAppUserForm::kTypeUser;
constexpr uint32_t kSlot = KV_FOURCC('k', 'p', 'S', 'V');
constexpr uint32_t kForm = KV_FOURCC('K', 'f', 'r', 'm');

std::vector<uint16_t> stackOf(CKVFFormHandler* forms) {
  std::vector<uint16_t> ids;
  for (uint16_t i = 0; CKVFForm* f = forms->getFormFromBottom(i); ++i)
    if (!f->isClosing()) ids.push_back(f->getFormId());
  return ids;
}

CKVFFormHandler* formsOf(gametest::GameProgram& program) { return program.app()->ui->getFormHandler(); }

CAppUserForm* userFormOf(gametest::GameProgram& program) {
  return dynamic_cast<CAppUserForm*>(formsOf(program)->findForm(kAppFormUser));
}

void press(CKVFForm* form, uint16_t gadget) {
  GadgetEvent e;
  e.kind = kGadgetEventButton;
  e.gadgetId = gadget;
  form->onGadgetEvent(e);
}

// Ann signed on with a game saved in slot 2, her profile written.
void signOnAnnWithSlot2(gametest::GameProgram& program) {
  CAppApplication* app = program.app();
  int16_t index = -1;
  ASSERT_EQ(app->preferences->addUser(u"Ann", &index), 1);
  app->requestCreateUser(u"Ann", uint16_t(index), kAppFormTitle, kKVNoId);
  program.run(300);
  ASSERT_EQ(app->getCurrentUser(), 0);
  CKVFFormHandler* forms = formsOf(program);
  ASSERT_EQ(forms->openForm(kAppFormGameRoot, static_cast<CKVFForm*>(CreateGameForm()), 0), kKVOk);
  CAppUserForm* user = userFormOf(program);
  ASSERT_NE(user, nullptr);
  ASSERT_EQ(user->saveGameToSlot(2, forms->findForm(kAppFormGameRoot), u"Ann's voyage"), kKVOk);
  forms->closeFormsAbove(kAppFormUser, 0);
  program.run(100);
  ASSERT_EQ(app->saveCurrentUser(), kKVOk);
}

// The slot descriptions held by a user database, read on their own.
std::vector<std::u16string> slotsIn(const char16_t* database) {
  CAppUserForm reader;
  std::vector<std::u16string> out;
  if (reader.readSlotsFrom(database) < 0) return out;
  for (int i = 0; i < CAppUserForm::kSlotCount; ++i)
    out.push_back(reader.slot(i).size ? std::u16string(reader.slot(i).description) : u"");
  return out;
}

std::vector<std::u16string> onlySlot2(const std::u16string& text) {
  std::vector<std::u16string> s(CAppUserForm::kSlotCount);
  s[2] = text;
  return s;
}

// Bob's own database, with a game in slot 4 and his screens, left in the
// folder while Bob is not in the user list.
void leaveBobDatabase(gametest::GameProgram& program) {
  CAppApplication* app = program.app();
  int16_t index = -1;
  ASSERT_EQ(app->preferences->addUser(u"Bob", &index), 1);
  app->requestCreateUser(u"Bob", uint16_t(index), kAppFormTitle, kKVNoId);
  program.run(300);
  CKVFFormHandler* forms = formsOf(program);
  ASSERT_EQ(forms->openForm(kAppFormGameRoot, static_cast<CKVFForm*>(CreateGameForm()), 0), kKVOk);
  ASSERT_EQ(userFormOf(program)->saveGameToSlot(4, forms->findForm(kAppFormGameRoot), u"Bob's voyage"), kKVOk);
  ASSERT_EQ(app->saveCurrentUser(), kKVOk);
  ASSERT_EQ(app->preferences->deleteUser(index), 1);
  app->preferences->setCurrentUser(-1);
  forms->closeAllForms();
  program.run(100);
}

// Ann's database with a game in slot 2, then damaged by hand: the bytes of
// the damaged file go to damaged. The folder stays for further starts.
// The save folder a first start left, with no user in it.
fs::path folderOfAFirstStart() {
  gametest::GameProgram first;
  EXPECT_TRUE(first.start(240, 320));
  first.keepFolder();
  return first.folder();
}

// A folder left by a first run in which Ann saved a game in slot 2; while
// playing, a game was running at the exit, which wrote it into her log.
fs::path folderWithAnn(bool playing = false) {
  gametest::GameProgram first;
  EXPECT_TRUE(first.start(240, 320));
  first.keepFolder();
  signOnAnnWithSlot2(first);
  if (playing) {
    EXPECT_EQ(formsOf(first)->openForm(kAppFormGameRoot, static_cast<CKVFForm*>(CreateGameForm()), 0), kKVOk);
  }
  return first.folder();
}

fs::path annWithDamage(const std::function<void(CKVFRsrcDatabase&)>& damage, std::vector<uint8_t>& damaged) {
  const fs::path folder = folderWithAnn();
  pf::setFolderOverride("SaveDir", folder.string());
  {
    CKVFRsrcDatabase db;
    EXPECT_EQ(db.open(u"Ann-ML2User", kCreator, kUser, kKVFDatabaseReadWrite), kKVOk);
    damage(db);
    EXPECT_EQ(db.close(), kKVOk);
  }
  pf::clearFolderOverrides();
  damaged = kvtest::readFile((folder / "Ann-ML2User.pdb").string());
  return folder;
}

void flipFirstFormRecord(CKVFRsrcDatabase& db) {
  db.getResource(kForm, 0)[0] ^= 0x10;
  db.releaseResource(kForm, 0);
}

}  // namespace

// Creating a user whose database is already there leaves the current user's
// screens and data alone whatever the player answers on the import screen.
TEST(UserData, AnExistingDatabaseOfANewNameNeverMixesTwoUsers) {
  struct Case {
    const char* answer;
    std::function<void(CKVFFormHandler*, CKVFForm*)> give;
    bool bobReset;
  };
  const Case cases[] = {
      {"keep", [](CKVFFormHandler*, CKVFForm* f) { press(f, kAppGadgetKeepUser); }, false},
      {"fresh", [](CKVFFormHandler*, CKVFForm* f) { press(f, kAppGadgetCancel); press(f, kAppGadgetKeepUser); }, true},
      {"cancel", [](CKVFFormHandler* forms, CKVFForm*) { forms->closeForm(kAppFormImportUser); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    gametest::GameProgram program;
    ASSERT_TRUE(program.start(240, 320));
    leaveBobDatabase(program);
    signOnAnnWithSlot2(program);
    CAppApplication* app = program.app();
    CKVFFormHandler* forms = formsOf(program);
    const fs::path ann = program.folder() / "Ann-ML2User.pdb";
    const fs::path bob = program.folder() / "Bob-ML2User.pdb";
    const std::vector<uint8_t> bobBefore = kvtest::readFile(bob.string());

    int16_t index = -1;
    ASSERT_EQ(app->preferences->addUser(u"Bob", &index), 1);
    app->requestCreateUser(u"Bob", uint16_t(index), kAppFormSelectUser, 0);
    program.run(100);
    const std::vector<uint8_t> annBefore = kvtest::readFile(ann.string());
    const std::vector<uint16_t> stack = stackOf(forms);
    ASSERT_FALSE(stack.empty()) << c.answer;
    EXPECT_EQ(stack.back(), kAppFormImportUser) << c.answer;
    EXPECT_EQ(std::count(stack.begin(), stack.end(), kAppFormUser), 1) << c.answer;
    EXPECT_EQ(app->getCurrentUser(), 0) << c.answer;

    c.give(forms, forms->findForm(kAppFormImportUser));
    program.run(100);
    EXPECT_EQ(app->saveCurrentUser(), kKVOk) << c.answer;  // the next save
    EXPECT_EQ(kvtest::readFile(ann.string()), annBefore) << c.answer;
    EXPECT_EQ(slotsIn(u"Ann-ML2User"), onlySlot2(u"Ann's voyage")) << c.answer;
    if (c.bobReset) {
      EXPECT_EQ(slotsIn(u"Bob-ML2User"), std::vector<std::u16string>(CAppUserForm::kSlotCount)) << c.answer;
    } else {
      EXPECT_EQ(kvtest::readFile(bob.string()), bobBefore) << c.answer;
    }
    ASSERT_NE(userFormOf(program), nullptr);
    EXPECT_EQ(std::u16string(userFormOf(program)->slot(2).description), u"Ann's voyage") << c.answer;
  }
}

// A user database whose form records are damaged signs the user on with the
// slots of its own records; the damaged file is kept before it is written.
TEST(UserData, DamagedFormRecordsKeepTheSlotsAndTheFile) {
  struct Case {
    const char* what;
    std::function<void(CKVFRsrcDatabase&)> damage;
  };
  auto retype = [](CKVFRsrcDatabase& db) {
    const uint16_t size = db.getResourceSize(kForm, 0);
    std::vector<uint8_t> copy(db.getResource(kForm, 0), db.getResource(kForm, 0) + size);
    db.releaseResource(kForm, 0);
    ASSERT_EQ(db.removeResource(kForm, 0), kKVOk);
    ASSERT_EQ(db.newResource(KV_FOURCC('K', 'f', 'r', 'x'), 0, size, copy.data()), kKVOk);
  };
  const Case cases[] = {
      {"the user form's record retyped", retype},
      {"an empty first form record", [](CKVFRsrcDatabase& db) { ASSERT_EQ(db.resizeResource(kForm, 0, 0), kKVOk); }},
      {"a flipped bit in the first form record", flipFirstFormRecord},
      {"no form records at all",
       [](CKVFRsrcDatabase& db) {
         for (uint16_t id = 0; db.getResourceSize(kForm, id) > 0; ++id) ASSERT_EQ(db.removeResource(kForm, id), kKVOk);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> damaged;
    const fs::path folder = annWithDamage(c.damage, damaged);
    gametest::GameProgram second;
    ASSERT_TRUE(second.start(240, 320));
    EXPECT_EQ(second.app()->getCurrentUser(), 0) << c.what;
    ASSERT_NE(userFormOf(second), nullptr) << c.what;
    EXPECT_EQ(std::u16string(userFormOf(second)->slot(2).description), u"Ann's voyage") << c.what;
    // The next write of the profile, a save or a rename, keeps the damaged file first.
    const bool rename = &c - cases == 1;
    if (rename) {
      second.app()->requestRenameUser(u"Anna", 0);
      second.run(300);
      EXPECT_EQ(slotsIn(u"Anna-ML2User"), onlySlot2(u"Ann's voyage")) << c.what;
    } else {
      EXPECT_EQ(second.app()->saveCurrentUser(), kKVOk) << c.what;
      EXPECT_EQ(slotsIn(u"Ann-ML2User"), onlySlot2(u"Ann's voyage")) << c.what;
    }
    EXPECT_EQ(kvtest::readFile((folder / "Ann-ML2User.pdb.damaged").string()), damaged) << c.what;
  }
}

// A user database that is there but cannot be opened is neither replaced by
// a fresh user nor written over by a reset; the player is told.
TEST(UserData, AnUnreadableDatabaseIsNeverReplaced) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"no read permission",
       [](const fs::path& p) {
         kvtest::writeFile(p.string(), std::vector<uint8_t>(100, 0x5A));
         ::chmod(p.c_str(), 0);
       }},
      {"a link to nothing", [](const fs::path& p) { fs::create_symlink(p.string() + ".gone", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = folderOfAFirstStart();
    const fs::path ann = folder / "Ann-ML2User.pdb";
    c.make(ann);
    std::FILE* probe = std::fopen(ann.c_str(), "rb");
    if (probe) {
      // Permissions do not keep this user out (root): nothing to test here.
      std::fclose(probe);
      fs::remove(ann);
      continue;
    }
    const auto statusBefore = fs::symlink_status(ann);
    gametest::GameProgram second;
    ASSERT_TRUE(second.start(240, 320));
    CAppApplication* app = second.app();
    EXPECT_EQ(app->preferences->getUserCount(), 0) << c.what;

    int16_t index = -1;
    ASSERT_EQ(app->preferences->addUser(u"Ann", &index), 1);
    app->requestCreateUser(u"Ann", uint16_t(index), kAppFormTitle, kKVNoId);
    second.run(100);
    CKVFFormHandler* forms = formsOf(second);
    ASSERT_EQ(forms->getTopFormId(), kAppFormImportUser) << c.what;
    press(forms->getTopForm(), kAppGadgetCancel);  // "fresh": refused
    second.run(100);
    EXPECT_EQ(forms->getTopFormId(), kAppFormAlert) << c.what;
    EXPECT_EQ(fs::symlink_status(ann).type(), statusBefore.type()) << c.what;
    EXPECT_EQ(fs::symlink_status(ann).permissions(), statusBefore.permissions()) << c.what;
    ::chmod(ann.c_str(), 0644);
  }
}

// Failed profile and settings saves are shown once each; the files saved
// before stay as they were.
TEST(UserData, FailedProfileAndSettingsSavesAreShown) {
  auto snapshot = [](const fs::path& folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_regular_file()) files[e.path().filename().string()] = kvtest::readFile(e.path().string());
    return files;
  };
  const fs::path folder = folderWithAnn();
  const auto before = snapshot(folder);
  {
    gametest::GameProgram second;
    ASSERT_TRUE(second.start(240, 320));
    second.keepFolder();
    ASSERT_EQ(second.app()->getCurrentUser(), 0);
    pf::headless::clearBoxes();
    pf::setWriteFailureAfter(0);
    EXPECT_LT(second.app()->saveCurrentUser(), 0);
    EXPECT_EQ(pf::headless::boxes().size(), 1u);
    pf::headless::clearBoxes();
    second.app()->requestQuit();
    EXPECT_FALSE(second.run(500));
    pf::setWriteFailureAfter(SIZE_MAX);
    // Shutting down: the profile and the settings file fail once each.
    const auto boxes = pf::headless::boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find(u"captain's log"), std::u16string::npos);
    EXPECT_NE(boxes[1].text.find(u"settings"), std::u16string::npos);
  }
  // The settings that failed to close are not what the next start (or the
  // next test in this process) finds open.
  const KVDatabaseHandle* settings = KVSettingsHandle();
  EXPECT_FALSE(settings->database && settings->database->isOpen());
  EXPECT_EQ(snapshot(folder), before);
  gametest::GameProgram again;
  ASSERT_TRUE(again.start(240, 320));
  again.keepFolder();
  EXPECT_EQ(again.app()->getCurrentUser(), 0);
  // A save folder named unwritable at the start (nothing will be saved) gets no more boxes.
  KVSetSaveFolderUnwritable(true);
  pf::headless::clearBoxes();
  pf::setWriteFailureAfter(0);
  again.app()->requestQuit();
  EXPECT_FALSE(again.run(500));
  pf::setWriteFailureAfter(SIZE_MAX);
  KVSetSaveFolderUnwritable(false);
  for (const auto& box : pf::headless::boxes()) ADD_FAILURE() << std::string(box.text.begin(), box.text.end());
  std::error_code ec;
  fs::remove_all(folder, ec);
}

// A user database that drops out of the list because it cannot be read is
// named to the player once, not at every rebuild of the list.
TEST(UserData, ADroppedUserDatabaseIsNamedOnce) {
  const fs::path folder = folderOfAFirstStart();
  kvtest::writeFile((folder / "Cy-ML2User.pdb").string(), std::vector<uint8_t>(90, 0xEE));
  gametest::GameProgram second;
  ASSERT_TRUE(second.start(240, 320));
  EXPECT_EQ(second.app()->preferences->getUserCount(), 0);
  auto boxes = pf::headless::boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(u"Cy-ML2User.pdb"), std::u16string::npos);
  second.app()->setupUsers(true);
  EXPECT_EQ(pf::headless::boxes().size(), 1u);
}

// What a save cut short by a crash leaves is removed at the next start: the
// temporaries of the game's own databases, which begin with a database header
// of the game's creator, and of the copies kept of them, and the empty ones a
// kill left beside a database of the game. Other programs' files stay, also
// when their names look the same.
TEST(UserData, LeftoverTemporaryFilesGoAtStart) {
  const fs::path folder = folderWithAnn();
  std::vector<uint8_t> ours(kKVPdbHeaderSize + 2, 0);
  kvtest::put32(ours, 60, KV_FOURCC('U', 'S', 'E', 'R'));
  kvtest::put32(ours, 64, kCreator);
  std::vector<uint8_t> theirs = ours;
  kvtest::put32(theirs, 64, KV_FOURCC('O', 't', 'h', 'r'));
  const std::vector<uint8_t> bytes = {1, 2, 3};
  const std::vector<uint8_t> empty;
  struct File {
    const char* name;
    const std::vector<uint8_t>* content;
    bool stays;
  };
  const File files[] = {
      {"Ann-ML2User.pdb.tmp-a1B2c3", &ours, false},
      {"Maralto 2-Settings.pdb.tmp-Zz9Yy8", &ours, false},
      {"settings.pdb.tmp-XXXXXX", &ours, false},
      {"Ann-ML2User.pdb.damaged.tmp-q1w2e3", &ours, false},
      {"Ann-ML2User.pdb.damaged-2.tmp-q1w2e3", &ours, false},
      {"other.pdb.tmp-a1B2c3", &theirs, true},
      {"Bob-ML2User.pdb.tmp-a1B2c3", &bytes, true},
      {"report.txt.tmp-a1B2c3", &ours, true},
      {"Ann-ML2User.pdb.damagedx.tmp-q1w2e3", &ours, true},
      {"notes.tmp-1", &bytes, true},
      {".tmp-abcdef", &bytes, true},
      {"Ann-ML2User.pdb.tmp-abcdefg", &ours, true},
      {".maralto2-probe-Q1w2E3", &bytes, false},
      {".maralto2-probe-", &bytes, true},
      {"x.maralto2-probe-Q1w2E3", &bytes, true},
      {"other.pdb", &theirs, true},
      {"Ann-ML2User.pdb.tmp-e1E1e1", &empty, false},
      {"Maralto 2-Settings.pdb.tmp-e2E2e2", &empty, false},
      {"Ann-ML2User.pdb.damaged.tmp-e3E3e3", &empty, false},
      {"other.pdb.tmp-e4E4e4", &empty, true},
      {"Bob-ML2User.pdb.tmp-e5E5e5", &empty, true},
      {"Ann-ML2User.pdb.tmp-e6E6e", &empty, true},
  };
  for (const File& f : files) kvtest::writeFile((folder / f.name).string(), *f.content);
  gametest::GameProgram second;
  ASSERT_TRUE(second.start(240, 320));
  for (const File& f : files) EXPECT_EQ(fs::exists(folder / f.name), f.stays) << f.name;
}

// The captains list: one row highlighted, the current captain's, also when
// the list comes back from a cancelled rename; spaces make a name.
TEST(UserData, TheCaptainsListShowsTheCurrentCaptain) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  CAppApplication* app = program.app();
  for (const char16_t* name : {u"Ann", u"Bob", u"Cy", u"Dee", u"Eve"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(name)));
    int16_t index = -1;
    ASSERT_EQ(app->preferences->addUser(name, &index), 1);
    app->requestCreateUser(name, uint16_t(index), kAppFormTitle, kKVNoId);
    program.run(200);
  }
  app->requestLoadUser(2, kAppFormTitle);  // Cy aboard
  program.run(200);
  CKVFFormHandler* forms = formsOf(program);
  ASSERT_EQ(forms->openForm(kAppFormSelectUser, new CAppSelectUserForm(), 0), kKVOk);
  auto* select = dynamic_cast<CAppSelectUserForm*>(forms->getTopForm());
  ASSERT_NE(select, nullptr);
  auto* list = dynamic_cast<CKVFGadgetList*>(select->getGadget(CAppSelectUserForm::kList));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getChosen(), 2);
  EXPECT_EQ(list->getCursor(), 2);

  list->selectIndex(4);
  list->moveCursorTo(4);
  ASSERT_EQ(forms->openForm(kAppFormRenameUser, new CAppRenameUserForm(), 4), kKVOk);
  press(forms->getTopForm(), kAppGadgetCancel);
  program.run(100);
  // Active again, the list is filled anew on the current captain.
  ASSERT_EQ(forms->getTopForm(), select);
  EXPECT_EQ(list->itemCount(), 5);
  EXPECT_EQ(list->getChosen(), 2);
  EXPECT_EQ(list->getCursor(), 2);

  // Only an empty name or one of more than ten characters is refused for
  // its length; spaces are characters like any other.
  const struct {
    const char16_t* name;
    uint32_t error;
  } names[] = {{u"", 6}, {u" ", 0}, {u"          ", 0}, {u"           ", 6}, {u" Al", 0}};
  for (const auto& n : names)
    EXPECT_EQ(select->checkNewName(n.name), n.error) << std::u16string(n.name).size() << " characters";
}

// A database kept before its next write is still in place when that write
// fails (a full disk): the captain is listed at the next start, and the copy
// beside it is made only by a write that succeeds.
TEST(UserData, AKeptDatabaseSurvivesAFailedWrite) {
  std::vector<uint8_t> damaged;
  const fs::path folder = annWithDamage(flipFirstFormRecord, damaged);
  const fs::path ann = folder / "Ann-ML2User.pdb";
  {
    gametest::GameProgram second;
    ASSERT_TRUE(second.start(240, 320));
    second.keepFolder();
    ASSERT_EQ(second.app()->getCurrentUser(), 0);
    // The box promises no copy before one is made: the disk may not allow it.
    ASSERT_EQ(pf::headless::boxes().size(), 1u);
    const std::u16string box = pf::headless::boxes()[0].text;
    EXPECT_NE(box.find(u"Before the log is written again, the log as it was is kept beside it as "
                       u"\"Ann-ML2User.pdb.damaged\"; it is not written over without that copy."),
              std::u16string::npos)
        << std::string(box.begin(), box.end());
    pf::setWriteFailureAfter(0);
    EXPECT_LT(second.app()->saveCurrentUser(), 0);
    second.app()->requestQuit();
    EXPECT_FALSE(second.run(500));
    pf::setWriteFailureAfter(SIZE_MAX);
    EXPECT_EQ(kvtest::readFile(ann.string()), damaged);
    EXPECT_FALSE(fs::exists(folder / "Ann-ML2User.pdb.damaged"));
    // What the failed saves said is true too: the log saved before is there as it was.
    for (const auto& b : pf::headless::boxes()) {
      if (b.text.find(u"could not save the captain's log") == std::u16string::npos) continue;
      EXPECT_NE(b.text.find(u"The log saved before is kept as it was."), std::u16string::npos);
    }
  }
  gametest::GameProgram third;
  ASSERT_TRUE(third.start(240, 320));
  ASSERT_EQ(third.app()->getCurrentUser(), 0);
  ASSERT_NE(userFormOf(third), nullptr);
  EXPECT_EQ(std::u16string(userFormOf(third)->slot(2).description), u"Ann's voyage");
  EXPECT_EQ(third.app()->saveCurrentUser(), kKVOk);
  EXPECT_EQ(kvtest::readFile((folder / "Ann-ML2User.pdb.damaged").string()), damaged);
  EXPECT_EQ(slotsIn(u"Ann-ML2User"), onlySlot2(u"Ann's voyage"));
}

// A user database found in a search folder is read, and the saves and a
// rename write into the save folder; the file found stays as it was.
TEST(UserData, ADatabaseInASearchFolderIsNeverRemoved) {
  for (const bool rename : {false, true}) {
    SCOPED_TRACE(testing::Message() << "rename " << int(rename));
    const fs::path folder = folderWithAnn();
    const fs::path extra = kvtest::makeTempFolder();
    fs::rename(folder / "Ann-ML2User.pdb", extra / "Ann-ML2User.pdb");
    const std::vector<uint8_t> found = kvtest::readFile((extra / "Ann-ML2User.pdb").string());
    pf::setFolderOverride("SaveDir0", extra.string());
    {
      gametest::GameProgram second;
      ASSERT_TRUE(second.start(240, 320));
      second.keepFolder();
      ASSERT_EQ(second.app()->getCurrentUser(), 0) << rename;
      if (rename) {
        second.app()->requestRenameUser(u"Anna", 0);
        second.run(300);
        EXPECT_TRUE(fs::exists(folder / "Anna-ML2User.pdb"));
      } else {
        EXPECT_EQ(second.app()->saveCurrentUser(), kKVOk);
        EXPECT_TRUE(fs::exists(folder / "Ann-ML2User.pdb"));
      }
    }
    EXPECT_EQ(kvtest::readFile((extra / "Ann-ML2User.pdb").string()), found) << rename;
    std::error_code ec;
    fs::remove_all(extra, ec);
    fs::remove_all(folder, ec);
  }
}

namespace {

std::vector<KVPdbEntryInfo> tableOf(const std::vector<uint8_t>& file) {
  KVPdbHeader h;
  std::vector<KVPdbEntryInfo> entries;
  EXPECT_EQ(KVParsePdb(file.data(), file.size(), file.size(), true, h, entries), kKVOk);
  return entries;
}

// Where an entry's data lie in a database file, from its table.
KVPdbEntryInfo entryOf(const std::vector<uint8_t>& file, uint32_t type, uint16_t id) {
  for (const KVPdbEntryInfo& e : tableOf(file))
    if (e.type == type && e.id == id) return e;
  ADD_FAILURE() << "no such entry";
  return {};
}

size_t tableIndexOf(const std::vector<uint8_t>& file, uint32_t type, uint16_t id) {
  const KVPdbEntryInfo wanted = entryOf(file, type, id);
  for (size_t i = 0;; ++i)
    if (KVReadBE32(file.data() + kKVPdbHeaderSize + i * kKVResourceEntrySize + 6) == wanted.offset) return i;
}

void resum(std::vector<uint8_t>& file, const KVPdbEntryInfo& e) {
  kvtest::put32(file, e.offset, KVComputeRecordChecksum(file.data() + e.offset, e.size));
}

// The top form record: the running game's root.
uint16_t topFormRecord(const std::vector<uint8_t>& file) {
  uint16_t id = 0;
  for (const KVPdbEntryInfo& e : tableOf(file))
    if (e.type == kForm && e.id > id) id = e.id;
  return id;
}

}  // namespace

// One kind of damage to a user database in which a game is running and slot
// 2 holds a saved one: the start ends on the title with Ann aboard, one box
// says what was lost, everything else is read, and what was damaged is kept
// (the file beside the new one, or a damaged slot's record as it was).
TEST(UserData, DamageToTheLogCostsOnlyWhatIsDamaged) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char16_t* box;  // what the one box says
    bool slot2Read;
    bool fileKept;  // else the damaged slot's record is written back
    bool gameBack;  // else the title shows
  };
  const Case cases[] = {
      {"the entry count zeroed", [](std::vector<uint8_t>& f) { kvtest::put16(f, 76, 0); },
       u"Part of its table was damaged.", true, true, true},
      {"an offset past the end",
       [](std::vector<uint8_t>& f) {
         const size_t i = tableIndexOf(f, kSlot, 7);
         kvtest::put32(f, kKVPdbHeaderSize + i * kKVResourceEntrySize + 6, 0x7FFFFF00);
       },
       u"one of its records could not be found", true, true, true},
      {"the file cut by three bytes", [](std::vector<uint8_t>& f) { f.resize(f.size() - 3); },
       u"The running game could not be restored", true, true, false},
      {"a byte of the running game's record",
       [](std::vector<uint8_t>& f) { f[entryOf(f, kForm, topFormRecord(f)).offset + 30] ^= 0x21; },
       u"The running game could not be restored", true, true, false},
      {"the user's own record garbled under a good checksum",
       [](std::vector<uint8_t>& f) {
         const KVPdbEntryInfo e = entryOf(f, kForm, 0);
         for (uint32_t i = 20; i < e.size; ++i) f[e.offset + i] = 0xFF;
         resum(f, e);
       },
       u"The captain's own record could not be read", true, true, false},
      {"a slot whose size field says 1",
       [](std::vector<uint8_t>& f) {
         const KVPdbEntryInfo e = entryOf(f, kSlot, 2);
         kvtest::put16(f, e.offset + 4, 1);
         resum(f, e);
       },
       u"Saved game 3 could not be read", false, false, true},
      {"an entry id given twice",
       [](std::vector<uint8_t>& f) {
         const size_t i = tableIndexOf(f, kSlot, 3);
         kvtest::put16(f, kKVPdbHeaderSize + i * kKVResourceEntrySize + 4, 2);
       },
       u"Part of its table was damaged.", true, true, true},
      {"a byte of a saved game", [](std::vector<uint8_t>& f) { f[entryOf(f, kSlot, 2).offset + 220] ^= 0x08; },
       u"Saved game 3 could not be read", false, false, true},
      {"a byte of the header's name", [](std::vector<uint8_t>& f) { f[1] ^= 0x01; },
       u"Its header names another log or kind of file. Everything in it could still be read", true, true, true},
      {"another captain's name in the header",
       [](std::vector<uint8_t>& f) {
         std::fill(f.begin(), f.begin() + 32, 0);
         const char bob[] = "Bob-ML2User";
         std::copy(bob, bob + sizeof bob - 1, f.begin());
       },
       u"Its header names another log or kind of file. Everything in it could still be read", true, true, true},
      {"the resource bit", [](std::vector<uint8_t>& f) { f[33] ^= 0x01; },
       u"Its header names another log or kind of file. Everything in it could still be read", true, true, true},
      {"a display mode no display has",
       [](std::vector<uint8_t>& f) { kvtest::put16(f, entryOf(f, KV_FOURCC('K', 'm', 'o', 'd'), 0).offset, 0x7A7A); },
       u"names none there is; the game goes on in this one. Everything in it could still be read", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = folderWithAnn(true);
    const fs::path ann = folder / "Ann-ML2User.pdb";
    std::vector<uint8_t> file = kvtest::readFile(ann.string());
    const KVPdbEntryInfo slot2 = entryOf(file, kSlot, 2);
    const std::vector<uint8_t> slot2Before(file.begin() + slot2.offset, file.begin() + slot2.offset + slot2.size);
    c.damage(file);
    kvtest::writeFile(ann.string(), file);
    const std::vector<uint8_t> slot2Damaged(file.begin() + slot2.offset, file.begin() + slot2.offset + slot2.size);

    gametest::GameProgram second;  // removes the folder when it ends
    ASSERT_TRUE(second.start(240, 320));
    second.run(100);
    CAppApplication* app = second.app();
    ASSERT_NE(app, nullptr) << c.what;
    EXPECT_EQ(app->getCurrentUser(), 0) << c.what;
    CKVFFormHandler* forms = formsOf(second);
    const std::vector<uint16_t> stack = stackOf(forms);
    ASSERT_GE(stack.size(), 2u) << c.what;
    EXPECT_EQ(stack[0], kAppFormUser) << c.what;
    if (c.gameBack) {
      EXPECT_NE(forms->findForm(kAppFormGameRoot), nullptr) << c.what;
    } else {
      EXPECT_EQ(stack[1], kAppFormTitle) << c.what;
      EXPECT_EQ(forms->findForm(kAppFormGameRoot), nullptr) << c.what;
    }
    EXPECT_EQ(stack.size(), forms->getFormCount()) << c.what << ": no form is left closing";
    const auto boxes = pf::headless::boxes();
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_NE(boxes[0].text.find(c.box), std::u16string::npos) << c.what << ": " << std::string(boxes[0].text.begin(), boxes[0].text.end());
    // A slot beside an entry the table lost keeps its own bytes.
    EXPECT_EQ(boxes[0].text.find(u"Saved game") == std::u16string::npos, c.slot2Read) << c.what;
    CAppUserForm* user = userFormOf(second);
    ASSERT_NE(user, nullptr) << c.what;
    EXPECT_EQ(std::u16string(user->slot(2).description), c.slot2Read ? u"Ann's voyage" : u"") << c.what;
    EXPECT_EQ(user->slotUnreadable(2), !c.slot2Read) << c.what;
    // The load screen says which slot could not be read.
    ASSERT_EQ(forms->openForm(kAppFormSlots, new CAppSaveLoadSlotsForm(), 0), kKVOk) << c.what;
    const char16_t* shown = forms->getTopForm()->getGadgetText(CAppSaveLoadSlotsForm::kFirstSlotGadget + 2);
    EXPECT_EQ(std::u16string(shown ? shown : u"").find(u"could not be read") != std::u16string::npos, !c.slot2Read)
        << c.what;
    forms->closeForm(kAppFormSlots);
    second.run(20);

    ASSERT_EQ(app->saveCurrentUser(), kKVOk) << c.what;
    const fs::path aside = folder / "Ann-ML2User.pdb.damaged";
    EXPECT_EQ(fs::exists(aside), c.fileKept) << c.what;
    if (c.fileKept) {
      EXPECT_EQ(kvtest::readFile(aside.string()), file) << c.what;
    }
    const std::vector<uint8_t> after = kvtest::readFile(ann.string());
    const KVPdbEntryInfo written = entryOf(after, kSlot, 2);
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + written.offset, after.begin() + written.offset + written.size),
              c.slot2Read ? slot2Before : slot2Damaged)
        << c.what;
  }
}

// A game left running in one display is held, not damaged, by a start in
// another: the player is told which display holds it, no copy is made, and
// it comes back in its own display.
TEST(UserData, AGameInAnotherDisplayIsHeldAndNamed) {
  const fs::path folder = folderWithAnn(true);
  for (int start = 0; start < 2; ++start) {
    gametest::GameProgram other;
    ASSERT_TRUE(other.start(480, 640));
    other.keepFolder();
    other.run(100);
    ASSERT_EQ(other.app()->getCurrentUser(), 0);
    CKVFFormHandler* forms = formsOf(other);
    EXPECT_EQ(forms->findForm(kAppFormGameRoot), nullptr);
    EXPECT_NE(forms->findForm(kAppFormTitle), nullptr);
    const auto boxes = pf::headless::boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(u"left in the 240x320 display"), std::u16string::npos);
    EXPECT_EQ(std::u16string(userFormOf(other)->slot(2).description), u"Ann's voyage");
    // New game asks before it begins a game in its place; No keeps all as it was.
    ASSERT_EQ(forms->openForm(kAppFormNewGame, AppNewScreen(kAppFormNewGame), 0), kKVOk);
    pf::headless::queueAnswer(pf::kIdNo);
    press(forms->getTopForm(), 1701);
    other.run(50);
    EXPECT_EQ(forms->findForm(kAppFormCharacterSelect), nullptr);
    EXPECT_EQ(pf::headless::boxes().size(), 2u);
    forms->closeForm(kAppFormNewGame);
    other.run(50);
    // Loading a saved game asks the same.
    ASSERT_EQ(forms->openForm(kAppFormSlots, new CAppSaveLoadSlotsForm(), 0), kKVOk);
    pf::headless::queueAnswer(pf::kIdNo);
    press(forms->getTopForm(), uint16_t(CAppSaveLoadSlotsForm::kFirstSlotGadget + 2));
    other.run(50);
    EXPECT_EQ(forms->findForm(kAppFormGameRoot), nullptr);
    ASSERT_EQ(pf::headless::boxes().size(), 3u);
    EXPECT_NE(pf::headless::boxes()[2].text.find(u"Load the saved game here in its place?"), std::u16string::npos);
    forms->closeForm(kAppFormSlots);
    other.run(50);
  }
  {
    // Yes begins it; the kept game goes only once a game begun here is saved.
    gametest::GameProgram other;
    ASSERT_TRUE(other.start(480, 640));
    other.keepFolder();
    other.run(100);
    CKVFFormHandler* forms = formsOf(other);
    ASSERT_EQ(forms->openForm(kAppFormNewGame, AppNewScreen(kAppFormNewGame), 0), kKVOk);
    pf::headless::queueAnswer(pf::kIdYes);
    press(forms->getTopForm(), 1701);
    other.run(50);
    EXPECT_NE(forms->findForm(kAppFormCharacterSelect), nullptr);
  }
  EXPECT_FALSE(fs::exists(folder / "Ann-ML2User.pdb.damaged"));
  gametest::GameProgram again;
  ASSERT_TRUE(again.start(240, 320));
  again.run(100);
  EXPECT_NE(formsOf(again)->findForm(kAppFormGameRoot), nullptr);
  EXPECT_TRUE(pf::headless::boxes().empty());
}

// The terminal closing, Ctrl+C and a polite kill each end the game as
// closing its window does: the running game is written into the log.
TEST(UserData, EachStopSignalClosesTheGameAsItsWindowDoes) {
  for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(testing::Message() << "signal " << int(signal));
    gametest::GameProgram program;
    ASSERT_TRUE(program.start(240, 320));
    ASSERT_TRUE(program.signIn(u"Ann"));
    ASSERT_EQ(formsOf(program)->openForm(kAppFormGameRoot, static_cast<CKVFForm*>(CreateGameForm()), 0), kKVOk);
    pf::installStopSignals();
    ASSERT_EQ(::raise(signal), 0);
    EXPECT_FALSE(program.run(500)) << signal;
    for (const int s : {SIGHUP, SIGINT, SIGTERM}) ::signal(s, SIG_DFL);
    pf::setFolderOverride("SaveDir", program.folder().string());
    CKVFRsrcDatabase db;
    ASSERT_EQ(db.open(u"Ann-ML2User", kCreator, kUser, kKVFDatabaseReadOnly), kKVOk) << signal;
    bool gameSaved = false;
    for (uint16_t id = 0; const uint8_t* record = db.getResource(kForm, id); ++id)
      gameSaved = gameSaved || KVReadBE16(record + 6) == kAppFormGameRoot;
    EXPECT_TRUE(gameSaved) << signal << ": the running game was written";
    db.discard();
    pf::clearFolderOverrides();
  }
}

// What stands under a captain's log's name or the lock's and is no plain
// file is named in a box; the game goes on, hanging on nothing.
TEST(UserData, WhatIsNoFileIsNamed) {
  struct Case {
    const char* what;
    const char* name;
    std::function<void(const fs::path&)> make;
    const char16_t* said;
  };
  const Case cases[] = {
      {"a folder as the log", "Ann-ML2User.pdb", [](const fs::path& p) { fs::create_directory(p); },
       u"\"Ann-ML2User.pdb\" (not a file)"},
      {"a FIFO as the log", "Ann-ML2User.pdb", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       u"\"Ann-ML2User.pdb\" (not a file)"},
      {"a link to nothing as the log", "Ann-ML2User.pdb",
       [](const fs::path& p) { fs::create_symlink(p.string() + ".gone", p); }, u"\"Ann-ML2User.pdb\" (not a file)"},
      {"a folder as the lock", "maralto2.lock", [](const fs::path& p) { fs::create_directory(p); },
       u"would not be stopped"},
  };
  for (const Case& c : cases) {
    const fs::path folder = folderOfAFirstStart();
    fs::remove(folder / c.name);  // the lock file the first run left
    c.make(folder / c.name);
    ::testing::internal::CaptureStderr();
    gametest::GameProgram second;
    ASSERT_TRUE(second.start(240, 320)) << c.what;
    (void)::testing::internal::GetCapturedStderr();
    const auto boxes = pf::headless::boxes();
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_NE(boxes[0].text.find(c.said), std::u16string::npos) << c.what;
    // Signing the captain on again finds the name taken and asks, never waits.
    int16_t index = -1;
    ASSERT_EQ(second.app()->preferences->addUser(u"Ann", &index), 1) << c.what;
    second.app()->requestCreateUser(u"Ann", uint16_t(index), kAppFormTitle, kKVNoId);
    second.run(100);
  }
}

// A database whose table had to be mended is never written over without a
// copy, not even by a reset the player asked for on the import screen.
TEST(UserData, AResetKeepsAMendedDatabaseBesideTheNewOne) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  leaveBobDatabase(program);
  signOnAnnWithSlot2(program);
  const fs::path bob = program.folder() / "Bob-ML2User.pdb";
  std::vector<uint8_t> bytes = kvtest::readFile(bob.string());
  kvtest::put16(bytes, 76, 0);  // the entry count
  kvtest::writeFile(bob.string(), bytes);
  CAppApplication* app = program.app();
  int16_t index = -1;
  ASSERT_EQ(app->preferences->addUser(u"Bob", &index), 1);
  app->requestCreateUser(u"Bob", uint16_t(index), kAppFormSelectUser, 0);
  program.run(100);
  CKVFFormHandler* forms = formsOf(program);
  ASSERT_EQ(forms->getTopFormId(), kAppFormImportUser);
  CKVFForm* import = forms->getTopForm();
  press(import, kAppGadgetCancel);  // "fresh"
  press(import, kAppGadgetKeepUser);
  program.run(100);
  EXPECT_EQ(kvtest::readFile(bob.string() + ".damaged"), bytes);
  EXPECT_EQ(slotsIn(u"Bob-ML2User"), std::vector<std::u16string>(CAppUserForm::kSlotCount));
}

namespace {

// The form records above the user form's (the running game's screens) of
// the user database in that file, bottom up.
std::vector<std::vector<uint8_t>> screensAboveUserForm(const fs::path& file) {
  const std::vector<uint8_t> bytes = kvtest::readFile(file.string());
  std::vector<std::vector<uint8_t>> screens;
  std::map<uint16_t, std::vector<uint8_t>> byId;
  for (const KVPdbEntryInfo& e : tableOf(bytes))
    if (e.type == kForm && e.id > 0) byId[e.id].assign(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size);
  for (const auto& [id, record] : byId) screens.push_back(record);
  return screens;
}

uint16_t formIdOf(const std::vector<uint8_t>& record) { return uint16_t((record[6] << 8) | record[7]); }

// An empty folder under the system's temporary one, named by the prefix and
// this process, for the files a test sets out by hand before a start.
fs::path emptyTemporaryFolder(const std::string& prefix) {
  const fs::path folder = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// A kept save folder's user database under another user's name.
void copyUserDatabase(const fs::path& from, const fs::path& to, const char* name) {
  std::vector<uint8_t> bytes = kvtest::readFile(from.string());
  std::fill(bytes.begin(), bytes.begin() + 32, 0);
  std::copy(name, name + std::strlen(name), bytes.begin());
  kvtest::writeFile(to.string(), bytes);
}

}  // namespace

// Two captains with a game running each: choosing the other one on the
// captains list and then the first again, as a player does from the title,
// leaves both games in their logs, and the next start is back in the game
// of the captain chosen last.
TEST(UserData, ChoosingAnotherCaptainAndBackKeepsBothRunningGames) {
  const fs::path saves = fs::path(KV_TEST_DATA_DIR) / "saves";
  const fs::path files = emptyTemporaryFolder("kvswitch-");
  // No settings: the start has no last captain and opens the captains list.
  copyUserDatabase(saves / "port" / "Anne-ML2User.pdb", files / "Anne-ML2User.pdb", "Anne-ML2User");
  copyUserDatabase(saves / "voyage" / "Anne-ML2User.pdb", files / "Bob-ML2User.pdb", "Bob-ML2User");
  const auto anne = screensAboveUserForm(files / "Anne-ML2User.pdb");
  const auto bob = screensAboveUserForm(files / "Bob-ML2User.pdb");
  ASSERT_FALSE(anne.empty());
  ASSERT_FALSE(bob.empty());
  ASSERT_EQ(formIdOf(anne[0]), kAppFormGameRoot);
  ASSERT_EQ(formIdOf(bob[0]), kAppFormGameRoot);

  fs::path folder;
  {
    gametest::GameProgram program;
    ASSERT_TRUE(program.startOn(files, 240, 320));
    program.keepFolder();
    folder = program.folder();
    CAppApplication* app = program.app();
    CKVFFormHandler* forms = formsOf(program);
    const int32_t anneIndex = app->preferences->findUser(u"Anne");
    const int32_t bobIndex = app->preferences->findUser(u"Bob");
    ASSERT_GE(anneIndex, 0);
    ASSERT_GE(bobIndex, 0);
    const auto choose = [&](int32_t index) {
      auto* select = dynamic_cast<CAppSelectUserForm*>(forms->getTopForm());
      ASSERT_NE(select, nullptr) << "the captains list is on top";
      auto* list = dynamic_cast<CKVFGadgetList*>(select->getGadget(CAppSelectUserForm::kList));
      ASSERT_NE(list, nullptr);
      list->selectIndex(uint16_t(index));
      press(select, kAppGadgetOk);
      program.run(300);
      EXPECT_EQ(app->getCurrentUser(), index);
      EXPECT_NE(forms->findForm(kAppFormTitle), nullptr) << "a chosen captain lands on the title";
      EXPECT_EQ(forms->findForm(kAppFormGameRoot), nullptr);
    };
    const auto toCaptainsList = [&] {
      if (forms->getTopFormId() != kAppFormTitleMenu) {
        ASSERT_EQ(forms->openForm(kAppFormTitleMenu, AppNewScreen(kAppFormTitleMenu), 0), kKVOk);
      }
      press(forms->getTopForm(), kAppGadgetMenuUsers);
      program.run(100);
    };
    choose(anneIndex);
    toCaptainsList();
    choose(bobIndex);
    toCaptainsList();
    choose(anneIndex);
    EXPECT_TRUE(pf::headless::boxes().empty()) << "nothing to tell";
    app->requestQuit();
    EXPECT_FALSE(program.run(500));
  }
  EXPECT_EQ(screensAboveUserForm(folder / "Anne-ML2User.pdb"), anne);
  EXPECT_EQ(screensAboveUserForm(folder / "Bob-ML2User.pdb"), bob);
  fs::remove_all(files);
  fs::copy(folder, files);
  fs::remove_all(folder);
  {
    gametest::GameProgram next;
    ASSERT_TRUE(next.startOn(files, 240, 320));
    EXPECT_EQ(next.app()->getCurrentUser(), next.app()->preferences->findUser(u"Anne"));
    EXPECT_NE(formsOf(next)->findForm(kAppFormGameRoot), nullptr) << "Anne's game is back";
    EXPECT_EQ(formsOf(next)->getTopFormId(), kAppFormPort);
  }
  fs::remove_all(files);
}

// Every single bit of a user database's entry count and table flipped in
// turn, with a game in port, on a voyage and in a battle: the start reads
// the log through the database and the screen stack, and the quit writes it.
// Each flip either loses nothing (the log written is the one a start and a
// quit write from the sound file) or the player is told, and the damaged
// file is kept beside the new one byte for byte.
TEST(UserData, EveryBitOfTheTableLosesNothingOrIsTold) {
  for (const char* where : {"port", "voyage", "battle"}) {
    SCOPED_TRACE(where);
    const fs::path fixture = fs::path(KV_TEST_DATA_DIR) / "saves" / where;
    gametest::GameProgram program;
    ASSERT_TRUE(program.startOn(fixture, 240, 320));
    CAppApplication* app = program.app();
    const fs::path ann = program.folder() / "Anne-ML2User.pdb";
    const fs::path aside = program.folder() / "Anne-ML2User.pdb.damaged";
    const std::vector<uint8_t> sound = kvtest::readFile((fixture / "Anne-ML2User.pdb").string());
    const auto startAndQuit = [&](const std::vector<uint8_t>& file) {
      kvtest::writeFile(ann.string(), file);
      fs::remove(aside);
      pf::headless::clearBoxes();
      app->preferences->setCurrentUser(int16_t(app->preferences->findUser(u"Anne")));
      // A start begins on an empty stack.
      formsOf(program)->closeAllForms();
      app->ui->update();
      KVSeedRandom(1);  // as a start with a fixed seed: a restored voyage or battle draws numbers
      app->setupUsers(true);
      (void)app->saveCurrentUser();  // a log that cannot be written stays as it was
      return kvtest::readFile(ann.string());
    };
    const std::vector<uint8_t> written = startAndQuit(sound);
    ASSERT_TRUE(pf::headless::boxes().empty());
    ASSERT_NE(formsOf(program)->findForm(kAppFormGameRoot), nullptr);
    const size_t bits = (2 + size_t(KVReadBE16(sound.data() + 76)) * kKVResourceEntrySize) * 8;
    int silent = 0, told = 0, toldAndWhole = 0;
    for (size_t bit = 0; bit < bits; ++bit) {
      std::vector<uint8_t> damaged = sound;
      damaged[76 + bit / 8] ^= uint8_t(0x80 >> (bit % 8));
      const std::vector<uint8_t> after = startAndQuit(damaged);
      const auto boxes = pf::headless::boxes();
      const bool boxed = boxes.size() == 1 && boxes[0].text.find(u"Anne-ML2User.pdb") != std::u16string::npos;
      if (!boxed) {
        EXPECT_TRUE(boxes.empty()) << "bit " << bit << ": one box at most";
        EXPECT_EQ(after, written) << "bit " << bit << " (byte " << 76 + bit / 8 << ") lost something without a word";
        ++silent;
        continue;
      }
      ++told;
      // Every game the start did not bring back is named.
      if (!formsOf(program)->findForm(kAppFormGameRoot)) {
        EXPECT_NE(boxes[0].text.find(u"The running game could not be restored"), std::u16string::npos)
            << "bit " << bit << " (byte " << 76 + bit / 8 << "): the game is not back; the box said "
            << std::string(boxes[0].text.begin(), boxes[0].text.end());
      }
      if (after == written) ++toldAndWhole;
      else EXPECT_EQ(boxes[0].text.find(u"Everything in it could still be read"), std::u16string::npos)
          << "bit " << bit << ": the box says all was read, but the log written differs";
      EXPECT_TRUE(fs::exists(aside) && kvtest::readFile(aside.string()) == damaged)
          << "bit " << bit << " (byte " << 76 + bit / 8 << "): the damaged file is kept beside the new one; the box said "
          << std::string(boxes[0].text.begin(), boxes[0].text.end());
    }
    EXPECT_EQ(silent + told, int(bits));
    std::printf("%s: %zu flips; %d lost nothing without a word, %d told with the file kept (%d of them lost nothing)\n",
                where, bits, silent, told, toldAndWhole);
  }
}

namespace {

// What a start showed: its boxes, the slots' texts on the load screen, and
// whether the running game came back.
struct StartSeen {
  std::vector<std::u16string> boxes;
  std::vector<std::u16string> slotTexts;
  bool gameBack = false;
};

// One start on the files of that folder and a quit, the save folder then
// carried back into it for the next start, as a player's is; play (may be
// none) runs before the quit.
StartSeen startAndQuitOn(const fs::path& files, const std::function<void(gametest::GameProgram&)>& play) {
  StartSeen seen;
  fs::path folder;
  {
    gametest::GameProgram program;
    EXPECT_TRUE(program.startOn(files, 240, 320));
    program.keepFolder();
    folder = program.folder();
    for (const auto& box : pf::headless::boxes()) seen.boxes.push_back(box.text);
    CKVFFormHandler* forms = formsOf(program);
    seen.gameBack = forms->findForm(kAppFormGameRoot) != nullptr;
    EXPECT_EQ(forms->openForm(kAppFormSlots, new CAppSaveLoadSlotsForm(), 0), kKVOk);
    for (int i = 0; i < CAppUserForm::kSlotCount; ++i) {
      const char16_t* text = forms->getTopForm()->getGadgetText(uint16_t(CAppSaveLoadSlotsForm::kFirstSlotGadget + i));
      seen.slotTexts.push_back(text ? text : u"");
    }
    forms->closeForm(kAppFormSlots);
    program.run(20);
    if (play) play(program);
    program.app()->requestQuit();
    EXPECT_FALSE(program.run(500));
  }
  fs::remove_all(files);
  fs::copy(folder, files);
  fs::remove_all(folder);
  return seen;
}

}  // namespace

// Saved games that could not be read, over three starts and quits: at every
// start the box names them and the slots show "could not be read", and the
// log holds what was read of their records byte for byte until a game is
// saved into the slot. The copy of the damaged log is made once; the later
// starts find nothing new to copy. The running game damaged too is named at
// the start that lost it.
TEST(UserData, UnreadableSavedGamesSurviveEveryStartUntilSavedOver) {
  const fs::path fixture = fs::path(KV_TEST_DATA_DIR) / "saves" / "port";
  struct Case {
    const char* what;
    // Damages the log (slots 1 and 4 hold games).
    std::function<void(std::vector<uint8_t>&)> damage;
    const char16_t* named;        // what every start's box says
    std::vector<int> unreadable;  // the slots shown as such
    bool gameDamaged;             // the running game's record too
    bool copied;                  // else the log itself holds all that was damaged
    bool inLog = true;            // the log holds the bytes of the slots' records, else only the copy
  };
  const auto flipInSlot = [](std::vector<uint8_t>& f, uint16_t slot) {
    const KVPdbEntryInfo e = entryOf(f, kSlot, slot);
    ASSERT_GT(e.size, 300u) << "slot " << slot << " holds a game";
    f[e.offset + 250] ^= 0x04;
  };
  const Case cases[] = {
      {"a byte of two saved games and of the running game",
       [&](std::vector<uint8_t>& f) {
         flipInSlot(f, 0);
         flipInSlot(f, 3);
         const KVPdbEntryInfo game = entryOf(f, kForm, 1);
         ASSERT_EQ(KVReadBE16(f.data() + game.offset + 6), kAppFormGameRoot);
         f[game.offset + 30] ^= 0x21;
       },
       u"Saved games 1, 4 could not be read.", {0, 3}, true, true},
      {"two games side by side, the table's offset between them",
       [&](std::vector<uint8_t>& f) {
         flipInSlot(f, 3);
         flipInSlot(f, 4);
         const size_t i = tableIndexOf(f, kSlot, 4);
         f[kKVPdbHeaderSize + i * kKVResourceEntrySize + 9] ^= 0x20;
       },
       u"Saved games 4, 5 could not be read.", {3, 4}, false, false},
      {"a game's bytes and its table entry: the record is lost",
       [&](std::vector<uint8_t>& f) {
         flipInSlot(f, 4);
         const size_t i = tableIndexOf(f, kSlot, 4);
         kvtest::put32(f, kKVPdbHeaderSize + i * kKVResourceEntrySize + 6, 0x7FFFFF00);
       },
       u"Saved game 5 could not be read.", {4}, false, true},
      {"the first game's bytes and its table entry: the record is lost behind the captain's own",
       [&](std::vector<uint8_t>& f) {
         flipInSlot(f, 0);
         const size_t i = tableIndexOf(f, kSlot, 0);
         kvtest::put32(f, kKVPdbHeaderSize + i * kKVResourceEntrySize + 6, 0x7FFFFF00);
       },
       u"Saved game 1 could not be read.", {0}, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path files = emptyTemporaryFolder("kvunreadable-");
    for (const auto& e : fs::directory_iterator(fixture)) fs::copy_file(e.path(), files / e.path().filename());
    const auto startAndQuit = [&](const std::function<void(gametest::GameProgram&)>& play) {
      return startAndQuitOn(files, play);
    };
    // Games in slots 4 and 5 too, beside the fixture's in slot 1.
    startAndQuit([](gametest::GameProgram& program) {
      CKVFForm* game = formsOf(program)->findForm(kAppFormGameRoot);
      ASSERT_EQ(userFormOf(program)->saveGameToSlot(3, game), kKVOk);
      ASSERT_EQ(userFormOf(program)->saveGameToSlot(4, game), kKVOk);
    });
    const fs::path log = files / "Anne-ML2User.pdb";
    std::vector<uint8_t> damaged = kvtest::readFile(log.string());
    const std::vector<uint8_t> sound = damaged;
    c.damage(damaged);
    kvtest::writeFile(log.string(), damaged);
    // The bytes of the slots' records, as the sound log's table places them.
    const auto slotBytes = [](const std::vector<uint8_t>& file, const std::vector<uint8_t>& placed) {
      std::vector<uint8_t> bytes;
      for (uint16_t slot = 0; slot < CAppUserForm::kSlotCount; ++slot) {
        const KVPdbEntryInfo e = entryOf(placed, kSlot, slot);
        bytes.insert(bytes.end(), file.begin() + e.offset, file.begin() + e.offset + e.size);
      }
      return bytes;
    };
    const std::vector<uint8_t> slotsDamaged = slotBytes(damaged, sound);

    for (int start = 1; start <= 3; ++start) {
      SCOPED_TRACE(testing::Message() << "start " << start);
      const StartSeen seen = startAndQuit(nullptr);
      EXPECT_FALSE(seen.gameBack && c.gameDamaged);
      ASSERT_EQ(seen.boxes.size(), 1u);
      const std::u16string& box = seen.boxes[0];
      EXPECT_NE(box.find(c.named), std::u16string::npos) << std::string(box.begin(), box.end());
      EXPECT_EQ(box.find(u"The running game could not be restored.") != std::u16string::npos,
                c.gameDamaged && start == 1)
          << std::string(box.begin(), box.end());
      for (int i = 0; i < CAppUserForm::kSlotCount; ++i) {
        const bool named = std::count(c.unreadable.begin(), c.unreadable.end(), i) > 0;
        EXPECT_EQ(seen.slotTexts[i].find(u"could not be read") != std::u16string::npos, named) << "slot " << i;
      }
      // The slots' records hold the damaged bytes, in their order.
      const std::vector<uint8_t> after = kvtest::readFile(log.string());
      std::vector<uint8_t> written;
      for (uint16_t slot = 0; slot < CAppUserForm::kSlotCount; ++slot) {
        const KVPdbEntryInfo e = entryOf(after, kSlot, slot);
        written.insert(written.end(), after.begin() + e.offset, after.begin() + e.offset + e.size);
      }
      if (c.inLog) {
        EXPECT_EQ(written, slotsDamaged);
      }
      // The damaged log is kept once, as it was, and never copied again.
      EXPECT_EQ(fs::exists(files / "Anne-ML2User.pdb.damaged"), c.copied);
      if (c.copied) {
        EXPECT_EQ(kvtest::readFile((files / "Anne-ML2User.pdb.damaged").string()), damaged);
      }
      EXPECT_FALSE(fs::exists(files / "Anne-ML2User.pdb.damaged-1"));
    }

    // Saving into slot 1 gives it its new game; the others keep their records.
    startAndQuit([](gametest::GameProgram& program) {
      CKVFFormHandler* forms = formsOf(program);
      if (!forms->findForm(kAppFormGameRoot)) {
        ASSERT_EQ(forms->openForm(kAppFormGameRoot, static_cast<CKVFForm*>(CreateGameForm()), 0), kKVOk);
      }
      ASSERT_EQ(userFormOf(program)->saveGameToSlot(0, forms->findForm(kAppFormGameRoot), u"A new voyage"), kKVOk);
    });
    const StartSeen last = startAndQuit(nullptr);
    const bool othersLeft = std::count_if(c.unreadable.begin(), c.unreadable.end(), [](int i) { return i != 0; }) > 0;
    EXPECT_EQ(last.boxes.size(), othersLeft ? 1u : 0u);
    EXPECT_EQ(last.slotTexts[0], u"A new voyage");
    for (int i : c.unreadable) {
      if (i != 0) {
        EXPECT_NE(last.slotTexts[i].find(u"could not be read"), std::u16string::npos) << "slot " << i;
      }
    }
    fs::remove_all(files);
  }
}

// Settings that fail their own checks are told as settings, set to their
// defaults with the damaged file kept beside the new one, and the captain's
// log and running game are left alone.
TEST(UserData, DamagedSettingsAreToldAsSettingsAndKeptBeside) {
  const fs::path fixture = fs::path(KV_TEST_DATA_DIR) / "saves" / "port";
  const std::string settingsName = "Maralto 2-Settings.pdb";
  const std::vector<uint8_t> settings = kvtest::readFile((fixture / settingsName).string());
  const auto block = [&](const std::vector<uint8_t>& f, const char* type) {
    return entryOf(f, KV_FOURCC(type[0], type[1], type[2], type[3]), 0);
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char16_t* box;
    bool gameBack;  // the last captain is known, so his game comes back
  };
  const Case cases[] = {
      {"the language field", [&](std::vector<uint8_t>& f) { kvtest::put16(f, block(f, "KVSA").offset + 194, 0xFFFF); },
       u"back to the defaults: the language.", true},
      {"one bit of the language", [&](std::vector<uint8_t>& f) { f[block(f, "KVSA").offset + 194] ^= 0x02; },
       u"back to the defaults: the language.", true},
      {"a byte of the hall of fame", [&](std::vector<uint8_t>& f) { f[block(f, "h0SA").offset + 64] ^= 0x10; },
       u"back to the defaults: the hall of fame.", true},
      {"the key map's size",
       [&](std::vector<uint8_t>& f) {
         const size_t i = tableIndexOf(f, KV_FOURCC('K', 'V', 'U', 'N'), 0);
         kvtest::put32(f, kKVPdbHeaderSize + i * kKVResourceEntrySize + 6, block(f, "KVUN").offset - 1);
       },
       u"the key map.", true},
      {"a byte of the game's preferences", [&](std::vector<uint8_t>& f) { f[block(f, "prSA").offset + 20] ^= 0x01; },
       u"back to the defaults: the preferences.", false},
      {"a table that cannot be read", [&](std::vector<uint8_t>& f) { kvtest::put32(f, kKVPdbHeaderSize + 6, 7); },
       u"could not read its settings", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path files = emptyTemporaryFolder("kvsettings-");
    fs::copy_file(fixture / "Anne-ML2User.pdb", files / "Anne-ML2User.pdb");
    std::vector<uint8_t> damaged = settings;
    c.damage(damaged);
    kvtest::writeFile((files / settingsName).string(), damaged);
    const std::vector<uint8_t> log = kvtest::readFile((files / "Anne-ML2User.pdb").string());
    {
      gametest::GameProgram program;
      ASSERT_TRUE(program.startOn(files, 240, 320));
      const auto boxes = pf::headless::boxes();
      ASSERT_EQ(boxes.size(), 1u);
      const std::u16string& text = boxes[0].text;
      EXPECT_NE(text.find(u"settings Maralto 2-Settings.pdb"), std::u16string::npos);
      EXPECT_NE(text.find(c.box), std::u16string::npos) << std::string(text.begin(), text.end());
      EXPECT_NE(text.find(u"kept beside them as Maralto 2-Settings.pdb.damaged."), std::u16string::npos);
      EXPECT_EQ(text.find(u"captain's log"), std::u16string::npos) << "the log is not blamed";
      EXPECT_EQ(formsOf(program)->findForm(kAppFormGameRoot) != nullptr, c.gameBack);
      EXPECT_EQ(kvtest::readFile((program.folder() / (settingsName + ".damaged")).string()), damaged);
      program.app()->requestQuit();
      EXPECT_FALSE(program.run(500));
      EXPECT_EQ(kvtest::readFile((program.folder() / "Anne-ML2User.pdb").string()), log) << "the log is as it was";
      const std::vector<uint8_t> written = kvtest::readFile((program.folder() / settingsName).string());
      EXPECT_NE(written, damaged);
      EXPECT_EQ(kvtest::readFile((program.folder() / (settingsName + ".damaged")).string()), damaged);
    }
    fs::remove_all(files);
  }
}

// A captain created on a full disk has no log to keep: the box does not
// promise one.
TEST(UserData, ACaptainCreatedOnAFullDiskIsToldNothingWasKept) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  CAppApplication* app = program.app();
  int16_t index = -1;
  ASSERT_EQ(app->preferences->addUser(u"Cy", &index), 1);
  pf::headless::clearBoxes();
  pf::setWriteFailureAfter(0);
  app->requestCreateUser(u"Cy", uint16_t(index), kAppFormTitle, kKVNoId);
  program.run(300);
  pf::setWriteFailureAfter(SIZE_MAX);
  const auto boxes = pf::headless::boxes();
  ASSERT_FALSE(boxes.empty());
  for (const auto& box : boxes) {
    EXPECT_EQ(box.text.find(u"kept as it was"), std::u16string::npos) << std::string(box.text.begin(), box.text.end());
    EXPECT_NE(box.text.find(u"none was saved before"), std::u16string::npos) << std::string(box.text.begin(), box.text.end());
  }
  EXPECT_FALSE(fs::exists(program.folder() / "Cy-ML2User.pdb"));
}

// A running game kept in the log of a captain chosen on the list is not
// written back cut when its records are not whole: the player is told, and
// the log as it was is kept beside the new one.
TEST(UserData, AChosenCaptainsDamagedRunningGameIsToldAndKept) {
  const fs::path saves = fs::path(KV_TEST_DATA_DIR) / "saves";
  const fs::path files = emptyTemporaryFolder("kvchosen-");
  copyUserDatabase(saves / "voyage" / "Anne-ML2User.pdb", files / "Bob-ML2User.pdb", "Bob-ML2User");
  std::vector<uint8_t> bob = kvtest::readFile((files / "Bob-ML2User.pdb").string());
  // A byte of the running game's record.
  bob[entryOf(bob, kForm, 1).offset + 300] ^= 0x04;
  kvtest::writeFile((files / "Bob-ML2User.pdb").string(), bob);
  gametest::GameProgram program;
  ASSERT_TRUE(program.startOn(files, 240, 320));
  CAppApplication* app = program.app();
  CKVFFormHandler* forms = formsOf(program);
  auto* select = dynamic_cast<CAppSelectUserForm*>(forms->getTopForm());
  ASSERT_NE(select, nullptr);
  auto* list = dynamic_cast<CKVFGadgetList*>(select->getGadget(CAppSelectUserForm::kList));
  ASSERT_NE(list, nullptr);
  list->selectIndex(uint16_t(app->preferences->findUser(u"Bob")));
  pf::headless::clearBoxes();
  press(select, kAppGadgetOk);
  program.run(300);
  const auto boxes = pf::headless::boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(u"The running game could not be restored."), std::u16string::npos);
  EXPECT_NE(boxes[0].text.find(u"kept beside it as \"Bob-ML2User.pdb.damaged\";"), std::u16string::npos);
  EXPECT_TRUE(forms->heldFormIds().empty());
  ASSERT_EQ(app->saveCurrentUser(), kKVOk);
  EXPECT_EQ(kvtest::readFile((program.folder() / "Bob-ML2User.pdb.damaged").string()), bob);
  for (const auto& record : screensAboveUserForm(program.folder() / "Bob-ML2User.pdb"))
    EXPECT_NE(formIdOf(record), kAppFormGameRoot) << "nothing cut is written";
  fs::remove_all(files);
}

// Seven bytes of the log damaged anywhere, for a run of seeds: the slots
// the first start could not read are still shown so at the second and the
// third, the others keep their games, and each start's box names them.
TEST(UserData, SevenDamagedBytesAnywhereKeepTheirSlotsOverStarts) {
  const fs::path fixture = fs::path(KV_TEST_DATA_DIR) / "saves" / "port";
  const std::vector<uint8_t> sound = kvtest::readFile((fixture / "Anne-ML2User.pdb").string());
  int unreadableStarts = 0;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const fs::path files = emptyTemporaryFolder("kvseven-");
    fs::copy_file(fixture / "Maralto 2-Settings.pdb", files / "Maralto 2-Settings.pdb");
    std::vector<uint8_t> damaged = sound;
    uint32_t state = seed * 2654435761u;
    const auto next = [&state] {
      state = state * 1103515245u + 12345u;
      return state >> 8;
    };
    for (int k = 0; k < 7; ++k) damaged[next() % damaged.size()] ^= uint8_t(1 + next() % 255);
    kvtest::writeFile((files / "Anne-ML2User.pdb").string(), damaged);
    std::vector<std::u16string> first;
    for (int start = 1; start <= 3; ++start) {
      SCOPED_TRACE(testing::Message() << "start " << start);
      const StartSeen seen = startAndQuitOn(files, nullptr);
      if (start == 1) first = seen.slotTexts;
      EXPECT_EQ(seen.slotTexts, first);
      bool anyUnreadable = false;
      for (const std::u16string& text : seen.slotTexts)
        anyUnreadable = anyUnreadable || text.find(u"could not be read") != std::u16string::npos;
      if (anyUnreadable) {
        ++unreadableStarts;
        ASSERT_FALSE(seen.boxes.empty());
        EXPECT_NE(seen.boxes[0].find(u"could not be read."), std::u16string::npos);
      }
    }
    fs::remove_all(files);
  }
  EXPECT_GT(unreadableStarts, 0) << "some seed damages a slot";
}

// A captain's name made of spaces is a name like any other: the box that
// names his log names the file that is there, also as the desktop's box lays
// it out, and so does the name of the copy kept of it.
TEST(UserData, TheBoxNamesTheLogOfACaptainMadeOfSpaces) {
  for (const char16_t* name : {u" ", u"   ", u"          ", u" Al ", u"A  l"}) {
    const std::u16string captain = name;
    SCOPED_TRACE(testing::Message() << "\"" << pf::utf8FromUtf16(captain.c_str()) << "\"");
    const std::string log = pf::utf8FromUtf16((captain + u"-ML2User.pdb").c_str());
    const fs::path files = emptyTemporaryFolder("kvspaces-");
    {
      gametest::GameProgram first;
      ASSERT_TRUE(first.start(240, 320));
      ASSERT_TRUE(first.signIn(name));
      first.app()->requestQuit();
      EXPECT_FALSE(first.run(500));
      std::vector<uint8_t> bytes = kvtest::readFile((first.folder() / log).string());
      ASSERT_FALSE(bytes.empty());
      bytes[entryOf(bytes, kForm, 0).offset + 8] ^= 0x01;  // the user form's class name
      kvtest::writeFile((files / log).string(), bytes);
      fs::copy_file(first.folder() / "Maralto 2-Settings.pdb", files / "Maralto 2-Settings.pdb");
    }
    gametest::GameProgram second;
    ASSERT_TRUE(second.startOn(files, 240, 320));
    ASSERT_TRUE(fs::exists(second.folder() / log));
    const auto boxes = pf::headless::boxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::u16string quoted = u"\"" + captain + u"-ML2User.pdb\"";
    const std::u16string copy = u"\"" + captain + u"-ML2User.pdb.damaged\"";
    for (const std::u16string& text : {boxes[0].text, pf::wrapBoxText(boxes[0].text)}) {
      EXPECT_NE(text.find(quoted + u"."), std::u16string::npos)
          << pf::utf8FromUtf16(text.c_str());
      EXPECT_NE(text.find(copy), std::u16string::npos) << pf::utf8FromUtf16(text.c_str());
    }
    fs::remove_all(files);
  }
}

// Several bytes of the log's table damaged at once, in the kept port save:
// the first start restores the running game or its box says it could not,
// and names what else it could not read; every later start reads the log
// that start wrote as it was written: the same slots, no word of new
// damage, no second copy.
TEST(UserData, DamageToSeveralTableEntriesIsToldOnceAndTheLogWrittenReadsAsWritten) {
  const fs::path fixture = fs::path(KV_TEST_DATA_DIR) / "saves" / "port";
  struct Flip {
    size_t byte;
    uint8_t mask;
  };
  struct Case {
    std::string what;
    std::vector<Flip> flips;
    const char16_t* named;  // the first start's box holds it
  };
  std::vector<Case> cases = {
      // Slot 1's offset, the running game's offset and a byte of slot 1.
      {"two offsets and a saved game's byte", {{94, 0x80}, {196, 0x01}, {293, 0x01}}, u"Saved game 1 could not be read."},
      // The entries of slots 9 and 10.
      {"two neighbouring slots' entries", {{174, 0x47}, {185, 0xF5}}, u"Saved games 9, 10 could not be read."},
  };
  // Seven bytes of the head and the table, and of the first records, damaged at random.
  for (uint32_t seed = 1; seed <= 85; ++seed) {
    Case c{"seed " + std::to_string(seed), {}, u""};
    uint32_t state = seed * 2654435761u;
    for (int k = 0; k < 7; ++k) {
      state = state * 1103515245u + 12345u;
      const size_t byte = (state >> 8) % 300;
      state = state * 1103515245u + 12345u;
      c.flips.push_back({byte, uint8_t(1 + (state >> 8) % 255)});
    }
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path files = emptyTemporaryFolder("kvtable-");
    for (const auto& e : fs::directory_iterator(fixture)) fs::copy_file(e.path(), files / e.path().filename());
    const fs::path log = files / "Anne-ML2User.pdb";
    std::vector<uint8_t> damaged = kvtest::readFile(log.string());
    for (const Flip& f : c.flips) damaged[f.byte] ^= f.mask;
    kvtest::writeFile(log.string(), damaged);

    const StartSeen first = startAndQuitOn(files, nullptr);
    if (first.boxes.empty()) {
      EXPECT_TRUE(first.gameBack);
      fs::remove_all(files);
      continue;
    }
    const std::u16string& box = first.boxes[0];
    const std::string said(box.begin(), box.end());
    if (box.find(u"its captain is not in the list") != std::u16string::npos) {
      // Not read at all: the log is left as it was.
      EXPECT_EQ(kvtest::readFile(log.string()), damaged);
      fs::remove_all(files);
      continue;
    }
    EXPECT_NE(box.find(c.named), std::u16string::npos) << said;
    if (!first.gameBack) {
      EXPECT_NE(box.find(u"The running game could not be restored."), std::u16string::npos) << said;
    }
    const bool copied = fs::exists(files / "Anne-ML2User.pdb.damaged");
    if (copied) {
      EXPECT_EQ(kvtest::readFile((files / "Anne-ML2User.pdb.damaged").string()), damaged);
    }
    for (int start = 2; start <= 3; ++start) {
      SCOPED_TRACE(testing::Message() << "start " << start);
      const StartSeen seen = startAndQuitOn(files, nullptr);
      EXPECT_EQ(seen.slotTexts, first.slotTexts);
      EXPECT_EQ(seen.gameBack, first.gameBack);
      for (const std::u16string& b : seen.boxes) {
        EXPECT_EQ(b.find(u"table"), std::u16string::npos) << std::string(b.begin(), b.end());
        EXPECT_EQ(b.find(u"The running game could not be restored"), std::u16string::npos) << std::string(b.begin(), b.end());
      }
      EXPECT_FALSE(fs::exists(files / "Anne-ML2User.pdb.damaged-1"));
      EXPECT_EQ(fs::exists(files / "Anne-ML2User.pdb.damaged"), copied);
    }
    fs::remove_all(files);
  }
}
