/*
 * Takes the application from start to stop and carries out what the screens ask about users.
 * initialise builds the controls, blob sets, font, highscores and preferences in order and then
 * lets setupUsers bring back the last user's forms; shutdown saves and takes the objects down
 * again. Loading, renaming and creating a user are put off: the request methods fill one shared
 * slot, and afterTick empties it and calls the matching carryOut method, which may queue a load or
 * set pendingError for the next tick. A separate part draws random names from resources.
 */
#include "game/model/app_application.h"

#include <new>

#include "core/kv_dbfolders.h"
#include "core/kv_draw.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_app_services.h"
#include "framework/kvf_controls.h"
#include "framework/kvf_events.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_highscores.h"
#include "framework/kvf_load_screen.h"
#include "framework/kvf_minimise.h"
#include "framework/kvf_resource_lock.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_rsrc_database.h"
#include "framework/kvf_ui.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_form_registry.h"
#include "game/model/app_load_screen.h"
#include "game/model/app_minimise.h"
#include "game/model/app_preferences.h"
#include "game/screens/app_form_user.h"

namespace {

// Has to equal kAppCreator in app_delivered_data.h. Profiles are looked up and restored by this
// code, so with a changed value the saved ones would no longer be found.
constexpr uint32_t kCreator = KV_FOURCC('K', 'v', 'M', '2');
constexpr uint32_t kTypeUser = KV_FOURCC('U', 'S', 'E', 'R');
constexpr uint16_t kHighscoreDefaults = 900;
constexpr const char16_t* kCharacterMap =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$'-,.?:;/+()={}@%abcdefghijklmnopqrstuvwxyz";

enum : uint16_t {
  kFormTitle = 1000,
  kFormUser = 1190,
  kFormSelectUser = 1191,
  kFormAlert = 1194,
  kFormFatalAlert = 1196,
  kFormCreateUser = 1195,
  kFormImportUser = 1197,
};

// The alert text of each pending error code.
uint16_t errorText(uint32_t code) {
  // Indexed by the code itself, with entry 0 as filler: code 4, set when neither the wanted nor
  // the current user can be loaded, gives 3044. A code above 8 gives 0, and afterTick then shows
  // no alert.
  static const uint16_t kTexts[] = {0, 3043, 3042, 3041, 3044, 3045, 3046, 3048, 3047};
  return code >= 1 && code <= 8 ? kTexts[code] : 0;
}

// Draws before a fitting entry is searched for in order: the delivered tables
// always fit within a few draws, and damaged ones must not hang the game.
constexpr int kMaxNameDraws = 200;

// A zero on either side fits anything. Otherwise one of the pairs has to tie the two numberings
// together: with kKinds, code 1 fits kind 3 but not kind 1.
bool codeFits(uint8_t code, int32_t wanted, const uint8_t (&pairs)[3][2]) {
  if (code == 0 || wanted == 0) return true;
  for (const auto& p : pairs)
    if (code == p[0] && wanted == p[1]) return true;
  return false;
}

// Bytes 1, 2 and 3 of an entry hold culture, gender and kind, and all three have to fit. Kind 1
// has no pair in kKinds, so it takes just entries whose kind byte is 0.
bool entryFits(const uint8_t* entry, int32_t kind, int32_t gender, int32_t culture) {
  static const uint8_t kKinds[3][2] = {{1, 3}, {2, 2}, {3, 4}};
  static const uint8_t kGenders[3][2] = {{1, 1}, {2, 2}, {0, 0}};
  static const uint8_t kCultures[3][2] = {{2, 1}, {3, 2}, {1, 3}};
  return codeFits(entry[3], kind, kKinds) && codeFits(entry[2], gender, kGenders) &&
         codeFits(entry[1], culture, kCultures);
}

}  // namespace

int32_t AppFillStartupParameters(KVStartupParameters* r) {
  if (!r) return 0;
  r->applicationValue0 = 100;
  r->applicationValue1 = 1;
  const uint16_t values[6] = {0, 0, 25, 1000, 600, 2500};
  for (int i = 0; i < 6; ++i) r->applicationValues[i] = values[i];
  r->productStringId = 800;
  r->registryKeyStringId = 7423;
  r->secondKeyStringId = 7422;
  r->iconId = 10;
  r->acceleratorsId = 11;
  r->windowClassStringId = 7421;
  r->titleStringId = 7420;
  r->menuBarId = 0;
  r->creator = kCreator;
  r->blobMapSize = 4000;
  r->blobSetListSize = 1000;
  r->planeTableSize = 20;
  r->borderColour = uint16_t(KVMakeColour(0, 0, 0));
  return 0;
}

// Builds the profile's database name: "Captain" gives "Captain-ML2User", 7 + 8 = 15 characters, so
// capacity must be at least 16. out is emptied before the checks, so a refused name leaves an
// empty string and not the caller's old text.
bool AppUserDatabaseName(const char16_t* userName, char16_t* out, size_t capacity) {
  if (!out || capacity == 0) return false;
  out[0] = 0;
  if (!userName || !userName[0]) return false;
  char16_t name[kKVDatabaseNameMax + 1] = {};
  KVFWStrCopy(name, kKVDatabaseNameMax + 1, userName);
  KVFWStrCat(name, kKVDatabaseNameMax + 1, u"-ML2User");
  // A name cut to fit is a different name: refuse it rather than open another user's file.
  if (KVFWStrLen(name) != KVFWStrLen(userName) + 8 || !KVIsSafeDatabaseName(name) || KVFWStrLen(name) >= capacity)
    return false;
  KVFWStrCopy(out, capacity, name);
  return true;
}

CKVFApplication* AppCreateApplication() { return new (std::nothrow) CAppApplication(); }

// Assigns a key to each of the numbers 0 to 4 from the manager's defaults and then, for device
// kind 5, digit keys to the same five numbers. The digits must stay last, or the defaults would be
// assigned after them.
int32_t AppSetDefaultKeys(KVControlsManager* m) {
  if (!m) return 0;
  m->assignKey(m->getDefaultKey(0), 0);
  m->assignKey(m->getDefaultKey(1), 1);
  const uint32_t device = KVGetDeviceId();
  if (device == KV_FOURCC('H', '1', '0', '2') || device == KV_FOURCC('D', '0', '5', '1') ||
      device == KV_FOURCC('Z', 'i', '2', '2') || m->isAvailable()) {
    m->assignKey(m->getDefaultKey(7), 2);
    m->assignKey(m->getDefaultKey(8), 3);
    m->assignKey(m->getDefaultKey(6), 4);
  } else {
    m->assignKey(m->getDefaultKey(2), 2);
    m->assignKey(m->getDefaultKey(3), 3);
    m->assignKey(m->getDefaultKey(4), 4);
  }
  if (m->deviceKind() == 5) {
    m->assignKey('2', 0);
    m->assignKey('8', 1);
    m->assignKey('4', 2);
    m->assignKey('6', 3);
    m->assignKey('5', 4);
  }
  return 0;
}

CAppApplication::CAppApplication() { setTypeId(kKVFTypeApplication, this); }

CAppApplication::~CAppApplication() { CAppApplication::shutdown(); }

CAppLoadScreen* CAppApplication::newLoadScreen() { return new (std::nothrow) CAppLoadScreen(this); }

// ---- tick ------------------------------------------------------------------

void CAppApplication::updateGame() {
  // The button mask is rebuilt once per frame from the key state.
  if (gameControls) gameControls->poll();
  // Below 25 the timer is set to 2, from 25 on to 10. Holding the counter at 25 keeps it from
  // running over: a later 26 is put back to 25.
  ++tickCounter;
  if (tickCounter >= 25) {
    tickCounter = 25;
    setTimer(10, 10);
  } else {
    setTimer(2, 2);
  }
}

// Carries out what was queued during the tick. An error resets the session: no current user, all
// forms closed, then profile, title and user list opened anew, and the alert last so that it lies
// on top.
KVStatus CAppApplication::afterTick() {
  if (pendingError != 0) {
    const uint32_t code = pendingError;
    if (preferences) preferences->setCurrentUser(-1);
    closeAllFormsNow();
    openForm(kFormUser, AppNewUserForm(), 0);
    openForm(kFormTitle, AppNewTitleForm(), 0);
    openForm(kFormSelectUser, AppNewSelectUserForm(), 0);
    if (const uint16_t text = errorText(code)) showAlert(3040, text, 1002);
    // The error wins: a request of the same tick is dropped.
    pendingError = 0;
    requestKind = kRequestNone;
    return kKVOk;
  }
  // The slot is emptied before the work starts, because the carryOut methods may queue a load of
  // their own; clearing it afterwards would lose that load.
  const uint32_t kind = requestKind;
  requestKind = kRequestNone;
  switch (kind) {
    case kRequestLoad: return carryOutLoad(requestUser, requestText[0]);
    case kRequestRename: return carryOutRename(requestUser);
    case kRequestCreate: return carryOutCreate();
    default: return kKVOk;
  }
}

// ---- user requests ----------------------------------------------------------

void CAppApplication::requestLoadUser(uint16_t userIndex, uint16_t returnFormId) {
  // There is one slot for all requests: a second one made before afterTick replaces the first.
  requestKind = kRequestLoad;
  requestUser = userIndex;
  KVFMemSet(requestText, sizeof requestText, 0);
  // A load has no name to carry, so the first element holds the return form's id, for instance
  // 1191, and afterTick reads it back from there. The clearing has to come before this.
  requestText[0] = char16_t(returnFormId);
}

void CAppApplication::requestRenameUser(const char16_t* name, uint16_t userIndex) {
  requestKind = kRequestRename;
  requestUser = userIndex;
  KVFWStrCopy(requestText, kRequestTextSize, name ? name : u"");
}

// Keeps two values the other requests do not need: the form to return to after signing on, and the
// user who stays current if the name turns out to be taken.
void CAppApplication::requestCreateUser(const char16_t* name, uint16_t newUserIndex, uint16_t returnFormId,
                                        uint16_t previousUser) {
  requestKind = kRequestCreate;
  requestUser = newUserIndex;
  KVFWStrCopy(requestText, kRequestTextSize, name ? name : u"");
  requestReturnForm = returnFormId;
  requestPreviousUser = previousUser;
}

int16_t CAppApplication::getCurrentUser() const { return preferences ? preferences->getCurrentUser() : int16_t(-1); }

void CAppApplication::saveCurrentUser() {
  if (!ui || !ui->getFormHandler() || !preferences) return;
  auto* user = dynamic_cast<CAppUserForm*>(ui->getFormHandler()->findForm(kFormUser));
  if (user) user->saveProfile(preferences->getCurrentUser());
}

// The file name is fetched before anything is closed, so an unknown index leaves the screens as
// they are. After closeAllFormsNow the old forms are gone, and each path has to end in a sign-on,
// a queued load, a pending error or the fatal alert.
KVStatus CAppApplication::carryOutLoad(uint16_t user, uint16_t returnForm) {
  CKVFFormHandler* forms = ui ? ui->getFormHandler() : nullptr;
  if (!forms || !preferences) return fail(__LINE__, kKVErrMissingOwner);
  char16_t name[CAppPreferences::kFileNameSize] = {};
  if (!preferences->getUserFileName(user, name)) return kKVErrGeneral;
  closeAllFormsNow();
  const KVStatus st = forms->restoreForms(kCreator, name, false, kFormUser);
  if (st < 0) {
    // The fallback cannot go round in circles: if user 3 fails while 1 is current, 1 is queued; if
    // 1 fails as well, it equals the current user and the fatal alert opens.
    const int16_t current = preferences->getCurrentUser();
    if (current != int16_t(user)) {
      if (preferences->isValidUser(current)) requestLoadUser(uint16_t(current), kFormSelectUser);
      else pendingError = 4;
    } else {
      showFatalAlert();
    }
    return st;
  }
  signOn(user, returnForm);
  return st;
}

// Uses ui, its handler and preferences unchecked, so callers must have tested them. Title and user
// list are both opened, and the last call closes what lies above returnForm: 1191 keeps the list
// on top, 1000 ends at the title.
void CAppApplication::signOn(uint16_t user, uint16_t returnForm) {
  CKVFFormHandler* forms = ui->getFormHandler();
  preferences->setCurrentUser(int16_t(user));
  forms->closeFormsAbove(kFormUser, 0);
  openForm(kFormTitle, AppNewTitleForm(), 0);
  openForm(kFormSelectUser, AppNewSelectUserForm(), 0);
  forms->closeFormsAbove(returnForm, 0);
}

// The old profile is read with its database kept: the user form writes the
// new database first and only then removes the old one, so no failure on
// the way loses the user's data.
KVStatus CAppApplication::carryOutRename(uint16_t user) {
  CKVFFormHandler* forms = ui ? ui->getFormHandler() : nullptr;
  if (!forms || !preferences) return fail(__LINE__, kKVErrMissingOwner);
  const int16_t current = preferences->getCurrentUser();
  char16_t name[CAppPreferences::kFileNameSize] = {};
  if (!preferences->getUserFileName(user, name)) {
    requestLoadUser(uint16_t(current), kFormSelectUser);
    return kKVErrGeneral;
  }
  // Taken into a local, since requestLoadUser zeroes requestText and this method queues loads.
  char16_t newName[kRequestTextSize] = {};
  KVFWStrCopy(newName, kRequestTextSize, requestText);
  if (!CAppPreferences::isStorableUserName(newName)) {
    pendingError = 1;  // the rename failed
    return kKVErrGeneral;
  }
  closeAllFormsNow();
  KVStatus st = forms->restoreForms(kCreator, name, false, kFormUser);
  auto* userForm = dynamic_cast<CAppUserForm*>(forms->findForm(kFormUser));
  if (st >= 0 && userForm) {
    st = userForm->renameProfile(user, newName);
    if (st >= 0) {
      // The user becomes current before the load is queued: should the new database not be
      // readable, carryOutLoad finds the two equal and opens the fatal alert instead of falling
      // back.
      preferences->setCurrentUser(int16_t(user));
      requestLoadUser(uint16_t(user), kFormSelectUser);
      return st;
    }
  }
  pendingError = 1;
  requestLoadUser(uint16_t(current), kFormSelectUser);
  return st < 0 ? st : kKVErrGeneral;
}

// Tries to restore a profile under the new name first and lets the result decide: not found means
// a fresh profile, while anything else, a successful read included, means the name is in use and
// the import form opens.
KVStatus CAppApplication::carryOutCreate() {
  CKVFFormHandler* forms = ui ? ui->getFormHandler() : nullptr;
  if (!forms || !preferences) return fail(__LINE__, kKVErrMissingOwner);
  char16_t name[kKVDatabaseNameMax + 1];
  if (!CAppPreferences::isStorableUserName(requestText) ||
      !AppUserDatabaseName(requestText, name, kKVDatabaseNameMax + 1)) {
    pendingError = 3;  // the user cannot be added
    return kKVErrGeneral;
  }
  const KVStatus restored = forms->restoreForms(kCreator, name, false, kFormUser);
  // Only a database that is not there gets a fresh profile: one that is
  // there but cannot be read is never written over.
  if (restored == kKVErrDatabaseNotFound) {
    forms->closeFormsAbove(kFormUser, 0);
    if (!forms->findForm(kFormUser)) openForm(kFormUser, AppNewUserForm(), 0);
    auto* userForm = dynamic_cast<CAppUserForm*>(forms->findForm(kFormUser));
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
  // A database of that name is already there: the previous user stays
  // current and the player decides whether its data are kept or reset.
  preferences->setCurrentUser(int16_t(requestPreviousUser));
  openForm(kFormImportUser, AppNewImportUserForm(), requestUser);
  return kKVOk;
}

// ---- forms ------------------------------------------------------------------

KVStatus CAppApplication::openForm(uint16_t formId, CKVFForm* form, uint32_t argument) {
  CKVFFormHandler* forms = ui ? ui->getFormHandler() : nullptr;
  // Without a handler the form is deleted here, so callers can pass a new form straight in and
  // need not free it. A null form, from a failed allocation, comes back as kKVErrNoMemory.
  if (!forms) {
    delete form;
    return kKVErrMissingOwner;
  }
  if (!form) return kKVErrNoMemory;
  return forms->openForm(formId, form, argument);
}

// Callers restore or open forms straight after this and must not meet the old ones still in the
// handler.
void CAppApplication::closeAllFormsNow() {
  if (!ui || !ui->getFormHandler()) return;
  ui->getFormHandler()->closeAllForms();
  ui->update();  // removes the closed forms at once
}

// A successful openForm shows that ui and its handler exist, so they are not tested again. Gadget
// 20 takes the text's string id and gadget 1 the button value; null means that no alert is up.
CKVFForm* CAppApplication::showAlert(uint16_t titleStringId, uint16_t textStringId, uint32_t buttonValue) {
  if (openForm(kFormAlert, AppNewAlertForm(), 0) < 0) return nullptr;
  CKVFForm* alert = ui->getFormHandler()->findForm(kFormAlert);
  if (!alert) return nullptr;
  alert->setTitleFromResource(titleStringId);
  alert->setGadgetValue(20, textStringId);
  alert->setGadgetValue(1, buttonValue);
  return alert;
}

// The last resort: if not even the alert can be opened, the application quits.
void CAppApplication::showFatalAlert() {
  if (openForm(kFormFatalAlert, AppNewAlertForm(), 0) < 0) requestQuit();
}

// The results of openForm are dropped, so a known item counts as handled even if its form did not
// open. Items 1013 and 1015 share form 4125 and differ in the argument.
int32_t CAppApplication::handleCommand(const MenuEvent& event) {
  if (event.kind != kMenuEventItemChosen) return kKVNotHandled;
  switch (event.itemId) {
    case 1000: openForm(1700, AppNewNewGameForm(), 0); return kKVHandled;
    case 1001: requestQuit(); return kKVHandled;
    case 1010: openForm(1900, AppNewAboutForm(), 0); return kKVHandled;
    case 1011: openForm(4169, AppNewAlertForm(), 0); return kKVHandled;
    case 1012: openForm(1920, AppNewAlertForm(), 0); return kKVHandled;
    case 1013: openForm(4125, AppNewSaveLoadSlotsForm(), 0); return kKVHandled;
    case 1014: openForm(1500, AppNewOptionsForm(), 0); return kKVHandled;
    case 1015: openForm(4125, AppNewSaveLoadSlotsForm(), 1); return kKVHandled;
    case 1016: openForm(1191, AppNewSelectUserForm(), 0); return kKVHandled;
    case 1017: openForm(1125, AppNewSaveConfirmForm(), 0); return kKVHandled;
    default: return kKVNotHandled;
  }
}

KVStatus CAppApplication::registerFactories() {
  const KVStatus status = CKVFApplication::registerFactories();
  if (status < 0) return fail(__LINE__, status);
  AppRegisterFormFactories(factoryMap);
  return kKVOk;
}

// ---- start and stop -----------------------------------------------------------

KVStatus CAppApplication::initialise() {
  const uint32_t device = KVFGetDeviceCode();
  if (device == KV_FOURCC('F', 'r', 'g', '1') || device == KV_FOURCC('F', 'r', 'g', '2') ||
      device == KV_FOURCC('Z', 'p', 't', 'h')) {
    KVFShowMessage(u"Sorry, this hand-held is not compatible with Maralto 2");
    return kKVErrQuit;
  }
  KVStatus status = CKVFApplication::initialise();
  if (status < 0) return fail(__LINE__, status);
  if (graphics) {
    status = graphics->createPlane(0, 0);
    if (status < 0) return fail(__LINE__, status);
  }

  CAppLoadScreen* screen = newLoadScreen();
  if (!screen) return fail(__LINE__, kKVErrNoMemory);
  loadScreen = screen;
  screen->begin();  // without graphics it just draws nothing
  // Twelve steps: seven advance calls in this method and one for each of the five groups in
  // loadBlobSets. A step added in either place has to be counted here.
  screen->addSteps(12);
  screen->advance();

  gameControls = new (std::nothrow) CKVFControls(this);
  if (!gameControls) return fail(__LINE__, kKVErrNoMemory);
  KVFSetAppDefaultKeys(AppSetDefaultKeys);
  status = gameControls->init(0);
  if (status < 0) return fail(__LINE__, status);

  screen->advance();
  startMusic();

  screen->advance();
  status = loadBlobSets();
  if (status < 0) return status;

  auto* font = new (std::nothrow) CAppFontManager(this);
  if (!font) return fail(__LINE__, kKVErrNoMemory);
  fontManager = font;
  status = font->init(kCharacterMap);
  if (status < 0) return fail(__LINE__, status);

  screen->advance();
  minimise = new (std::nothrow) CAppMinimise(this);
  if (!minimise) return fail(__LINE__, kKVErrNoMemory);

  highscores = new (std::nothrow) CKVFHighscores(this);
  if (!highscores) return fail(__LINE__, kKVErrNoMemory);
  status = highscores->init(1, 5, kHighscoreDefaults, 0);
  if (status < 0) return fail(__LINE__, status);

  screen->advance();
  preferences = new (std::nothrow) CAppPreferences(this);
  if (!preferences) return fail(__LINE__, kKVErrNoMemory);
  status = preferences->load();
  // Having no stored data is not a failure: the start goes on, and setupUsers is told not to look
  // for a last user.
  if (status < 0 && status != kKVErrNoStoredData) return fail(__LINE__, status);

  screen->advance();
  setupUsers(status != kKVErrNoStoredData);

  screen->advance();
  screen->end();
  delete screen;
  loadScreen = nullptr;
  return kKVOk;
}

// Rebuilds the user list from the databases that are present, then tries to bring back the last
// user. Indexes can change with the rebuild, so that user is remembered by name before clearUsers
// and looked up again afterwards.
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

  bool restored = false;
  if (lastKnown) {
    const int32_t index = preferences->findUser(last);
    preferences->setCurrentUser(int16_t(index));
    char16_t name[CAppPreferences::kFileNameSize] = {};
    if (preferences->getUserFileName(index, name)) restored = forms->restoreForms(kCreator, name, false, kFormUser) >= 0;
  } else {
    preferences->setCurrentUser(-1);
  }
  if (!restored || forms->getTopFormId() == 0xFFFF || !restoreLastUser) {
    closeAllFormsNow();
    openForm(kFormUser, AppNewUserForm(), 0);
  }
  // With the profile form on top there is no screen over it yet, so the title is opened above it.
  // Other forms that were restored above the profile stay as they are.
  if (forms->getTopFormId() == kFormUser) openForm(kFormTitle, AppNewTitleForm(), 0);
  // Without a restored user the player picks one from the list, or creates the first one if the
  // list is empty; on that path gadget 2 is taken off the create form.
  if (!restored) {
    if (preferences->getUserCount() > 0) {
      preferences->setCurrentUser(-1);
      openForm(kFormSelectUser, AppNewSelectUserForm(), 0);
    } else if (openForm(kFormCreateUser, AppNewCreateUserForm(), 0) >= 0) {
      if (CKVFForm* create = forms->findForm(kFormCreateUser)) create->removeGadget(2);
    }
  }
}

// The profile is written while preferences still exists, since saveCurrentUser asks it for the
// current user, and the blob sets go before the base class shuts down because releasing them needs
// graphics. Pointers are nulled after their delete, so the destructor can run this again.
KVStatus CAppApplication::shutdown() {
  delete loadScreen;
  loadScreen = nullptr;
  CAppLoadScreen* screen = nullptr;
  if (metrics) {
    screen = newLoadScreen();
    if (screen) {
      // Six steps for the six advance calls below; if begin fails, the rest runs without a screen.
      screen->addSteps(6);
      if (screen->begin() < 0) {
        delete screen;
        screen = nullptr;
      } else {
        loadScreen = screen;
        screen->advance();
      }
    }
  }
  saveCurrentUser();
  if (screen) screen->advance();
  if (preferences) {
    preferences->save();
    delete preferences;
    preferences = nullptr;
  }
  if (screen) screen->advance();
  if (highscores) {
    highscores->shutdown();
    delete highscores;
    highscores = nullptr;
  }
  if (screen) screen->advance();
  if (fontManager) {
    fontManager->reset();
    delete fontManager;
    fontManager = nullptr;
  }
  if (screen) screen->advance();
  if (gameControls) {
    gameControls->shutdown();
    delete gameControls;
    gameControls = nullptr;
  }
  delete minimise;
  minimise = nullptr;
  if (screen) {
    screen->advance();
    screen->end();
    delete screen;
    loadScreen = nullptr;
  }
  unloadBlobSets();
  return CKVFApplication::shutdown();
}

KVStatus CAppApplication::startMusic() {
  KVFServiceLoadMusic(*this, u"maralto2-music.it");
  return kKVOk;
}

KVStatus CAppApplication::loadBlobSets() {
  if (!graphics) return kKVOk;
  struct Group {
    int16_t ids[4];
  };
  // -1 ends a group; -2 is plane 1.
  static const Group kGroups[] = {{{0, 7, 4, -1}}, {{1, 471, 278, 451}}, {{2, 400, -1, -1}},
                                  {{3, 6, -2, -1}}, {{205, 198, -1, -1}}};
  // Traced for {3, 6, -2, -1}: sets 3 and 6 are loaded, plane 1 is created and -1 stops. The group
  // {1, 471, 278, 451} has no -1 and ends with the array. Set 0 is passed over if it is loaded
  // already.
  for (const Group& g : kGroups) {
    for (int16_t id : g.ids) {
      if (id == -1) break;
      KVStatus status = kKVOk;
      if (id == -2) status = graphics->createPlane(1, 0);
      else if (id != 0 || !graphics->isBlobSetLoaded(0)) status = graphics->loadBlobSet(uint16_t(id), 0);
      if (status < 0) return fail(__LINE__, status);
    }
    if (loadScreen) loadScreen->advance();
  }
  return kKVOk;
}

void CAppApplication::unloadBlobSets() {
  // The two lists together name the thirteen sets of kGroups, so a set added there needs a place
  // here too. Plane 0 comes from initialise, plane 1 from loadBlobSets.
  if (!graphics) return;
  for (uint16_t id : {0, 1, 2, 3, 6}) graphics->releaseBlobSet(id);
  if (graphics->planeExists(0)) graphics->releasePlane(0);
  for (uint16_t id : {4, 205, 198, 278, 400, 7, 451, 471}) graphics->releaseBlobSet(id);
  if (graphics->planeExists(1)) graphics->releasePlane(1);
}

// ---- names ------------------------------------------------------------------

const char16_t* CAppApplication::pickNamePart(uint32_t textType, uint32_t indexType, int32_t kind,
                                              int32_t gender, int32_t culture) {
  // The result lies in the member buffer namePartText, which the next call overwrites, so a caller
  // must copy it first. An empty string stands for each failure: no index, no entries, nothing
  // fitting or no text.
  namePartText[0] = 0;
  CKVFResourceLock lock;
  const uint8_t* index = lock.lock(indexType, 1);
  const uint32_t indexSize = lock.size();
  if (!index || indexSize < 2) return namePartText;
  // High byte first: 0x01 and 0x04 make 260. The entries follow these two bytes at four bytes
  // each, so a resource of 42 bytes holds at most (42 - 2) / 4 = 10.
  uint32_t count = uint32_t(index[0]) << 8 | index[1];
  // A count that claims more entries than the resource holds is cut to it.
  if (count > (indexSize - 2) / 4) count = (indexSize - 2) / 4;
  if (count == 0) return namePartText;
  const uint8_t* entries = index + 2;

  int32_t chosen = -1;
  for (int draw = 0; draw < kMaxNameDraws && chosen < 0; ++draw) {
    const uint32_t r = uint32_t(KVRandom(count));
    if (entryFits(entries + 4 * r, kind, gender, culture)) chosen = int32_t(r);
  }
  // Reached without a choice when all 200 draws missed; this pass also settles whether any entry
  // fits at all.
  for (uint32_t r = 0; r < count && chosen < 0; ++r)
    if (entryFits(entries + 4 * r, kind, gender, culture)) chosen = int32_t(r);
  if (chosen < 0) return namePartText;

  // Texts are numbered from 1 in the order of the index: entry 0 belongs to text 1.
  const uint8_t* text = lock.lock(textType, uint16_t(chosen + 1));
  const uint32_t textSize = lock.size();
  if (!text) return namePartText;
  uint32_t n = 0;
  // Stops at a zero byte, at the end of the resource or with one place left for the terminator,
  // whichever comes first.
  while (n < textSize && n + 1 < uint32_t(kNamePartSize) && text[n] != 0) {
    namePartText[n] = char16_t(text[n]);
    ++n;
  }
  namePartText[n] = 0;
  return namePartText;
}

void CAppApplication::generateName(int32_t kind, int32_t gender, int32_t culture, bool withNickname,
                                   char16_t* title, char16_t* firstName, char16_t* nickname,
                                   char16_t* surname, char16_t* fullName, int32_t* genderOut) {
  if (kind == 5) kind = 4;
  // An open gender is settled once, so that all parts of the name agree on it.
  if (gender == 0) gender = KVRandom(2) != 0 ? 1 : 2;
  char16_t* fields[4] = {title, firstName, nickname, surname};
  for (char16_t* f : fields)
    if (f) KVFMemSet(f, kNameFieldSize * sizeof(char16_t), 0);
  if (fullName) KVFMemSet(fullName, kFullNameSize * sizeof(char16_t), 0);

  // Kind 1 gets no title, and kind 2 gets one when the draw is below 71. The draw is made for kind
  // 2 alone.
  const bool withTitle = !(kind == 1 || (kind == 2 && KVRandom(100) >= 71));
  // Copies each part at once because of the shared buffer. Digit '3' gives the types nT03 for the
  // text and nI03 for its index.
  auto pick = [&](char digit, char16_t* out) {
    const uint32_t textType = KV_FOURCC('n', 'T', '0', digit);
    const uint32_t indexType = KV_FOURCC('n', 'I', '0', digit);
    const char16_t* part = pickNamePart(textType, indexType, kind, gender, culture);
    if (out) KVFWStrCopy(out, kNameFieldSize, part);
  };
  if (withTitle) pick('3', title);
  pick('2', firstName);
  if (withNickname) pick('4', nickname);
  pick('1', surname);

  char16_t separator[11] = {};
  if (auto* names = new (std::nothrow) CKVFResourceManager()) {
    names->getString(2227, separator, 11);
    delete names;
  }
  // Joined from the caller's own fields, so a part whose pointer is null is missing here too. An
  // empty title or nickname brings no separator with it.
  if (fullName) {
    if (withTitle && title && title[0]) {
      KVFWStrCat(fullName, kFullNameSize, title);
      KVFWStrCat(fullName, kFullNameSize, separator);
    }
    if (firstName) KVFWStrCat(fullName, kFullNameSize, firstName);
    KVFWStrCat(fullName, kFullNameSize, separator);
    if (withNickname && nickname && nickname[0]) {
      KVFWStrCat(fullName, kFullNameSize, u"'");
      KVFWStrCat(fullName, kFullNameSize, nickname);
      KVFWStrCat(fullName, kFullNameSize, u"'");
      KVFWStrCat(fullName, kFullNameSize, separator);
    }
    if (surname) KVFWStrCat(fullName, kFullNameSize, surname);
  }
  if (genderOut) *genderOut = gender;
}
