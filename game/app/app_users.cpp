#include "game/app/app_application.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "core/kv_bytes.h"
#include "core/kv_database.h"
#include "core/kv_dbfolders.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_rsrc_database.h"
#include "framework/kvf_ui.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_delivered_data.h"
#include "game/model/app_ids.h"
#include "game/model/app_new_screen.h"
#include "game/model/app_preferences.h"
#include "game/screens/front_door/app_form_user.h"

namespace {
constexpr uint32_t kCreator = kAppCreator;
constexpr uint32_t kTypeUser = CAppUserForm::kTypeUser;

constexpr uint32_t kTypeForm = kKVFFormRecordType;
constexpr uint32_t kTypeMode = kKVFDisplayModeType;

std::u16string decimal(uint32_t value) {
  char16_t text[16] = {};
  return KVFIntToWStr(text, 16, int32_t(value));
}

// A captain's log named to the player: in quotation marks, so that a name
// made of spaces, or beginning or ending with one, names the file it is.
std::u16string quotedFileName(const std::u16string& name) { return u"\"" + name + u"\""; }

// What the restore report asks of a user database's table. asWritten: the
// table holds just what a save writes, as it writes it: the form records 0,
// 1, ... in order, the ten slots in order, at most one display-mode record
// of two bytes, nothing else, and nothing mended.
// A table that says anything else was damaged, whatever could still be read
// through it.
struct LogTable {
  bool asWritten = false;
};
LogTable readLogTable(const char16_t* databaseName) {
  LogTable table;
  CKVFRsrcDatabase db;
  if (db.open(databaseName, kCreator, kTypeUser, kKVFDatabaseReadOnly) != kKVOk || !db.core()) return table;
  CKVResourceDatabaseWin32& core = *db.core();
  bool whole = !core.repaired().damaged;
  std::vector<uint16_t> forms;
  bool slots[CAppUserForm::kSlotCount] = {};
  uint16_t slotCount = 0, modes = 0;
  for (uint16_t i = 0; i < core.getResourceCount(); ++i) {
    uint32_t type = 0, size = 0;
    uint16_t id = 0;
    if (core.getResourceInfo(i, type, id, size) != kKVOk) {
      whole = false;
      continue;
    }
    if (!whole) continue;
    if (type == kTypeForm) {
      forms.push_back(id);
    } else if (type == CAppUserForm::kTypeSlot) {
      whole = id < CAppUserForm::kSlotCount && !slots[id];
      if (whole) slots[id] = true;
      ++slotCount;
    } else {
      whole = type == kTypeMode && id == 0 && size == 2 && modes++ == 0;
    }
  }
  db.discard();
  // The form records' ids are 0, 1, ... in whatever order they stand.
  std::sort(forms.begin(), forms.end());
  for (size_t j = 0; whole && j < forms.size(); ++j) whole = forms[j] == j;
  table.asWritten = whole && slotCount == CAppUserForm::kSlotCount;
  return table;
}
}  // namespace

// ---- user requests ----------------------------------------------------------

void CAppApplication::requestLoadUser(uint16_t userIndex, uint16_t returnFormId) {
  requestKind = kRequestLoad;
  requestUser = userIndex;
  KVFMemSet(requestText, sizeof requestText, 0);
  requestText[0] = char16_t(returnFormId);
}

void CAppApplication::requestRenameUser(const char16_t* name, uint16_t userIndex) {
  requestKind = kRequestRename;
  requestUser = userIndex;
  KVFWStrCopy(requestText, kRequestTextSize, name ? name : u"");
}

void CAppApplication::requestCreateUser(const char16_t* name, uint16_t newUserIndex, uint16_t returnFormId,
                                        uint16_t previousUser) {
  requestKind = kRequestCreate;
  requestUser = newUserIndex;
  KVFWStrCopy(requestText, kRequestTextSize, name ? name : u"");
  requestReturnForm = returnFormId;
  requestPreviousUser = previousUser;
}

KVStatus CAppApplication::restoreUser(const char16_t* databaseName, bool holdGame) {
  CKVFFormHandler* forms = ui->getFormHandler();
  // Damage already found in this file and not yet written over is not news.
  const bool toldBefore = forms->isKeptBeforeSave(databaseName);
  const KVStatus st = forms->restoreForms(kCreator, databaseName, false, kAppFormUser, holdGame);
  // Not there, cannot be read, or no readable table: nothing of it is used.
  if (st < 0 && st != kKVErrNoStoredData) return st;
  // The forms restored under a record that failed go now, so that the stack
  // ends on the user form and the title opens over it.
  if (st == 4) ui->update();
  const CKVFFormHandler::RestoreReport& report = forms->lastRestore();
  CKVFForm* bottom = forms->getFormFromBottom(0);
  auto* user = dynamic_cast<CAppUserForm*>(bottom);
  bool ownRecordLost = false, gameClosed = false;
  if (st >= 0 && user && !user->isClosing()) {
    // The user form's own record failed part-way: its slots still come from their own records.
    ownRecordLost = report.failed && report.failedRecord == 0;
    if (ownRecordLost) (void)user->readSlotsFrom(databaseName);  // what it cannot read it reports itself
  } else if (st >= 0 && !bottom && !CAppUserForm::holdsRecords(databaseName)) {
    // A database without a single record has nothing to restore.
    reportRestore(databaseName, false, nullptr, toldBefore);
    return st;
  } else {
    // The user form's own record is missing or damaged: the user signs on
    // with a fresh user form and the slots from their own records. A game
    // restored above no user form goes with the rest, and is told as lost.
    ownRecordLost = true;
    gameClosed = forms->findForm(kAppFormGameRoot) != nullptr;
    closeAllFormsNow();
    const KVStatus opened = openScreen(kAppFormUser, 0);
    if (opened < 0) return opened;
    user = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
    if (!user) return kKVErrGeneral;
    const KVStatus read = user->readSlotsFrom(databaseName);
    if (read < 0) return read;
  }
  reportRestore(databaseName, ownRecordLost, user, toldBefore, gameClosed);
  return st < 0 ? kKVOk : st;
}

void CAppApplication::reportRestore(const char16_t* databaseName, bool ownRecordLost, CAppUserForm* user,
                                    bool toldBefore, bool gameClosed) {
  CKVFFormHandler* forms = ui->getFormHandler();
  const CKVFFormHandler::RestoreReport& report = forms->lastRestore();
  const std::u16string file = quotedFileName(std::u16string(databaseName) + u".pdb");
  std::u16string slots;
  std::u16string carriedList, lostList;
  int unreadable = 0, carried = 0, lostSlots = 0;
  for (int i = 0; user && i < CAppUserForm::kSlotCount; ++i) {
    if (!user->slotUnreadable(i)) continue;
    if (!slots.empty()) slots += u", ";
    slots += decimal(uint32_t(i + 1));
    ++unreadable;
    if (!user->slot(i).unreadable.empty()) {
      if (carried++) carriedList += u", ";
      carriedList += decimal(uint32_t(i + 1));
      continue;
    }
    if (lostSlots++) lostList += u", ";
    lostList += decimal(uint32_t(i + 1));
  }
  const LogTable table = readLogTable(databaseName);
  // A game in the log that is neither running now nor held for later was
  // not restored, whichever record failed on the way to it.
  const bool gameHeld =
      std::find(report.heldFormIds.begin(), report.heldFormIds.end(), kAppFormGameRoot) != report.heldFormIds.end();
  // What the restore did not read is judged as it found it: a record that is
  // not whole may have been the game's, unless it reads as the captain's own.
  bool gameUnread = false;
  for (const CKVFFormHandler::RestoreReport::Unread& u : report.unread)
    gameUnread = gameUnread || (u.whole ? u.formId == kAppFormGameRoot : u.formId != kAppFormUser);
  const bool gameOpen = forms->findForm(kAppFormGameRoot) != nullptr;
  const bool gameLost = gameClosed || (report.failed && report.failedRecord > 0) || report.heldDamaged ||
                        (report.recordsLeft && !gameOpen) || (!gameOpen && !gameHeld && gameUnread);
  const bool screensLost = report.recordsLeft && !gameLost;
  const bool ownLost = ownRecordLost && !report.tableMended;
  // A record the table lost that was found whole behind the one before it
  // is read all the same.
  const bool allRead = !gameLost && !screensLost && !ownRecordLost && unreadable == 0;
  std::u16string lost;
  const bool asWritten = table.asWritten;
  if (report.tableMended || report.keysMended || !asWritten) {
    lost += u" Part of its table was damaged";
    const std::u16string found = allRead ? u" where the table said, but was found beside the record before it." : u".";
    if (report.lostEntries == 1) lost += u": one of its records could not be found" + found;
    else if (report.lostEntries > 1) lost += u": " + decimal(report.lostEntries) + u" of its records could not be found" + found;
    else lost += u".";
  }
  if (report.headerMended) lost += u" Its header names another log or kind of file.";
  if (report.modeMended) lost += u" Its record of the display the game was left in names none there is; the game goes on in this one.";
  if (gameLost) lost += u" The running game could not be restored.";
  if (screensLost) lost += u" Not all of the running game's screens could be restored.";
  else if (ownLost) lost += u" The captain's own record could not be read.";
  if (unreadable) lost += (unreadable == 1 ? u" Saved game " : u" Saved games ") + slots + u" could not be read.";
  // A saved game that could not be read is written back as it was at every
  // save, until a game is saved into its slot: the log itself keeps it, and
  // two of them side by side keep their bytes in the same order. Any other
  // damage is kept in a copy of the file; so is a record the table lost,
  // which its slot then holds as an empty record.
  const bool damaged = !lost.empty() && (report.tableMended || report.keysMended || !asWritten || report.headerMended ||
                                         report.modeMended || report.heldDamaged || report.recordsLeft ||
                                         report.failed || ownRecordLost || forms->isKeptBeforeSave(databaseName));
  std::u16string kept;
  if (damaged) {
    // The copy is made by the next write of the log, which writes nothing
    // when it cannot make it: the box promises no copy that is not there.
    forms->keepBeforeNextSave(databaseName);
    std::string aside;
    KVDatabaseAsideName(databaseName, aside);
    kept = aside.empty() ? u" The log as it was is left where it is."
                         : u" Before the log is written again, the log as it was is kept beside it as " +
                               quotedFileName(KVFileNameOf(aside)) + u"; it is not written over without that copy.";
  }
  if (carried == 1) kept += u" The record of saved game " + carriedList + u" is kept in the log as it was.";
  else if (carried > 1) kept += u" The records of saved games " + carriedList + u" are kept in the log as they were.";
  // An empty record in a sound log: the record was lost before, and the copy was made then.
  if (lostSlots && !damaged)
    kept += (lostSlots == 1 ? u" The record of saved game " + lostList + u" was lost earlier"
                            : u" The records of saved games " + lostList + u" were lost earlier") +
            u"; what was left is in the copy of the log made then.";
  std::u16string held;
  const uint16_t thisMode = graphics ? graphics->getDisplayMode() : kKVNoId;
  for (uint16_t id : report.heldFormIds) {
    if (id != kAppFormGameRoot || report.heldMode == thisMode) continue;
    const DisplayMode* modes = nullptr;
    const uint16_t count = getDisplayModes(&modes);
    for (uint16_t m = 0; m < count; ++m) {
      if (uint16_t(modes[m].modeId) != report.heldMode) continue;
      const std::u16string size = decimal(modes[m].width) + u"x" + decimal(modes[m].height);
      held = u"The game running for this captain was left in the " + size +
             u" display. Start Maralto 2 with --display " + size +
             u" to go on with it; it is kept until a game is begun or loaded in this display.";
    }
    break;
  }
  std::u16string text;
  if (!lost.empty()) {
    text = allRead ? u"Maralto 2 found damage in the captain's log " + file + u"." + lost +
                         u" Everything in it could still be read and is restored." + kept
                   : u"Maralto 2 could not read all of the captain's log " + file + u"." + lost +
                         u" What could be read is restored." + kept;
  }
  if (!held.empty()) text += (text.empty() ? u"" : u" ") + held;
  if (text.empty()) return;
  // A game held in another display is named once a run, and damage once
  // until the damaged file is written over: a rename or a second load reads
  // the same file again.
  const std::u16string key = std::u16string(databaseName) + u"\n" + text;
  if (!damaged || toldBefore) {
    for (const std::u16string& done : restoreReported)
      if (done == key) return;
  }
  restoreReported.push_back(key);
  KVFShowMessage(text.c_str());
}

void CAppApplication::reportDroppedUsers() {
  if (droppedUsersReported) return;
  std::u16string files;
  std::vector<std::string> databases, noFiles;
  for (int location = 0; location < kKVDatabaseLocations; ++location) {
    KVListDatabaseLocation(location, databases, noFiles);
    for (const std::string& file : databases) {
      char16_t database[CAppPreferences::kFileNameSize] = {};
      const std::string base = file.substr(0, file.size() - 4);  // only "*.pdb" are listed
      if (KVUtf8ToWide(base.c_str(), database, CAppPreferences::kFileNameSize) >= size_t(CAppPreferences::kFileNameSize) - 1)
        continue;
      char16_t user[CAppPreferences::kNameSize];
      if (!CAppPreferences::userNameFromDatabase(database, user) || preferences->findUser(user) >= 0) continue;
      // Left out for a full list is not damage: only a file that cannot be opened is reported.
      CKVFRsrcDatabase db;
      const KVStatus opened = db.open(database, kCreator, kTypeUser, kKVFDatabaseReadOnly);
      db.discard();
      if (opened == kKVOk) continue;
      if (!files.empty()) files += u", ";
      files += quotedFileName(std::u16string(database) + u".pdb");
    }
    // A folder, a FIFO or a link to nothing under a captain's log's name is named too.
    for (const std::string& name : noFiles) {
      char16_t database[CAppPreferences::kFileNameSize] = {};
      char16_t user[CAppPreferences::kNameSize];
      if (KVUtf8ToWide(name.substr(0, name.size() - 4).c_str(), database, CAppPreferences::kFileNameSize) >=
              size_t(CAppPreferences::kFileNameSize) - 1 ||
          !CAppPreferences::userNameFromDatabase(database, user))
        continue;
      if (!files.empty()) files += u", ";
      files += quotedFileName(std::u16string(database) + u".pdb") + u" (not a file)";
    }
  }
  if (files.empty()) return;
  droppedUsersReported = true;
  const std::u16string text = u"Maralto 2 could not read the captain's log " + files +
                              u". It is left as it is and its captain is not in the list.";
  KVFShowMessage(text.c_str());
}

void CAppApplication::reportSaveFailure(SaveFailure what) {
  if (KVIsSaveFolderUnwritable()) return;  // the player was told at the start
  if (what == kAppSaveFailedSettings) {
    KVFShowMessage(u"Maralto 2 could not save its settings. The settings saved before are kept as they "
                   u"were. Check that the save folder can be written to and that the disk has room.");
    return;
  }
  // A captain just signed on has no log yet.
  char16_t name[CAppPreferences::kFileNameSize] = {};
  const bool saved = preferences && preferences->getUserFileName(preferences->getCurrentUser(), name) &&
                     KVDatabaseFileExists(name);
  KVFShowMessage(saved ? u"Maralto 2 could not save the captain's log. The log saved before is kept as it "
                         u"was. Check that the save folder can be written to and that the disk has room."
                       : u"Maralto 2 could not save the captain's log, and none was saved before: the captain "
                         u"is not kept when the game ends. Check that the save folder can be written to and "
                         u"that the disk has room.");
}

int16_t CAppApplication::getCurrentUser() const { return preferences ? preferences->getCurrentUser() : int16_t(-1); }

KVStatus CAppApplication::saveCurrentUser() {
  // Without a user signed on there is no log to write.
  if (!ui || !ui->getFormHandler() || !preferences || !preferences->isValidUser(preferences->getCurrentUser()))
    return kKVOk;
  auto* user = dynamic_cast<CAppUserForm*>(ui->getFormHandler()->findForm(kAppFormUser));
  const KVStatus st = user ? user->saveProfile(preferences->getCurrentUser()) : kKVOk;
  if (st < 0) reportSaveFailure(kAppSaveFailedProfile);
  return st;
}

KVStatus CAppApplication::carryOutLoad(uint16_t user, uint16_t returnForm) {
  CKVFFormHandler* forms = ui ? ui->getFormHandler() : nullptr;
  if (!forms || !preferences) return KVF_FAIL(kSourceApplication, kKVErrMissingOwner);
  char16_t name[CAppPreferences::kFileNameSize] = {};
  if (!preferences->getUserFileName(user, name)) return kKVErrGeneral;
  closeAllFormsNow();
  // The chosen user's running game stays in his database, unread, until he
  // begins or loads another: he lands on the title, and his next start
  // finds the game where he left it.
  const KVStatus st = restoreUser(name, true);
  if (st < 0) {
    const int16_t current = preferences->getCurrentUser();
    if (current != int16_t(user)) {
      if (preferences->isValidUser(current)) requestLoadUser(uint16_t(current), kAppFormSelectUser);
      else pendingError = kAppUserErrorLoad;
    } else {
      showFatalAlert();
    }
    return st;
  }
  signOn(user, returnForm);
  return st;
}

void CAppApplication::signOn(uint16_t user, uint16_t returnForm) {
  CKVFFormHandler* forms = ui->getFormHandler();
  preferences->setCurrentUser(int16_t(user));
  forms->closeFormsAbove(kAppFormUser, 0);
  openScreen(kAppFormTitle, 0);
  openScreen(kAppFormSelectUser, 0);
  forms->closeFormsAbove(returnForm, 0);
}

// The old profile is read with its database kept: the user form writes the
// new database first and only then removes the old one, so no failure on
// the way loses the user's data.
KVStatus CAppApplication::carryOutRename(uint16_t user) {
  CKVFFormHandler* forms = ui ? ui->getFormHandler() : nullptr;
  if (!forms || !preferences) return KVF_FAIL(kSourceApplication, kKVErrMissingOwner);
  const int16_t current = preferences->getCurrentUser();
  char16_t name[CAppPreferences::kFileNameSize] = {};
  if (!preferences->getUserFileName(user, name)) {
    requestLoadUser(uint16_t(current), kAppFormSelectUser);
    return kKVErrGeneral;
  }
  char16_t newName[kRequestTextSize] = {};
  KVFWStrCopy(newName, kRequestTextSize, requestText);
  if (!CAppPreferences::isStorableUserName(newName)) {
    pendingError = kAppUserErrorRename;
    return kKVErrGeneral;
  }
  closeAllFormsNow();
  KVStatus st = restoreUser(name);
  auto* userForm = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
  if (st >= 0 && userForm) {
    st = userForm->renameProfile(user, newName);
    if (st >= 0) {
      preferences->setCurrentUser(int16_t(user));
      requestLoadUser(uint16_t(user), kAppFormSelectUser);
      return st;
    }
  }
  pendingError = kAppUserErrorRename;
  requestLoadUser(uint16_t(current), kAppFormSelectUser);
  return st < 0 ? st : kKVErrGeneral;
}

KVStatus CAppApplication::carryOutCreate() {
  CKVFFormHandler* forms = ui ? ui->getFormHandler() : nullptr;
  if (!forms || !preferences) return KVF_FAIL(kSourceApplication, kKVErrMissingOwner);
  char16_t name[kKVDatabaseNameMax + 1];
  if (!CAppPreferences::isStorableUserName(requestText) ||
      !AppUserDatabaseName(requestText, name, kKVDatabaseNameMax + 1)) {
    pendingError = kAppUserErrorRefused;
    return kKVErrGeneral;
  }
  // Only a database that is not there gets a fresh profile. One that is
  // there, readable or not, is neither read into the open stack (its forms
  // would mix with the current user's) nor written over here: the player
  // answers the import screen.
  KVStatus there = kKVErrNoMemory;
  if (auto* probe = new (std::nothrow) CKVFRsrcDatabase()) {
    there = probe->open(name, kCreator, kTypeUser, kKVFDatabaseReadOnly);
    probe->discard();
    delete probe;
  }
  if (there == kKVErrNoMemory) {
    pendingError = kAppUserErrorRefused;
    return KVF_FAIL(kSourceApplication, there);
  }
  if (there == kKVErrDatabaseNotFound) {
    forms->closeFormsAbove(kAppFormUser, 0);
    if (!forms->findForm(kAppFormUser)) openScreen(kAppFormUser, 0);
    auto* userForm = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
    if (!userForm) {
      showFatalAlert();
      return kKVErrGeneral;
    }
    const KVStatus st = userForm->resetProfile(requestUser);
    // A profile that could not be written (a save folder that cannot be
    // written) is not read back: the player goes on with the one in memory.
    if (st < 0) signOn(requestUser, requestReturnForm);
    else requestLoadUser(requestUser, requestReturnForm);
    return st;
  }
  // The previous user stays current, on its own screens, until the player
  // decides whether the data found are kept or reset.
  preferences->setCurrentUser(int16_t(requestPreviousUser));
  forms->closeFormsAbove(kAppFormUser, 0);
  openScreen(kAppFormTitle, 0);
  openScreen(kAppFormSelectUser, 0);
  forms->closeFormsAbove(requestReturnForm, 0);
  openScreen(kAppFormImportUser, requestUser);
  return kKVOk;
}

void CAppApplication::setupUsers(bool restoreLastUser) {
  if (!ui || !ui->getFormHandler() || !preferences) return;
  CKVFFormHandler* forms = ui->getFormHandler();
  char16_t last[CAppPreferences::kNameSize] = {};
  const bool lastKnown = restoreLastUser && preferences->getUserName(preferences->getCurrentUser(), last);
  preferences->clearUsers();

  CKVFRsrcDatabase enumeration;
  char16_t database[CAppPreferences::kFileNameSize] = {};
  for (KVStatus st = enumeration.findNextDatabase(kCreator, kTypeUser, true, database, CAppPreferences::kFileNameSize);
       st == kKVOk;
       st = enumeration.findNextDatabase(kCreator, kTypeUser, false, database, CAppPreferences::kFileNameSize)) {
    char16_t user[CAppPreferences::kNameSize];
    if (CAppPreferences::userNameFromDatabase(database, user)) preferences->addUser(user, nullptr);
  }

  reportDroppedUsers();

  bool restored = false;
  if (lastKnown) {
    const int32_t index = preferences->findUser(last);
    preferences->setCurrentUser(int16_t(index));
    char16_t name[CAppPreferences::kFileNameSize] = {};
    if (preferences->getUserFileName(index, name)) restored = restoreUser(name) >= 0;
  } else {
    preferences->setCurrentUser(-1);
  }
  if (!restored || forms->getTopFormId() == kKVNoId || !restoreLastUser) {
    closeAllFormsNow();
    openScreen(kAppFormUser, 0);
  }
  if (forms->getTopFormId() == kAppFormUser) openScreen(kAppFormTitle, 0);
  if (!restored) {
    if (preferences->getUserCount() > 0) {
      preferences->setCurrentUser(-1);
      openScreen(kAppFormSelectUser, 0);
    } else if (openScreen(kAppFormCreateUser, 0) >= 0) {
      if (CKVFForm* create = forms->findForm(kAppFormCreateUser)) create->removeGadget(kAppGadgetCancel);
    }
  }
}

