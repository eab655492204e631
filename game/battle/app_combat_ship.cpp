/*
 * Runs one ship or shore battery of the battle: its place, its pictures by damage, its guns and
 * its sinking. setup() fills the state, startBroadside() stores an aim and arms the guns, and
 * update() then steps animation, gliding, firing and sinking. hit() takes hull points and starts
 * the sinking, whose end isWrecked() detects. The picture's rectangle is invalidated both before
 * and after a change that moves or swaps it. For a saved game serialize() restores the state and
 * placeForRestore() works out the position again, as coordinates are not in the record.
 */
#include "game/battle/app_combat_ship.h"

#include <new>

#include "core/kv_system.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_stream.h"
#include "game/battle/app_combat_host.h"

namespace {
constexpr const char* kSource = "app_object_combat_ship";

struct PlacementRow {
  uint16_t type;
  uint16_t draftEntry;  // 0: none (754 and the enemies)
  uint16_t bobEntry, offsetXEntry, offsetYEntry;
};
// The sailing ships: bob range and wave-overlay offsets; the player's types
// sit lower by their draft entries.
constexpr PlacementRow kPlacement[] = {
    {754, 0, 183, 131, 130},   {756, 255, 182, 119, 118}, {758, 263, 180, 123, 122}, {760, 265, 181, 125, 124},
    {762, 259, 178, 121, 120}, {764, 261, 179, 129, 128}, {766, 257, 177, 127, 126}, {755, 0, 176, 117, 116},
    {757, 0, 175, 105, 104},   {759, 0, 173, 109, 108},   {761, 0, 174, 111, 110},   {763, 0, 171, 107, 106},
    {765, 0, 172, 115, 114},   {767, 0, 170, 113, 112},
};

uint8_t clampU8(uint8_t v, uint8_t hi) { return v > hi ? hi : v; }
}  // namespace

CombatShipPictures CombatShipPicturesFor(uint16_t type) {
  switch (type) {
    case 742: case 752: return {352, 2102, 87};
    case 743: case 753: return {353, 2105, 84};
    case 744: case 750: return {356, 2110, 86};
    case 745: case 751: return {357, 2113, 83};
    case 746: case 748: return {360, 2118, 85};
    case 747: case 749: return {361, 2121, 82};
    case 754: return {255, 1754, 100};
    case 755: return {299, 2054, 93};
    case 756: return {252, 1745, 95};
    case 757: return {296, 2045, 88};
    case 758: return {240, 1709, 97};
    case 759: return {284, 2009, 90};
    case 760: return {237, 1700, 98};
    case 761: return {281, 2000, 91};
    case 762: return {246, 1727, 96};
    case 763: return {290, 2027, 89};
    case 764: return {243, 1718, 101};
    case 765: return {287, 2018, 94};
    case 766: return {249, 1736, 99};
    case 767: return {293, 2036, 92};
    default: return {0, 0, 82};
  }
}

COBJCombatShip::COBJCombatShip(CKVFObject* parent) : CAppBattleSprite(parent) {
  setTypeId(kTypeId, this);
  (void)init();
}

COBJCombatShip::~COBJCombatShip() { (void)release(); }

KVStatus COBJCombatShip::init() {
  const KVStatus st = linkServices(kSource);
  if (st < 0) return st;
  for (auto*& s : m_smoke) s = new (std::nothrow) COBJSmoke(this);
  for (auto*& h : m_hits) h = new (std::nothrow) COBJCannonHit(this);
  for (auto* s : m_smoke)
    if (!s) return reportFailure(kSource, __LINE__, kKVErrNoMemory);
  for (auto* h : m_hits)
    if (!h) return reportFailure(kSource, __LINE__, kKVErrNoMemory);
  return kKVOk;
}

// Bit i of m_setsLoaded says that this ship holds set m_pictureSetBase + i, so this must run
// before the base changes.
void COBJCombatShip::releasePictures() {
  if (m_graphics)
    for (int i = 0; i < 3; ++i)
      if (m_setsLoaded & (1u << i)) (void)m_graphics->releaseBlobSet(uint16_t(m_pictureSetBase + i));
  m_setsLoaded = 0;
}

KVStatus COBJCombatShip::release() {
  // Pictures go first, while m_graphics can still take them back. Nulling the pointers below lets
  // the destructor repeat release() without deleting twice.
  releasePictures();
  for (auto*& c : m_cannons) {
    delete c;
    c = nullptr;
  }
  for (auto*& s : m_smoke) {
    delete s;
    s = nullptr;
  }
  for (auto*& h : m_hits) {
    delete h;
    h = nullptr;
  }
  unlinkServices();
  return kKVOk;
}

// Splits 100 by the number of 50-unit steps in 6000 / rating, rounding down each time. Rating 10
// gives 600, 12 steps and a result of 8; from 121 up the steps come to 0 and the guard returns
// 100.
uint16_t COBJCombatShip::reloadStep(uint8_t rating) {
  if (rating == 0) return 100;
  const uint32_t steps = (6000u / rating) / 50u;
  if (steps == 0) return 100;
  return uint16_t(100u / steps);
}

// Compares the hull with thirds of the maximum: for 100 the third is 33, so 66 and up is frame 0,
// 33 to 65 the middle frame and below 33 the worst. Animated ships step by 3 because draw() adds
// an animation frame of 0 to 2 on top.
uint8_t COBJCombatShip::damageFrameFor(int16_t hull, uint16_t maxHull, uint8_t animated) {
  const int32_t third = maxHull / 3;
  if (hull >= 2 * third) return 0;
  if (hull < third) return animated ? 6 : 2;
  return animated ? 3 : 1;
}

void COBJCombatShip::updateDamageFrame() {
  const uint8_t frame = damageFrameFor(m_hull, m_maxHull, m_animated);
  if (frame != m_damageFrame) {
    invalidatePicture();
    m_damageFrame = frame;
    invalidatePicture();
  }
}

void COBJCombatShip::loadPictures() {
  const CombatShipPictures p = CombatShipPicturesFor(m_type);
  if (p.setBase != m_pictureSetBase) releasePictures();
  m_pictureSetBase = p.setBase;
  m_blobBase = p.blobBase;
  if (!m_graphics || p.setBase == 0) return;
  // Each ship holds its own reference to its sets, so ships of one type and
  // batteries whose sets overlap never release pictures another still uses.
  for (int i = 0; i < 3; ++i) {
    if (m_setsLoaded & (1u << i)) continue;
    // A set that fails to load leaves its bit clear, so the next call, made from each draw() that
    // has something to paint, tries it again.
    if (m_graphics->loadBlobSet(uint16_t(p.setBase + i), 0) >= 0) m_setsLoaded |= uint8_t(1u << i);
  }
}

// Needs the pictures loaded, since width and height enter the position, and rolls new random
// values on each call. Types listed in kPlacement sail, with even numbers on the player's side;
// others stand on the shore as enemies without waves.
void COBJCombatShip::placeByType() {
  const int16_t w = width(), h = height();
  m_overlayFrames[0] = uint8_t(KVRandom(4));
  m_overlayFrames[1] = uint8_t(KVRandom(4));
  const PlacementRow* row = nullptr;
  for (const PlacementRow& r : kPlacement)
    if (r.type == m_type) row = &r;
  if (row) {
    const bool player = (m_type % 2) == 0;
    // A smaller draft value puts the ship lower: with a base of 40, a draft of 25 and a row of
    // 300, m_y is 315.
    if (player)
      m_y = int16_t((row->draftEntry ? BattleL(kLayoutBattlePlayerDraftBase) - BattleL(row->draftEntry) : 0) +
                    BattleL(kLayoutBattlePlayerRow));
    else m_y = int16_t(BattleL(kLayoutBattleEnemyRow) - KVRandom(uint32_t(BattleL(kLayoutBattleEnemyRowSpread))));
    m_side = player ? 0 : 1;
    m_overlayBase = player ? 1964 : 1960;
    m_bobRange = uint8_t(BattleL(row->bobEntry));
    m_overlayOffsetX = uint8_t(BattleL(row->offsetXEntry));
    m_overlayOffsetY = uint8_t(BattleL(row->offsetYEntry));
    m_overlayFrameCount = 4;
  } else {
    m_side = 1;
    m_overlayBase = 0;
    m_overlayOffsetX = m_overlayOffsetY = 0;
    m_overlayFrameCount = 0;
    m_bobRange = 0;
    if (m_type % 2 == 0)
      m_y = int16_t(BattleL(kLayoutBattleShoreRow) + KVRandom(uint32_t(BattleL(kLayoutBattleEnemyRowSpread))) - h);
    else m_y = int16_t(BattleL(kLayoutBattleShoreRow) - h);
  }
  if (m_animated) {
    m_bobOffset = uint8_t(KVRandom(m_bobRange));
    m_bobDirection = m_bobOffset == m_bobRange ? 1 : 0;
    m_animFrame = uint8_t(KVRandom(3));
    m_animDirection = m_animFrame == 2 ? 1 : 0;
  } else {
    m_bobOffset = 0;
    m_animFrame = 0;
    m_animDirection = 0;
  }
  const int16_t sw = screenWidth();
  if (m_side == 0) {
    m_x = int16_t((sw - w) / 2);
  } else {
    m_x = int16_t(KVRandom(uint32_t(sw > 0 ? sw : 0)));
    if (m_x < sw / 16) m_x = int16_t(sw / 16);
    // The span is the wider of picture and bar, so that the bar fits on the screen too. With a
    // screen of 800, a ship of 100 and a bar of 120, a random x of 750 overruns and becomes 800 -
    // 50 - 120 = 630.
    const int16_t span = w > BattleL(kLayoutBattleEnemyBarWidth) ? w : BattleL(kLayoutBattleEnemyBarWidth);
    if (m_x + span > sw) m_x = int16_t(sw - sw / 16 - span);
  }
}

// Needs m_side, m_type and m_reloadRating set. Slots from count upward keep what they held, but
// the loops that run the guns stop at m_cannonCount, so guns left there take no part.
KVStatus COBJCombatShip::createCannons(uint8_t count) {
  if (count > kMaxCannons) count = kMaxCannons;
  m_cannonCount = count;
  const uint16_t gunHeight = CombatShipPicturesFor(m_type).gunHeightEntry;
  const uint16_t step = reloadStep(m_reloadRating);
  const int16_t perColumn = BattleL(kLayoutBattleGaugesPerColumn) > 0 ? BattleL(kLayoutBattleGaugesPerColumn) : 1;
  for (int i = 0; i < count; ++i) {
    delete m_cannons[i];
    m_cannons[i] = new (std::nothrow) COBJCannon(this);
    if (!m_cannons[i] || !m_cannons[i]->complete()) {
      delete m_cannons[i];
      m_cannons[i] = nullptr;
      m_cannonCount = uint8_t(i);
      return reportFailure(kSource, __LINE__, kKVErrNoMemory);
    }
    int16_t gx = -1, gy = -1;
    if (m_side == 0) {
      // Gauges fill one column after another: with 5 per column, gun 7 lands in column 1, row 2.
      // Enemy guns keep -1, -1.
      gx = int16_t((i / perColumn) * (BattleL(kLayoutBattleReloadBarWidth) + BattleL(kLayoutBattleGaugeColumnGap)));
      gy = int16_t((i % perColumn) * (BattleL(kLayoutBattleReloadBarHeight) + BattleL(kLayoutBattleGaugeRowGap)));
    }
    m_cannons[i]->setup(BattleL(gunHeight), uint16_t(width()), uint8_t(KVRandom(95)), step, gx, gy);
  }
  return kKVOk;
}

KVStatus COBJCombatShip::setup(uint16_t type, uint8_t hitChance, uint8_t reloadRating, int16_t hull, uint16_t maxHull,
                               uint8_t cannons, uint8_t animated) {
  m_glideTarget = kNoGlide;
  m_animated = animated;
  m_hull = hull;
  m_maxHull = maxHull;
  m_type = type;
  m_hitChance = hitChance;
  m_reloadRating = reloadRating;
  m_isSunk = 0;
  m_sinkOffset = 0;
  m_sinkStartTick = 0;
  m_animTick = m_bobTick = m_overlayTick = 0;
  // The order matters: placing needs the picture size, and the guns need the side and width that
  // loading and placing settle. A failure to create guns is returned only after the damage frame
  // is set.
  loadPictures();
  placeByType();
  const KVStatus st = createCannons(cannons);
  updateDamageFrame();
  return st;
}

// Recomputes the position for the current layout. placeByType() also rolls new random values over
// the saved state, so that is copied out first and put back after; an enemy's random position is
// new.
void COBJCombatShip::placeForRestore() {
  loadPictures();
  const uint8_t bob = m_bobOffset, frame = m_animFrame, direction = m_animDirection, bobDirection = m_bobDirection;
  const uint8_t overlay0 = m_overlayFrames[0], overlay1 = m_overlayFrames[1];
  const uint8_t side = m_side, bobRange = m_bobRange, overlayCount = m_overlayFrameCount;
  const uint16_t overlayBase = m_overlayBase;
  placeByType();
  m_side = side;
  m_overlayBase = overlayBase;
  m_bobRange = bobRange;
  m_overlayFrameCount = overlayCount;
  m_bobOffset = bob < m_bobRange ? bob : m_bobRange;
  m_animFrame = frame;
  m_animDirection = direction;
  m_bobDirection = bobDirection;
  m_overlayFrames[0] = overlay0;
  m_overlayFrames[1] = overlay1;
}

void COBJCombatShip::invalidatePicture() const {
  invalidateRect(m_x, int16_t(m_y + m_sinkOffset + m_bobOffset), blobW(currentPicture()), blobH(currentPicture()));
}

bool COBJCombatShip::isWrecked() const {
  // An animated ship is a wreck once it has gone down more than its own height: at 120 high, an
  // offset of 120 is still sinking and 121 is done. Others are wrecked the moment they are sunk.
  if (m_animated) return m_sinkOffset > uint16_t(height() < 0 ? 0 : height());
  return m_isSunk != 0;
}

bool COBJCombatShip::allCannonsIdle() const {
  for (int i = 0; i < m_cannonCount; ++i)
    if (m_cannons[i] && !m_cannons[i]->isIdle()) return false;
  return true;
}

uint8_t COBJCombatShip::countIntactCannons() const {
  uint8_t n = 0;
  for (int i = 0; i < m_cannonCount; ++i)
    if (m_cannons[i] && !m_cannons[i]->m_destroyed) ++n;
  return n;
}

// Only stores the aim and arms the ship; the shots follow from update(), which fires at this
// stored box even if the target has moved since.
void COBJCombatShip::startBroadside(int16_t x, int16_t y, uint16_t w, uint16_t h, uint8_t slot) {
  m_aimX = x;
  m_aimY = y;
  m_aimW = w;
  m_aimH = h;
  m_aimedSlot = slot;
  m_isArmed = 1;
}

void COBJCombatShip::moveTo(int16_t x) {
  m_glideTarget = uint16_t(x);
  m_glideTick = now();
}

// Fires at most one ready gun per call, so a broadside spreads over several updates. The chance is
// the target's own m_hitChance, read when the shot leaves, or 0 with no target.
void COBJCombatShip::fireNextCannon() {
  if (!m_isArmed || m_cannonCount == 0) return;
  CAppCombatHost* host = findHost();
  const COBJCombatShip* target = host ? host->shipInSlot(m_aimedSlot) : nullptr;
  const uint8_t chance = target ? target->m_hitChance : 0;
  const uint16_t picture = target ? target->currentPicture() : 0;
  for (int i = 0; i < m_cannonCount; ++i) {
    COBJCannon* c = m_cannons[i];
    if (!c || !c->canFire()) continue;
    c->fire(m_x, m_y, m_aimX, m_aimY, m_aimW, m_aimH, chance, picture);
    if (host) {
      if (m_side == 1)
        host->playSound(4010, 32);
      else
        host->playSound(KVRandom(2) ? 4006 : 4005, 32);
    }
    return;
  }
}

void COBJCombatShip::smokeWreck() {
  if (m_animated || !m_isSunk) return;
  COBJSmoke* free = nullptr;
  for (auto* s : m_smoke)
    if (s && !s->isActive()) {
      free = s;
      break;
    }
  if (!free) return;
  const int16_t px = int16_t(m_x + KVRandom(uint32_t(width() > 0 ? width() : 0)));
  const int16_t py = int16_t(m_y + KVRandom(uint32_t(height() > 0 ? height() : 0)));
  CAppCombatHost* host = findHost();
  // Only a point on a ship's drawn pixels starts smoke, so none rises from the empty corners of
  // the box.
  if (host && host->shipAtPoint(px, py) != CAppCombatHost::kNoSlot) free->start(px, py, COBJSmoke::kDamage);
}

void COBJCombatShip::update() {
  const uint32_t t = now();
  if (!isWrecked()) {
    // The limit is rolled again on each update, 25 to 29 ticks, so ships do not stay in step.
    // Frames run 0, 1, 2, 1, 0, as the direction flips at either end.
    if (m_animated && t - m_animTick > uint32_t(KVRandom(5) + 25)) {
      invalidatePicture();
      if (m_animDirection == 0) {
        if (m_animFrame < 2) ++m_animFrame;
      } else if (m_animFrame > 0) {
        --m_animFrame;
      }
      if (m_animFrame == 0) m_animDirection = 0;
      if (m_animFrame >= 2) m_animDirection = 1;
      m_animTick = t;
      invalidatePicture();
    }
    if (m_animated && t - m_bobTick > uint32_t(KVRandom(5) + 50)) {
      invalidatePicture();
      if (m_bobDirection == 0) {
        if (m_bobOffset < m_bobRange) ++m_bobOffset;
      } else if (m_bobOffset > 0) {
        --m_bobOffset;
      }
      if (m_bobOffset == 0) m_bobDirection = 0;
      if (m_bobOffset >= m_bobRange) m_bobDirection = 1;
      m_bobTick = t;
      invalidatePicture();
    }
    if (m_animated && m_overlayFrameCount && t - m_overlayTick > 50) {
      for (auto& f : m_overlayFrames) f = uint8_t((f + 1) % m_overlayFrameCount);
      m_overlayTick = t;
      invalidatePicture();
    }
    if (m_glideTarget < kNoGlide && !m_isSunk && t - m_glideTick > 10) {
      invalidatePicture();
      if (m_x < int16_t(m_glideTarget))
        ++m_x;
      else if (m_x > int16_t(m_glideTarget))
        --m_x;
      invalidatePicture();
      m_glideTick = t;
      if (m_x == int16_t(m_glideTarget)) m_glideTarget = kNoGlide;
    }
    // Waits 400 ticks after the fatal hit, then sinks one pixel per update. The offset may grow to
    // height + 1, the value isWrecked() looks for.
    if (m_animated && m_isSunk && m_sinkOffset <= uint16_t(height() < 0 ? 0 : height()) &&
        t - m_sinkStartTick > 400) {
      invalidatePicture();
      ++m_sinkOffset;
      invalidatePicture();
    }
    fireNextCannon();
    updateDamageFrame();
  }
  // Guns, smoke and hits are stepped even for a wreck, so effects already begun can run to their
  // end; reloading needs an armed ship.
  for (int i = 0; i < m_cannonCount; ++i) {
    if (!m_cannons[i]) continue;
    m_cannons[i]->update();
    if (m_isArmed) m_cannons[i]->reload();
  }
  smokeWreck();
  for (auto* s : m_smoke)
    if (s && s->isActive()) s->update();
  for (auto* h : m_hits)
    if (h && h->isActive()) h->update();
}

void COBJCombatShip::hit(int16_t x, int16_t y, uint16_t weapon) {
  CAppCombatHost* host = findHost();
  if (host) {
    if (m_side == 1) {
      host->playSound(4011, 32);
    } else {
      const int32_t r = KVRandom(4);
      if (r < 3) host->playSound(4014 + r, 32);
    }
  }
  int16_t damage = 0;
  switch (weapon) {
    case kWeaponCannonball: damage = 1; break;
    case kWeaponFirePot: damage = 5; break;
    case kWeaponChainShot: damage = 10; break;
    case kWeaponVoodoo: damage = 25; break;
    default: break;
  }
  m_hull = int16_t(m_hull - damage);
  // The voodoo doll only takes hull points: no hit picture, smoke or lost gun. For other weapons,
  // an effect with no free object left is dropped.
  if (weapon != kWeaponVoodoo) {
    for (auto* h : m_hits)
      if (h && !h->isActive()) {
        h->start(x, y);
        break;
      }
    const int16_t spread = BattleL(kLayoutBattleSmokeSpread);
    for (int n = 0; n < 3; ++n) {
      int16_t dx = int16_t(KVRandom(uint32_t(spread)));
      if (KVRandom(2) == 1) dx = int16_t(-dx);
      int16_t dy = int16_t(KVRandom(uint32_t(spread)));
      if (KVRandom(2) == 1) dy = int16_t(-dy);
      for (auto* s : m_smoke)
        if (s && !s->isActive()) {
          s->start(int16_t(x + dx), int16_t(y + dy), COBJSmoke::kDamage);
          break;
        }
    }
    // Rolls of 0, 1 and 2 out of 100 cost a gun, a 3 percent chance. The loop picks until it finds
    // an intact gun, so the count above zero is what lets it end.
    if (KVRandom(100) <= 2 && countIntactCannons() > 0) {
      COBJCannon* lost = nullptr;
      while (!lost) {
        COBJCannon* c = m_cannons[KVRandom(m_cannonCount)];
        if (c && !c->m_destroyed) lost = c;
      }
      lost->m_destroyed = 1;
      lost->invalidateGauge();
      if (host) {
        host->playSound(4007, 256);
        if (m_side == 0) host->onPlayerCannonLost();
      }
    }
  }
  // Sinks the ship once, when the hull first runs out: with 3 points left a fire pot gives -2,
  // which is stored as 0. m_isArmed is cleared so that no further guns fire while it goes down.
  if (m_hull <= 0 && !m_isSunk && !isWrecked()) {
    m_hull = 0;
    if (host) host->playSound(m_side == 1 ? 4012 : 4024, 32);
    m_isSunk = 1;
    m_sinkStartTick = now();
    // 0 is what setup() stores for a ship that is not sinking, so a real start tick must differ
    // from it.
    if (m_sinkStartTick == 0) m_sinkStartTick = 1;
    m_isArmed = 0;
  }
  if (m_hull < 0) m_hull = 0;
}

void COBJCombatShip::draw() {
  if (m_animated && isWrecked()) return;
  const int16_t py = int16_t(m_y + m_sinkOffset + m_bobOffset);
  const int16_t w = width(), h = height();
  if (!rectDirty(m_x, py, blobW(currentPicture()), blobH(currentPicture())) || !m_graphics) return;
  loadPictures();
  int16_t clipW = w;
  const int16_t sw = screenWidth();
  if (m_x + clipW > sw) clipW = int16_t(sw - m_x);
  // Flushing before the clip is set keeps earlier drawing uncut, and flushing again applies it to
  // this picture. The box stays at m_y while the picture slides down by the sink and bob offsets,
  // so the part under water vanishes: 120 high and 30 down shows the top 90 rows.
  m_graphics->flushPipe();
  m_graphics->setClip(m_x, m_y, clipW, h);
  drawBlob(uint16_t(currentPicture() + m_animFrame), m_x, py, 255);
  m_graphics->flushPipe();
  m_graphics->clearClip();
  if (m_animated && m_overlayFrameCount && m_sinkOffset <= uint16_t(h < 0 ? 0 : h)) {
    const int16_t dy = m_side ? BattleL(kLayoutBattleEnemyWaveDy) : BattleL(kLayoutBattlePlayerWaveDy);
    const int16_t dx = m_side ? BattleL(kLayoutBattleEnemyWaveDx) : BattleL(kLayoutBattlePlayerWaveDx);
    // Waves ignore the sink and bob offsets and stay at the waterline while the hull moves behind
    // them.
    drawBlob(uint16_t(m_overlayBase + m_overlayFrames[0]), int16_t(m_x + w - m_overlayOffsetX - dx),
             int16_t(m_y + h + m_overlayOffsetY - dy), 255);
    drawBlob(uint16_t(m_overlayBase + m_overlayFrames[1]), m_x, int16_t(m_y + h + m_overlayOffsetY - dy), 255);
  }
}

void COBJCombatShip::drawCannonballs(const BattleTrailPictures& trailPictures) {
  BattleDrawBatch batch(trailPictures.graphics);
  for (int i = 0; i < m_cannonCount; ++i)
    if (m_cannons[i]) m_cannons[i]->drawCannonball(trailPictures, batch);
}

void COBJCombatShip::drawCannonSmoke() {
  for (int i = 0; i < m_cannonCount; ++i)
    if (m_cannons[i]) m_cannons[i]->drawSmoke();
}

void COBJCombatShip::drawSmoke() {
  for (auto* s : m_smoke)
    if (s && s->isActive()) s->draw();
}

void COBJCombatShip::drawHits() {
  for (auto* h : m_hits)
    if (h && h->isActive()) h->draw();
}

void COBJCombatShip::drawCannons() {
  for (int i = 0; i < m_cannonCount; ++i)
    if (m_cannons[i]) m_cannons[i]->drawGauge();
}

KVStatus COBJCombatShip::serialize(KVFStream& stream) {
  const bool reading = KVFStreamReads(stream);
  // The count and hull go through locals: m_cannonCount must go on matching the real guns until
  // createCannons() has run, and a hull being read is checked before use.
  uint8_t cannonCount = m_cannonCount;
  uint16_t hull = uint16_t(m_hull);
  KVStatus st = kKVOk;
// Stops at the first failing field; when reading, the fields before it have then already changed.
// The order of the calls is the record's layout.
#define KV_FIELD(call) \
  if ((st = (call)) < 0) return reportFailure(kSource, __LINE__, st)
  KV_FIELD(KVFSerializeU8(stream, &cannonCount, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_side, 1));
  KV_FIELD(KVFSerializeU16(stream, &m_overlayBase, 1));
  KV_FIELD(KVFSerializeU16(stream, &hull, 1));
  KV_FIELD(KVFSerializeU16(stream, &m_maxHull, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_bobOffset, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_bobDirection, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_bobRange, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_reloadRating, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_hitChance, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_isSunk, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_animFrame, 1));
  KV_FIELD(KVFSerializeU16(stream, &m_type, 1));
  // These keep their place in the record; on reading the values are dropped, as loadPictures()
  // derives them from m_type.
  uint16_t setBase = m_pictureSetBase, blobBase = m_blobBase;
  KV_FIELD(KVFSerializeU16(stream, &setBase, 1));
  KV_FIELD(KVFSerializeU16(stream, &blobBase, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_damageFrame, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_overlayFrames[0], 1));
  KV_FIELD(KVFSerializeU8(stream, &m_overlayFrames[1], 1));
  KV_FIELD(KVFSerializeU8(stream, &m_overlayFrameCount, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_animated, 1));
  KV_FIELD(KVFSerializeU32(stream, &m_sinkStartTick, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_aimedSlot, 1));
  KV_FIELD(KVFSerializeU32(stream, &m_animTick, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_animDirection, 1));
#undef KV_FIELD
  if (!reading) return kKVOk;
  // The pictures and sets follow the saved type (a damaged record cannot
  // point the ship at another type's pictures, and records of earlier builds
  // hold the set 3000 higher), and they are loaded before the wreck's depth
  // is taken from the picture's height.
  if (CombatShipPicturesFor(m_type).setBase == 0 && m_type != 0) m_type = 742;
  loadPictures();
  m_hull = int16_t(hull) < 0 ? 0 : int16_t(hull);
  if (m_maxHull == 0) m_maxHull = 1;
  // A maximum above 0x7FFF would turn negative in the cast, so the hull is not capped then.
  if (m_hull > int16_t(m_maxHull) && m_maxHull <= 0x7FFF) m_hull = int16_t(m_maxHull);
  m_side = clampU8(m_side, 1);
  m_isSunk = clampU8(m_isSunk, 1);
  m_animated = clampU8(m_animated, 1);
  m_animFrame = clampU8(m_animFrame, 2);
  m_animDirection = clampU8(m_animDirection, 1);
  m_bobDirection = clampU8(m_bobDirection, 1);
  m_bobOffset = clampU8(m_bobOffset, m_bobRange);
  m_overlayFrameCount = clampU8(m_overlayFrameCount, 4);
  for (auto& f : m_overlayFrames) f = uint8_t(f % 4);
  if (m_aimedSlot > 5) m_aimedSlot = 0;
  if (m_isSunk) {
    m_isArmed = 0;
    // An animated sunk ship comes back one pixel short of a wreck; the next update past the 400
    // ticks takes it to height + 1.
    m_sinkOffset = uint16_t(height() < 0 ? 0 : height());
  }
  m_damageFrame = damageFrameFor(m_hull, m_maxHull, m_animated);
  if (cannonCount > kMaxCannons) cannonCount = kMaxCannons;
  // Ships of the fresh set-up may have fewer guns than the saved one.
  if (cannonCount != m_cannonCount) {
    const KVStatus made = createCannons(cannonCount);
    if (made < 0) return made;
    // Frees the guns beyond the new count, which createCannons() leaves alone.
    for (int i = cannonCount; i < kMaxCannons; ++i) {
      delete m_cannons[i];
      m_cannons[i] = nullptr;
    }
  }
  return kKVOk;
}
