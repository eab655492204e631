/*
 * Finds the form open under the map's form id and casts it to the voyage interface. A battle
 * reports its outcome or reads the destination name through that; without such a form the report
 * is dropped.
 */
#include "game/ui/app_battle_voyage.h"

#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "game/model/app_ids.h"
#include "game/ui/app_screen_support.h"

CAppBattleVoyage* AppFindBattleVoyage(const CKVFForm* from) {
  CKVFFormHandler* forms = AppFormsOf(from);
  return forms ? dynamic_cast<CAppBattleVoyage*>(forms->findForm(kAppFormMap)) : nullptr;
}

void AppMapAfterBattle(const CKVFForm* from, AppBattleOutcome outcome) {
  if (CAppBattleVoyage* voyage = AppFindBattleVoyage(from)) voyage->afterBattle(outcome);
}

const char16_t* AppMapDestinationName(const CKVFForm* from) {
  const CAppBattleVoyage* voyage = AppFindBattleVoyage(from);
  return voyage ? voyage->destinationName() : nullptr;
}
