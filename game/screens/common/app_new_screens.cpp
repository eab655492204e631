#include "game/screens/common/app_new_screens.h"

#include <new>

#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/screens/front_door/app_form_about.h"
#include "game/screens/common/app_form_alert.h"
#include "game/screens/front_door/app_form_characterselect.h"
#include "game/screens/buildings/app_form_contraband.h"
#include "game/screens/front_door/app_form_create_user.h"
#include "game/screens/front_door/app_form_delete_user.h"
#include "game/screens/buildings/app_form_game_bank.h"
#include "game/screens/trade/app_form_game_cargo.h"
#include "game/screens/buildings/app_form_game_governor.h"
#include "game/screens/trade/app_form_game_guns_and_ammo.h"
#include "game/screens/map/app_form_game_map_heading_ok.h"
#include "game/screens/map/app_form_game_map_lostinstorm.h"
#include "game/screens/map/app_form_game_map_lostturninstorm.h"
#include "game/screens/map/app_form_game_map_outrunning.h"
#include "game/screens/trade/app_form_game_market.h"
#include "game/screens/buildings/app_form_game_money_lender.h"
#include "game/screens/tasks/app_form_game_ok.h"
#include "game/screens/port/app_form_game_port.h"
#include "game/screens/trade/app_form_game_ship.h"
#include "game/screens/buildings/app_form_game_shipyard.h"
#include "game/screens/tasks/app_form_game_task_ok_box.h"
#include "game/screens/buildings/app_form_game_trader.h"
#include "game/screens/buildings/app_form_game_trader_buy.h"
#include "game/screens/buildings/app_form_game_trader_sell.h"
#include "game/screens/trade/app_form_game_transfer.h"
#include "game/screens/buildings/app_form_game_warehouse.h"
#include "game/screens/buildings/app_form_game_warehouse_contract.h"
#include "game/screens/info/app_form_goods_info.h"
#include "game/screens/front_door/app_form_import_user.h"
#include "game/screens/info/app_form_item_info.h"
#include "game/screens/info/app_form_items.h"
#include "game/screens/front_door/app_form_load_confirm.h"
#include "game/screens/info/app_form_log.h"
#include "game/screens/map/app_form_map.h"
#include "game/screens/front_door/app_form_newgame.h"
#include "game/screens/front_door/app_form_options.h"
#include "game/screens/front_door/app_form_rename_user.h"
#include "game/screens/front_door/app_form_save_confirm.h"
#include "game/screens/front_door/app_form_saveload_slots.h"
#include "game/screens/common/app_form_screen_standin.h"
#include "game/screens/front_door/app_form_select_user.h"
#include "game/screens/tasks/app_form_task_ask.h"
#include "game/screens/tasks/app_form_tasks.h"
#include "game/screens/buildings/app_form_tavern.h"
#include "game/screens/front_door/app_form_title.h"
#include "game/screens/front_door/app_form_titlemenu.h"
#include "game/screens/front_door/app_form_user.h"
#include "game/screens/info/app_form_voodoo_info.h"
#include "game/screens/info/app_form_weapon_info.h"

CKVFForm* AppNewUserForm() { return new (std::nothrow) CAppUserForm(); }
CKVFForm* AppNewTitleForm() { return new (std::nothrow) CAppTitleForm(); }
CKVFForm* AppNewSelectUserForm() { return new (std::nothrow) CAppSelectUserForm(); }
CKVFForm* AppNewCreateUserForm() { return new (std::nothrow) CAppCreateUserForm(); }
CKVFForm* AppNewImportUserForm() { return new (std::nothrow) CAppImportUserForm(); }
// One class serves several form ids, and the constructor is told none of them. CAppAlertForm
// decides by getFormId() which page it is, so the right id must be given when the form is loaded.
CKVFForm* AppNewAlertForm() { return new (std::nothrow) CAppAlertForm(); }
CKVFForm* AppNewNewGameForm() { return new (std::nothrow) CAppNewGameForm(); }
CKVFForm* AppNewAboutForm() { return new (std::nothrow) CAppAboutForm(); }
CKVFForm* AppNewSaveLoadSlotsForm() { return new (std::nothrow) CAppSaveLoadSlotsForm(); }
CKVFForm* AppNewOptionsForm() { return new (std::nothrow) CAppOptionsForm(); }
CKVFForm* AppNewSaveConfirmForm() { return new (std::nothrow) CAppSaveConfirmForm(); }
CKVFForm* AppNewCharacterSelectForm() { return new (std::nothrow) CAppCharacterSelectForm(); }
CKVFForm* AppNewGameForm() { return new (std::nothrow) CAppGameForm(); }
CKVFForm* AppNewPortForm() { return new (std::nothrow) CAppPortForm(); }
CKVFForm* AppNewMapForm() { return new (std::nothrow) CAppMapForm(); }

// The screens the port and its menus open, by form id. Each is a stand-in
// naming its screen until the screen is built; then its line here becomes
// `case N: return new (std::nothrow) CAppXForm();`.
CKVFForm* AppNewGameScreen(uint16_t formId, uint8_t buildingKind) {
  // The market, the hold and warehouse views, the contract, the transfer and
  // the guns (a screen that could not be made gives none, as below).
  if (AppNewTradeScreenKnows(formId)) return AppNewTradeScreen(formId);
  // Only ids that the trading test has turned down arrive here. Two cases with the same id do not
  // compile, but an id that AppNewTradeScreenKnows() also accepts does compile, and its case here
  // is then out of reach.
  switch (formId) {
    // Cases that call a maker share it with callers elsewhere, so the class of such a screen is
    // chosen in one place.
    case kAppFormItems: return AppNewItemsForm();
    case kAppFormLog: return AppNewLogForm();
    case kAppFormInfo: return AppNewItemInfoForm();  // the port's due items
    case kAppFormContraband: return AppNewContrabandForm();
    case kAppFormTasks: return AppNewTasksForm();
    // The bank, the money lender and the governor's residence.
    case CAppBankForm::kFormId: return new (std::nothrow) CAppBankForm();
    case CAppMoneyLenderForm::kFormId: return new (std::nothrow) CAppMoneyLenderForm();
    case CAppGovernorForm::kFormId: return new (std::nothrow) CAppGovernorForm();
    case kAppFormShip: return AppNewShipForm();
    case kAppFormShipyard: return AppNewShipyardForm();
    case kAppFormTavern: return AppNewTavernForm();
    default: return new (std::nothrow) CAppScreenStandInForm(buildingKind);
  }
}
CKVFForm* AppNewGameOkForm() { return new (std::nothrow) CAppGameOkForm(); }
void AppSetGameOkMessage(CKVFForm* box, const char16_t* title, const char16_t* message) {
  // The cast of a null pointer gives null, so a missing box is passed over just like a form of
  // another class. The caller is not told that the message was dropped.
  if (auto* ok = dynamic_cast<CAppGameOkForm*>(box)) ok->setMessage(title, message);
}

// --- trading screens ---
bool AppNewTradeScreenKnows(uint16_t formId) {
  return (formId >= 2221 && formId <= 2224) || (formId >= 2760 && formId <= 2764) ||
         (formId >= 2625 && formId <= 2628) || formId == 2200 || formId == 2600 || formId == 2601 || formId == 2604 ||
         formId == 2612 || formId == 3700;
}

CKVFForm* AppNewTradeScreen(uint16_t formId) {
  switch (formId) {
    case 2200:
    case 2221:
    case 2222:
    case 2223:
    // Five ids share the market form. Its constructor gets no id, so the form has to be told which
    // view it is when it is loaded; the hold and the warehouse below work the same way.
    case 2224: return new (std::nothrow) CAppMarketForm();
    case 2760:
    case 2761:
    case 2762:
    case 2763:
    case 2764: return new (std::nothrow) CAppCargoForm();
    case 2600:
    case 2604:
    case 2625:
    case 2626:
    case 2627:
    // The warehouse takes 2600, 2604 and 2625 to 2628. Id 2601 is absent although the test above
    // accepts it, so one of the kFormId cases below has to cover it, as with 2612 and 3700.
    case 2628: return new (std::nothrow) CAppWarehouseForm();
    case CAppWarehouseContractForm::kFormId: return new (std::nothrow) CAppWarehouseContractForm();
    case CAppTransferForm::kFormId: return new (std::nothrow) CAppTransferForm();
    case CAppGunsAndAmmoForm::kFormId: return new (std::nothrow) CAppGunsAndAmmoForm();
    // AppNewGameScreen() returns this null unchanged, so its callers cannot tell an unknown
    // trading id from a failed allocation.
    default: return nullptr;
  }
}

// --- the story's task screens ---

CKVFForm* AppNewTaskBoxForm() { return new (std::nothrow) CAppGameTaskOkBoxForm(); }
CKVFForm* AppNewTaskOfferForm() { return new (std::nothrow) CAppTaskAskForm(); }
// Also reached through AppNewGameScreen() by kAppFormTasks, whereas the task box and the offer
// have no case there and are made by their own functions.
CKVFForm* AppNewTasksForm() { return new (std::nothrow) CAppTasksForm(); }
void AppSetTaskBox(CKVFForm* box, COBJNpc* character, const char16_t* speech, const char16_t* answer,
                   int16_t taskIndex) {
  // Character, speech, answer and task index are handed over in one call, so the box gets them
  // together. A null box or one of another class leaves everything unset without a report.
  if (auto* taskBox = dynamic_cast<CAppGameTaskOkBoxForm*>(box)) taskBox->setTask(character, speech, answer, taskIndex);
}
void AppSetUserBonusCharacters(CKVFForm* userForm) {
  // The value passed is fixed at 1, so this function can set the bonus characters but offers no
  // way to take them back. A form that is not a CAppUserForm stays unchanged.
  if (auto* user = dynamic_cast<CAppUserForm*>(userForm)) user->setBonusCharacters(1);
}

// --- the ship and the shipyard ---
CKVFForm* AppNewShipForm() { return new (std::nothrow) CAppShipForm(); }
CKVFForm* AppNewShipyardForm() { return new (std::nothrow) CAppShipyardForm(); }

// The captain's own screens, the information screens and the customs house.
CKVFForm* AppNewItemsForm() { return new (std::nothrow) CAppItemsForm(); }
CKVFForm* AppNewLogForm() { return new (std::nothrow) CAppLogForm(); }
CKVFForm* AppNewGoodsInfoForm() { return new (std::nothrow) CAppGoodsInfoForm(); }
// Of the four information forms here, this is the one that AppNewGameScreen() also opens, by
// kAppFormInfo. The goods, voodoo and weapon forms have no case there.
CKVFForm* AppNewItemInfoForm() { return new (std::nothrow) CAppItemInfoForm(); }
CKVFForm* AppNewVoodooInfoForm() { return new (std::nothrow) CAppVoodooInfoForm(); }
CKVFForm* AppNewWeaponInfoForm() { return new (std::nothrow) CAppWeaponInfoForm(); }
CKVFForm* AppNewContrabandForm() { return new (std::nothrow) CAppContrabandForm(); }

// --- the sailing map's dialogs ---
CKVFForm* AppNewMapHeadingOkForm() { return new (std::nothrow) CAppMapHeadingOKForm(); }
// The map's four dialogs have no case in AppNewGameScreen(), so code that wants one must use its
// own maker and not go by form id there.
CKVFForm* AppNewMapLostInStormForm() { return new (std::nothrow) CAppMapLostInStormForm(); }
CKVFForm* AppNewMapLostTurnInStormForm() { return new (std::nothrow) CAppMapLostTurnInStormForm(); }
CKVFForm* AppNewMapOutRunningForm() { return new (std::nothrow) CAppMapOutRunningForm(); }

// --- the tavern and the travelling trader ---
CKVFForm* AppNewTavernForm() { return new (std::nothrow) CAppTavernForm(); }
// The tavern has a case in AppNewGameScreen(), but the trader's three forms do not.
// CAppTraderScreen::moveTo() asks for them by form id, so whatever maps ids to forms for
// AppOpenScreen() must lead to these three makers.
CKVFForm* AppNewTraderForm() { return new (std::nothrow) CAppTraderForm(); }
CKVFForm* AppNewTraderBuyForm() { return new (std::nothrow) CAppTraderBuyForm(); }
CKVFForm* AppNewTraderSellForm() { return new (std::nothrow) CAppTraderSellForm(); }
