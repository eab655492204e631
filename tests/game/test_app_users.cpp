// The game's preferences block, the user list rebuilt from the user
// databases at start, and a user's screens surviving a quit and a restart.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/kv_database.h"
#include "core/kv_preferences.h"
#include "core/kv_settings.h"
#include "core/kv_startup.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_rsrc_database.h"
#include "framework/kvf_ui.h"
#include "game/app/app_form_registry.h"
#include "game/model/app_delivered_data.h"
#include "game/model/app_ids.h"
#include "game/model/app_preferences.h"
#include "game/screens/front_door/app_form_user.h"
#include "game_program.h"
#include "platform/pf_files.h"
#include "platform/pf_folders.h"
#include "tests/core/db_test_support.h"
#include "tests/core/settings_fixture.h"

namespace {

constexpr uint32_t kCreator = kAppCreator;
constexpr uint32_t kUser = CAppUserForm::kTypeUser;
// Two characters packed high byte first: 0x70 << 8 | 0x72 gives 0x7072.
constexpr uint16_t kPr = uint16_t(('p' << 8) | 'r');

// Reaches the stored block directly, past CAppPreferences, so that a test can compare its exact
// bytes or put a damaged block in its place.
class GamePreferences : public kvtest::OpenSettingsTest {
 protected:
  // Asks for the size first and reads exactly that many bytes. With a size of 0 nothing is read
  // and the result is empty. A negative read result counts as a failure. EXPECT is used because
  // ASSERT's bare return does not compile in a function that returns a value.
  std::vector<uint8_t> stored() {
    std::vector<uint8_t> b(KVGetPreferencesSize(kPr, true));
    if (!b.empty()) {
      EXPECT_GE(KVReadPreferences(kPr, true, b.data(), uint32_t(b.size())), 0);
    }
    return b;
  }
  // Takes the bytes by value, so renewing the checksum leaves the caller's copy as it was. The
  // checksum fills the first four bytes in the machine's own byte order.
  void store(std::vector<uint8_t> b, bool fixChecksum) {
    if (fixChecksum) {
      const uint32_t sum = KVComputeRecordChecksum(b.data(), uint32_t(b.size()));
      std::memcpy(b.data(), &sum, 4);
    }
    ASSERT_EQ(KVWritePreferences(kPr, true, b.data(), uint32_t(b.size())), kKVOk);
  }
};

// A user database with no screens in the folder (the name as given).
void makeDatabase(const std::string& folder, const std::u16string& name) {
  // The override stays set when this function returns; the caller has to clear it before a program
  // starts with folders of its own.
  pf::setFolderOverride("SaveDir", folder);
  CKVFRsrcDatabase db;
  ASSERT_EQ(db.openNew(name.c_str(), kCreator, kUser), kKVOk);
  ASSERT_EQ(db.close(), kKVOk);
}

// Lists the form ids from the bottom of the stack to the top, so back() is the top form. A closing
// form can still be in the stack, and it is left out. The walk ends at the first index that gives
// no form.
std::vector<uint16_t> stackOf(CKVFFormHandler* forms) {
  std::vector<uint16_t> ids;
  for (uint16_t i = 0; CKVFForm* f = forms->getFormFromBottom(i); ++i)
    if (!f->isClosing()) ids.push_back(f->getFormId());
  return ids;
}

}  // namespace

TEST_F(GamePreferences, BlockRoundTripsWithItsGoldenBytes) {
  CAppPreferences p;
  EXPECT_EQ(p.load(), kKVErrNoStoredData);  // first start
  EXPECT_EQ(p.getCurrentUser(), -1);
  EXPECT_EQ(p.weatherEffects(), 1);
  EXPECT_EQ(p.tips(), 1);
  int16_t index = -1;
  ASSERT_EQ(p.addUser(u"Ann", &index), 1);
  ASSERT_EQ(p.addUser(u"Bo", &index), 1);
  EXPECT_EQ(index, 1);
  // Nothing here called setCurrentUser: adding a user also makes it the current one.
  EXPECT_EQ(p.getCurrentUser(), 1);
  p.setWeatherEffects(0);
  ASSERT_EQ(p.save(), kKVOk);

  // The layout, high byte first: checksum in 0 to 3, user count in 11 and 12, current user in 13
  // and 14, then the name in two-byte units from 15 to 36, then the two switches. Ann's name is
  // not among the bytes; only the current user's name is.
  std::vector<uint8_t> want(39, 0);
  want[12] = 2;  // user count
  want[14] = 1;  // current user
  want[16] = 'B';
  want[18] = 'o';
  want[38] = 1;  // tips; weather effects (37) off
  // The sum is taken while its own four bytes are still zero and only then copied over them.
  const uint32_t sum = KVComputeRecordChecksum(want.data(), 39);
  std::memcpy(want.data(), &sum, 4);
  const std::vector<uint8_t> block = stored();
  EXPECT_EQ(block, want);

  CAppPreferences back;
  ASSERT_EQ(back.load(), kKVOk);
  EXPECT_EQ(back.getUserCount(), 2);
  EXPECT_EQ(back.getCurrentUser(), 1);
  char16_t name[CAppPreferences::kNameSize];
  ASSERT_EQ(back.getUserName(1, name), 1);
  EXPECT_EQ(std::u16string(name), u"Bo");
  EXPECT_EQ(back.weatherEffects(), 0);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool fixChecksum;
  };
  std::vector<uint8_t> longer = block;
  longer.push_back(0);
  std::vector<uint8_t> badSum = block;
  // Flips one bit inside the stored checksum. This row must go in with fixChecksum false, or
  // store() would put a matching sum back and undo the damage.
  badSum[1] ^= 0x40;
  std::vector<uint8_t> bigCount = block;
  // One more than the five users the list keeps when six databases are found.
  bigCount[12] = 6;
  std::vector<uint8_t> badCurrent = block;
  badCurrent[14] = 2;  // only users 0 and 1 exist
  std::vector<uint8_t> negativeCount = block;
  // Byte 11 is the high byte of the count, so 0x0002 becomes 0xFF02, which is -254 as a signed
  // 16-bit number.
  negativeCount[11] = 0xFF;
  const Case cases[] = {{"one byte longer", longer, true},
                        {"a changed checksum", badSum, false},
                        {"a user count of 6", bigCount, true},
                        {"a current user past the count", badCurrent, true},
                        {"a negative user count", negativeCount, true}};
  for (const Case& c : cases) {
    store(c.bytes, c.fixChecksum);
    CAppPreferences q;
    // Moved off its default of 1 first, so the check below can tell a load that puts the defaults
    // back from one that merely leaves the object alone.
    q.setWeatherEffects(0);
    EXPECT_EQ(q.load(), kKVErrNoStoredData) << c.what;
    EXPECT_EQ(q.getUserCount(), 0) << c.what;
    EXPECT_EQ(q.getCurrentUser(), -1) << c.what;
    EXPECT_EQ(q.weatherEffects(), 1) << c.what;  // the defaults, not half a block
  }
}

TEST_F(GamePreferences, UserListOperations) {
  CAppPreferences p;
  for (const char16_t* n : {u"Ann", u"Bo", u"Cy", u"Di"}) ASSERT_EQ(p.addUser(n, nullptr), 1);
  p.setCurrentUser(2);
  // A name already in the list is refused with 0, and the current user does not move to the
  // existing entry either.
  EXPECT_EQ(p.addUser(u"Bo", nullptr), 0);  // already there
  EXPECT_EQ(p.getCurrentUser(), 2);
  // Eleven characters would fill all 22 name bytes of the saved block and leave no room for a
  // terminator.
  EXPECT_EQ(p.addUser(u"Elevenchars", nullptr), 0);
  p.setCurrentUser(3);
  // Removing Bo at 1 moves Cy to 1 and Di to 2. The current user was 3, Di, and has to drop to 2
  // to stay on the same person.
  ASSERT_EQ(p.deleteUser(1), 1);
  EXPECT_EQ(p.getCurrentUser(), 2);
  EXPECT_EQ(p.getUserCount(), 3);
  EXPECT_EQ(p.findUser(u"Di"), 2);
  // Only a whole name matches, not the beginning of one.
  EXPECT_EQ(p.findUser(u"D"), -1);
  char16_t file[CAppPreferences::kFileNameSize];
  ASSERT_EQ(p.getUserFileName(2, file), 1);
  EXPECT_EQ(std::u16string(file), u"Di-ML2User");
  // Three users are left, at 0 to 2, so 3 is the first index past the end.
  EXPECT_EQ(p.getUserFileName(3, file), 0);
  // Names that would leave the save folder or not survive the database's name field.
  for (const char16_t* bad : {u"", u"a/b", u"a\\b", u"..", u"x..y", u"tab\there", u"\u0416ack"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(bad)));
    EXPECT_FALSE(CAppPreferences::isStorableUserName(bad));
    EXPECT_EQ(p.setUserName(0, bad), 0);
  }
  EXPECT_TRUE(CAppPreferences::isStorableUserName(u"Jos\u00e9 B."));
  char16_t user[CAppPreferences::kNameSize];
  EXPECT_TRUE(CAppPreferences::userNameFromDatabase(u"Ann-ML2User", user));
  EXPECT_EQ(std::u16string(user), u"Ann");
  // The suffix has to end the name, its hyphen included, and at least one character has to stand
  // before it. The three refusals break these rules one at a time.
  EXPECT_FALSE(CAppPreferences::userNameFromDatabase(u"Ann-ML2User-old", user));
  EXPECT_FALSE(CAppPreferences::userNameFromDatabase(u"-ML2User", user));
  EXPECT_FALSE(CAppPreferences::userNameFromDatabase(u"ML2User", user));
}

// setupUsers over folders holding no, one and six user databases.
TEST(AppUsers, TheListComesFromTheUserDatabasesFound) {
  struct Case {
    std::vector<std::u16string> databases;
    int16_t users;
    uint16_t top;
  };
  // In the second row only Ann counts: one name goes on after the suffix, and the other holds two
  // dots, which no storable user name may. In the third row the sixth database finds no place in
  // the list. The top form follows from whether the list is empty.
  const Case cases[] = {
      {{}, 0, kAppFormCreateUser},
      {{u"Ann-ML2User", u"Ann-ML2User-old", u"A..B-ML2User"}, 1, kAppFormSelectUser},
      {{u"U1-ML2User", u"U2-ML2User", u"U3-ML2User", u"U4-ML2User", u"U5-ML2User", u"U6-ML2User"},
       5,
       kAppFormSelectUser},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    const std::string extra = kvtest::makeTempFolder();
    for (const auto& name : c.databases) {
      if (name.find(u"..") != std::u16string::npos) {
        // Not a name this program would write: made by hand.
        KVPdbHeader h;
        KVSetPdbName(h, name.c_str());
        h.attributes = kKVResourceDatabaseAttributes;
        h.type = kUser;
        h.creator = kCreator;
        std::vector<uint8_t> image;
        ASSERT_EQ(KVBuildPdb(h, true, {}, image), kKVOk);
        kvtest::writeFile(extra + "/A..B-ML2User.pdb", image);
      } else {
        makeDatabase(extra, name);
      }
    }
    // The order matters. Clearing drops the SaveDir override that makeDatabase left behind; the
    // folder is then offered as SaveDir0, and this has to happen before the start, when the list
    // is built.
    pf::clearFolderOverrides();
    pf::setFolderOverride("SaveDir0", extra);
    {
      // The program lives in a scope of its own, so it is gone before its folder is removed below.
      gametest::GameProgram program;
      ASSERT_TRUE(program.start(480, 640));
      CAppApplication* app = program.app();
      EXPECT_EQ(app->preferences->getUserCount(), c.users);
      // Finding users does not choose one, not even when there is just one.
      EXPECT_EQ(app->getCurrentUser(), -1);
      CKVFFormHandler* forms = app->ui->getFormHandler();
      EXPECT_EQ(stackOf(forms), (std::vector<uint16_t>{kAppFormUser, kAppFormTitle, c.top}));
      // With no user to go back to, the create form has no Cancel gadget.
      if (c.top == kAppFormCreateUser) {
        EXPECT_EQ(forms->getTopForm()->getGadget(kAppGadgetCancel), nullptr);
      }
      char16_t name[CAppPreferences::kNameSize];
      if (c.users == 1) {
        ASSERT_EQ(app->preferences->getUserName(0, name), 1);
        EXPECT_EQ(std::u16string(name), u"Ann");
      }
    }
    // With an error code passed in, a failed removal does not throw out of the test.
    std::error_code ec;
    std::filesystem::remove_all(extra, ec);
  }
}

// The done test: the user's screens come back after quitting and starting again.
TEST(AppUsers, QuittingAndRestartingRestoresTheUsersScreens) {
  std::filesystem::path folder;
  {
    gametest::GameProgram first;
    ASSERT_TRUE(first.start(480, 640));
    // The databases have to outlive the first program, because the second one reads them. The path
    // is copied out for the same reason.
    first.keepFolder();
    folder = first.folder();
    CAppApplication* app = first.app();
    int16_t index = -1;
    ASSERT_EQ(app->preferences->addUser(u"Ann", &index), 1);
    // Only asks for the user; the work is done while the program runs, so nothing can be checked
    // before run().
    app->requestCreateUser(u"Ann", uint16_t(index), 1000, kKVNoId);
    first.run(300);  // create, then load
    CKVFFormHandler* forms = app->ui->getFormHandler();
    EXPECT_EQ(app->getCurrentUser(), 0);
    // The title opens its menu once by itself.
    EXPECT_EQ(stackOf(forms), (std::vector<uint16_t>{kAppFormUser, kAppFormTitle, kAppFormTitleMenu}));
    EXPECT_TRUE(std::filesystem::exists(folder / "Ann-ML2User.pdb"));
    auto* user = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
    ASSERT_NE(user, nullptr);
    // The user form's bonus and the game root's argument of 5 are the two values looked for after
    // the restart, besides the stack itself.
    user->setBonusCharacters(1);
    ASSERT_EQ(forms->openForm(kAppFormGameRoot, static_cast<CKVFForm*>(CreateGameForm()), 5), kKVOk);
    // The quit too is only a request. It takes effect during run(), which then returns false.
    app->requestQuit();
    EXPECT_FALSE(first.run(500));
  }
  {
    gametest::GameProgram second;
    ASSERT_TRUE(second.start(480, 640));
    CAppApplication* app = second.app();
    CKVFFormHandler* forms = app->ui->getFormHandler();
    // Nobody picks a user in this run: the current user comes back from what the first program
    // saved.
    EXPECT_EQ(app->getCurrentUser(), 0);
    // The title menu is there exactly once, although the title opens it by itself on a first
    // visit.
    EXPECT_EQ(stackOf(forms),
              (std::vector<uint16_t>{kAppFormUser, kAppFormTitle, kAppFormTitleMenu, kAppFormGameRoot}));
    auto* user = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->bonusCharacters(), 1);
    EXPECT_EQ(forms->getTopForm()->getArgument(), 5u);
  }
  // The second program was not told to keep the folder, so it is gone once that program has ended.
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// Renaming writes the new database before the old one goes; a refused name
// or a failed write keeps the old database.
TEST(AppUsers, RenamingNeverLosesTheUsersDatabase) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(480, 640));
  CAppApplication* app = program.app();
  int16_t index = -1;
  ASSERT_EQ(app->preferences->addUser(u"Ann", &index), 1);
  app->requestCreateUser(u"Ann", uint16_t(index), 1000, kKVNoId);
  program.run(300);
  const std::filesystem::path ann = program.folder() / "Ann-ML2User.pdb";
  const std::filesystem::path bea = program.folder() / "Bea-ML2User.pdb";
  ASSERT_TRUE(std::filesystem::exists(ann));
  // Comparing the whole file shows more than that it still exists: a refused rename must not
  // rewrite it.
  const std::vector<uint8_t> before = kvtest::readFile(ann.string());

  app->requestRenameUser(u"../Bea", 0);
  program.run(300);
  EXPECT_EQ(kvtest::readFile(ann.string()), before);
  char16_t name[CAppPreferences::kNameSize];
  ASSERT_EQ(app->preferences->getUserName(0, name), 1);
  EXPECT_EQ(std::u16string(name), u"Ann");
  EXPECT_EQ(stackOf(app->ui->getFormHandler()).back(), kAppFormAlert);  // the game's own alert

  // Set before the request and lifted after run(), because the writing happens in between. It is
  // lifted ahead of the checks, so that a failed ASSERT cannot leave later tests unable to write.
  pf::setWriteFailureAfter(10);
  app->requestRenameUser(u"Bea", 0);
  program.run(300);
  pf::setWriteFailureAfter(SIZE_MAX);
  EXPECT_EQ(kvtest::readFile(ann.string()), before);
  // The broken attempt leaves no partial database under the new name.
  EXPECT_FALSE(std::filesystem::exists(bea));
  ASSERT_EQ(app->preferences->getUserName(0, name), 1);
  EXPECT_EQ(std::u16string(name), u"Ann");

  // A database of the new name that is not in the list stays as it is.
  const std::filesystem::path cy = program.folder() / "Cy-ML2User.pdb";
  {
    CKVFRsrcDatabase other;
    ASSERT_EQ(other.openNew(u"Cy-ML2User", kCreator, kUser), kKVOk);
    ASSERT_EQ(other.close(), kKVOk);
  }
  const std::vector<uint8_t> cyBefore = kvtest::readFile(cy.string());
  // Cy was made after the start, so the user list does not know the name; only the file itself
  // shows that it is taken.
  app->requestRenameUser(u"Cy", 0);
  program.run(300);
  EXPECT_EQ(kvtest::readFile(cy.string()), cyBefore);
  EXPECT_EQ(kvtest::readFile(ann.string()), before);

  // The same rename that failed above now succeeds, so the earlier failure left nothing in its
  // way.
  app->requestRenameUser(u"Bea", 0);
  program.run(300);
  EXPECT_FALSE(std::filesystem::exists(ann));
  EXPECT_TRUE(std::filesystem::exists(bea));
  ASSERT_EQ(app->preferences->getUserName(0, name), 1);
  EXPECT_EQ(std::u16string(name), u"Bea");
}
