/*
 * Places the button's area from the layout tables, sizes it by the released blob and draws the
 * blob that matches the pressed state.
 */
#include "game/model/app_minimise.h"

#include "framework/kvf_graphics.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_layout_tables.h"

CAppMinimise::CAppMinimise(CKVFObject* parent) : CKVFMinimise(parent) {
  areaX = uint16_t(AppLayoutValue(kLayoutScreenLandscapeOffsetX) + AppLayoutValue(kLayoutMinimiseX));
  areaY = uint16_t(AppLayoutValue(kLayoutMinimiseY));
  // Without graphics the size stays as the base class left it, and draw does nothing.
  if (m_graphics) {
    areaWidth = m_graphics->blobWidth(kBlobReleased);
    areaHeight = m_graphics->blobHeight(kBlobReleased);
  }
}

CAppMinimise::~CAppMinimise() = default;

void CAppMinimise::draw() {
  if (!m_graphics) return;
  m_graphics->drawBlob(m_pressed ? kBlobPressed : kBlobReleased, int16_t(areaX), int16_t(areaY), 0, 255);
}
