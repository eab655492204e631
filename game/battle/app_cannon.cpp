/*
 * Runs one ship's gun through the cycle of a shot. fire() rolls hit or miss, picks the aim point,
 * launches the ball with its smoke and empties the charge. update() then steps the ball until
 * flight and trail are both over and hands the aim point to the combat host, while reload() fades
 * the muzzle flash and refills the charge. m_shotReported links the two halves: fire() clears it,
 * update() sets it, and canFire() waits for it together with a full charge. The draw methods only
 * read this state.
 */
#include "game/battle/app_cannon.h"

#include <new>

#include "core/kv_blob_draw.h"
#include "core/kv_system.h"
#include "framework/kvf_graphics.h"
#include "game/battle/app_combat_host.h"

namespace {
constexpr const char* kSource = "app_cannon";
constexpr uint32_t kReloadTicks = 50;
}  // namespace

COBJCannon::COBJCannon(CKVFObject* parent) : CAppBattleSprite(parent) {
  setTypeId(kTypeId, this);
  (void)init();
}

COBJCannon::~COBJCannon() { (void)release(); }

KVStatus COBJCannon::init() {
  // Starts as reported, so a gun that has not fired counts as idle and update() delivers no impact
  // for it.
  m_shotReported = 1;
  m_destroyed = 0;
  const KVStatus st = linkServices(kSource);
  m_ball = new (std::nothrow) COBJCannonball(this);
  for (auto*& s : m_smoke) s = new (std::nothrow) COBJSmoke(this);
  if (!complete()) return reportFailure(kSource, __LINE__, kKVErrNoMemory);
  return st;
}

KVStatus COBJCannon::release() {
  delete m_ball;
  m_ball = nullptr;
  for (auto*& s : m_smoke) {
    delete s;
    s = nullptr;
  }
  unlinkServices();
  return kKVOk;
}

bool COBJCannon::complete() const {
  if (!m_ball || !m_ball->complete()) return false;
  for (auto* s : m_smoke)
    if (!s) return false;
  return true;
}

void COBJCannon::setup(int16_t muzzleHeight, uint16_t shipWidth, uint8_t charge, uint16_t reloadStep, int16_t gaugeX,
                       int16_t gaugeY) {
  m_muzzleHeight = muzzleHeight;
  m_shipWidth = shipWidth;
  // canFire() compares with exactly 100, so a larger charge would block the gun.
  m_charge = charge > 100 ? 100 : charge;
  m_reloadStep = reloadStep;
  m_gaugeX = gaugeX;
  m_gaugeY = gaugeY;
  m_flash = 0;
  m_destroyed = 0;
  m_shotReported = 1;
}

void COBJCannon::fire(int16_t shipX, int16_t shipY, int16_t boxX, int16_t boxY, uint16_t boxW, uint16_t boxH,
                      uint8_t hitChance, uint16_t targetBlob) {
  m_flash = 255;
  m_shotReported = 0;
  m_charge = 0;
  invalidateGauge();
  if (uint32_t(KVRandom(100)) < hitChance) {
    // The mask search is bounded: a target without an opaque pixel in its
    // box (or not loaded) takes the last point drawn inside the box.
    const KVBlob* blob = m_graphics ? m_graphics->getBlob(targetBlob) : nullptr;
    for (int i = 0; i < kHitSearchTries; ++i) {
      m_aimX = int16_t(boxX + KVRandom(boxW));
      m_aimY = int16_t(boxY + KVRandom(boxH));
      if (blob && KVCheckForPointInBlobPointer(blob, boxX, boxY, m_aimX, m_aimY)) break;
    }
  } else {
    if (KVRandom(2) == 1) {
      m_aimX = int16_t(boxX - KVRandom(uint32_t(BattleL(kLayoutBattleMissSpreadX))));
      if (m_aimX < 0) m_aimX = 0;
    } else {
      m_aimX = int16_t(boxX + boxW + KVRandom(uint32_t(BattleL(kLayoutBattleMissSpreadX))));
    }
    if (KVRandom(2) == 1)
      m_aimY = int16_t(boxY - KVRandom(uint32_t(BattleL(kLayoutBattleMissSpreadY))));
    else
      m_aimY = int16_t(boxY + boxH + KVRandom(uint32_t(BattleL(kLayoutBattleMissSpreadY))));
    // A miss may not land above the shore row; one too close to the bottom of the screen is put on
    // the row just below the target box.
    if (m_aimY < BattleL(kLayoutBattleShoreRow))
      m_aimY = BattleL(kLayoutBattleShoreRow);
    else if (m_aimY >= screenHeight() - BattleL(kLayoutBattleMissMarginHigh) - BattleL(kLayoutBattleMissMarginLow))
      m_aimY = int16_t(boxY + boxH);
  }
  // The shot leaves near the middle of the ship: with a width of 80 the offset is drawn from 20
  // and goes either way from column 40.
  int16_t o = int16_t(KVRandom(m_shipWidth / 4));
  if (KVRandom(2) == 1) o = int16_t(-o);
  const int16_t sx = int16_t(shipX + m_shipWidth / 2 + o);
  const int16_t sy = int16_t(shipY + m_muzzleHeight);
  if (m_ball) m_ball->launch(sx, sy, m_aimX, m_aimY);
  const int16_t spread = BattleL(kLayoutBattleSmokeSpread);
  for (auto* s : m_smoke) {
    int16_t dx = int16_t(KVRandom(uint32_t(spread)));
    if (KVRandom(2) == 1) dx = int16_t(-dx);
    const int16_t dy = int16_t(KVRandom(uint32_t(spread)));
    if (s) s->start(int16_t(sx + dx), int16_t(sy - spread / 2 - dy), COBJSmoke::kMuzzle);
  }
}

void COBJCannon::update() {
  if ((m_aimX != 0 || m_aimY != 0) && m_ball) {
    if (!m_ball->isIdle()) m_ball->update();
    if (!m_ball->m_flight.flying() && m_ball->trailIdle() && !m_shotReported) {
      m_shotReported = 1;  // before the call: the impact is delivered once
      // The impact uses the aim point because the ball is not moved onto it when its flight ends.
      // Without a host the shot still counts as reported, so the gun can become idle.
      if (CAppCombatHost* host = findHost()) host->resolveImpact(m_aimX, m_aimY, kWeaponCannonball);
    }
  }
  for (auto* s : m_smoke)
    if (s) s->update();
}

void COBJCannon::reload() {
  // The flash goes first: from 255 in steps of 15 it needs 17 calls, and the charge does not grow
  // during them.
  if (m_flash > 0) {
    m_flash = m_flash > 15 ? uint8_t(m_flash - 15) : 0;
    invalidateGauge();
    return;
  }
  if (m_charge < 100 && KVTicksElapsed(now(), m_lastReloadTick, kReloadTicks)) {
    // Summed in 32 bits because 90 + 200 would wrap to 34 in a byte; here it is capped at 100.
    const uint32_t c = uint32_t(m_charge) + m_reloadStep;
    m_charge = uint8_t(c > 100 ? 100 : c);
    invalidateGauge();
    m_lastReloadTick = now();
  }
}

void COBJCannon::drawCannonball(const BattleTrailPictures& trailPictures, BattleDrawBatch& batch) {
  if (m_ball && !m_ball->isIdle()) m_ball->draw(trailPictures, batch);
}

void COBJCannon::drawSmoke() {
  for (auto* s : m_smoke)
    if (s) s->draw();
}

KVRect COBJCannon::gaugeRect() const {
  if (m_gaugeX == -1) return {};
  return {m_gaugeX, m_gaugeY, blobW(kGaugeBar), blobH(kGaugeBar)};
}

void COBJCannon::invalidateGauge() const {
  const KVRect r = gaugeRect();
  if (r.width) invalidateRect(r.x, r.y, r.width, r.height);
}

bool COBJCannon::gaugeNeedsRedraw() const {
  const KVRect r = gaugeRect();
  return r.width && rectDirty(r.x, r.y, r.width, r.height);
}

void COBJCannon::drawGauge() {
  if (!gaugeNeedsRedraw() || !m_graphics) return;
  if (m_destroyed) {
    drawBlob(kGaugeDestroyed, m_gaugeX, m_gaugeY, 150);
    return;
  }
  drawBlob(kGaugeFrame, m_gaugeX, m_gaugeY, 150);
  if (m_flash) {
    drawBlob(kGaugeFlash, m_gaugeX, m_gaugeY, m_flash);
    return;
  }
  // The pipe is flushed before the clip is set so that earlier blobs are not cut, and again before
  // it is cleared so that the bar is. A charge of 40 shows 40 percent of the bar's width.
  m_graphics->flushPipe();
  m_graphics->setClip(m_gaugeX, m_gaugeY, int16_t(BattleL(kLayoutBattleReloadBarWidth) * m_charge / 100),
                      BattleL(kLayoutBattleReloadBarHeight));
  drawBlob(kGaugeBar, m_gaugeX, m_gaugeY, 255);
  m_graphics->flushPipe();
  m_graphics->clearClip();
}
