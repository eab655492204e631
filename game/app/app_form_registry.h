// The game's share of the factory map: every form class that a user's saved
// screens can name, registered under the object name the class carries, and
// every screen the game opens, registered under its form id.
#pragma once
#include <cstddef>
#include <cstdint>

class CKVFObject;
class KVFFactoryMap;

struct AppFormRegistration {
  const char* name;
  CKVFObject* (*factory)();
  int (*registration)(KVFFactoryMap& map);
};

// The fifteen registrations in their order.
const AppFormRegistration* AppFormRegistrations(size_t* count);
// Registers the fifteen names and every screen the game opens under its form
// id (app_ids.h): the one table the game's screens are made from (AppNewScreen).
void AppRegisterFormFactories(KVFFactoryMap& map);

CKVFObject* CreateGameForm();
CKVFObject* CreateTitleForm();
CKVFObject* CreateTitleMenuForm();
CKVFObject* CreateHScoreEntryForm();
CKVFObject* CreatePortForm();
CKVFObject* CreateMapForm();
CKVFObject* CreateMapLostInStormForm();
CKVFObject* CreateMapOutRunningForm();
CKVFObject* CreateMapLostTurnInStormForm();
CKVFObject* CreateCombatForm();
CKVFObject* CreateCombatPlayerDefeatForm();
CKVFObject* CreateCombatPlayerwonForm();
CKVFObject* CreateUserForm();
CKVFObject* CreateGameTaskOkBoxForm();
CKVFObject* CreateGameOkForm();

int RegisterFactoryGameForm(KVFFactoryMap& map);
int RegisterFactoryTitleForm(KVFFactoryMap& map);
int RegisterFactoryTitleMenuForm(KVFFactoryMap& map);
int RegisterFactoryHScoreEntryForm(KVFFactoryMap& map);
int RegisterFactoryPortForm(KVFFactoryMap& map);
int RegisterFactoryMapForm(KVFFactoryMap& map);
int RegisterFactoryMapLostInStormForm(KVFFactoryMap& map);
int RegisterFactoryMapOutRunningForm(KVFFactoryMap& map);
int RegisterFactoryMapLostTurnInStormForm(KVFFactoryMap& map);
int RegisterFactoryCombatForm(KVFFactoryMap& map);
int RegisterFactoryCombatPlayerDefeatForm(KVFFactoryMap& map);
int RegisterFactoryCombatPlayerwonForm(KVFFactoryMap& map);
int RegisterFactoryUserForm(KVFFactoryMap& map);
int RegisterFactoryGameTaskOkBoxForm(KVFFactoryMap& map);
int RegisterFactoryGameOkForm(KVFFactoryMap& map);
