#include "game/app/app_form_registry.h"

#include <new>

#include "framework/kvf_factory.h"
#include "game/battle/app_form_game_combat.h"
#include "game/battle/app_form_game_combat_playerdefeat.h"
#include "game/battle/app_form_game_combat_playerwon.h"
#include "game/model/app_form_game.h"
#include "game/screens/common/app_form_standin.h"
#include "game/screens/front_door/app_form_title.h"
#include "game/screens/front_door/app_form_titlemenu.h"
#include "game/screens/front_door/app_form_user.h"
#include "game/screens/map/app_form_map.h"
#include "game/screens/port/app_form_game_port.h"
#include "game/screens/tasks/app_form_game_ok.h"
#include "game/screens/tasks/app_form_game_task_ok_box.h"

// Screens that are not built yet are stand-ins carrying their class's name;
// each factory becomes `new (std::nothrow) CAppXForm()` when its screen exists.
namespace {
CKVFForm* standIn(const char* name) { return new (std::nothrow) CAppStandInForm(name); }
}  // namespace

CKVFObject* CreateGameForm() { return new (std::nothrow) CAppGameForm(); }
CKVFObject* CreateTitleForm() { return new (std::nothrow) CAppTitleForm(); }
CKVFObject* CreateTitleMenuForm() { return new (std::nothrow) CAppTitleMenuForm(); }
CKVFObject* CreateHScoreEntryForm() { return standIn("frmhsent"); }
CKVFObject* CreatePortForm() { return new (std::nothrow) CAppPortForm(); }
CKVFObject* CreateMapForm() { return new (std::nothrow) CAppMapForm(); }
CKVFObject* CreateMapLostInStormForm() { return AppNewMapLostInStormForm(); }
CKVFObject* CreateMapOutRunningForm() { return AppNewMapOutRunningForm(); }
CKVFObject* CreateMapLostTurnInStormForm() { return AppNewMapLostTurnInStormForm(); }
CKVFObject* CreateCombatForm() { return new (std::nothrow) CAppCombatForm(); }
CKVFObject* CreateCombatPlayerDefeatForm() { return new (std::nothrow) CAppCombatPlayerDefeatForm(); }
CKVFObject* CreateCombatPlayerwonForm() { return new (std::nothrow) CAppCombatPlayerwonForm(); }
CKVFObject* CreateUserForm() { return new (std::nothrow) CAppUserForm(); }
CKVFObject* CreateGameTaskOkBoxForm() { return new (std::nothrow) CAppGameTaskOkBoxForm(); }
CKVFObject* CreateGameOkForm() { return new (std::nothrow) CAppGameOkForm(); }

int RegisterFactoryGameForm(KVFFactoryMap& map) {
  map.insert("frmgame", CreateGameForm);
  return 1;
}
int RegisterFactoryTitleForm(KVFFactoryMap& map) {
  map.insert("frmtitle", CreateTitleForm);
  return 1;
}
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

const AppFormRegistration* AppFormRegistrations(size_t* count) {
  if (count) *count = sizeof kRegistrations / sizeof kRegistrations[0];
  return kRegistrations;
}

void AppRegisterFormFactories(KVFFactoryMap& map) {
  for (const AppFormRegistration& r : kRegistrations) r.registration(map);
}
