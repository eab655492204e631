/*
 * Builds and runs the screen shown after a lost battle. When the form opens, buildText takes a
 * random defeat text from the running game, replaces its placeholders with the captain's worth,
 * the date and a rank title, and puts the result in the text gadget; the music starts after that.
 * OK closes the forms down to the user form and then opens the title. The form keeps no figures of
 * its own: they are read from the game form at each build.
 */
#include "game/battle/app_form_game_combat_playerdefeat.h"

#include <new>

#include "framework/kvf_application.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_date.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr size_t kTextSize = 700;
struct Rank {
  int64_t upTo;
  uint16_t string;
};
// Inclusive upper limits in ascending order; rankStringFor takes the first row that fits, so the
// order must hold. A negative worth lands in the first row, 100 gives 2891 and 101 gives 2892.
constexpr Rank kRanks[] = {{0, 2890},         {100, 2891},        {1000, 2892},       {10000, 2893},
                           {100000, 2894},    {500000, 2895},     {1000000, 2896},    {2000000, 2897},
                           {5000000, 2898},   {10000000, 2899},   {20000000, 2900},   {50000000, 2901}};
}  // namespace

CAppCombatPlayerDefeatForm::CAppCombatPlayerDefeatForm() { setName(kObjectName); }
CAppCombatPlayerDefeatForm::~CAppCombatPlayerDefeatForm() = default;

KVStatus CAppCombatPlayerDefeatForm::serialize(KVFStream&) { return kKVOk; }

uint16_t CAppCombatPlayerDefeatForm::rankStringFor(int64_t worth) {
  for (const Rank& r : kRanks)
    if (worth <= r.upTo) return r.string;
  // Reached only by a worth above 50000000, the last limit in the table.
  return 2902;
}

int64_t CAppCombatPlayerDefeatForm::finalWorth(const COBJCharacter& c) { return c.m_money + c.m_savings - c.m_debt; }

void CAppCombatPlayerDefeatForm::buildText() {
  CKVFFormHandler* forms = AppFormsOf(this);
  auto* g = forms ? dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId)) : nullptr;
  CKVFResourceManager* resources = getResourceManager();
  if (!g || !g->getCaptain() || !resources) return;
  const COBJCharacter* c = g->getCaptain();
  const int64_t worth = finalWorth(*c);
  char16_t text[kTextSize] = {};
  KVFWStrCopy(text, kTextSize,
              g->getRandomText(kAppTextsDefeat, g->getCurrentPort()));
  char16_t gold[64] = {};
  g->formatMoney(worth, gold, 0);
  (void)KVFWStrReplace(text, kTextSize, u"{goldcount}", gold);
  // Without a calendar the {duration} placeholder stays in the text as it is.
  if (const COBJDate* d = g->getCalendar()) {
    char16_t date[100] = {};
    d->formatDate(d->m_day, d->m_month, d->m_year, d->m_daySuffixId, date, 100);
    (void)KVFWStrReplace(text, kTextSize, u"{duration}", date);
  }
  char16_t rank[100] = {};
  resources->getString(rankStringFor(worth), rank, 100);
  (void)KVFWStrReplace(text, kTextSize, u"{rank}", rank);
  setGadgetText(kText, text);
}

int32_t CAppCombatPlayerDefeatForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) {
    buildText();
    if (CKVFApplication* app = getApplication(); app && app->audioManager) app->audioManager->playMusic(1);
  }
  return kKVHandled;
}

int32_t CAppCombatPlayerDefeatForm::onGadgetEvent(const GadgetEvent& event) {
  // An OK that comes while the form is already closing is left unhandled, so the game is not ended
  // a second time.
  if (event.gadgetId != kOk || isClosing()) return kKVNotHandled;
  // Closing down to the user form ends the game and deletes the world.
  AppCloseAboveUserForm(this);
  (void)AppOpenScreen(this, kAppFormTitle, 0);
  return kKVHandled;
}

int32_t CAppCombatPlayerDefeatForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }

void CAppCombatPlayerDefeatForm::onDrawBackground() { AppDrawPagePicture(*this, 2911); }
