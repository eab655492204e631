// The game's application object: brings the game up on the framework's
// services, paces the tick, carries out the user requests the screens leave
// for it, answers the menu commands no screen handles and takes everything
// down again at exit. It also offers the scale functions and the random name
// generator to the whole game.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "framework/kvf_application.h"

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

// The user database's name: the user's name followed by "-ML2User". False
// (and an empty text) when the name is empty or would not make a safe file
// name: user names are typed by the player and become part of a path.
bool AppUserDatabaseName(const char16_t* userName, char16_t* out, size_t capacity);

// The game's key map, handed to the controls manager for its defaults: up,
// down, left, right and select on buttons 0 to 4. Returns 0.
int32_t AppSetDefaultKeys(KVControlsManager* manager);

// Source name of the application's failure reports.
inline constexpr const char* kSourceApplication = "app_application";

class CAppApplication : public CKVFApplication {
 public:
  static constexpr int kRequestTextSize = 11;
  static constexpr int kNamePartSize = 1000;
  static constexpr int kNameFieldSize = 40;
  static constexpr int kFullNameSize = 100;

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

  // value x 86 in the small modes, x 43 in the large ones; and back, as a
  // 16-bit quotient truncated toward zero.
  int32_t scaleUp(int32_t value) const;
  int16_t scaleDown(int32_t value) const;

  // Saves the current user's profile; a failure is shown to the player.
  [[nodiscard]] KVStatus saveCurrentUser();
  // Tells the player that a save failed and the previous files were kept.
  enum SaveFailure { kAppSaveFailedProfile, kAppSaveFailedSettings };
  void reportSaveFailure(SaveFailure what);
  void requestLoadUser(uint16_t userIndex, uint16_t returnFormId);
  void requestRenameUser(const char16_t* name, uint16_t userIndex);
  void requestCreateUser(const char16_t* name, uint16_t newUserIndex, uint16_t returnFormId,
                         uint16_t previousUser);
  void setPendingError(uint32_t code) { pendingError = code; }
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

  // Kind 1 no title, 2 a form of address in 71 of 100 names, 3 a noble
  // title, 4 and 5 an epithet; gender 1 male, 2 female, 0 drawn; culture 1
  // Spanish, 2 French, 3 English, 0 any. Buffers: 40 characters each, the
  // full name 100.
  void generateName(int32_t kind, int32_t gender, int32_t culture, bool withNickname, char16_t* title,
                    char16_t* firstName, char16_t* nickname, char16_t* surname, char16_t* fullName,
                    int32_t* genderOut);
  // One random name part fitting kind, gender and culture, in namePartText;
  // empty when the tables are missing or damaged.
  const char16_t* pickNamePart(uint32_t textType, uint32_t indexType, int32_t kind, int32_t gender,
                               int32_t culture);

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
  // Reports its own failure; callers may go on without checking.
  KVStatus openForm(uint16_t formId, CKVFForm* form, uint32_t argument);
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
  [[nodiscard]] KVStatus restoreUser(const char16_t* databaseName);
  // One box for what a restore could not read (the table, the running game,
  // the user's own record, slots) and for a game held in another display mode.
  void reportRestore(const char16_t* databaseName, bool ownRecordLost, const CAppUserForm* user);
  std::vector<std::u16string> restoreReported;
  // Once per run: names the user databases that are there but could not be
  // read, so that their users do not vanish from the list unexplained.
  void reportDroppedUsers();
  bool droppedUsersReported = false;
  [[nodiscard]] KVStatus carryOutLoad(uint16_t user, uint16_t returnForm);
  [[nodiscard]] KVStatus carryOutRename(uint16_t user);
  [[nodiscard]] KVStatus carryOutCreate();
};
