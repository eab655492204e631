#include "game/battle/app_cannonball.h"

#include <new>

#include "core/kv_blob.h"
#include "core/kv_blob_draw.h"
#include "framework/kvf_graphics.h"

namespace {
constexpr const char* kSource = "app_cannonball";
constexpr uint32_t kPuffStepTicks = 5;
}  // namespace

int32_t BattleFlight::lift(int32_t tt) {
  return (int32_t(kA) * tt + (int32_t(kB) * tt * tt) / 2) / int32_t(kDivisor);
}

void BattleFlight::launch(int16_t fromX, int16_t fromY, int16_t toX, int16_t toY, uint32_t now) {
  x = x0 = fromX;
  y = y0 = fromY;
  x1 = toX;
  y1 = toY;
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

void BattleFlight::step() {
  prevX = x;
  prevY = y;
  const int32_t tt = t;
  const int32_t d = duration ? duration : kDuration;
  const int32_t div = divisor ? divisor : kDivisor;
  x = int16_t(x0 + int32_t(dx) * tt / d);
  y = int16_t(y0 + int32_t(dy) * tt / d - (int32_t(a) * tt + (int32_t(b) * tt * tt) / 2) / div);
}

COBJCannonballTrail::COBJCannonballTrail(CKVFObject* parent) : CAppBattleSprite(parent) {
  setTypeId(kTypeId, this);
  (void)init();
}

COBJCannonballTrail::~COBJCannonballTrail() { (void)release(); }

KVStatus COBJCannonballTrail::init() { return linkServices(kSource); }

KVStatus COBJCannonballTrail::release() {
  unlinkServices();
  return kKVOk;
}

void COBJCannonballTrail::invalidate() const { invalidateBlobRect(kSizePicture, m_x, m_y); }

void COBJCannonballTrail::start(int16_t x, int16_t y) {
  m_x = x;
  m_y = y;
  m_frame = 1;
  m_startTick = now();
  if (m_startTick == 0) m_startTick = 1;
}

void COBJCannonballTrail::update() {
  if (m_x == 0 && m_y == 0) return;  // inert
  if (!isRunning()) return;
  if (m_frame >= 3) {
    invalidate();
    m_startTick = 0;
    return;
  }
  if (now() - m_startTick > kPuffStepTicks) {
    invalidate();
    m_startTick = now();
    if (m_startTick == 0) m_startTick = 1;
    ++m_frame;
  }
}

void COBJCannonballTrail::draw(uint16_t pictureBase) {
  if (!isRunning() || m_x == 0) return;
  if (!blobRectDirty(kSizePicture, m_x, m_y)) return;
  drawBlob(uint16_t(pictureBase + m_frame), m_x, m_y, 255);
}

KVStatus BattleTrail::create(CKVFObject* owner) {
  for (auto*& p : m_puffs) {
    p = new (std::nothrow) COBJCannonballTrail(owner);
    if (!p) return kKVErrNoMemory;
  }
  return kKVOk;
}

void BattleTrail::destroy() {
  for (auto*& p : m_puffs) {
    delete p;
    p = nullptr;
  }
}

bool BattleTrail::complete() const {
  for (auto* p : m_puffs)
    if (!p) return false;
  return true;
}

bool BattleTrail::idle() const {
  for (auto* p : m_puffs)
    if (p && p->isRunning() && !(p->m_x == 0 && p->m_y == 0)) return false;
  return true;
}

void BattleTrail::startAll(int16_t x, int16_t y) {
  for (auto* p : m_puffs)
    if (p) p->start(x, y);
}

void BattleTrail::update(int16_t px, int16_t py, bool moved) {
  bool occupied = false;
  for (auto* p : m_puffs)
    if (p && p->m_x == px && p->m_y == py) occupied = true;
  bool started = false;
  for (auto* p : m_puffs) {
    if (!p) continue;
    if (p->isRunning()) {
      p->update();
    } else if (!started && !occupied && moved) {
      p->start(px, py);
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

void BattleTrail::draw(uint16_t pictureBase) {
  CKVFGraphics* g = nullptr;
  for (auto* p : m_puffs)
    if (p && p->m_graphics) {
      g = p->m_graphics;
      break;
    }
  if (!g) return;
  BattleTrailPictures pictures;
  pictures.resolve(g, pictureBase);
  draw(pictures);
}

void BattleTrail::draw(const BattleTrailPictures& pictures) {
  // Hundreds of trails draw every frame: the six puffs go to the pipe as one
  // record, with the pictures the frame looked up.
  CKVFGraphics* g = pictures.graphics;
  if (!g) return;
  KVBlobAt batch[kPuffs];
  uint32_t n = 0;
  auto send = [&] {
    if (n) g->queueBlobPtrs(batch, n, 0, 255);
    n = 0;
  };
  for (auto* p : m_puffs) {
    if (!p || p->m_graphics != g) {
      send();
      if (p) p->draw(pictures.base);
      continue;
    }
    if (!p->isRunning() || p->m_x == 0 || !g->needsRedraw(p->m_x, p->m_y, pictures.w, pictures.h)) continue;
    if (p->m_frame >= BattleTrailPictures::kFrames) {
      send();
      g->drawBlob(uint16_t(pictures.base + p->m_frame), p->m_x, p->m_y, 0, 255);
      continue;
    }
    if (KVBlob* b = pictures.frames[p->m_frame]) batch[n++] = KVBlobAt{b, p->m_x, p->m_y};
  }
  send();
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

void COBJCannonball::draw() {
  if (isIdle()) return;
  m_trail.draw(kTrailBase);
  if (m_flight.flying() && m_flight.x != 0 && blobRectDirty(m_blobId, m_flight.x, m_flight.y))
    drawBlob(m_blobId, m_flight.x, m_flight.y, 255);
}
