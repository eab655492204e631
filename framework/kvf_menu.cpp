/*
 * Gives the menu kinds their shared state, fading, frame drawing and item selection. load fetches
 * the services from the application ancestor and has to succeed before the menu can draw or
 * measure blobs. show sets the open state, animate then moves the fade level towards it and marks
 * the rectangle for redrawing, and drawIfVisible draws unless the menu is fully hidden. The list
 * helpers are static and work on the items and selection that the caller passes in.
 */
#include "framework/kvf_menu.h"

#include <algorithm>
#include <vector>

#include "core/kv_screen.h"
#include "framework/kvf_application.h"
#include "framework/kvf_form.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_menu_handler.h"
#include "framework/kvf_metrics.h"
#include "framework/kvf_resource_manager.h"

CKVFMenu::CKVFMenu(CKVFObject* parent) : CKVFObject(parent) { setTypeId(kKVFTypeMenu, this); }

CKVFMenu::~CKVFMenu() = default;

// Only the id is used here; the other arguments are there for overriding classes. Without an
// application it fails before any member is changed.
KVStatus CKVFMenu::load(uint16_t menuId, const uint8_t*, size_t, int16_t, int16_t, uint8_t) {
  auto* app = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  if (!app) return reportFailure("kvf_menu", __LINE__, kKVErrMissingOwner);
  m_menuId = menuId;
  m_graphics = app->graphics;
  m_resourceManager = app->resourceManager;
  m_fontManager = app->fontManager;
  m_metrics = app->metrics;
  return kKVOk;
}

KVStatus CKVFMenu::loadRoot(uint16_t menuId, const uint8_t* record, size_t size) {
  // The qualified name bypasses virtual dispatch, so a derived class's load is not run with the
  // zero anchor passed here.
  return CKVFMenu::load(menuId, record, size, 0, 0, 0);
}

void CKVFMenu::show(uint8_t open) {
  m_open = open ? 1 : 0;
  // Without animation the fade jumps straight to its end value; with it the level stays as it is
  // and animate moves it from there, so a menu closed halfway through opening fades back from that
  // level.
  if (!m_animated) m_fade = m_open ? kFadeVisible : kFadeHidden;
  // Opening and closing run at the fast tick rate.
  if (auto* app = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication))) app->tickCounter = 0;
  invalidate();
}

void CKVFMenu::onAnimate() {}

void CKVFMenu::invalidate() {
  if (m_graphics) m_graphics->invalidate(m_x, m_y, m_width, m_height);
}

bool CKVFMenu::needsRedraw() const { return m_graphics && m_graphics->needsRedraw(m_x, m_y, m_width, m_height); }

void CKVFMenu::drawIfVisible() {
  if (m_fade < kFadeHidden) draw();
}

void CKVFMenu::animate() {
  if (!m_animated) {
    if (m_open && m_fade > kFadeVisible) {
      m_fade = kFadeVisible;
      invalidate();
    } else if (!m_open && m_fade < kFadeHidden) {
      m_fade = kFadeHidden;
      invalidate();
    }
  } else {
    // The frame delta is unsigned and may be large after a pause; clamp the step.
    const uint32_t delta = m_metrics ? m_metrics->frameDelta() : 0;
    // At 20 levels per unit, a delta of 3 gives a step of 60, and a menu opening from 255 goes
    // through 195, 135, 75 and 15 to 0. Limiting the delta to 255 before the cast and the
    // multiplication keeps the product within int32_t.
    const int32_t step = delta > 255 ? 255 * kFadeSpeed : int32_t(delta) * kFadeSpeed;
    if (m_open && m_fade >= 1) {
      m_fade = int16_t(m_fade - step < kFadeVisible ? kFadeVisible : m_fade - step);
      invalidate();
    } else if (!m_open && m_fade <= 254) {
      m_fade = int16_t(m_fade + step > kFadeHidden ? kFadeHidden : m_fade + step);
      invalidate();
    }
  }
  // Runs last, so an override sees the fade level of this frame.
  onAnimate();
}

CKVFMenuHandler* CKVFMenu::handler() const {
  return static_cast<CKVFMenuHandler*>(findAncestor(kKVFTypeMenuHandler));
}

CKVFForm* CKVFMenu::form() const { return static_cast<CKVFForm*>(findAncestor(kKVFTypeForm)); }

int16_t CKVFMenu::screenWidth() { return int16_t(KVGetScreenWidth()); }
int16_t CKVFMenu::screenHeight() { return int16_t(KVGetScreenHeight()); }

int16_t CKVFMenu::blobWidth(uint16_t id) const {
  // A missing service or id counts as size 0, which drawTiledFrame relies on to skip a tile and
  // avoid dividing by zero.
  return (m_graphics && id != kKVNoId) ? int16_t(m_graphics->blobWidth(id)) : 0;
}
int16_t CKVFMenu::blobHeight(uint16_t id) const {
  return (m_graphics && id != kKVNoId) ? int16_t(m_graphics->blobHeight(id)) : 0;
}

void CKVFMenu::sendEvent(uint32_t kind, uint16_t itemId) const {
  CKVFForm* f = form();
  if (!f) return;
  MenuEvent e;
  e.menuId = m_menuId;
  e.kind = kind;
  e.itemId = itemId;
  f->onMenuEvent(e);  // the answer does not matter to the menu
}

std::u16string CKVFMenu::label(uint16_t stringId) const {
  if (!m_resourceManager || stringId == kKVNoId) return {};
  const uint16_t n = m_resourceManager->getStringLength(stringId);
  if (n == 0) return {};
  // One character more than the text, filled with zeros; the returned string ends at the first
  // zero.
  std::vector<KVChar> buffer(size_t(n) + 1, 0);
  m_resourceManager->getString(stringId, buffer.data(), uint16_t(n + 1 > 0xFFFF ? 0xFFFF : n + 1));
  return std::u16string(buffer.data());
}

void CKVFMenu::drawTiledFrame(const uint16_t frame[8], uint8_t alpha) const {
  // The ids run clockwise: even indexes are corners, odd ones are edges, and 1 is the top. Without
  // a top-left corner no frame is drawn. Only blobs 0, 1, 4 and 7 are measured, so the opposite
  // edges and the other two corners are placed by those sizes and should match them.
  if (!m_graphics || frame[0] == kKVNoId) return;
  const int16_t tlW = blobWidth(frame[0]), tlH = blobHeight(frame[0]);
  const int16_t brW = blobWidth(frame[4]), brH = blobHeight(frame[4]);
  const int16_t tileW = blobWidth(frame[1]), tileH = blobHeight(frame[7]);
  const int32_t innerW = m_width - tlW - brW;
  const int32_t innerH = m_height - tlH - brH;
  // A tile that is named but not loaded has no size: it is not repeated.
  if (tileW > 0 && innerW > 0) {
    // Only whole tiles are drawn: an inner width of 100 with tiles of 30 gives three, and the last
    // 10 pixels get none.
    const int32_t n = innerW / tileW;
    for (int32_t i = 0; i < n; ++i) {
      const int16_t tx = int16_t(m_x + tlW + i * tileW);
      m_graphics->drawBlob(frame[1], tx, m_y, 0, alpha);
      m_graphics->drawBlob(frame[5], tx, int16_t(m_y + m_height - brH), 0, alpha);
    }
  }
  if (tileH > 0 && innerH > 0) {
    const int32_t n = innerH / tileH;
    for (int32_t i = 0; i < n; ++i) {
      const int16_t ty = int16_t(m_y + tlH + i * tileH);
      m_graphics->drawBlob(frame[7], m_x, ty, 0, alpha);
      m_graphics->drawBlob(frame[3], int16_t(m_x + m_width - brW), ty, 0, alpha);
    }
  }
  m_graphics->drawBlob(frame[0], m_x, m_y, 0, alpha);
  m_graphics->drawBlob(frame[2], int16_t(m_x + m_width - brW), m_y, 0, alpha);
  m_graphics->drawBlob(frame[4], int16_t(m_x + m_width - brW), int16_t(m_y + m_height - brH), 0, alpha);
  m_graphics->drawBlob(frame[6], m_x, int16_t(m_y + m_height - brH), 0, alpha);
}

int16_t CKVFMenu::shownRank(const std::vector<KVFMenuItemRecord>& items, size_t index, uint16_t hidden) {
  int16_t rank = 0;
  for (size_t i = 0; i < index && i < items.size(); ++i)
    if (!(items[i].flags & hidden)) ++rank;
  return rank;
}

void CKVFMenu::stepSelection(const std::vector<KVFMenuItemRecord>& items, int32_t step, uint16_t skip,
                             uint16_t hidden, int16_t& selected, int16_t& selectedItem) {
  const int32_t count = int32_t(items.size());
  // With no selection the start lies just outside the list, so a step of +1 tries item 0 first and
  // a step of -1 tries the last item.
  const int32_t start = selected >= 0 ? selectedItem : step > 0 ? -1 : count;
  selected = -1;
  for (int32_t k = 1; k <= count; ++k) {
    // Adding count before the second remainder wraps negative values: from item 0 of 4, a step of
    // -1 gives 3. The last round comes back to the starting item, so the only selectable item
    // stays selected. An empty list never gets here.
    const int32_t i = ((start + step * k) % count + count) % count;
    // The skip flags need to include the hidden ones; otherwise a hidden item could be chosen and
    // would get the rank of the next shown item.
    if (!(items[size_t(i)].flags & skip)) {
      selectedItem = int16_t(i);
      selected = shownRank(items, size_t(i), hidden);
      break;
    }
  }
  if (selected < 0) selectedItem = 0;
}

const KVFMenuItemRecord* CKVFMenu::pickShown(const std::vector<KVFMenuItemRecord>& items, int16_t rank,
                                             uint16_t hidden, uint16_t refuse, int16_t& selected,
                                             int16_t& selectedItem) {
  if (rank < 0) return nullptr;
  int32_t remaining = rank;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].flags & hidden) continue;
    // Hidden items do not use up the rank: in a list of shown, hidden, shown, rank 1 picks index
    // 2. This is the reverse of shownRank.
    if (remaining-- != 0) continue;
    if (items[i].flags & refuse) return nullptr;
    selected = rank;
    selectedItem = int16_t(i);
    return &items[i];
  }
  return nullptr;
}

// Colours are converted to the screen format here, while alphas and brightness are copied without
// the fade level applied.
CKVFMenu::ListLook CKVFMenu::listLook(const KVFMenuRecord& r) {
  ListLook look;
  look.background = CKVFGraphics::makeColour(r.background.r, r.background.g, r.background.b);
  look.backgroundAlpha = r.backgroundAlpha;
  look.highlight = CKVFGraphics::makeColour(r.highlight.r, r.highlight.g, r.highlight.b);
  look.highlightAlpha = r.highlightAlpha;
  look.dim = CKVFGraphics::makeColour(r.dim.r, r.dim.g, r.dim.b);
  look.dimAlpha = r.dimAlpha;
  look.font = r.font;
  look.textBrightness = r.textBrightness;
  look.dimFont = r.dimFont;
  look.dimBrightness = r.dimBrightness;
  std::copy(r.frame, r.frame + 8, look.frame);
  look.frameBrightness = r.frameBrightness;
  return look;
}

void CKVFMenu::setRunTimeFlags(std::vector<KVFMenuItemRecord>& items, uint16_t itemId, uint16_t flags) {
  for (auto& it : items)
    if (it.id == itemId) it.flags = uint16_t((it.flags & 0x00FF) | (flags & 0xFF00));
}
