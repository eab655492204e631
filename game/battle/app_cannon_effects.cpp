/*
 * Plays short picture sequences at a fixed place on the screen. The start() methods call begin(),
 * which sets the clock and a random frame delay; update() then steps the frames, and lowers the
 * alpha of those that fade, until the end frame is met and m_startTick returns to 0. update() also
 * invalidates the rectangle at each frame step, and draw() paints only when that rectangle is
 * dirty.
 */
#include "game/battle/app_cannon_effects.h"

#include "core/kv_system.h"

namespace {
constexpr const char* kSource = "app_cannon_effects";
constexpr uint8_t kFadeDelay = 5;
constexpr int16_t kStartAlpha = 200;
}  // namespace

CAppBattleEffect::CAppBattleEffect(CKVFObject* parent, uint16_t typeId, uint8_t endFrame, uint8_t delayRange,
                                   bool fades)
    : CAppBattleSprite(parent), m_endFrame(endFrame), m_delayRange(delayRange), m_fades(fades) {
  setTypeId(typeId, this);
  (void)init();
}

CAppBattleEffect::~CAppBattleEffect() { (void)release(); }

KVStatus CAppBattleEffect::init() { return linkServices(kSource); }

KVStatus CAppBattleEffect::release() {
  unlinkServices();
  return kKVOk;
}

void CAppBattleEffect::begin(int16_t x, int16_t y) {
  m_x = x;
  m_y = y;
  m_startTick = now();
  if (m_startTick == 0) m_startTick = 1;  // 0 means idle
  m_frame = 0;
  invalidate();
  m_frameDelay = uint8_t(1 + KVRandom(m_delayRange));
  if (m_fades) {
    m_alpha = kStartAlpha;
    m_fadeDelay = kFadeDelay;
  }
}

void CAppBattleEffect::invalidate() const { invalidateBlobRect(m_sizePicture, m_x, m_y); }

bool CAppBattleEffect::needsRedraw() const { return blobRectDirty(m_sizePicture, m_x, m_y); }

void CAppBattleEffect::update() {
  if (!isActive()) return;
  // The end frame is reached by the step below and lasts only until the next update.
  if (m_frame >= m_endFrame) {
    invalidate();
    m_startTick = 0;
    return;
  }
  // Unsigned subtraction keeps the age right when the tick counter wraps.
  const uint32_t e = now() - m_startTick;
  if (e > m_frameDelay) {
    invalidate();
    m_startTick = now();
    if (m_startTick == 0) m_startTick = 1;
    ++m_frame;
  }
  // The age restarts with each frame, so fading pauses for its first 5 ticks; from 200 it takes 20
  // fading updates to reach 0.
  if (m_fades && e > m_fadeDelay) {
    m_alpha = m_alpha < 1 ? 0 : int16_t(m_alpha - 10);
    if (m_alpha < 0) m_alpha = 0;
  }
}

void CAppBattleEffect::draw() {
  if (m_x == 0 || !isActive() || !needsRedraw()) return;
  drawBlob(uint16_t(m_pictureBase + m_frame), m_x, m_y, m_fades ? uint8_t(m_alpha) : 255);
}

COBJCannonHit::COBJCannonHit(CKVFObject* parent) : CAppBattleEffect(parent, kTypeId, 3, 50, true) {
  m_pictureBase = kPicture;
  m_sizePicture = kPicture;
}

void COBJCannonHit::start(int16_t x, int16_t y) { begin(x, y); }

COBJSmoke::COBJSmoke(CKVFObject* parent) : CAppBattleEffect(parent, kTypeId, 3, 50, true) {
  m_pictureBase = kMuzzlePicture;
  m_sizePicture = kMuzzlePicture;
}

void COBJSmoke::start(int16_t x, int16_t y, uint8_t kind) {
  // Only the drawn pictures differ by kind; the redraw size stays that of the muzzle picture.
  m_pictureBase = kind == kDamage ? kDamagePicture : kMuzzlePicture;
  begin(x, y);
}

COBJCannonMiss::COBJCannonMiss(CKVFObject* parent) : CAppBattleEffect(parent, kTypeId, 5, 25, false) {
  m_pictureBase = kPicture;
  m_sizePicture = kPicture;
}

void COBJCannonMiss::start(int16_t x, int16_t y) {
  begin(int16_t(x - blobW(kPicture) / 2), int16_t(y - blobH(kPicture) / 2));
}
