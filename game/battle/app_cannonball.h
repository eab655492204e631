// A projectile's timed flight from a muzzle to an aim point (shared by the
// cannonball, the chain shot and the fire pot), the trail puffs behind it and
// the cannonball itself.
#pragma once
#include "game/battle/app_battle_sprite.h"

#include "core/kv_blob_draw.h"

struct KVBlob;

// The flight: 200 ticks on a nearly straight line with an integer lift of at
// most 6 pixels; all arithmetic signed 32-bit, divisions towards zero.
struct BattleFlight {
  static constexpr int16_t kA = 500;
  static constexpr int16_t kB = -5;
  static constexpr uint16_t kDuration = 200;
  static constexpr uint16_t kDivisor = 4000;

  int16_t x = 0, y = 0;
  int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int16_t prevX = 0, prevY = 0;
  uint32_t startTick = 0;  // 0: not flying
  int16_t a = kA, b = kB;
  uint16_t duration = kDuration;
  uint16_t t = 0;
  int16_t dx = 0, dy = 0;
  uint16_t divisor = kDivisor;

  bool flying() const { return startTick != 0; }
  void launch(int16_t fromX, int16_t fromY, int16_t toX, int16_t toY, uint32_t now);
  // Position at the stored t.
  void step();
  // Lift above the straight line at t.
  static int32_t lift(int32_t t);
};

// The move of a flight: t follows the clock until the 200 ticks have
// passed, with the sprite's rectangle invalidated before and after; the
// projectile is not moved to its end point when the flight ends.
template <class Sprite>
void BattleMoveFlight(const Sprite& s, BattleFlight& f) {
  if (!f.flying()) return;
  const uint32_t e = s.now() - f.startTick;
  if (e < f.duration) {
    f.t = uint16_t(e);
    s.invalidate();
    f.step();
    s.invalidate();
  } else {
    f.startTick = 0;
    s.invalidate();
  }
}

// What the puffs of one trail step with: the owner's graphics, the clock
// and the puffs' redraw size, read once for the six of them.
struct BattlePuffStep {
  CKVFGraphics* graphics = nullptr;
  uint32_t now = 0;
  int16_t w = 0, h = 0;
  explicit BattlePuffStep(const CAppBattleSprite& owner);
  // With the redraw size its caller looked up.
  BattlePuffStep(const CAppBattleSprite& owner, int16_t width, int16_t height);
  void invalidate(int16_t x, int16_t y) const;
};

// One trail puff, a plain value inside its trail (a heavy fight has
// thousands in the air); the trail's owner lends it the clock and the
// graphics.
class COBJCannonballTrail {
 public:
  static constexpr uint16_t kSizePicture = 1939;

  void start(uint32_t now, int16_t x, int16_t y);
  void update(const BattlePuffStep& step);
  void draw(const CAppBattleSprite& owner, uint16_t pictureBase) const;
  bool isRunning() const { return m_startTick != 0; }

  int16_t m_x = 0, m_y = 0;
  uint32_t m_startTick = 0;
  uint8_t m_frame = 0;
};

// What the trails of one frame draw with: the graphics, the puffs' redraw
// size and the pictures base + 1 .. base + 3, looked up once for them all.
struct BattleTrailPictures {
  static constexpr int kFrames = 4;
  CKVFGraphics* graphics = nullptr;
  int16_t w = 0, h = 0;
  uint16_t base = 0;
  KVBlob* frames[kFrames] = {};
  void resolve(CKVFGraphics* g, uint16_t pictureBase);
};

// The small pictures of a pass of the frame (projectiles and their trails,
// hundreds of them), gathered in drawing order and drawn at once, after what
// the pipe holds, when the room is full and when the pass ends: nothing else
// may be queued while one holds pictures.
class BattleDrawBatch {
 public:
  static constexpr uint32_t kRoom = 256;
  explicit BattleDrawBatch(CKVFGraphics* graphics) : m_graphics(graphics) {}
  ~BattleDrawBatch() { flush(); }
  BattleDrawBatch(const BattleDrawBatch&) = delete;
  BattleDrawBatch& operator=(const BattleDrawBatch&) = delete;
  CKVFGraphics* graphics() const { return m_graphics; }
  void add(const KVBlob* blob, int16_t x, int16_t y) {
    if (!blob) return;
    m_items[m_count++] = KVBlobAt{blob, x, y};
    if (m_count == kRoom) flush();
  }
  void flush();

 private:
  CKVFGraphics* m_graphics;
  uint32_t m_count = 0;
  KVBlobAt m_items[kRoom];
};

// Six puffs behind a projectile; at most one starts per update, where no
// puff stands, and none while the projectile has not moved.
class BattleTrail {
 public:
  static constexpr int kPuffs = 6;
  KVStatus create(const CAppBattleSprite* owner);
  void destroy();
  void update(int16_t px, int16_t py, bool moved);
  // The same with the owner's step made by the caller.
  void update(int16_t px, int16_t py, bool moved, const BattlePuffStep& step);
  void startAll(int16_t x, int16_t y);
  void draw(const BattleTrailPictures& pictures, BattleDrawBatch& batch) const;
  bool idle() const;
  bool complete() const { return m_owner != nullptr; }
  const COBJCannonballTrail* puff(int i) const { return &m_puffs[i]; }

 private:
  const CAppBattleSprite* m_owner = nullptr;
  COBJCannonballTrail m_puffs[kPuffs];
};

class COBJCannonball : public CAppBattleSprite {
 public:
  static constexpr uint16_t kTypeId = 4122;
  static constexpr uint16_t kPicture = 1938;
  static constexpr uint16_t kTrailBase = 1939;
  explicit COBJCannonball(CKVFObject* parent);
  ~COBJCannonball() override;
  KVStatus init();
  KVStatus release();

  void launch(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
  void update();  // move, then the trail
  void move();
  void updateTrail();
  // Into the frame's batch, with the trail's pictures looked up once.
  void draw(const BattleTrailPictures& trailPictures, BattleDrawBatch& batch);
  bool trailIdle() const { return m_trail.idle(); }
  // Not flying and no puff running.
  bool isIdle() const { return !m_flight.flying() && trailIdle(); }
  void invalidate() const;
  // Every owned object exists.
  bool complete() const { return m_trail.complete(); }

  BattleFlight m_flight;
  uint16_t m_blobId = kPicture;
  BattleTrail m_trail;
};
