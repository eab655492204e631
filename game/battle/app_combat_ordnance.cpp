/*
 * Steps the flying chain, the fire pot and the idol through their short lives by tick counts. A
 * launch or start sets the position, clears the timers and flags and marks the picture for redraw;
 * updates then move or animate it, and the draws paint only where the screen is dirty. The chain
 * passes its landing to the battle host itself, while the pot and the idol only clear
 * m_impactApplied when they begin. Position doubles as state: a chain or pot at column 0 and an
 * idol at 0, 0 are not drawn.
 */
#include "game/battle/app_combat_ordnance.h"

#include "core/kv_blob.h"
#include "core/kv_system.h"
#include "framework/kvf_graphics.h"
#include "game/battle/app_combat_host.h"

namespace {
constexpr const char* kSource = "app_combat_ordnance";
constexpr uint32_t kSpinTicks = 15;
constexpr uint32_t kToggleTicks = 15;
constexpr uint16_t kStepPerToggle = 15;

}  // namespace

COBJChain::COBJChain(CKVFObject* parent) : CAppBattleSprite(parent) {
  setTypeId(kTypeId, this);
  (void)init();
}

COBJChain::~COBJChain() { (void)release(); }

KVStatus COBJChain::init() {
  m_blobId = kPicture;
  m_flight = BattleFlight{};
  m_spinFrame = 0;
  return linkServices(kSource);
}

KVStatus COBJChain::release() {
  unlinkServices();
  return kKVOk;
}

void COBJChain::invalidate() const { invalidateBlobRect(kPicture, m_flight.x, m_flight.y); }

bool COBJChain::needsRedraw() const { return blobRectDirty(kPicture, m_flight.x, m_flight.y); }

// The flight must hold the new start before invalidate(), which takes the rectangle from m_flight.
// Clearing m_impactReported lets the same object be launched again and report once more.
void COBJChain::launch(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  m_flight.launch(x0, y0, x1, y1, now());
  m_spinTick = 0;
  m_spinFrame = 0;
  m_impactReported = 0;
  invalidate();
}

void COBJChain::update() {
  BattleMoveFlight(*this, m_flight);
  // The picture turns 0, 1, 2, 3, 0, one step once more than 15 ticks have passed; draw() adds the
  // step to m_blobId, so the four pictures must have consecutive numbers.
  if (m_flight.flying() && now() - m_spinTick > kSpinTicks) {
    m_spinTick = now();
    m_spinFrame = uint8_t((m_spinFrame + 1) % 4);
  }
  if (!m_flight.flying() && !m_impactReported && m_flight.x1 != 0 && m_flight.y1 != 0) {
    m_impactReported = 1;  // before the call: delivered once
    if (CAppCombatHost* host = findHost()) host->resolveImpact(m_flight.x1, m_flight.y1, kWeaponChainShot);
  }
}

void COBJChain::draw() {
  if (m_flight.flying() && m_flight.x != 0 && needsRedraw())
    drawBlob(uint16_t(m_blobId + m_spinFrame), m_flight.x, m_flight.y, 255);
}

COBJFirePot::COBJFirePot(CKVFObject* parent) : CAppBattleSprite(parent) {
  setTypeId(kTypeId, this);
  (void)init();
}

COBJFirePot::~COBJFirePot() { (void)release(); }

KVStatus COBJFirePot::init() {
  m_blobId = kPicture;
  m_frameTick = 0;
  const KVStatus st = linkServices(kSource);
  // The trail is created even when linking failed, and its own error takes precedence over st.
  const KVStatus made = m_trail.create(this);
  if (made < 0) return reportFailure(kSource, __LINE__, made);
  m_trail.startAll(0, 0);
  return st;
}

KVStatus COBJFirePot::release() {
  m_trail.destroy();
  unlinkServices();
  return kKVOk;
}

void COBJFirePot::invalidate() const { invalidateBlobRect(kPicture, m_flight.x, m_flight.y); }

bool COBJFirePot::needsRedraw() const { return blobRectDirty(kPicture, m_flight.x, m_flight.y); }

void COBJFirePot::launch(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  m_flight.launch(x0, y0, x1, y1, now());
  m_frameTick = 0;
  m_frame = uint8_t(KVRandom(4));
  m_impactApplied = 0;
  m_trail.startAll(x0, y0);
  invalidate();
}

void COBJFirePot::move() { BattleMoveFlight(*this, m_flight); }

void COBJFirePot::update() {
  move();
  // Centres a puff on the pot's previous place: with a pot 20 wide and a puff 8 wide the offset is
  // 10 - 4 = 6 pixels from the pot's corner.
  const int16_t px = int16_t(m_flight.prevX + BattleL(kLayoutBattlePotWidth) / 2 - BattleL(kLayoutBattlePuffWidth) / 2);
  const int16_t py =
      int16_t(m_flight.prevY + BattleL(kLayoutBattlePotHeight) / 2 - BattleL(kLayoutBattlePuffHeight) / 2);
  m_trail.update(px, py, m_flight.prevX != 0 && m_flight.prevY != 0);
}

// Missing graphics or a missing picture gives sizes of 0 instead of a failure. The trail offsets
// must follow the same formula as COBJFirePot::update(), or the two update paths would place puffs
// differently.
BattlePotStep::BattlePotStep(CKVFGraphics* g) : graphics(g) {
  const KVBlob* pot = g ? g->getBlob(COBJFirePot::kPicture) : nullptr;
  const KVBlob* puff = g ? g->getBlob(COBJCannonballTrail::kSizePicture) : nullptr;
  w = pot ? int16_t(pot->width) : 0;
  h = pot ? int16_t(pot->height) : 0;
  trailX = int16_t(BattleL(kLayoutBattlePotWidth) / 2 - BattleL(kLayoutBattlePuffWidth) / 2);
  trailY = int16_t(BattleL(kLayoutBattlePotHeight) / 2 - BattleL(kLayoutBattlePuffHeight) / 2);
  puffW = puff ? int16_t(puff->width) : 0;
  puffH = puff ? int16_t(puff->height) : 0;
}

void COBJFirePot::update(const BattlePotStep& step) {
  if (!m_graphics || m_graphics != step.graphics) {
    update();
    return;
  }
  // The move with the pot's size from the step: invalidate() would look it up twice.
  struct Mover {
    const COBJFirePot& pot;
    const BattlePotStep& step;
    uint32_t now() const { return pot.now(); }
    void invalidate() const { pot.m_graphics->invalidate(pot.m_flight.x, pot.m_flight.y, step.w, step.h); }
  };
  BattleMoveFlight(Mover{*this, step}, m_flight);
  m_trail.update(int16_t(m_flight.prevX + step.trailX), int16_t(m_flight.prevY + step.trailY),
                 m_flight.prevX != 0 && m_flight.prevY != 0, BattlePuffStep(*this, step.puffW, step.puffH));
}

void COBJFirePot::draw(const BattleTrailPictures& trailPictures, BattleDrawBatch& batch) {
  m_trail.draw(trailPictures, batch);
  if (!m_flight.flying() || m_flight.x == 0 || !needsRedraw()) return;
  if (m_graphics == batch.graphics()) {
    batch.add(m_graphics->getBlob(uint16_t(m_blobId + m_frame)), m_flight.x, m_flight.y);
    return;
  }
  // Whatever is queued must be drawn first, or the pot would end up beneath its own trail.
  batch.flush();
  drawPot();
}

void COBJFirePot::drawPot() {
  if (m_flight.flying() && m_flight.x != 0 && needsRedraw())
    drawBlob(uint16_t(m_blobId + m_frame), m_flight.x, m_flight.y, 255);
}

COBJTiki::COBJTiki(CKVFObject* parent) : CAppBattleSprite(parent) {
  setTypeId(kTypeId, this);
  (void)init();
}

COBJTiki::~COBJTiki() { (void)release(); }

KVStatus COBJTiki::init() {
  m_blobId = kPicture;
  m_x = m_y = 0;
  m_frame = 0;
  m_steps = kFinished;
  // A new idol counts as finished, but no doll was used: no impact is due.
  m_impactApplied = 1;
  return linkServices(kSource);
}

KVStatus COBJTiki::release() {
  unlinkServices();
  return kKVOk;
}

void COBJTiki::invalidate() const { invalidateBlobRect(kPicture, m_x, m_y); }

bool COBJTiki::needsRedraw() const { return blobRectDirty(kPicture, m_x, m_y); }

// The place is set before invalidate(), which reads it. Starting at 0, 0 would leave the idol
// hidden and finished, since shown() tests for exactly that place.
void COBJTiki::start(int16_t x, int16_t y) {
  m_x = x;
  m_y = y;
  invalidate();
  m_frameTick = 0;
  m_frame = 0;
  m_steps = 0;
  m_impactApplied = 0;
}

void COBJTiki::update() {
  if (!shown()) return;
  if (now() - m_frameTick > kToggleTicks) {
    m_frameTick = now();
    m_frame ^= 1;
    invalidate();
    // Counts 15 per toggle: 16 toggles give 240 and the 17th gives 255, the first total above 250.
    m_steps = uint16_t(m_steps + kStepPerToggle);
  }
  if (m_steps > 250) {
    // This has to come before the reset, because it still needs the old place to erase the idol.
    invalidate();
    m_x = m_y = 0;
  }
}

void COBJTiki::draw() {
  if (shown() && needsRedraw()) drawBlob(uint16_t(m_blobId + m_frame), m_x, m_y, 255);
}
