/*
 * Starts the game's own services on top of the framework application, acts on pending work after
 * each tick and takes everything down again. Start-up builds the controls, fonts, high scores and
 * preferences behind a load screen, and a step that fails returns at once, leaving what exists in
 * members for shutdown to delete. While running, errors and requests wait in fields until
 * afterTick handles them, an error ahead of a request. Screens are opened through one function
 * that pairs a new form with its form id.
 */
#include "game/app/app_application.h"

#include <new>

#include "core/kv_system.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_controls.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_highscores.h"
#include "framework/kvf_ui.h"
#include "framework/kvf_utilities.h"
#include "game/layout_ids/program_ids.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_ids.h"
#include "game/model/app_load_screen.h"
#include "game/model/app_minimise.h"
#include "game/model/app_new_screen.h"
#include "game/model/app_preferences.h"
#include "game/screens/common/app_screen_fillers.h"
#include "game/screens/front_door/app_form_user.h"

namespace {
constexpr uint16_t kHighscoreDefaults = layout_ids::program::kStringHighscoreDefaults;
constexpr const char16_t* kCharacterMap =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$'-,.?:;/+()={}@%abcdefghijklmnopqrstuvwxyz";
}  // namespace

CAppApplication::CAppApplication() { setTypeId(kKVFTypeApplication, this); }

// The qualified name spells out what a virtual call would reach here anyway, as derived parts are
// already gone. Shutdown nulls each pointer it deletes, so one that ran earlier leaves nothing to
// delete twice.
CAppApplication::~CAppApplication() { CAppApplication::shutdown(); }

CAppLoadScreen* CAppApplication::newLoadScreen() { return new (std::nothrow) CAppLoadScreen(this); }

// ---- tick ------------------------------------------------------------------

void CAppApplication::updateGame() {
  // The button mask is rebuilt once per frame from the key state.
  if (gameControls) (void)gameControls->poll();  // a failed poll leaves the controls as they were
  // The counter climbs to 25 and is held there, so it cannot overflow. At 24 this call makes it 25
  // and switches the timer from 2 to 10; every later call sets it back from 26 to 25 and keeps the
  // slower timer.
  ++tickCounter;
  if (tickCounter >= 25) {
    tickCounter = 25;
    setTimer(10, 10);
  } else {
    setTimer(2, 2);
  }
}

KVStatus CAppApplication::afterTick() {
  if (pendingError != 0) {
    const uint32_t code = pendingError;
    // Every error signs the user out: the front door starts afresh below the alert.
    if (preferences) preferences->setCurrentUser(-1);
    // The old forms must be gone before the new ones open. The three screens then stack in call
    // order, with user selection on top and the alert, if the code has a text, above it.
    closeAllFormsNow();
    openScreen(kAppFormUser, 0);
    openScreen(kAppFormTitle, 0);
    openScreen(kAppFormSelectUser, 0);
    if (const uint16_t text = AppUserErrorText(code)) showAlert(kAppStringUserErrorTitle, text, kAppStringAlertButton);
    // The error wins: a request of the same tick is dropped.
    pendingError = 0;
    // Both fields are cleared only after the screens are open, so anything raised while they were
    // being opened is dropped as well.
    requestKind = kRequestNone;
    return kKVOk;
  }
  const uint32_t kind = requestKind;
  // Cleared before the request is carried out, so a new request made during that work survives
  // until the next tick.
  requestKind = kRequestNone;
  switch (kind) {
    case kRequestLoad: return carryOutLoad(requestUser, requestText[0]);
    case kRequestRename: return carryOutRename(requestUser);
    case kRequestCreate: return carryOutCreate();
    default: return kKVOk;
  }
}

// ---- forms ------------------------------------------------------------------

KVStatus CAppApplication::openScreen(uint32_t screen, uint32_t argument) {
  CKVFFormHandler* forms = ui ? ui->getFormHandler() : nullptr;
  if (!forms) return kKVErrMissingOwner;
  CKVFForm* form = AppNewScreen(screen, *this);
  // A null form is reported as lack of memory, whatever kept the factory from making it.
  if (!form) return kKVErrNoMemory;
  return forms->openForm(AppScreenFormId(screen), form, argument);
}

// Closing alone leaves the forms in place until the next update, so the update is run here for
// callers that open new forms straight away.
void CAppApplication::closeAllFormsNow() {
  if (!ui || !ui->getFormHandler()) return;
  ui->getFormHandler()->closeAllForms();
  ui->update();  // removes the closed forms at once
}

CKVFForm* CAppApplication::showAlert(uint16_t titleStringId, uint16_t textStringId, uint32_t buttonValue) {
  if (openScreen(kAppFormAlert, 0) < 0) return nullptr;
  // The form is looked up by id because openScreen returns only a status. Its success also proves
  // that ui and the form handler exist, so neither is tested again.
  CKVFForm* alert = ui->getFormHandler()->findForm(kAppFormAlert);
  if (!alert) return nullptr;
  alert->setTitleFromResource(titleStringId);
  alert->setGadgetValue(kAppGadgetAlertText, textStringId);
  alert->setGadgetValue(kAppGadgetOk, buttonValue);
  return alert;
}

void CAppApplication::showFatalAlert() {
  // With no way to show the fatal alert, the only course left is to quit.
  if (openScreen(kAppFormFatalAlert, 0) < 0) requestQuit();
}

// ---- what the game's objects reach ------------------------------------------------

CKVFPreferences* CAppApplication::getPreferences() const { return preferences; }
CKVFHighscores* CAppApplication::getHighscores() const { return highscores; }

void CAppApplication::setMessage(CKVFForm* box, const char16_t* title, const char16_t* message) {
  AppSetGameOkMessage(box, title, message);
}
void CAppApplication::setTaskBox(CKVFForm* box, COBJNpc* character, const char16_t* speech, const char16_t* answer,
                                 int16_t taskIndex) {
  AppSetTaskBox(box, character, speech, answer, taskIndex);
}
void CAppApplication::setBonusCharacters(CKVFForm* userForm) { AppSetUserBonusCharacters(userForm); }

// ---- start and stop -----------------------------------------------------------

KVStatus CAppApplication::initialise() {
  // Tested before the framework starts, so a refused device leaves nothing to undo.
  const uint32_t device = KVFGetDeviceCode();
  if (device == KV_FOURCC('F', 'r', 'g', '1') || device == KV_FOURCC('F', 'r', 'g', '2') ||
      device == KV_FOURCC('Z', 'p', 't', 'h')) {
    KVFShowMessage(u"Sorry, this hand-held is not compatible with Maralto 2");
    return kKVErrQuit;
  }
  KVStatus status = CKVFApplication::initialise();
  if (status < 0) return KVF_FAIL(kSourceApplication, status);
  // A game held for another display goes only once a game runs here: the
  // title that a load from its menu leaves below the game is no game.
  if (ui && ui->getFormHandler()) ui->getFormHandler()->setHeldStackKey(kAppFormGameRoot);
  inflatePicturesAhead();
  if (graphics) {
    status = graphics->createPlane(0, 0);
    if (status < 0) return KVF_FAIL(kSourceApplication, status);
  }

  CAppLoadScreen* screen = newLoadScreen();
  if (!screen) return KVF_FAIL(kSourceApplication, kKVErrNoMemory);
  // The member shares the pointer so that an early return below leaves the screen for shutdown to
  // delete.
  loadScreen = screen;
  (void)screen->begin();  // without graphics it just draws nothing
  screen->addSteps(12);
  screen->advance();

  gameControls = new (std::nothrow) CKVFControls(this);
  if (!gameControls) return KVF_FAIL(kSourceApplication, kKVErrNoMemory);
  // The default keys are registered first so that they are in place when init sets up the
  // controls.
  KVFSetAppDefaultKeys(AppSetDefaultKeys);
  status = gameControls->init(0);
  if (status < 0) return KVF_FAIL(kSourceApplication, status);

  screen->advance();
  (void)startMusic();  // without music the game goes on silent

  screen->advance();
  status = loadBlobSets();
  if (status < 0) return status;

  auto* font = new (std::nothrow) CAppFontManager(this);
  if (!font) return KVF_FAIL(kSourceApplication, kKVErrNoMemory);
  fontManager = font;
  status = font->init(kCharacterMap);
  if (status < 0) return KVF_FAIL(kSourceApplication, status);

  screen->advance();
  minimise = new (std::nothrow) CAppMinimise(this);
  if (!minimise) return KVF_FAIL(kSourceApplication, kKVErrNoMemory);

  highscores = new (std::nothrow) CKVFHighscores(this);
  if (!highscores) return KVF_FAIL(kSourceApplication, kKVErrNoMemory);
  status = highscores->init(1, 5, kHighscoreDefaults, 0);
  if (status < 0) return KVF_FAIL(kSourceApplication, status);

  screen->advance();
  preferences = new (std::nothrow) CAppPreferences(this);
  if (!preferences) return KVF_FAIL(kSourceApplication, kKVErrNoMemory);
  status = preferences->load();
  // Missing stored data is the normal first run, not a failure. The status must stay unchanged
  // until setupUsers, which gets false in that case and true when preferences were read.
  if (status < 0 && status != kKVErrNoStoredData) return KVF_FAIL(kSourceApplication, status);

  screen->advance();
  setupUsers(status != kKVErrNoStoredData);

  screen->advance();
  (void)screen->end();
  delete screen;
  loadScreen = nullptr;
  return kKVOk;
}

KVStatus CAppApplication::shutdown() {
  // Still set only if start-up stopped before its end.
  delete loadScreen;
  loadScreen = nullptr;
  CAppLoadScreen* screen = nullptr;
  if (metrics) {
    screen = newLoadScreen();
    if (screen) {
      // Six steps match the six advances below: one after begin, then one each after the user,
      // preferences, high scores, fonts and controls. If begin fails, screen becomes null and
      // every later advance is skipped.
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
  (void)saveCurrentUser();  // the user's file reports its own failure; the player goes on
  if (screen) screen->advance();
  // Comes after the user is saved, while the preferences still exist for that step. They are null
  // when start-up never reached them, and then nothing is written over the stored ones.
  if (preferences) {
    if (preferences->save() < 0) reportSaveFailure(kAppSaveFailedSettings);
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
    (void)fontManager->reset();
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
    (void)screen->end();
    delete screen;
    loadScreen = nullptr;
  }
  // Blob sets were loaded before the font manager was made, so they are released after it is
  // deleted; the framework, started first, stops last.
  unloadBlobSets();
  return CKVFApplication::shutdown();
}

KVStatus CAppApplication::startMusic() {
  // Reports success even if the file fails to load or there is no audio manager, so start-up
  // cannot stop here.
  if (audioManager) (void)audioManager->loadMusicIT(u"maralto2-music.it");  // without music the game goes on silent
  return kKVOk;
}

