/*
 * Ties the game's forms to the functions that create them and enters these in the framework's
 * factory map under two kinds of key. kRegistrations holds the forms known by a name, each entered
 * by its own registration function; kScreens holds the screens known by a number, entered straight
 * from the table. AppRegisterFormFactories() walks the first table and then the second. The tables
 * hold functions, not forms, so a form comes into being only when the map's user calls its
 * factory.
 */
#include "game/app/app_form_registry.h"

#include <new>

#include "framework/kvf_factory.h"
#include "game/battle/app_form_game_combat.h"
#include "game/battle/app_form_game_combat_playerdefeat.h"
#include "game/battle/app_form_game_combat_playerwon.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/screens/buildings/app_form_contraband.h"
#include "game/screens/buildings/app_form_game_bank.h"
#include "game/screens/buildings/app_form_game_governor.h"
#include "game/screens/buildings/app_form_game_money_lender.h"
#include "game/screens/buildings/app_form_game_shipyard.h"
#include "game/screens/buildings/app_form_game_shipyard_buy.h"
#include "game/screens/buildings/app_form_game_shipyard_repair.h"
#include "game/screens/buildings/app_form_game_trader.h"
#include "game/screens/buildings/app_form_game_trader_buy.h"
#include "game/screens/buildings/app_form_game_trader_sell.h"
#include "game/screens/buildings/app_form_game_warehouse.h"
#include "game/screens/buildings/app_form_game_warehouse_contract.h"
#include "game/screens/buildings/app_form_tavern.h"
#include "game/screens/common/app_form_alert.h"
#include "game/screens/common/app_form_standin.h"
#include "game/screens/front_door/app_form_about.h"
#include "game/screens/front_door/app_form_audio.h"
#include "game/screens/front_door/app_form_character_composer.h"
#include "game/screens/front_door/app_form_characterselect.h"
#include "game/screens/front_door/app_form_create_user.h"
#include "game/screens/front_door/app_form_delete_user.h"
#include "game/screens/front_door/app_form_graphics.h"
#include "game/screens/front_door/app_form_hscore_display.h"
#include "game/screens/front_door/app_form_import_user.h"
#include "game/screens/front_door/app_form_load_confirm.h"
#include "game/screens/front_door/app_form_newgame.h"
#include "game/screens/front_door/app_form_options.h"
#include "game/screens/front_door/app_form_rename_user.h"
#include "game/screens/front_door/app_form_save_confirm.h"
#include "game/screens/front_door/app_form_saveload_slots.h"
#include "game/screens/front_door/app_form_select_user.h"
#include "game/screens/front_door/app_form_title.h"
#include "game/screens/front_door/app_form_titlemenu.h"
#include "game/screens/front_door/app_form_user.h"
#include "game/screens/info/app_form_goods_info.h"
#include "game/screens/info/app_form_item_info.h"
#include "game/screens/info/app_form_items.h"
#include "game/screens/info/app_form_log.h"
#include "game/screens/info/app_form_voodoo_info.h"
#include "game/screens/info/app_form_weapon_info.h"
#include "game/screens/map/app_form_game_map_heading_ok.h"
#include "game/screens/map/app_form_game_map_lostinstorm.h"
#include "game/screens/map/app_form_game_map_lostturninstorm.h"
#include "game/screens/map/app_form_game_map_outrunning.h"
#include "game/screens/map/app_form_map.h"
#include "game/screens/port/app_form_buildingmenu.h"
#include "game/screens/port/app_form_game_port.h"
#include "game/screens/port/app_form_gamemenu.h"
#include "game/screens/port/app_form_portmenu.h"
#include "game/screens/tasks/app_form_game_ok.h"
#include "game/screens/tasks/app_form_game_task_ok_box.h"
#include "game/screens/tasks/app_form_task_ask.h"
#include "game/screens/tasks/app_form_tasks.h"
#include "game/screens/trade/app_form_game_cargo.h"
#include "game/screens/trade/app_form_game_cargo_buy_sell.h"
#include "game/screens/trade/app_form_game_guns_and_ammo.h"
#include "game/screens/trade/app_form_game_market.h"
#include "game/screens/trade/app_form_game_ship.h"
#include "game/screens/trade/app_form_game_transfer.h"
#include "game/screens/trade/app_form_game_transfer_move.h"

// Screens that are not built yet are stand-ins carrying their class's name;
// each factory becomes `new (std::nothrow) CAppXForm()` when its screen exists.
namespace {
CKVFForm* standIn(const char* name) { return new (std::nothrow) CAppStandInForm(name); }
}  // namespace

// The creation functions of the forms that have a name. Each makes a new form on every call and
// hands it to the caller as a plain pointer, so the caller has to see to its deletion. With
// std::nothrow a shortage of memory gives null instead of an exception, and the caller must check
// for it. They take no arguments: a form starts from its default constructor, and whatever it is
// to show must reach it afterwards. Both tables below refer to them, so a form is of the same
// class whether it is asked for by name or by number.
CKVFObject* CreateGameForm() { return new (std::nothrow) CAppGameForm(); }
CKVFObject* CreateTitleForm() { return new (std::nothrow) CAppTitleForm(); }
CKVFObject* CreateTitleMenuForm() { return new (std::nothrow) CAppTitleMenuForm(); }
CKVFObject* CreateHScoreEntryForm() { return standIn("frmhsent"); }
CKVFObject* CreatePortForm() { return new (std::nothrow) CAppPortForm(); }
CKVFObject* CreateMapForm() { return new (std::nothrow) CAppMapForm(); }
CKVFObject* CreateMapLostInStormForm() { return new (std::nothrow) CAppMapLostInStormForm(); }
CKVFObject* CreateMapOutRunningForm() { return new (std::nothrow) CAppMapOutRunningForm(); }
CKVFObject* CreateMapLostTurnInStormForm() { return new (std::nothrow) CAppMapLostTurnInStormForm(); }
CKVFObject* CreateCombatForm() { return new (std::nothrow) CAppCombatForm(); }
CKVFObject* CreateCombatPlayerDefeatForm() { return new (std::nothrow) CAppCombatPlayerDefeatForm(); }
CKVFObject* CreateCombatPlayerwonForm() { return new (std::nothrow) CAppCombatPlayerwonForm(); }
CKVFObject* CreateUserForm() { return new (std::nothrow) CAppUserForm(); }
CKVFObject* CreateGameTaskOkBoxForm() { return new (std::nothrow) CAppGameTaskOkBoxForm(); }
CKVFObject* CreateGameOkForm() { return new (std::nothrow) CAppGameOkForm(); }

// The registration functions enter one name each and return 1 in every case, so the result says
// nothing about whether the map took the entry. The name written in the function is the one that
// becomes the key. kRegistrations repeats it for its readers, and the two spellings have to be
// changed together: with only the table's changed, the map would still hold the old name.
int RegisterFactoryGameForm(KVFFactoryMap& map) {
  map.insert("frmgame", CreateGameForm);
  return 1;
}
int RegisterFactoryTitleForm(KVFFactoryMap& map) {
  map.insert("frmtitle", CreateTitleForm);
  return 1;
}
// This key is the title form's plus one letter, "frmtitlem" against "frmtitle", so a slip in
// copying gives another valid name and the wrong form.
int RegisterFactoryTitleMenuForm(KVFFactoryMap& map) {
  map.insert("frmtitlem", CreateTitleMenuForm);
  return 1;
}
int RegisterFactoryHScoreEntryForm(KVFFactoryMap& map) {
  map.insert("frmhsent", CreateHScoreEntryForm);
  return 1;
}
int RegisterFactoryPortForm(KVFFactoryMap& map) {
  map.insert("frmport", CreatePortForm);
  return 1;
}
int RegisterFactoryMapForm(KVFFactoryMap& map) {
  map.insert("frmmap", CreateMapForm);
  return 1;
}
int RegisterFactoryMapLostInStormForm(KVFFactoryMap& map) {
  map.insert("frmMapLIS", CreateMapLostInStormForm);
  return 1;
}
int RegisterFactoryMapOutRunningForm(KVFFactoryMap& map) {
  map.insert("frmMapORS", CreateMapOutRunningForm);
  return 1;
}
int RegisterFactoryMapLostTurnInStormForm(KVFFactoryMap& map) {
  map.insert("frmMapLTS", CreateMapLostTurnInStormForm);
  return 1;
}
int RegisterFactoryCombatForm(KVFFactoryMap& map) {
  map.insert("frmCombat", CreateCombatForm);
  return 1;
}
int RegisterFactoryCombatPlayerDefeatForm(KVFFactoryMap& map) {
  map.insert("frmComDef", CreateCombatPlayerDefeatForm);
  return 1;
}
int RegisterFactoryCombatPlayerwonForm(KVFFactoryMap& map) {
  map.insert("frmComWon", CreateCombatPlayerwonForm);
  return 1;
}
int RegisterFactoryUserForm(KVFFactoryMap& map) {
  map.insert("frmuser", CreateUserForm);
  return 1;
}
int RegisterFactoryGameTaskOkBoxForm(KVFFactoryMap& map) {
  map.insert("frmTaskOK", CreateGameTaskOkBoxForm);
  return 1;
}
int RegisterFactoryGameOkForm(KVFFactoryMap& map) {
  map.insert("frmOK", CreateGameOkForm);
  return 1;
}

namespace {
// One row per named form: the key, the function that creates the form and the function that enters
// it in a map. A new named form needs all three and its row here, since AppRegisterFormFactories()
// finds the registration functions through this table alone. The three parts of a row must belong
// to the same form; the compiler cannot tell, as the functions of all rows have the same types.
const AppFormRegistration kRegistrations[] = {
    {"frmgame", CreateGameForm, RegisterFactoryGameForm},
    {"frmtitle", CreateTitleForm, RegisterFactoryTitleForm},
    {"frmtitlem", CreateTitleMenuForm, RegisterFactoryTitleMenuForm},
    {"frmhsent", CreateHScoreEntryForm, RegisterFactoryHScoreEntryForm},
    {"frmport", CreatePortForm, RegisterFactoryPortForm},
    {"frmmap", CreateMapForm, RegisterFactoryMapForm},
    {"frmMapLIS", CreateMapLostInStormForm, RegisterFactoryMapLostInStormForm},
    {"frmMapORS", CreateMapOutRunningForm, RegisterFactoryMapOutRunningForm},
    {"frmMapLTS", CreateMapLostTurnInStormForm, RegisterFactoryMapLostTurnInStormForm},
    {"frmCombat", CreateCombatForm, RegisterFactoryCombatForm},
    {"frmComDef", CreateCombatPlayerDefeatForm, RegisterFactoryCombatPlayerDefeatForm},
    {"frmComWon", CreateCombatPlayerwonForm, RegisterFactoryCombatPlayerwonForm},
    {"frmuser", CreateUserForm, RegisterFactoryUserForm},
    {"frmTaskOK", CreateGameTaskOkBoxForm, RegisterFactoryGameTaskOkBoxForm},
    {"frmOK", CreateGameOkForm, RegisterFactoryGameOkForm},
};
}  // namespace

// Gives out the table itself, not a copy: it lasts as long as the program and must not be freed.
// The count may be left out by passing null, but the table has no end mark, so a caller that walks
// it needs the count.
const AppFormRegistration* AppFormRegistrations(size_t* count) {
  // Taken from the table's size, so it follows when a row is added; with the rows above it is 15.
  if (count) *count = sizeof kRegistrations / sizeof kRegistrations[0];
  return kRegistrations;
}

namespace {
// Writes the creation function for a class that has no named one above. Each class used with it
// yields a separate function without arguments, which is what a row of kScreens needs. The class
// must have a default constructor and derive from CKVFObject, or the row does not compile. As with
// the functions above, the caller gets a new object, or null when memory runs out.
template <class T>
CKVFObject* make() {
  return new (std::nothrow) T();
}

// Every screen the game opens, by the form id (or run of form ids) it opens
// as; a form id several classes share has one key per class (app_ids.h).
struct Screen {
  // Both ends belong to the run: first 10 and last 12 would stand for 10, 11 and 12, while a
  // single id is written twice. A run also takes in the numbers between its ends that have no name
  // in the table, so a new screen's id has to be chosen outside the runs.
  uint32_t first, last;
  // Called without the id, so a form made for one id of a run, or for one of several rows with the
  // same class, starts out the same as for the others. What sets them apart has to be given to the
  // form after it is created.
  KVFFactory create;
};
// A class may stand in several rows: CAppAlertForm serves the alerts, the notices and the help and
// tips pages, and CAppWarehouseForm has two single ids and a run. Fourteen of the fifteen named
// forms are here too, through the same creation functions. A new screen needs its header included
// above, an id of its own and a row here; without the row its number is not entered in the map.
const Screen kScreens[] = {
    // The front door.
    {kAppFormTitle, kAppFormTitle, CreateTitleForm},
    {kAppFormTitleMenu, kAppFormTitleMenu, CreateTitleMenuForm},
    {kAppFormUser, kAppFormUser, CreateUserForm},
    {kAppFormSelectUser, kAppFormSelectUser, make<CAppSelectUserForm>},
    {kAppFormRenameUser, kAppFormRenameUser, make<CAppRenameUserForm>},
    {kAppFormDeleteUser, kAppFormDeleteUser, make<CAppDeleteUserForm>},
    {kAppFormCreateUser, kAppFormCreateUser, make<CAppCreateUserForm>},
    {kAppFormImportUser, kAppFormImportUser, make<CAppImportUserForm>},
    {kAppFormAlert, kAppFormAlert, make<CAppAlertForm>},
    {kAppFormFatalAlert, kAppFormFatalAlert, make<CAppAlertForm>},
    {kAppFormSavingNotice, kAppFormSavingNotice, make<CAppAlertForm>},
    {kAppFormLoadFailed, kAppFormLoadFailed, make<CAppAlertForm>},
    {kAppFormHelpPage, kAppFormHelpPage, make<CAppAlertForm>},
    {kAppFormTipsPage, kAppFormTipsPage, make<CAppAlertForm>},
    {kAppFormPage1907, kAppFormPage1908, make<CAppAlertForm>},
    {kAppFormHighScores, kAppFormHighScores, make<CAppHScoreDisplayForm>},
    {kAppFormOptions, kAppFormOptions, make<CAppOptionsForm>},
    {kAppFormAudio, kAppFormAudio, make<CAppAudioForm>},
    {kAppFormGraphics, kAppFormGraphics, make<CAppGraphicsForm>},
    {kAppFormNewGame, kAppFormNewGame, make<CAppNewGameForm>},
    {kAppFormCharacterSelect, kAppFormCharacterSelect, make<CAppCharacterSelectForm>},
    {kAppFormComposer, kAppFormComposer, make<CAppDialABustForm>},
    {kAppFormAbout, kAppFormAbout, make<CAppAboutForm>},
    {kAppFormSlots, kAppFormSlots, make<CAppSaveLoadSlotsForm>},
    {kAppFormSaveConfirmSlot0, kAppFormSaveConfirmSlot0, make<CAppSaveConfirmForm>},
    {kAppFormSaveConfirm, kAppFormSaveConfirm, make<CAppSaveConfirmForm>},
    {kAppFormLoadConfirm, kAppFormLoadConfirm, make<CAppLoadConfirmForm>},
    {kAppFormGameOk, kAppFormGameOk, CreateGameOkForm},
    // The running game, its menus and the battle.
    {kAppFormGameRoot, kAppFormGameRoot, CreateGameForm},
    {kAppFormPort, kAppFormPort, CreatePortForm},
    {kAppFormMap, kAppFormMap, CreateMapForm},
    {kAppFormGameMenu, kAppFormGameMenu, make<CAppGameMenuForm>},
    {kAppFormPortMenu, kAppFormPortMenu, make<CAppPortMenuForm>},
    {kAppFormBuildingMenu, kAppFormBuildingMenu, make<CAppBuildingMenuForm>},
    {kAppFormCombat, kAppFormCombat, CreateCombatForm},
    {kAppFormCombatWon, kAppFormCombatWon, CreateCombatPlayerwonForm},
    {kAppFormCombatDefeat, kAppFormCombatDefeat, CreateCombatPlayerDefeatForm},
    // The buildings.
    {kAppFormBank, kAppFormBank, make<CAppBankForm>},
    {kAppFormMoneyLender, kAppFormMoneyLender, make<CAppMoneyLenderForm>},
    {kAppFormGovernor, kAppFormGovernor, make<CAppGovernorForm>},
    {kAppFormShipyard, kAppFormShipyard, make<CAppShipyardForm>},
    {kAppFormShipForSale, kAppFormShipForSale, make<CAppShipYardBuyForm>},
    {kAppFormHullRepair, kAppFormHullRepair, make<CAppShipYardRepairForm>},
    {kAppFormTavern, kAppFormTavern, make<CAppTavernForm>},
    {kAppFormTrader, kAppFormTrader, make<CAppTraderForm>},
    {kAppFormTraderBuy, kAppFormTraderBuy, make<CAppTraderBuyForm>},
    {kAppFormTraderSell, kAppFormTraderSell, make<CAppTraderSellForm>},
    {kAppFormWarehouseContract, kAppFormWarehouseContract, make<CAppWarehouseContractForm>},
    {kAppFormContraband, kAppFormContraband, make<CAppContrabandForm>},
    // Trading.
    {kAppFormMarket, kAppFormMarket, make<CAppMarketForm>},
    {kAppFormMarketUpTo5, kAppFormMarketUpTo4, make<CAppMarketForm>},
    {kAppFormHold, kAppFormHoldUpTo4, make<CAppCargoForm>},
    {kAppFormWarehouse, kAppFormWarehouse, make<CAppWarehouseForm>},
    {kAppFormWarehouseAway, kAppFormWarehouseAway, make<CAppWarehouseForm>},
    {kAppFormWarehouseUpTo4, kAppFormWarehouseUpTo7, make<CAppWarehouseForm>},
    {kAppFormTransfer, kAppFormTransfer, make<CAppTransferForm>},
    {kAppFormGuns, kAppFormGuns, make<CAppGunsAndAmmoForm>},
    {kAppScreenBuySell, kAppScreenBuySell, make<CAppCargoBuySellForm>},
    {kAppScreenTransferMove, kAppScreenTransferMove, make<CAppTransferMoveForm>},
    {kAppFormShip, kAppFormShip, make<CAppShipForm>},
    // The captain's own screens and the information screens.
    {kAppFormItems, kAppFormItems, make<CAppItemsForm>},
    {kAppFormLog, kAppFormLog, make<CAppLogForm>},
    {kAppScreenItemInfo, kAppScreenItemInfo, make<CAppItemInfoForm>},
    {kAppScreenGoodsInfo, kAppScreenGoodsInfo, make<CAppGoodsInfoForm>},
    {kAppScreenWeaponInfo, kAppScreenWeaponInfo, make<CAppWeaponInfoForm>},
    {kAppScreenVoodooInfo, kAppScreenVoodooInfo, make<CAppVoodooInfoForm>},
    // The story's tasks.
    {kAppFormTasks, kAppFormTasks, make<CAppTasksForm>},
    {kAppFormTaskBox, kAppFormTaskBox, CreateGameTaskOkBoxForm},
    {kAppFormTaskOffer, kAppFormTaskOffer, make<CAppTaskAskForm>},
    // The sailing map's dialogs.
    {kAppFormMapHeading, kAppFormMapHeading, make<CAppMapHeadingOKForm>},
    {kAppScreenLostInStorm, kAppScreenLostInStorm, CreateMapLostInStormForm},
    {kAppScreenLostTurnInStorm, kAppScreenLostTurnInStorm, CreateMapLostTurnInStormForm},
    {kAppScreenOutRunning, kAppScreenOutRunning, CreateMapOutRunningForm},
};
}  // namespace

// Called by CAppApplication::registerFactories() once the framework's own factories are in. It
// reports nothing back, so that method returns success whatever the map did with the entries. The
// map may keep the functions for as long as it likes, since they are ordinary functions that exist
// for the whole run.
void AppRegisterFormFactories(KVFFactoryMap& map) {
  // Only the registration function of each row is used here; the row's name and creation function
  // are for callers of AppFormRegistrations(). The returned 1 is dropped, as it carries no news.
  for (const AppFormRegistration& r : kRegistrations) r.registration(map);
  // Each number of a run gets its own entry with the same factory, so a lookup needs the exact id
  // and knows nothing of runs. A row with equal ends makes one entry, and one whose first is above
  // its last would make none. The last id must stay below the largest uint32_t: at that value
  // ++key would wrap to 0 and the inner loop would not end.
  for (const Screen& s : kScreens)
    for (uint32_t key = s.first; key <= s.last; ++key) map.insertScreen(key, s.create);
}
