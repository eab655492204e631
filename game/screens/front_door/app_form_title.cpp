#include "game/screens/front_door/app_form_title.h"

#include <new>

#include "framework/kvf_application.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_preferences.h"
#include "game/screens/front_door/app_form_user.h"
#include "game/ui/app_object_hud.h"
#include "game/ui/app_screen_support.h"

CAppTitleForm::CAppTitleForm() { setName("frmtitle"); }

CAppTitleForm::~CAppTitleForm() {
  delete m_panel;
  if (!m_titleGraphics || !m_holdsBlobSet) return;
  m_titleGraphics->releaseBlobSet(kBlobSet);
  // The cartouche shares its blob id with the load screen's full bar; once
  // no title holds the cartouche, that resident set is read again so that
  // the bar is registered once more.
  if (!m_titleGraphics->isBlobSetLoaded(kBlobSet) && m_titleGraphics->isBlobSetLoaded(kLoadBarSet)) {
    m_titleGraphics->releaseBlobSet(kLoadBarSet);
    (void)m_titleGraphics->loadBlobSet(kLoadBarSet, 0);  // without the load bar the title still shows
  }
}

bool CAppTitleForm::isBonusName(const char16_t* name) { return name && KVFWStrCompare(name, kBonusName) == 0; }

KVStatus CAppTitleForm::load(uint16_t formId, uint32_t argument) {
  KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return KVF_FAIL("app_form_title", st);
  CKVFApplication* app = getApplication();
  m_titleGraphics = app ? app->graphics : nullptr;
  if (!m_titleGraphics) return KVF_FAIL("app_form_title", kKVErrMissingOwner);
  st = m_titleGraphics->loadBlobSet(kBlobSet, 0);
  if (st < 0) return st;
  m_holdsBlobSet = true;
  if (app->audioManager) app->audioManager->playMusic(kMusicTrack);
  if (!m_panel) m_panel = new (std::nothrow) COBJHUD(this);  // without it the title shows no frame
  m_menuOpened = 0;
  return kKVOk;
}

// The title keeps nothing of its own: a restored title opens its menu again.
KVStatus CAppTitleForm::serialize(KVFStream&) { return kKVOk; }

KVStatus CAppTitleForm::onUpdate() {
  if (!m_menuOpened && isActive()) {
    m_menuOpened = 1;
    AppOpenScreen(this, kAppFormTitleMenu, 0);
  }
  char16_t name[CAppPreferences::kNameSize] = {};
  if (const CAppPreferences* preferences = AppPreferencesOf(this)) {
    const int16_t current = preferences->getCurrentUser();
    if (!preferences->getUserName(current, name)) name[0] = 0;
  }
  // Checked on every tick, also while the title is covered.
  if (isBonusName(name)) {
    CKVFFormHandler* forms = AppFormsOf(this);
    if (auto* user = dynamic_cast<CAppUserForm*>(forms ? forms->findForm(kAppFormUser) : nullptr))
      user->setBonusCharacters(1);
  }
  return kKVNotHandled;
}

int32_t CAppTitleForm::onKey(const KeyEvent& event) {
  if (event.code == kAppKeyHighScores) {
    markClosing();
    AppOpenScreen(this, kAppFormHighScores, 0);
  }
  return kKVNotHandled;
}

int32_t CAppTitleForm::onMenuEvent(const MenuEvent& event) {
  if (event.kind == kMenuEventItemChosen && event.itemId == kMenuItemOpenMenu)
    AppOpenScreen(this, kAppFormTitleMenu, 0);
  return AppPassCommand(this, event);
}

int32_t CAppTitleForm::onFormEvent(const FormEvent&) { return kKVHandled; }

void CAppTitleForm::onDrawBackground() {
  if (!m_titleGraphics || !m_titleGraphics->planeExists(0)) return;
  // Only where the title shows: under a full-screen form every other cell is
  // drawn over.
  m_titleGraphics->drawPlaneNowToDirtyRects(0);
  m_titleGraphics->drawPlaneToDirtyRects(0);
}

void CAppTitleForm::onDraw() {
  if (!m_titleGraphics) return;
  const int32_t x = AppLayoutValue(kLayoutScreenWidth) / 2 - AppLayoutValue(kLayoutLoadscreenBarWidth) / 2;
  const int32_t y = AppLayoutValue(kLayoutTitleMenuGap);
  m_titleGraphics->drawBlob(kCartouche, int16_t(x), int16_t(y), 0, 255);
  if (m_panel) (void)m_panel->draw();
}
