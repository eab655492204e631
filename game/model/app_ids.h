// The ids the game's code names: form ids, menu command ids, the pending
// user errors with their alert texts, and the gadget and string ids that
// code sets or answers. Layout-only ids stay in the layouts.
#pragma once
#include <cstdint>
#include "game/layout_ids/create_user_ids.h"
#include "game/layout_ids/delete_user_ids.h"
#include "game/layout_ids/front_door_ids.h"
#include "game/layout_ids/game_menu_ids.h"
#include "game/layout_ids/help_ids.h"
#include "game/layout_ids/import_user_ids.h"
#include "game/layout_ids/menus_ids.h"
#include "game/layout_ids/rename_user_ids.h"
#include "game/layout_ids/select_user_ids.h"
#include "game/layout_ids/title_menu_ids.h"

// Form ids.
enum AppFormId : uint16_t {
  kAppFormMapNotice = 105,
  kAppFormTitle = 1000,
  kAppFormSavingNotice = 1005,
  kAppFormGameRoot = 1100,
  kAppFormSaveConfirmSlot0 = 1125,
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
  kAppFormPort = 2700,
  kAppFormMap = 2800,
  kAppFormCombat = 2900,
  kAppFormCombatWon = 2901,
  kAppFormCombatDefeat = 2902,
  kAppFormGameMenu = 3000,
  kAppFormBuildingMenu = 3440,
  kAppFormPortMenu = 3506,
  kAppFormComposer = 4080,
  kAppFormSlots = 4125,
  kAppFormLoadFailed = 4140,
  kAppFormHelpPage = 4169,
  // The story's task screens.
  kAppFormTasks = 3661,
  kAppFormTaskBox = 4100,
  kAppFormTaskOffer = 4162,
};

// Menu command ids the application answers (kind "item chosen").
enum AppCommandId : uint16_t {
  kAppCommandNewGame = 1000,
  kAppCommandQuit = 1001,
  kAppCommandCloseMenu = 1005,
  kAppCommandAbout = 1010,
  kAppCommandHelpPage = 1011,
  kAppCommandTipsPage = 1012,
  kAppCommandLoadGame = 1013,
  kAppCommandOptions = 1014,
  kAppCommandSaveGame = 1015,
  kAppCommandUsers = 1016,
  kAppCommandSaveConfirm = 1017,
};

// Pending user errors: left by the screens, shown by the application as an
// alert with the error title and the code's text.
enum AppUserError : uint32_t {
  kAppUserErrorNone = 0,
  kAppUserErrorRename = 1,
  kAppUserErrorDelete = 2,
  kAppUserErrorRefused = 3,
  kAppUserErrorLoad = 4,
  kAppUserErrorUnused = 5,
  kAppUserErrorNameLength = 6,
  kAppUserErrorNameTaken = 7,
  kAppUserErrorTooMany = 8,
};
constexpr uint16_t kAppStringUserErrorTitle = layout_ids::front_door::kStringUserErrorTitle;
// The text of each code; 0 (no alert) for any other code.
constexpr uint16_t AppUserErrorText(uint32_t code) {
  constexpr uint16_t kTexts[] = {0, 3043, 3042, 3041, 3044, 3045, 3046, 3048, 3047};
  return code >= 1 && code <= 8 ? kTexts[code] : 0;
}

// Gadgets that code sets or answers.
enum AppGadgetId : uint16_t {
  kAppGadgetOk = 1,          // also the alert's button value
  kAppGadgetCancel = 2,      // the way back; on the import screen "fresh"
  kAppGadgetToTitle = 6,
  kAppGadgetAlertText = 20,  // the alert's text, also the user screens' name label
  kAppGadgetKeepUser = layout_ids::import_user::kKeep,
  kAppGadgetRenameConfirm = layout_ids::rename_user::kConfirm,
  kAppGadgetDeleteConfirm = layout_ids::delete_user::kConfirm,
  kAppGadgetCreateConfirm = layout_ids::create_user::kConfirm,
  kAppGadgetAddUser = layout_ids::select_user::kAddUser,
  kAppGadgetRenameName = layout_ids::rename_user::kName,
  kAppGadgetCreateName = layout_ids::create_user::kName,
  kAppGadgetUserList = layout_ids::select_user::kUserList,
  kAppGadgetRenameUser = layout_ids::select_user::kRenameUser,
  kAppGadgetDeleteUser = layout_ids::select_user::kDeleteUser,
  kAppGadgetSelectUser = layout_ids::select_user::kSelectUser,
  // Menu items of the title and game menus.
  kAppGadgetMenuLoad = layout_ids::title_menu::kLoad,
  kAppGadgetMenuOptions = layout_ids::menus::kOptions,
  kAppGadgetMenuAbout = layout_ids::menus::kAbout,
  kAppGadgetMenuQuit = layout_ids::menus::kQuit,
  kAppGadgetMenuNewGame = layout_ids::menus::kNewGame,
  kAppGadgetMenuHelp = layout_ids::menus::kHelp,
  kAppGadgetMenuTips = layout_ids::menus::kTips,
  kAppGadgetMenuResume = 3002,
  kAppGadgetMenuToTitle = layout_ids::game_menu::kToTitle,
  kAppGadgetMenuUsers = layout_ids::title_menu::kUsers,
  kAppGadgetPage1907 = layout_ids::help::kPage1907,
  kAppGadgetPage1908 = layout_ids::help::kPage1908,
};

// Strings that code reads.
enum AppStringId : uint16_t {
  kAppStringAlertButton = layout_ids::front_door::kStringAlertButton,
  kAppStringSaveTitle = layout_ids::front_door::kStringSaveTitle,
  kAppStringLoadTitle = layout_ids::front_door::kStringLoadTitle,
  kAppStringNameSeparator = layout_ids::front_door::kStringNameSeparator,
  kAppStringNoUserName = layout_ids::front_door::kStringNoUserName,
  kAppStringEmptySlot = layout_ids::front_door::kStringEmptySlot,
  kAppStringUnreadableSlot = layout_ids::front_door::kStringUnreadableSlot,
  kAppStringSaveFailedTitle = layout_ids::front_door::kStringSaveFailedTitle,
  kAppStringSaveFailedText = layout_ids::front_door::kStringSaveFailedText,
  kAppStringLoadRefusedTitle = layout_ids::front_door::kStringLoadRefusedTitle,
  kAppStringLoadRefusedText = layout_ids::front_door::kStringLoadRefusedText,
};

// The key that opens the high-score screen wherever the front door handles keys.
constexpr uint16_t kAppKeyHighScores = 104;

// The captain's own screens and the customs house: the items and the log
// (opened from the port menu), the information screens (four classes share
// layout 3656: goods, items, the trader's dolls, special weapons) and the
// contraband inspection the port opens on arrival.
enum AppFormIdPortInfo : uint16_t {
  kAppFormItems = 3650,
  kAppFormInfo = 3656,
  kAppFormLog = 3660,
  kAppFormContraband = 4070,
};

// The bank, the money lender and the governor's residence.
enum AppFormIdBuildings : uint16_t {
  kAppFormBank = 2000,
  kAppFormMoneyLender = 2100,
  kAppFormGovernor = 2500,
};

// The trading screens. The market, the hold view and the warehouse view each
// have a layout by the highest good unlocked (8, 7, 6, 5, none of them); the
// quantity dialog serves buying and selling and the transfer's moves.
enum AppFormIdTrade : uint16_t {
  kAppFormMarket = 2200,
  kAppFormMarketUpTo5 = 2221,
  kAppFormMarketUpTo6 = 2222,
  kAppFormMarketUpTo7 = 2223,
  kAppFormMarketUpTo4 = 2224,
  kAppFormWarehouse = 2600,
  kAppFormWarehouseContract = 2601,
  kAppFormWarehouseAway = 2604,
  kAppFormWarehouseUpTo4 = 2625,
  kAppFormWarehouseUpTo5 = 2626,
  kAppFormWarehouseUpTo6 = 2627,
  kAppFormWarehouseUpTo7 = 2628,
  kAppFormTransfer = 2612,
  kAppFormHold = 2760,
  kAppFormHoldUpTo5 = 2761,
  kAppFormHoldUpTo6 = 2762,
  kAppFormHoldUpTo7 = 2763,
  kAppFormHoldUpTo4 = 2764,
  kAppFormQuantity = 3670,
  kAppFormGuns = 3700,
};

// The ship and the shipyard: the ship status (port menu), the shipyard
// building, the ship for sale and hull repair above it.
enum AppFormIdShipyard : uint16_t {
  kAppFormShipyard = 2300,
  kAppFormShip = 2750,
  kAppFormShipForSale = 4000,
  kAppFormHullRepair = 4003,
};

// The sailing map's dialogs: the heading confirmation and the storm's
// outcomes (the three share layout 105).
enum AppFormIdVoyage : uint16_t {
  kAppFormMapHeading = 4150,
  kAppFormMapStorm = 105,
};

// The tavern and the travelling trader's three screens (the trader is met in
// the tavern of the home port).
enum AppFormIdTavern : uint16_t {
  kAppFormTavern = 2400,
  kAppFormTrader = 4022,
  kAppFormTraderBuy = 4023,
  kAppFormTraderSell = 4024,
};

// A screen the game opens by its form id (any form id above), or, where
// several classes share one form id, by one of these: the form id in the low
// half, which class in the high half.
constexpr uint32_t AppScreenKey(uint16_t formId, uint16_t variant) { return formId | uint32_t(variant) << 16; }
constexpr uint16_t AppScreenFormId(uint32_t screen) { return uint16_t(screen); }
enum AppSharedScreen : uint32_t {
  kAppScreenItemInfo = AppScreenKey(kAppFormInfo, 0),
  kAppScreenGoodsInfo = AppScreenKey(kAppFormInfo, 1),
  kAppScreenWeaponInfo = AppScreenKey(kAppFormInfo, 2),
  kAppScreenVoodooInfo = AppScreenKey(kAppFormInfo, 3),
  kAppScreenLostInStorm = AppScreenKey(kAppFormMapStorm, 0),
  kAppScreenLostTurnInStorm = AppScreenKey(kAppFormMapStorm, 1),
  kAppScreenOutRunning = AppScreenKey(kAppFormMapStorm, 2),
  kAppScreenBuySell = AppScreenKey(kAppFormQuantity, 0),
  kAppScreenTransferMove = AppScreenKey(kAppFormQuantity, 1),
};
