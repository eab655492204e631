// How the game makes the screens it opens: one function per screen (or per
// family of screens sharing a form id range), and the setters that fill the
// boxes made here. Each new screen is none when memory runs out.
#pragma once
#include <cstdint>

class CKVFForm;
class COBJNpc;

// New screens the application opens; none when memory runs out.
CKVFForm* AppNewUserForm();
CKVFForm* AppNewTitleForm();
CKVFForm* AppNewSelectUserForm();
CKVFForm* AppNewCreateUserForm();
CKVFForm* AppNewImportUserForm();
CKVFForm* AppNewAlertForm();
CKVFForm* AppNewNewGameForm();
CKVFForm* AppNewAboutForm();
CKVFForm* AppNewSaveLoadSlotsForm();
CKVFForm* AppNewOptionsForm();
CKVFForm* AppNewSaveConfirmForm();
CKVFForm* AppNewCharacterSelectForm();
CKVFForm* AppNewGameForm();
CKVFForm* AppNewPortForm();
CKVFForm* AppNewMapForm();
// A screen the port, its buildings or its menus open (a building's kind
// 0..6 names the building to a stand-in; 0xFF for other screens).
CKVFForm* AppNewGameScreen(uint16_t formId, uint8_t buildingKind);
CKVFForm* AppNewGameOkForm();
// Fills a message box made by AppNewGameOkForm; title none keeps the layout's.
void AppSetGameOkMessage(CKVFForm* box, const char16_t* title, const char16_t* message);

// --- trading screens ---
// The trading screen a form id names: market 2200 and 2221-2224, hold view
// 2760-2764, warehouse view 2600, 2604 and 2625-2628, warehouse contract
// 2601, transfer 2612, guns and ammunition 3700; none for any other id.
// Opened above the port with argument 0 (the market's hold view).
CKVFForm* AppNewTradeScreen(uint16_t formId);
bool AppNewTradeScreenKnows(uint16_t formId);

// The story's task screens and what the in-game root form asks of the user form.
CKVFForm* AppNewTaskBoxForm();
// The task offer, opened as 4162 with the building kind as argument, and the
// tasks screen, opened as 3661.
CKVFForm* AppNewTaskOfferForm();
CKVFForm* AppNewTasksForm();
// Fills a task box made by AppNewTaskBoxForm: the
// character (none: no portrait), the speech, the answer and the task the
// answer runs on (-1: none).
void AppSetTaskBox(CKVFForm* box, COBJNpc* character, const char16_t* speech, const char16_t* answer,
                   int16_t taskIndex);
// Sets the bonus flag of the user form; nothing for any other form.
void AppSetUserBonusCharacters(CKVFForm* userForm);

// The ship status (2750, from the port menu) and the shipyard (2300, building
// kind 4), which opens its ship for sale, hull repair and the guns and shot.
CKVFForm* AppNewShipForm();
CKVFForm* AppNewShipyardForm();

// The items and log screens (3650, 3660), the four information screens that
// share layout 3656 (goods, items, the trader's dolls, special weapons) and
// the contraband inspection (4070). They keep no saved state and carry no
// object name, so a restored stack comes back without them.
CKVFForm* AppNewItemsForm();
CKVFForm* AppNewLogForm();
CKVFForm* AppNewGoodsInfoForm();
CKVFForm* AppNewItemInfoForm();
CKVFForm* AppNewVoodooInfoForm();
CKVFForm* AppNewWeaponInfoForm();
CKVFForm* AppNewContrabandForm();

// --- the sailing map's dialogs ---
// The heading confirmation, opened above the map as 4150 with the tapped
// port's id as argument; the storm's three outcomes, opened above the map as
// 105 with argument 0 (blown off course, a week lost, the storm outrun).
CKVFForm* AppNewMapHeadingOkForm();
CKVFForm* AppNewMapLostInStormForm();
CKVFForm* AppNewMapLostTurnInStormForm();
CKVFForm* AppNewMapOutRunningForm();

// The tavern (2400) and the travelling trader's menu (4022), his dolls on
// offer (4023) and the captain's dolls he buys (4024); none is kept with the
// user's screens.
CKVFForm* AppNewTavernForm();
CKVFForm* AppNewTraderForm();
CKVFForm* AppNewTraderBuyForm();
CKVFForm* AppNewTraderSellForm();
