// The game's application object: brings the game up on the framework's
// services, paces the tick, carries out the user requests the screens leave
// for it, answers the menu commands no screen handles and takes everything
// down again at exit. The game's objects reach what it provides through the
// services of game/model/app_services.h and the framework's accessors; only
// the user screens, whose requests it carries out, know this class.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "framework/kvf_application.h"
#include "game/model/app_services.h"
#include "game/model/world/app_names.h"

struct KVStartupParameters;
class CAppPreferences;
class CAppUserForm;
class CKVFControls;
class CAppLoadScreen;
class CKVFForm;
class CKVFHighscores;
class KVControlsManager;

// Installed as the core's start-up-record hook: completes the record with the
// game's values before the window exists. Returns 0.
int32_t AppFillStartupParameters(KVStartupParameters* record);

// The game's key map, handed to the controls manager for its defaults: up,
// down, left, right and select on buttons 0 to 4. Returns 0.
int32_t AppSetDefaultKeys(KVControlsManager* manager);

// Source name of the application's failure reports.
inline constexpr const char* kSourceApplication = "app_application";

// The game's display modes (C, D, E, J, K) in the table's order; their count.
uint16_t AppDisplayModes(const DisplayMode** table);

class CAppApplication : public CKVFApplication,
                        public CAppDisplayScale,
                        public CAppPendingError,
                        public CAppGameScreens {
 public:
  static constexpr int kRequestTextSize = 11;
  static constexpr int kNamePartSize = kAppNamePartSize;
  static constexpr int kNameFieldSize = kAppNameFieldSize;
  static constexpr int kFullNameSize = kAppFullNameSize;

  enum RequestKind : uint32_t { kRequestNone = 0, kRequestLoad = 1, kRequestRename = 2, kRequestCreate = 3 };

  CAppApplication();
  ~CAppApplication() override;

  uint16_t getDisplayModes(const DisplayMode** table) override;
  const LayoutTable* createLayoutTable(uint16_t displayMode) override;
  void updateGame() override;
  [[nodiscard]] KVStatus afterTick() override;
  [[nodiscard]] KVStatus registerFactories() override;
  [[nodiscard]] KVStatus initialise() override;
  // Teardown: nothing is left to undo when it fails; callers need not check.
  KVStatus shutdown() override;
  int32_t handleCommand(const MenuEvent& event) override;
  // The desktop's Escape (the handheld's Back key, which no screen asks for)
  // leaves what is on top, as a desktop player expects (app_escape_key.cpp).
  int32_t handleMessage(const KVMessage& message) override;
  CKVFPreferences* getPreferences() const override;
  CKVFHighscores* getHighscores() const override;

  // value x 86 in the small modes, x 43 in the large ones; and back, as a
  // 16-bit quotient truncated toward zero.
  int32_t scaleUp(int32_t value) const override;
  int16_t scaleDown(int32_t value) const override;

  // Saves the current user's profile; a failure is shown to the player.
  [[nodiscard]] KVStatus saveCurrentUser();
  // Tells the player that a save failed and the previous files were kept.
  enum SaveFailure { kAppSaveFailedProfile, kAppSaveFailedSettings };
  void reportSaveFailure(SaveFailure what);
  void requestLoadUser(uint16_t userIndex, uint16_t returnFormId);
  void requestRenameUser(const char16_t* name, uint16_t userIndex);
  void requestCreateUser(const char16_t* name, uint16_t newUserIndex, uint16_t returnFormId,
                         uint16_t previousUser);
  void setPendingError(uint32_t code) override { pendingError = code; }
  CKVFForm* showAlert(uint16_t titleStringId, uint16_t textStringId, uint32_t buttonValue);
  void showFatalAlert();
  // Makes the user current over its open user form: the title and the
  // select-user screen, then the forms above returnForm closed.
  void signOn(uint16_t user, uint16_t returnForm);

  // The start's planes and blob sets, inflated on other threads meanwhile.
  void inflatePicturesAhead();
  [[nodiscard]] KVStatus loadBlobSets();
  [[nodiscard]] KVStatus loadBlobSetGroups();
  void unloadBlobSets();
  [[nodiscard]] KVStatus startMusic();

  // The random name generator (game/model/world/app_names.h).
  void generateName(int32_t kind, int32_t gender, int32_t culture, bool withNickname, char16_t* title,
                    char16_t* firstName, char16_t* nickname, char16_t* surname, char16_t* fullName,
                    int32_t* genderOut) {
    AppGenerateName(kind, gender, culture, withNickname, title, firstName, nickname, surname, fullName, genderOut);
  }
  // One random name part, in namePartText.
  const char16_t* pickNamePart(uint32_t textType, uint32_t indexType, int32_t kind, int32_t gender, int32_t culture) {
    return AppPickNamePart(textType, indexType, kind, gender, culture, namePartText, kNamePartSize);
  }

  // The screens the in-game root form opens for the world.
  void setMessage(CKVFForm* box, const char16_t* title, const char16_t* message) override;
  void setTaskBox(CKVFForm* box, COBJNpc* character, const char16_t* speech, const char16_t* answer,
                  int16_t taskIndex) override;
  void setBonusCharacters(CKVFForm* userForm) override;

  // The pending work, read by tests and by the screens' own checks.
  uint32_t requestKind = kRequestNone;
  uint16_t requestUser = 0;
  char16_t requestText[kRequestTextSize] = {};
  uint16_t requestReturnForm = 0;
  uint16_t requestPreviousUser = 0;
  uint32_t pendingError = 0;
  uint32_t reserved = 0;
  CKVFHighscores* highscores = nullptr;     // owned
  CKVFControls* gameControls = nullptr;     // owned; the framework's controls link stays unset
  CAppPreferences* preferences = nullptr;   // owned
  char16_t namePartText[kNamePartSize] = {};

 protected:
  // The load screen of a start or a stop; none when memory runs out.
  virtual CAppLoadScreen* newLoadScreen();

 private:
  // Opens the screen of a form id (AppNewScreen) with the argument; reports
  // its own failure, callers may go on without checking.
  KVStatus openScreen(uint32_t screen, uint32_t argument);
  void closeAllFormsNow();

 public:
  // Rebuilds the user list from the user databases on the device and opens
  // the first screens; with restore set, the last user's saved screens.
  void setupUsers(bool restoreLastUser);
  int16_t getCurrentUser() const;

 private:
  // Restores a user's screens from the database of that name. When the user
  // form's own record is missing or damaged, the stack becomes a fresh user
  // form holding the slots read from their own records. The open's failure
  // (not there, cannot be read, damaged) is returned as it is.
  // With holdGame, the screens above the user form are not restored but
  // kept in the database until a game is begun or loaded (see
  // CKVFFormHandler::restoreForms).
  [[nodiscard]] KVStatus restoreUser(const char16_t* databaseName, bool holdGame = false);
  // One box for what a restore could not read (the table, the running game,
  // the user's own record, slots) and for a game held in another display
  // mode. A database that was not read whole is kept beside it first.
  // toldBefore: the file's damage was found before and it was not written since.
  // gameClosed: a game was restored, but not above the captain's own record.
  void reportRestore(const char16_t* databaseName, bool ownRecordLost, CAppUserForm* user, bool toldBefore,
                     bool gameClosed = false);
  std::vector<std::u16string> restoreReported;
  // Once per run: names the user databases that are there but could not be
  // read, so that their users do not vanish from the list unexplained.
  void reportDroppedUsers();
  bool droppedUsersReported = false;
  [[nodiscard]] KVStatus carryOutLoad(uint16_t user, uint16_t returnForm);
  [[nodiscard]] KVStatus carryOutRename(uint16_t user);
  [[nodiscard]] KVStatus carryOutCreate();
};
