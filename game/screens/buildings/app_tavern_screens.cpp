/*
 * Takes and gives back the counted picture sets of a tavern screen, and serves its speech and
 * faces. load() stores the graphics object and takes the sets through hold() before the layout is
 * loaded. One flag per set records what was really taken, so the destructor releases just those,
 * even after a load that failed halfway.
 */
#include "game/screens/buildings/app_tavern_screens.h"

#include "core/kv_types.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_application.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"
#include "game/model/app_form_game.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_portrait.h"
#include "game/screens/port/app_running_game.h"
#include "game/ui/app_screen_support.h"

CAppTavernScreen::CAppTavernScreen(bool rowTags) : CAppGameScreen(kMaxMessage), m_rowTags(rowTags) {}

CAppTavernScreen::~CAppTavernScreen() {
  if (!m_art) return;
  // m_art is a plain pointer stored by load(), so the graphics object must outlive this screen.
  if (m_holdsArt) m_art->releaseBlobSet(kPictureSet);
  if (m_holdsTags) m_art->releaseBlobSet(kRowTagSet);
}

KVStatus CAppTavernScreen::hold(uint16_t set, bool& held) {
  // Missing graphics count as success, so the layout still loads. A set already held is not taken
  // again, because the destructor releases it just once.
  if (!m_art || held) return kKVOk;
  const KVStatus st = m_art->loadBlobSet(set, 0);
  if (st < 0) return st;
  held = true;
  return kKVOk;
}

KVStatus CAppTavernScreen::load(uint16_t formId, uint32_t argument) {
  // Every open screen holds its sets once (counted sets), also over a reload.
  CKVFApplication* app = getApplication();
  if (!app) app = KVFGetApplication();
  m_art = app ? app->graphics : nullptr;
  KVStatus st = hold(kPictureSet, m_holdsArt);
  if (st >= 0 && m_rowTags) st = hold(kRowTagSet, m_holdsTags);
  if (st >= 0) st = CKVFForm::load(formId, argument);
  if (st < 0) return KVF_FAIL(sourceName(), st);
  return kKVOk;
}

bool CAppTavernScreen::atHomePort() const {
  const COBJCharacter* c = captain();
  // The captain is tested first: without a game currentPort() gives 0, which must not be compared
  // as a real port.
  return c && currentPort() == int16_t(c->m_homePort);
}

COBJPortrait* CAppTavernScreen::captainPortrait() const {
  const COBJCharacter* c = captain();
  return c ? c->m_portrait : nullptr;
}

void CAppTavernScreen::say(char tens, char ones) {
  CAppGameForm* g = game();
  if (!g) return;
  setGadgetText(kSpeech, g->getRandomText(AppTextTableOf(tens, ones), g->getCurrentPort()));
}

void CAppTavernScreen::drawFace(uint16_t gadgetId, COBJPortrait* portrait) {
  if (!portrait || !getGraphics() || !getGadget(gadgetId)) return;
  KVRect area;
  getGadgetBounds(gadgetId, area);
  const KVRect& content = getContentRect();
  // The redraw test takes screen coordinates, so the content origin is added: content.x 100 and
  // area.x 20 ask about 120. The portrait is drawn with 20 and this form.
  if (!getGraphics()->needsRedraw(int16_t(content.x + area.x), int16_t(content.y + area.y), area.width, area.height))
    return;
  (void)portrait->draw(area.x, area.y, this);  // drawing reports its own failures
}

void CAppTavernScreen::showPurseChanged() {
  if (CKVFGraphics* g = getGraphics()) g->invalidate(0, 0, g->screenWidth(), g->screenHeight());
}

