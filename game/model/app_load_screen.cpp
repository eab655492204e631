/*
 * Shows loading progress as a bar over a background plane, with one text line picked at random on
 * construction. begin finds the application and its graphics, then prepares the font, blob set 0
 * and the text; each later draw turns currentStep and stepCount into a bar length. The background
 * and the text are drawn once, while the bar is repainted and presented at every draw. The font
 * outlives end and goes with the destructor.
 */
#include "game/model/app_load_screen.h"

#include <new>

#include "core/kv_plane.h"
#include "core/kv_system.h"
#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_layout_tables.h"

namespace {
constexpr const char* kSource = "app_load_screen";
constexpr const char16_t* kCharacterMap =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$'-,.?:;/+()={}@%abcdefghijklmnopqrstuvwxyz";
constexpr uint16_t kNoClip = 0x2000;
}  // namespace

CAppLoadScreen::CAppLoadScreen(CKVFObject* parent)
    : CKVFLoadScreen(parent), m_textId(int16_t(kFirstText + KVRandom(kTextCount))) {}

CAppLoadScreen::~CAppLoadScreen() {
  if (m_font) {
    (void)m_font->reset();
    delete m_font;
  }
}

KVStatus CAppLoadScreen::begin() {
  m_application = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  if (!m_application) return KVF_FAIL(kSource, kKVErrMissingOwner);
  m_graphics = m_application->graphics;
  if (!m_graphics) return KVF_FAIL(kSource, kKVErrMissingOwner);
  // Without a display mode this succeeds before the font or blobs are prepared; draw tests the
  // same mode and does nothing either.
  if (m_graphics->getDisplayMode() == CKVFGraphics::kNoDisplayMode) return kKVOk;
  if (!m_font) {
    m_font = new (std::nothrow) CAppFontManager(this);
    if (!m_font) return KVF_FAIL(kSource, kKVErrNoMemory);
    const KVStatus status = m_font->init(kCharacterMap);
    if (status < 0) return KVF_FAIL(kSource, status);
  }
  if (!m_graphics->isBlobSetLoaded(0)) {
    const KVStatus status = m_graphics->loadBlobSet(0, 0);
    if (status < 0) return status;
  }
  // A text already drawn has id -1, so a repeated begin does not fetch it again.
  if (m_application->resourceManager && m_textId >= 0)
    m_application->resourceManager->getString(uint16_t(m_textId), m_text, kTextSize);
  m_graphics->setFullRedraw();
  return kKVOk;
}

KVStatus CAppLoadScreen::end() { return kKVOk; }

KVStatus CAppLoadScreen::draw() {
  if (!m_graphics || m_graphics->getDisplayMode() == CKVFGraphics::kNoDisplayMode) return kKVOk;
  const int32_t screenW = AppLayoutValue(kLayoutScreenWidth);
  const int32_t screenH = AppLayoutValue(kLayoutScreenHeight);
  const int32_t barW = AppLayoutValue(kLayoutLoadscreenBarWidth);
  const int32_t barH = AppLayoutValue(kLayoutLoadscreenBarHeight);
  const int32_t gap = AppLayoutValue(kLayoutLoadscreenTextGap);

  // Zero steps count as finished, which also avoids dividing by zero. Step 3 of 8 gives 37
  // percent, and a bar 200 wide is then filled for 74.
  const uint8_t percent = stepCount == 0 ? 100 : uint8_t(uint32_t(currentStep) * 100 / stepCount);
  const int32_t fill = int32_t(percent) * barW / 100;

  KVDrawToScreen();
  if (m_firstDraw) {
    drawBackground();
    m_firstDraw = 0;
  }
  if (m_font && m_textId != -1) {
    drawText(0, int16_t(screenH / 2 - barH / 2 + barH + gap), int16_t(m_graphics->screenWidth()),
             int16_t(m_graphics->screenHeight() / 2));
    m_textId = -1;
  }
  m_graphics->flushPipe();
  const int16_t x0 = int16_t(screenW / 2 - barW / 2);
  const int16_t y0 = int16_t(screenH / 2 - barH / 2);
  // The full bar goes down whole and the empty one covers it from x0 + fill onwards, so the order
  // matters: with x0 140 and fill 74 the empty part starts at 214.
  drawBar(kBlobBarFull, x0, y0, nullptr);
  const KVRect clip{int16_t(x0 + fill), y0, int16_t(barW), int16_t(barH)};
  drawBar(kBlobBarEmpty, x0, y0, &clip);
  present();
  return kKVOk;
}

void CAppLoadScreen::drawBackground() { m_graphics->drawPlane(0); }

void CAppLoadScreen::drawText(int16_t x, int16_t y, int16_t width, int16_t height) {
  m_font->drawWrappedText(m_text, x, y, width, height, 1, 0, 255);
}

void CAppLoadScreen::drawBar(uint16_t blob, int16_t x, int16_t y, const KVRect* clip) {
  if (clip) {
    m_graphics->setClipRect(*clip);
    m_graphics->drawBlob(blob, x, y, 0, 255);
    // Flushed before the clip is cleared, so that the blob is drawn while the clip still applies.
    m_graphics->flushPipe();
    m_graphics->clearClip();
  } else {
    m_graphics->drawBlob(blob, x, y, kNoClip, 255);
    m_graphics->flushPipe();
  }
}

void CAppLoadScreen::present() { m_graphics->copyRectToDisplay(nullptr); }
