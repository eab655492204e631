/*
 * Gives the tavern screens their pictures, random speech, portraits and a few questions about the
 * captain. load takes the picture set and the destructor gives it back, with m_holdsArt keeping
 * the two in balance.
 */
#include "game/screens/app_tavern_screens.h"

#include "core/kv_types.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"
#include "game/model/app_form_game.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_portrait.h"

CAppTavernScreen::CAppTavernScreen() = default;

CAppTavernScreen::~CAppTavernScreen() {
  if (m_holdsArt && m_art) m_art->releaseBlobSet(kPictureSet);
}

KVStatus CAppTavernScreen::load(uint16_t formId, uint32_t argument) {
  // Before the layout, whose pictures take their size from the set.
  CKVFApplication* app = getApplication();
  if (!app) app = KVFGetApplication();
  m_art = app ? app->graphics : nullptr;
  // A repeated load must not take the set twice, because the destructor releases it once. The flag
  // is set only after a successful load, so a failed one leaves nothing to release.
  if (m_art && !m_holdsArt) {
    const KVStatus st = m_art->loadBlobSet(kPictureSet, 0);
    if (st < 0) return KVF_FAIL(sourceName(), st);
    m_holdsArt = true;
  }
  return CAppTradeForm::load(formId, argument);
}

void CAppTavernScreen::say(char tens, char ones) {
  CAppGameForm* g = game();
  if (!g) return;
  setGadgetText(kSpeech, g->getRandomText(KV_FOURCC('s', 'T', tens, ones), KV_FOURCC('s', 'I', tens, ones),
                                          g->getCurrentPort()));
}

void CAppTavernScreen::drawFace(uint16_t gadgetId, COBJPortrait* portrait) {
  if (!portrait || !getGraphics() || !getGadget(gadgetId)) return;
  KVRect area;
  getGadgetBounds(gadgetId, area);
  const KVRect& content = getContentRect();
  // The redraw test wants screen coordinates, while draw gets the gadget's place within the form:
  // with the content at x 10 and the gadget at x 30, column 40 is tested and 30 is passed on.
  if (!getGraphics()->needsRedraw(int16_t(content.x + area.x), int16_t(content.y + area.y), area.width, area.height))
    return;
  (void)portrait->draw(area.x, area.y, this);  // drawing reports its own failures
}

void CAppTavernScreen::showPurseChanged() {
  if (CKVFGraphics* g = getGraphics()) g->invalidate(0, 0, g->screenWidth(), g->screenHeight());
}

COBJPortrait* CAppTavernScreen::captainPortrait() const {
  const COBJCharacter* c = captain();
  return c ? c->m_portrait : nullptr;
}

bool CAppTavernScreen::atHomePort() const {
  const COBJCharacter* c = captain();
  return c && currentPort() == int16_t(c->m_homePort);
}
