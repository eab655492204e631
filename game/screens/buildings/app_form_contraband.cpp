/*
 * Settles the whole customs inspection when the form opens: an officer is made, the outcome is
 * drawn, the message and button are filled, and forbidden wine and tobacco are removed unless they
 * were missed. By the time the player sees the text, the cargo has already changed, so the OK
 * button has nothing left to do but close the form. The officer stays in the form after inspect()
 * because onDraw() needs his portrait for later redraws, and the destructor frees him.
 */
#include "game/screens/buildings/app_form_contraband.h"

#include <new>

#include "core/kv_types.h"
#include "framework/kvf_application.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_events.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/model/app_modifier_rules.h"
#include "game/model/app_world_ids.h"
#include "game/model/economy/app_object_market.h"
#include "game/model/world/app_names.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_portrait.h"
#include "game/screens/port/app_running_game.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr int32_t kOfficerNameKind = 3;
constexpr int32_t kOfficerGender = 1;
constexpr uint8_t kOfficerClass = 3;
constexpr uint8_t kOfficerVariant = 4;

struct Texts {
  AppTextTable text, caption;
};
// Message and button caption are paired so that one choice in inspect() keeps both in step with
// the outcome.
constexpr Texts kCertainTexts = {kAppTextsCustomsCertain, kAppTextsCustomsCertainOk};
constexpr Texts kCaughtTexts = {kAppTextsCustomsCaught, kAppTextsCustomsCaughtOk};
constexpr Texts kMissedTexts = {kAppTextsCustomsMissed, kAppTextsCustomsMissedOk};

}  // namespace

CAppContrabandForm::CAppContrabandForm() = default;

CAppContrabandForm::~CAppContrabandForm() { delete m_officer; }

int32_t CAppContrabandForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) inspect();
  return kKVHandled;
}

void CAppContrabandForm::inspect() {
  CAppGameForm* g = AppRunningGame(this);
  CKVFApplication* app = getApplication();
  if (!g || !app) return;

  // A repeated opened event replaces the officer, so the old one is freed first; on the first
  // opening the pointer is null and the delete does nothing.
  delete m_officer;
  m_officer = new (std::nothrow) COBJNpc(this);
  // If the allocation fails, the inspection still goes on without a name or face, and onDraw()
  // checks for the null officer.
  if (m_officer) {
    // Passed by address and read back, so the stored gender and the portrait both follow whatever
    // the name generator leaves here.
    int32_t gender = kOfficerGender;
    AppGenerateName(kOfficerNameKind, kOfficerGender, 0, false, m_officer->m_title, m_officer->m_firstName,
                    m_officer->m_nickname, m_officer->m_surname, m_officer->m_fullName, &gender);
    m_officer->m_gender = uint8_t(gender);
    if (m_officer->m_portrait) (void)m_officer->m_portrait->randomise(kOfficerClass, uint8_t(gender), kOfficerVariant);
    setTitle(m_officer->m_fullName);
  }
  setGadgetValue(kPortrait, kPortraitGround);

  // The catch chance in percent; its stored value is in hundredths.
  const int32_t chance = AppChancePercent(g->getModifier(kAppModifierContraband) / 100);
  const Texts* texts = &kCertainTexts;
  m_outcome = kCertain;
  // A chance of 100 keeps the certain outcome and its own texts without drawing a number.
  if (chance != 100) {
    const uint32_t draw = KVFRandom(100);
    // With a chance of 30, a draw of 29 is caught and a draw of 30 is missed. The cast keeps the
    // comparison signed.
    m_outcome = int64_t(draw) < chance ? kCaught : kMissed;
    texts = m_outcome == kCaught ? &kCaughtTexts : &kMissedTexts;
  }
  const int16_t port = g->getCurrentPort();
  setGadgetText(kText, g->getRandomText(texts->text, port));
  setGadgetText(kOk, g->getRandomText(texts->caption, port));
  // Both kCertain and kCaught cost the captain his goods.
  if (m_outcome != kMissed) confiscate();
  if (app->audioManager) (void)app->audioManager->playNote(kInspectionSound, 8, 0, 32, 30);
}

void CAppContrabandForm::confiscate() {
  CAppGameForm* g = AppRunningGame(this);
  if (!g || !g->m_captain || !g->m_market) return;
  const int16_t port = g->getCurrentPort();
  for (uint8_t good : {uint8_t(kAppGoodsWine), uint8_t(kAppGoodsTobacco)}) {
    CargoHold& hold = g->m_captain->m_holds[good];
    // Each good is judged separately, so tobacco that is allowed here stays aboard even when the
    // wine is taken. The reference makes this write to the captain's own hold, and the whole
    // record is reset, not just its quantity.
    if (hold.quantity > 0 && g->m_market->isContrabandThisMonth(port, good)) hold = CargoHold{};
  }
}

void CAppContrabandForm::onDraw() {
  if (!m_officer || !m_officer->m_portrait || !getGraphics()) return;
  KVRect area;
  getGadgetBounds(kPortrait, area);
  const KVRect& content = getContentRect();
  // The redraw test needs the content offset added, while draw() gets the gadget's own position:
  // content at 10 and a portrait at 5 are tested at 15 but drawn at 5.
  if (!getGraphics()->needsRedraw(int16_t(content.x + area.x), int16_t(content.y + area.y), area.width, area.height))
    return;
  (void)m_officer->m_portrait->draw(area.x, area.y, this);
}

int32_t CAppContrabandForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton || event.gadgetId != kOk) return kKVNotHandled;
  markClosing();
  return kKVHandled;
}

int32_t CAppContrabandForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }
