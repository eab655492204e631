// What the front-door screens share: the game's application and form handler
// as seen from a form, and opening a new screen by form id.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

class CAppApplication;
class CKVFForm;
class CKVFFormHandler;

CAppApplication* AppOf(const CKVFForm* form);
CKVFFormHandler* AppFormsOf(const CKVFForm* form);
// Opens a screen created by the caller; a screen that could not be created
// (none) gives -9, a form handler that is missing -50 (the screen is deleted).
KVStatus AppOpenScreen(const CKVFForm* from, uint16_t formId, CKVFForm* screen, uint32_t argument);
// Closes every form above the user form (1190), which stays.
void AppCloseAboveUserForm(const CKVFForm* from);
// Passes a menu event on to the application's command handler; 2 without one.
struct MenuEvent;
int32_t AppPassCommand(const CKVFForm* from, const MenuEvent& event);

// Form ids of the front door.
enum AppFrontFormId : uint16_t {
  kAppFormTitle = 1000,
  kAppFormSavingNotice = 1005,
  kAppFormSaveConfirmSlot0 = 1125,
  kAppFormGameRoot = 1100,
  kAppFormGameOk = 1150,
  kAppFormUser = 1190,
  kAppFormSelectUser = 1191,
  kAppFormRenameUser = 1192,
  kAppFormDeleteUser = 1193,
  kAppFormAlert = 1194,
  kAppFormCreateUser = 1195,
  kAppFormFatalAlert = 1196,
  kAppFormImportUser = 1197,
  kAppFormHighScores = 1300,
  kAppFormSaveConfirm = 1350,
  kAppFormLoadConfirm = 1351,
  kAppFormTitleMenu = 1400,
  kAppFormOptions = 1500,
  kAppFormAudio = 1600,
  kAppFormGraphics = 1650,
  kAppFormNewGame = 1700,
  kAppFormCharacterSelect = 1800,
  kAppFormAbout = 1900,
  kAppFormPage1907 = 1907,
  kAppFormPage1908 = 1908,
  kAppFormTipsPage = 1920,
  kAppFormGameMenu = 3000,
  kAppFormSlots = 4125,
  kAppFormLoadFailed = 4140,
  kAppFormHelpPage = 4169,
};

// The key that opens the high-score screen wherever the front door handles keys.
constexpr uint16_t kAppKeyHighScores = 104;
