/*
 * Puts a ship type's drawing into a picture gadget and holds the blob set it comes from. show
 * loads the new set before giving up the old one, and the destructor releases the last one held,
 * so the graphics object must outlive this one.
 */
#include "game/screens/trade/app_ship_picture.h"

#include "core/kv_blob.h"
#include "framework/kvf_form.h"
#include "framework/kvf_graphics.h"
#include "game/model/economy/app_shipyard_deals.h"

CAppShipPicture::~CAppShipPicture() { release(); }

void CAppShipPicture::release() {
  if (m_set != kNoSet && m_graphics) (void)m_graphics->releaseBlobSet(m_set);
  m_set = kNoSet;
}

KVStatus CAppShipPicture::show(CKVFForm* form, uint16_t gadgetId, uint16_t shipType) {
  const shipyard::ShipPicture picture = shipyard::shipPicture(shipType);
  // A type without a drawing leaves the gadget and the set already held as they were.
  if (picture.set == kKVNoId) return kKVOk;
  const uint16_t set = picture.set;
  CKVFGraphics* graphics = form ? form->getGraphics() : nullptr;
  if (!graphics) return kKVErrMissingOwner;
  const KVStatus st = graphics->loadBlobSet(set, 0);
  if (st < 0) return st;
  release();
  m_graphics = graphics;
  m_set = set;
  const KVBlobSet* loaded = KVGetBlobSet(int16_t(set));
  // The new set is already recorded here, so it is still released later even when it holds no
  // picture.
  if (!loaded || loaded->blobCount == 0 || !loaded->blobs) return kKVErrResourceNotFound;
  form->setGadgetValue(gadgetId, uint16_t(loaded->blobs[0].blobId));
  return kKVOk;
}
