/*
 * Keeps the numbers behind two hull bars and an aiming cross, and paints them only where the
 * screen is dirty. Changing a value works out a whole percentage and invalidates the bar's
 * rectangle; a later draw() tests that same rectangle, paints the frame, then paints the fill
 * through a clip sized from the percentage. Position doubles as visibility for the enemy bar and
 * the cross, so moving either to the origin hides it.
 */
#include "game/battle/app_combat_health.h"

#include "framework/kvf_graphics.h"
#include "framework/kvf_stream.h"

namespace {
constexpr const char* kSource = "app_combat_health";
}

CAppCombatBar::CAppCombatBar(CKVFObject* parent, uint16_t typeId, uint16_t framePicture, uint16_t fillPicture)
    : CAppBattleSprite(parent), m_framePicture(framePicture), m_fillPicture(fillPicture) {
  setTypeId(typeId, this);
  (void)init();
}

CAppCombatBar::~CAppCombatBar() { (void)release(); }

KVStatus CAppCombatBar::init() { return linkServices(kSource); }

KVStatus CAppCombatBar::release() {
  unlinkServices();
  return kKVOk;
}

// Rounds down, so 1 of 200 gives 0 and the bar looks empty while hull remains. The cap comes
// before the narrowing: 30 of 10 gives 300, which would wrap to 44 in a byte.
uint8_t CAppCombatBar::percentageOf(uint16_t value, uint16_t maximum) {
  if (maximum == 0) return 0;
  const uint32_t p = uint32_t(value) * 100u / maximum;
  return uint8_t(p > 100 ? 100 : p);
}

// Only the percentage is capped here; m_value keeps what it is given, even above m_maximum.
void CAppCombatBar::setValue(uint16_t value) {
  m_value = value;
  m_percentage = percentageOf(m_value, m_maximum);
  erase();
}

KVRect CAppCombatBar::drawnRect() const { return {m_x, m_y, blobW(m_fillPicture), blobH(m_fillPicture)}; }

void CAppCombatBar::erase() const {
  const KVRect r = drawnRect();
  invalidateRect(r.x, r.y, r.width, r.height);
}

bool CAppCombatBar::needsRedraw() const {
  const KVRect r = drawnRect();
  return rectDirty(r.x, r.y, r.width, r.height);
}

KVStatus CAppCombatBar::serialize(KVFStream& stream) {
  KVStatus st = KVFSerializeU16(stream, &m_maximum, 1);
  if (st >= 0) st = KVFSerializeU16(stream, &m_value, 1);
  if (st >= 0) st = KVFSerializeU8(stream, &m_percentage, 1);
  if (st < 0) return reportFailure(kSource, __LINE__, st);
  // The percentage is read to keep the field order, then worked out again from the clamped value,
  // so a stored one that disagrees has no effect. A maximum of 0 forces the value to 0 too.
  if (KVFStreamReads(stream)) {
    if (m_value > m_maximum) m_value = m_maximum;
    m_percentage = percentageOf(m_value, m_maximum);
  }
  return kKVOk;
}

COBJPlayerHealth::COBJPlayerHealth(CKVFObject* parent) : CAppCombatBar(parent, kTypeId, 1920, 1921) {}

void COBJPlayerHealth::place(uint16_t maximum, uint16_t value) {
  m_x = leftEdge();
  m_y = BattleL(kLayoutBattlePlayerBarY);
  m_maximum = maximum;
  m_value = value;
  m_percentage = percentageOf(value, maximum);
}

void COBJPlayerHealth::draw() {
  if (!needsRedraw() || !m_graphics) return;
  drawBlob(m_framePicture, m_x, m_y, 255);
  // With a span of 200 rows and 75 percent, 50 rows are hidden and the fill starts that much
  // lower. At 0 percent the bottom inset's rows still show.
  const int32_t d = emptyRows(BattleL(kLayoutBattlePlayerBarHeight) - BattleL(kLayoutBattlePlayerBarTopInset) -
                                  BattleL(kLayoutBattlePlayerBarBottomInset),
                              m_percentage);
  const int16_t top = int16_t(m_y + BattleL(kLayoutBattlePlayerBarTopInset) + d);
  m_graphics->flushPipe();
  m_graphics->setClip(m_x, top, BattleL(kLayoutBattlePlayerBarWidth),
                      int16_t(m_y + BattleL(kLayoutBattlePlayerBarHeight) - top));
  drawBlob(m_fillPicture, m_x, m_y, 255);
  m_graphics->flushPipe();
  m_graphics->clearClip();
}

COBJEnemyHealth::COBJEnemyHealth(CKVFObject* parent) : CAppCombatBar(parent, kTypeId, 1922, 1923) {}

void COBJEnemyHealth::set(int16_t x, int16_t y, uint16_t maximum, uint16_t value) {
  m_x = x;
  m_y = int16_t(y - blobH(m_fillPicture));
  m_maximum = maximum;
  m_value = value;
  m_percentage = percentageOf(value, maximum);
  erase();
}

void COBJEnemyHealth::hide() {
  // Must run before the position is cleared, since erase() invalidates wherever the bar stands
  // now.
  erase();
  m_x = m_y = 0;
  erase();
}

void COBJEnemyHealth::draw() {
  if (!shown() || !needsRedraw() || !m_graphics) return;
  drawBlob(m_framePicture, m_x, m_y, 255);
  // Slides the clip's width from full (width less inset) to the empty width. With widths 100 and
  // 10, inset 5 and 50 percent, d is -42 and the clip is 53 wide.
  const int32_t d = (BattleL(kLayoutBattleEnemyBarEmptyWidth) - BattleL(kLayoutBattleEnemyBarWidth) +
                     BattleL(kLayoutBattleEnemyBarInset)) *
                    (100 - m_percentage) / 100;
  m_graphics->flushPipe();
  m_graphics->setClip(m_x, m_y, int16_t(BattleL(kLayoutBattleEnemyBarWidth) - BattleL(kLayoutBattleEnemyBarInset) + d),
                      BattleL(kLayoutBattleEnemyBarHeight));
  drawBlob(m_fillPicture, m_x, m_y, 255);
  m_graphics->flushPipe();
  m_graphics->clearClip();
}

COBJTarget::COBJTarget(CKVFObject* parent) : CAppBattleSprite(parent) {
  setTypeId(kTypeId, this);
  (void)init();
}

COBJTarget::~COBJTarget() { (void)release(); }

KVStatus COBJTarget::init() {
  m_x = m_y = 0;
  return linkServices(kSource);
}

KVStatus COBJTarget::release() {
  unlinkServices();
  return kKVOk;
}

// Uses the current position, so call it before moving or hiding the cross; once either coordinate
// is 0 it does nothing.
void COBJTarget::erase() const {
  if (shown()) invalidateRect(m_x, m_y, blobW(kPicture), blobH(kPicture));
}

bool COBJTarget::needsRedraw() const { return shown() && rectDirty(m_x, m_y, blobW(kPicture), blobH(kPicture)); }

void COBJTarget::draw() {
  if (needsRedraw()) drawBlob(kPicture, m_x, m_y, 255);
}
