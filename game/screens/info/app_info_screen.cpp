/*
 * Common base of the information screens: it keeps the opening argument, holds at most one picture
 * set at a time and closes on OK. load stores the argument, the derived forms read it when their
 * opened event arrives and call showPicture, and the destructor releases the set still held.
 */
#include "game/screens/info/app_info_screen.h"

#include "core/kv_blob.h"
#include "framework/kvf_events.h"
#include "framework/kvf_graphics.h"
#include "game/screens/info/app_info_pictures.h"
#include "game/screens/port/app_running_game.h"
#include "game/ui/app_screen_support.h"

CAppInfoScreen::CAppInfoScreen(const char* sourceName, bool dropItemButtonsAtLoad)
    : m_pictureSet(kAppPictureNone), m_sourceName(sourceName), m_dropItemButtonsAtLoad(dropItemButtonsAtLoad) {}

CAppInfoScreen::~CAppInfoScreen() {
  if (m_pictureSet != kAppPictureNone && getGraphics()) getGraphics()->releaseBlobSet(m_pictureSet);
}

KVStatus CAppInfoScreen::load(uint16_t formId, uint32_t argument) {
  // The ids these screens take all fit 16 bits; the opening reads the kept copy.
  m_argument = uint16_t(argument);
  const KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return KVF_FAIL(m_sourceName, st);
  if (m_dropItemButtonsAtLoad) removeItemButtons();
  return kKVOk;
}

KVStatus CAppInfoScreen::showPicture(uint16_t set) {
  CKVFGraphics* graphics = getGraphics();
  if (!graphics) return kKVErrMissingOwner;
  const KVStatus st = graphics->loadBlobSet(set, 0);
  if (st < 0) return st;
  // The old set goes only after the new one has loaded, so a failed load leaves the former set
  // held and its picture in place.
  if (m_pictureSet != kAppPictureNone) graphics->releaseBlobSet(m_pictureSet);
  m_pictureSet = set;
  const KVBlobSet* loaded = KVGetBlobSet(int16_t(set));
  // The set is already recorded as held here, so the destructor gives it back even when it has no
  // picture to show.
  if (!loaded || loaded->blobCount == 0 || !loaded->blobs) return kKVErrResourceNotFound;
  setGadgetValue(kPicture, uint16_t(loaded->blobs[0].blobId));
  return kKVOk;
}

void CAppInfoScreen::removeItemButtons() {
  removeGadget(kRenew);
  removeGadget(kDiscard);
}

CAppGameForm* CAppInfoScreen::game() const { return AppRunningGame(this); }

int32_t CAppInfoScreen::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton || event.gadgetId != kOk) return kKVNotHandled;
  markClosing();
  return kKVHandled;
}

int32_t CAppInfoScreen::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }
