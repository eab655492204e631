#include "game/battle/app_form_game_combat_playerwon.h"

#include <new>

#include "framework/kvf_application.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_resource_lock.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/battle/app_form_game_combat.h"
#include "game/model/app_form_game.h"
#include "game/model/app_random_text.h"
#include "game/model/app_text_tables.h"
#include "game/model/economy/app_deals.h"
#include "game/model/world/app_object_character.h"
#include "game/ui/app_battle_voyage.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr const char* kSource = "app_form_game_combat_playerwon";
constexpr size_t kTextSize = 700;
// The form's saved state ends with two bytes of its own after this screen's.
constexpr uint32_t kSpareBytes = 2;
}  // namespace

CAppCombatPlayerwonForm::CAppCombatPlayerwonForm() { setName(kObjectName); }
CAppCombatPlayerwonForm::~CAppCombatPlayerwonForm() = default;

CAppGameForm* CAppCombatPlayerwonForm::game() const {
  CKVFFormHandler* forms = AppFormsOf(this);
  return forms ? dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId)) : nullptr;
}

KVStatus CAppCombatPlayerwonForm::load(uint16_t formId, uint32_t argument) {
  m_loot = uint16_t(argument);
  if (CKVFFormHandler* forms = AppFormsOf(this))
    if (auto* combat = dynamic_cast<CAppCombatForm*>(forms->findForm(CAppCombatForm::kFormId)); combat && combat->battle()) {
      m_isAssault = combat->battle()->m_isAssault;
      m_gems = combat->battle()->m_gems;
    }
  const KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return reportFailure(kSource, __LINE__, st);
  return kKVOk;
}

KVStatus CAppCombatPlayerwonForm::serialize(KVFStream& stream) {
  const bool reading = KVFStreamReads(stream);
  KVStatus st = KVFSerializeU16(stream, &m_loot, 1);
  if (st >= 0) st = KVFSerializeU8(stream, &m_isAssault, 1);
  // The gems are the battle's, restored beneath this screen before it opened.
  // Records of earlier builds hold them here too, before the form's two
  // spare bytes: that byte is passed over.
  if (st >= 0 && reading && stream.size > stream.position && stream.size - stream.position > kSpareBytes) {
    uint8_t earlierGems = 0;
    st = KVFSerializeU8(stream, &earlierGems, 1);
  }
  if (st < 0) return reportFailure(kSource, __LINE__, st);
  if (reading) {
    m_isAssault = m_isAssault ? 1 : 0;
    buildText();  // the text was first built before the fields came back
  }
  return kKVOk;
}

void CAppCombatPlayerwonForm::buildText() {
  CAppGameForm* g = game();
  CKVFResourceManager* resources = getResourceManager();
  if (!g || !resources || !g->getCaptain()) return;
  const char table = !m_isAssault ? '9' : (m_gems ? '0' : '1');
  const char tens = !m_isAssault ? '4' : '5';
  const AppTextTable texts = AppTextTableOf(tens, table);
  char16_t text[kTextSize] = {};
  {
    // Any of the table's texts, whatever its captain and port codes, and only
    // this screen's placeholders filled.
    CKVFResourceLock lock;
    const uint8_t* index = lock.lock(texts.index, 1);
    const int32_t entry = AppPickTextEntry(index, index ? lock.size() : 0, true, -1, -1);
    const uint8_t* chosen = entry >= 0 ? lock.lock(texts.texts, uint16_t(entry + 1)) : nullptr;
    AppWidenTableText(chosen, chosen ? lock.size() : 0, text, kTextSize);
  }
  char16_t gold[64] = {};
  g->formatMoney(int64_t(m_loot) * 1000, gold, 0);
  (void)KVFWStrReplace(text, kTextSize, u"{goldcount}", gold);
  (void)KVFWStrReplace(text, kTextSize, u"{player}", g->getCaptain()->m_fullName);
  const char16_t* destination = AppMapDestinationName(this);
  (void)KVFWStrReplace(text, kTextSize, u"{victoryport}", destination ? destination : g->getPortName(g->getCurrentPort()));
  char16_t gems[8] = {};
  KVFIntToWStr(gems, 8, m_gems);
  (void)KVFWStrReplace(text, kTextSize, u"{gemcount}", gems);
  if (m_gems == 1) {
    char16_t one[100] = {};
    resources->getString(2286, one, 100);
    (void)KVFWStrReplace(text, kTextSize, u"gems", one);
  }
  for (int i = 0; i < 2; ++i)
    (void)KVFWStrReplace(text, kTextSize, u"{player.lastname}", g->getCaptain()->m_surname);
  setGadgetText(kText, text);
}

void CAppCombatPlayerwonForm::pay() {
  CAppGameForm* g = game();
  COBJCharacter* c = g ? g->getCaptain() : nullptr;
  if (!c || m_paid) return;
  m_paid = 1;
  // The gems come aboard with the loot, when the player confirms, so a
  // victory screen that is restored and opened again pays them only once.
  deals::takeLoot(*g, int64_t(m_loot) * 1000, m_gems);
}

int32_t CAppCombatPlayerwonForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) {
    buildText();
    if (CKVFApplication* app = getApplication(); app && app->audioManager) app->audioManager->playMusic(3);
  }
  return kKVHandled;
}

int32_t CAppCombatPlayerwonForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.gadgetId != kOk) return kKVNotHandled;
  invalidate();
  markClosing();
  pay();
  AppMapAfterBattle(this, m_isAssault ? AppBattleOutcome::AssaultWon : AppBattleOutcome::SeaWon);
  if (CKVFFormHandler* forms = AppFormsOf(this)) forms->closeFormsAbove(CAppCombatForm::kFormId, 1);
  return kKVHandled;
}

void CAppCombatPlayerwonForm::onDrawBackground() { AppDrawPagePicture(*this, 2910); }
