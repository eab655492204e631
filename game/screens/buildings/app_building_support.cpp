/*
 * Serves the building screens with a hold on their picture set, a title that must fit its tab, a
 * keeper's picture and a line of talk. The functions take what they need from the form or game
 * passed in and do nothing, or return an empty text, when it is missing.
 */
#include "game/screens/buildings/app_building_support.h"

#include "framework/kvf_app_bridge.h"
#include "framework/kvf_application.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_minimise.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_form_game.h"
#include "game/model/app_layout_tables.h"
#include "game/screens/tasks/app_task_screens.h"

CAppHeldPictureSet::~CAppHeldPictureSet() {
  if (m_held && m_graphics) (void)m_graphics->releaseBlobSet(m_set);
}

KVStatus CAppHeldPictureSet::hold(const CKVFForm* form, uint16_t setId) {
  // A holder keeps its first set: a later call succeeds without loading, even for a different
  // setId.
  if (m_held) return kKVOk;
  CKVFApplication* app = form ? form->getApplication() : nullptr;
  if (!app) app = KVFGetApplication();
  m_graphics = app ? app->graphics : nullptr;
  if (!m_graphics) return kKVErrMissingOwner;
  const KVStatus st = m_graphics->loadBlobSet(setId, 0);
  if (st < 0) return st;
  m_set = setId;
  m_held = true;
  return kKVOk;
}

void AppSetBuildingTitle(CKVFForm* form, const char16_t* name) {
  if (!form || !name || !*name) return;
  CKVFApplication* app = form->getApplication();
  CKVFFontManager* fonts = form->getFontManager();
  CKVFGraphics* graphics = form->getGraphics();
  if (!app || !fonts || !graphics) return;
  // Centred text grows equally to both sides, so the space right of the middle is doubled and four
  // margins come off. With a screen 320 wide, the button at 300 and a margin of 4, room is 2 *
  // (300 - 4 - 160) - 16 = 256.
  const int32_t margin = AppLayoutValue(kLayoutUiMargin);
  const int32_t right = app->minimise && app->minimise->areaWidth ? app->minimise->areaX : graphics->screenWidth();
  // The tab is centred on the screen and carries a cap at each end.
  const int32_t room = 2 * (right - margin - graphics->screenWidth() / 2) - 4 * margin;
  if (fonts->getTextWidth(name, 0) <= room) form->setTitle(name);
}

void AppDrawKeeper(CKVFForm* form, int32_t keeperKind, uint16_t frameGadget) {
  if (!form || !form->getGraphics() || !form->getGadget(frameGadget)) return;
  const CAppGameForm* game = AppGameOf(form);
  if (!game) return;
  KVRect area;
  form->getGadgetBounds(frameGadget, area);
  const KVRect& content = form->getContentRect();
  if (!form->getGraphics()->needsRedraw(int16_t(content.x + area.x), int16_t(content.y + area.y), area.width,
                                        area.height))
    return;
  game->drawBuildingNpc(keeperKind, area.x, area.y, form);
}

const char16_t* AppKeeperTalk(CAppGameForm* game, uint8_t table) {
  // The table number has to fit two digits: 7 gives '0' and '7', while 100 would turn the tens
  // into a character past '9'.
  if (!game || table == 0 || table > 99) return u"";
  const char tens = char('0' + table / 10), units = char('0' + table % 10);
  return game->getRandomText(AppTextTableOf(tens, units), game->getCurrentPort());
}
