/*
 * Moves a projectile along a timed arc, lets puffs trail behind it and draws both through a shared
 * batch. COBJCannonball::update() first steps the flight, which stores the previous position, and
 * then offers that position to the trail, so the order matters. Each BattleTrail holds its puffs
 * by value and borrows clock and graphics from its owner. Drawing needs BattleTrailPictures
 * resolved beforehand and a BattleDrawBatch on the same graphics, filled in drawing order. A start
 * tick of 0 means idle for flights and puffs alike, so a start at tick 0 is stored as 1.
 */
#include "game/battle/app_cannonball.h"

#include <type_traits>

#include "core/kv_blob.h"
#include "core/kv_blob_draw.h"
#include "framework/kvf_graphics.h"

namespace {
constexpr const char* kSource = "app_cannonball";
constexpr uint32_t kPuffStepTicks = 5;
}  // namespace

// The arc is a parabola with whole-number results: at t = 100 it is (50000 - 25000) / 4000 = 6,
// and at t = 200 it is back to 0.
int32_t BattleFlight::lift(int32_t tt) {
  return (int32_t(kA) * tt + (int32_t(kB) * tt * tt) / 2) / int32_t(kDivisor);
}

void BattleFlight::launch(int16_t fromX, int16_t fromY, int16_t toX, int16_t toY, uint32_t now) {
  x = x0 = fromX;
  y = y0 = fromY;
  x1 = toX;
  y1 = toY;
  // Zero marks a flight that has not stepped yet; updateTrail() starts no puff while either is 0.
  prevX = prevY = 0;
  startTick = now ? now : 1;
  t = 0;
  dx = int16_t(toX - fromX);
  dy = int16_t(toY - fromY);
  a = kA;
  b = kB;
  duration = kDuration;
  divisor = kDivisor;
}

namespace {
template <class D, class Div>
void stepAt(BattleFlight& f, D d, Div div) {
  const int32_t tt = f.t;
  // Multiplied before dividing to keep the fraction: dx = 300 at t = 50 gives 300 * 50 / 200 = 75.
  f.x = int16_t(f.x0 + int32_t(f.dx) * tt / d);
  f.y = int16_t(f.y0 + int32_t(f.dy) * tt / d - (int32_t(f.a) * tt + (int32_t(f.b) * tt * tt) / 2) / div);
}
}  // namespace

void BattleFlight::step() {
  prevX = x;
  prevY = y;
  // Every flight launched keeps the standard pace: its divisions by the
  // constants are multiplications (hundreds of projectiles step each tick).
  if (duration == kDuration && divisor == kDivisor) {
    stepAt(*this, std::integral_constant<int32_t, kDuration>(), std::integral_constant<int32_t, kDivisor>());
    return;
  }
  // A zero duration or divisor falls back to the standard one, since both are divided by.
  stepAt(*this, int32_t(duration ? duration : kDuration), int32_t(divisor ? divisor : kDivisor));
}

BattlePuffStep::BattlePuffStep(const CAppBattleSprite& owner) : graphics(owner.m_graphics), now(owner.now()) {
  const KVBlob* size = graphics ? graphics->getBlob(COBJCannonballTrail::kSizePicture) : nullptr;
  w = size ? int16_t(size->width) : 0;
  h = size ? int16_t(size->height) : 0;
}

BattlePuffStep::BattlePuffStep(const CAppBattleSprite& owner, int16_t width, int16_t height)
    : graphics(owner.m_graphics), now(owner.now()), w(width), h(height) {}

void BattlePuffStep::invalidate(int16_t x, int16_t y) const {
  if (graphics) graphics->invalidate(x, y, w, h);
}

void COBJCannonballTrail::start(uint32_t now, int16_t x, int16_t y) {
  m_x = x;
  m_y = y;
  m_frame = 1;
  m_startTick = now;
  if (m_startTick == 0) m_startTick = 1;
}

void COBJCannonballTrail::update(const BattlePuffStep& step) {
  if (m_x == 0 && m_y == 0) return;  // inert
  if (!isRunning()) return;
  // The third frame is the last; the puff ends at the next update and keeps its place, which
  // BattleTrail::update() relies on.
  if (m_frame >= 3) {
    step.invalidate(m_x, m_y);
    m_startTick = 0;
    return;
  }
  const uint32_t now = step.now;
  if (now - m_startTick > kPuffStepTicks) {
    step.invalidate(m_x, m_y);
    m_startTick = now;
    if (m_startTick == 0) m_startTick = 1;
    ++m_frame;
  }
}

void COBJCannonballTrail::draw(const CAppBattleSprite& owner, uint16_t pictureBase) const {
  if (!isRunning() || m_x == 0) return;
  if (!owner.blobRectDirty(kSizePicture, m_x, m_y)) return;
  owner.drawBlob(uint16_t(pictureBase + m_frame), m_x, m_y, 255);
}

KVStatus BattleTrail::create(const CAppBattleSprite* owner) {
  // Clears the puffs of an earlier owner before taking the new one.
  destroy();
  m_owner = owner;
  return owner ? kKVOk : kKVErrGeneral;
}

void BattleTrail::destroy() {
  m_owner = nullptr;
  for (auto& p : m_puffs) p = COBJCannonballTrail{};
}

// A puff at 0,0 is passed over because its update() does nothing and it would stay running for
// ever.
bool BattleTrail::idle() const {
  for (const auto& p : m_puffs)
    if (p.isRunning() && !(p.m_x == 0 && p.m_y == 0)) return false;
  return true;
}

void BattleTrail::startAll(int16_t x, int16_t y) {
  if (!m_owner) return;
  const uint32_t now = m_owner->now();
  for (auto& p : m_puffs) p.start(now, x, y);
}

void BattleTrail::update(int16_t px, int16_t py, bool moved) {
  if (!m_owner) return;
  update(px, py, moved, BattlePuffStep(*m_owner));
}

void BattleTrail::update(int16_t px, int16_t py, bool moved, const BattlePuffStep& step) {
  if (!m_owner) return;
  // Ended puffs count as well, since they keep their place. After landing the projectile's last
  // position stays the same, so without this a new puff would start there again and again and the
  // trail would not become idle.
  bool occupied = false;
  for (const auto& p : m_puffs)
    if (p.m_x == px && p.m_y == py) occupied = true;
  bool started = false;
  for (auto& p : m_puffs) {
    if (p.isRunning()) {
      p.update(step);
    } else if (!started && !occupied && moved) {
      p.start(step.now, px, py);
      started = true;
    }
  }
}

void BattleTrailPictures::resolve(CKVFGraphics* g, uint16_t pictureBase) {
  graphics = g;
  base = pictureBase;
  const KVBlob* size = g ? g->getBlob(COBJCannonballTrail::kSizePicture) : nullptr;
  w = size ? int16_t(size->width) : 0;
  h = size ? int16_t(size->height) : 0;
  for (int f = 0; f < kFrames; ++f) frames[f] = g ? g->getBlob(uint16_t(pictureBase + f)) : nullptr;
}

void BattleTrail::draw(const BattleTrailPictures& pictures, BattleDrawBatch& batch) const {
  // Hundreds of trails draw every frame, with the pictures the frame looked up.
  CKVFGraphics* g = pictures.graphics;
  if (!g || !m_owner || batch.graphics() != g) return;
  if (m_owner->m_graphics != g) {  // drawn with pictures of other graphics: each on its own
    // What the batch holds must be drawn first to keep the drawing order.
    batch.flush();
    for (const auto& p : m_puffs) p.draw(*m_owner, pictures.base);
    return;
  }
  for (const auto& p : m_puffs) {
    if (!p.isRunning() || p.m_x == 0 || !g->needsRedraw(p.m_x, p.m_y, pictures.w, pictures.h)) continue;
    batch.add(p.m_frame < BattleTrailPictures::kFrames ? pictures.frames[p.m_frame]
                                                       : g->getBlob(uint16_t(pictures.base + p.m_frame)),
              p.m_x, p.m_y);
  }
}

void BattleDrawBatch::flush() {
  if (m_count && m_graphics) m_graphics->drawBlobPtrsNow(m_items, m_count, 0, 255);
  // Reset even when nothing was drawn, or add() would run past the end of m_items.
  m_count = 0;
}

COBJCannonball::COBJCannonball(CKVFObject* parent) : CAppBattleSprite(parent) {
  setTypeId(kTypeId, this);
  (void)init();
}

COBJCannonball::~COBJCannonball() { (void)release(); }

KVStatus COBJCannonball::init() {
  m_blobId = kPicture;
  const KVStatus st = linkServices(kSource);
  const KVStatus made = m_trail.create(this);
  if (made < 0) return reportFailure(kSource, __LINE__, made);
  return st;
}

KVStatus COBJCannonball::release() {
  m_trail.destroy();
  unlinkServices();
  return kKVOk;
}

void COBJCannonball::invalidate() const {
  invalidateBlobRect(m_blobId, m_flight.x, m_flight.y);
}

void COBJCannonball::launch(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  m_flight.launch(x0, y0, x1, y1, now());
  invalidate();
}

void COBJCannonball::move() { BattleMoveFlight(*this, m_flight); }

void COBJCannonball::updateTrail() {
  // Centres the puff on the ball: a ball 12 wide and a puff 8 wide give an offset of 6 - 4 = 2.
  const int16_t px =
      int16_t(m_flight.prevX + BattleL(kLayoutBattleBallWidth) / 2 - BattleL(kLayoutBattlePuffWidth) / 2);
  const int16_t py =
      int16_t(m_flight.prevY + BattleL(kLayoutBattleBallHeight) / 2 - BattleL(kLayoutBattlePuffHeight) / 2);
  m_trail.update(px, py, m_flight.prevX != 0 && m_flight.prevY != 0);
}

void COBJCannonball::update() {
  move();
  updateTrail();
}

void COBJCannonball::draw(const BattleTrailPictures& trailPictures, BattleDrawBatch& batch) {
  if (isIdle()) return;
  // Trail first, so that the ball lies over its puffs.
  m_trail.draw(trailPictures, batch);
  if (!m_flight.flying() || m_flight.x == 0 || !blobRectDirty(m_blobId, m_flight.x, m_flight.y)) return;
  if (m_graphics == batch.graphics()) {
    batch.add(m_graphics->getBlob(m_blobId), m_flight.x, m_flight.y);
    return;
  }
  batch.flush();
  drawBlob(m_blobId, m_flight.x, m_flight.y, 255);
}
