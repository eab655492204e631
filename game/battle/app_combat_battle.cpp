/*
 * Holds one sea battle: the player's ship in slot 0, the enemies in the slots after it, their
 * health bars, the target cross and the pools of splashes and special weapons. setupPlayer(),
 * generateEnemyFleet() and layoutEnemies() prepare it; fireAt() opens an exchange of broadsides,
 * and tick() advances ships, weapons and bars. Landed weapons come back through resolveImpact(),
 * which decides whom they hit, and checkOutcome() and checkEscape() report how a fight or a flight
 * ended. m_engagedTarget and the cross both store slot numbers, so slots must not be reordered
 * once a target is chosen.
 */
#include "game/battle/app_combat_battle.h"

#include <new>

#include "core/kv_blob_draw.h"
#include "core/kv_system.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_stream.h"
#include "game/model/data/app_data_ships.h"

namespace {
constexpr const char* kSource = "app_form_game_combat";
constexpr uint16_t kNoX = 10000;
constexpr uint8_t kMaxEnemies = 5;

// The class of an enemy sailing type: 755 is 0 ... 767 is 6; others 0.
bool classUnlocked(const CAppCombatWorld& world, uint16_t type) { return world.isEnemyShipUnlocked(type) != 0; }

uint8_t clampU8(uint8_t v, uint8_t hi) { return v > hi ? hi : v; }
constexpr uint16_t kAssaultSets[2] = {350, 351};
constexpr uint16_t kFortressBlobs[2] = {2100, 2101};
}  // namespace

CAppCombatBattle::CAppCombatBattle(CKVFObject* parent) : CAppBattleSprite(parent) {
  setTypeId(kTypeId, this);
  (void)init();
}

CAppCombatBattle::~CAppCombatBattle() { (void)release(); }

KVStatus CAppCombatBattle::init() {
  const KVStatus st = linkServices(kSource);
  // Nothing is created without the services. Ships are not made here either; they come with
  // setupPlayer(), addEnemy() and serialize().
  if (st < 0) return st;
  for (auto*& s : m_splashes) s = new (std::nothrow) COBJCannonMiss(this);
  m_playerHealth = new (std::nothrow) COBJPlayerHealth(this);
  m_enemyHealth = new (std::nothrow) COBJEnemyHealth(this);
  m_target = new (std::nothrow) COBJTarget(this);
  for (auto*& c : m_chains) c = new (std::nothrow) COBJChain(this);
  for (auto*& t : m_tikis) t = new (std::nothrow) COBJTiki(this);
  for (auto& volley : m_firePots)
    for (auto& group : volley)
      for (auto*& p : group) p = new (std::nothrow) COBJFirePot(this);
  if (!complete()) return reportFailure(kSource, __LINE__, kKVErrNoMemory);
  return kKVOk;
}

bool CAppCombatBattle::complete() const {
  for (auto* s : m_splashes)
    if (!s) return false;
  if (!m_playerHealth || !m_enemyHealth || !m_target) return false;
  for (auto* c : m_chains)
    if (!c) return false;
  for (auto* t : m_tikis)
    if (!t) return false;
  for (auto& volley : m_firePots)
    for (auto& group : volley)
      for (auto* p : group)
        if (!p || !p->complete()) return false;
  return true;
}

KVStatus CAppCombatBattle::release() {
  // Needs m_graphics, so it goes before unlinkServices().
  releaseAssaultSets();
  for (auto*& s : m_ships) {
    delete s;
    s = nullptr;
  }
  for (auto*& s : m_splashes) {
    delete s;
    s = nullptr;
  }
  delete m_playerHealth;
  delete m_enemyHealth;
  delete m_target;
  m_playerHealth = nullptr;
  m_enemyHealth = nullptr;
  m_target = nullptr;
  for (auto*& c : m_chains) {
    delete c;
    c = nullptr;
  }
  for (auto*& t : m_tikis) {
    delete t;
    t = nullptr;
  }
  for (auto& volley : m_firePots)
    for (auto& group : volley)
      for (auto*& p : group) {
        delete p;
        p = nullptr;
      }
  m_shipCount = 0;
  unlinkServices();
  return kKVOk;
}

COBJCombatShip* CAppCombatBattle::shipInSlot(uint8_t slot) const {
  return slot < m_shipCount && slot < kSlots ? m_ships[slot] : nullptr;
}

// Sounds are queued, not played here; once the queue is full further ones are dropped.
void CAppCombatBattle::playSound(int32_t soundId, int32_t volume) {
  if (m_soundCount < kSoundQueue) {
    m_sounds[m_soundCount][0] = soundId;
    m_sounds[m_soundCount][1] = volume;
    ++m_soundCount;
  }
}

KVStatus CAppCombatBattle::setupPlayer(uint16_t type, uint8_t hitChance, uint8_t reloadRating, int16_t hull,
                                       uint16_t maxHull, uint8_t cannons) {
  // The old ship goes first, so a failed allocation leaves slot 0 empty. The count becomes at
  // least 1 to keep that slot for the player when enemies are added.
  delete m_ships[0];
  m_ships[0] = new (std::nothrow) COBJCombatShip(this);
  if (!m_ships[0]) return reportFailure(kSource, __LINE__, kKVErrNoMemory);
  if (m_shipCount == 0) m_shipCount = 1;
  m_playerSlot = 0;
  const KVStatus st = m_ships[0]->setup(type, hitChance, reloadRating, hull, maxHull, cannons, 1);
  if (m_playerHealth) m_playerHealth->place(maxHull, uint16_t(hull < 0 ? 0 : hull));
  return st;
}

// Slot 0 stays the player's even when empty, so the first enemy takes slot 1. The battle owns the
// ship and the returned pointer is borrowed; null means a full fleet or no memory.
COBJCombatShip* CAppCombatBattle::addEnemy(uint16_t type, uint8_t hitChance, uint8_t reloadRating, int16_t hull,
                                           uint8_t cannons, uint8_t animated) {
  if (m_shipCount == 0) m_shipCount = 1;
  if (m_shipCount >= kSlots) return nullptr;
  COBJCombatShip* ship = new (std::nothrow) COBJCombatShip(this);
  if (!ship) return nullptr;
  delete m_ships[m_shipCount];
  m_ships[m_shipCount++] = ship;
  (void)ship->setup(type, hitChance, reloadRating, hull, uint16_t(hull < 0 ? 0 : hull), cannons, animated);
  return ship;
}

// The player's ship is kept. A ship that is not animated is a battery, for which
// generateEnemyFleet() counted one gem, so that gem is taken back. An engagement with the removed
// slot ends.
void CAppCombatBattle::removeLastShip() {
  if (m_shipCount <= 1) return;
  --m_shipCount;
  COBJCombatShip* ship = m_ships[m_shipCount];
  if (ship && !ship->m_animated && m_gems > 0) --m_gems;
  delete ship;
  m_ships[m_shipCount] = nullptr;
  if (m_engagedTarget >= m_shipCount) m_engagedTarget = 0;
}

// Spends a budget of cannons on up to five enemies. Each round looks for a type just below the
// first one that has more cannons than the budget, walks down past types the score or the unlocked
// classes rule out, and takes the fallback if none passes. Loot and gems are added to what the
// battle already holds, not reset.
KVStatus CAppCombatBattle::generateEnemyFleet(const CAppCombatWorld& world, uint8_t assault) {
  const uint16_t score = world.combatScore();
  const uint32_t reference = world.fleetReference();
  m_fleetFactor = assault ? 100 : uint8_t(50 + KVRandom(50));
  // The factor is a percentage and the quotient takes off another hundred: factor 75 with
  // reference 2000 gives 15 cannons. The product is formed in 64 bits so that it cannot overflow.
  int32_t budget = int32_t(uint64_t(m_fleetFactor) * reference / 10000u);
  if (budget < 1) budget = 1;
  uint8_t batteries = assault ? 3 : 0;
  CDataShips* record = new (std::nothrow) CDataShips(this);
  if (!record) return reportFailure(kSource, __LINE__, kKVErrGeneral);
  int32_t cannons[kFleetTypes] = {};
  for (int i = 0; i < kFleetTypes; ++i)
    cannons[i] = record->load(kFleetTypeList[i]) >= 0 ? record->cannons : 0;
  if (m_shipCount == 0) m_shipCount = 1;
  while (budget >= 1 && m_shipCount < 1 + kMaxEnemies) {
    // Fallback index into kFleetTypeList: 11 while batteries are left to place, 18 if class 767 is
    // unlocked, otherwise the highest unlocked index from 17 down to 12, with 12 even when none is
    // unlocked.
    int fallback = 11;
    if (batteries == 0) {
      fallback = 12;
      if (classUnlocked(world, 767)) {
        fallback = 18;
      } else {
        for (int i = 17; i >= 12; --i)
          if (classUnlocked(world, kFleetTypeList[i])) {
            fallback = i;
            break;
          }
      }
    }
    int choice = fallback;
    for (int i = 0; i < kFleetTypes; ++i) {
      // With cannons of 8, 10 and 14 and a budget of 12, the type with 14 is the first too strong
      // one, and the walk starts at the one with 10.
      if (cannons[i] <= budget) continue;
      int c = i > 0 ? i - 1 : 0;
      bool accepted = false;
      // Downward from the type below the first too strong one; type 742
      // asks no score, so a shipped data set always ends the search.
      for (;;) {
        const bool loaded = record->load(kFleetTypeList[c]) >= 0;
        // requiredScore is kept in hundreds: 30 asks for a score of 3000.
        if (!loaded || uint32_t(record->requiredScore) * 100u > score) {
          if (c == 0) break;
          --c;
          continue;
        }
        // With no batteries left to place, meeting one ends this walk without a result, and the
        // outer loop goes on to the next too strong type.
        if (!record->isShip) {
          if (batteries == 0) break;
        } else if (!classUnlocked(world, kFleetTypeList[c])) {
          if (c == 0) break;
          --c;
          continue;
        }
        accepted = true;
        break;
      }
      if (accepted) {
        choice = c;
        break;
      }
    }
    // The search leaves whichever record it read last, so the chosen type is loaded again.
    if (record->load(kFleetTypeList[choice]) < 0) break;
    // A fallback may exceed the budget and then gets just the cannons that are left: 20 cannons
    // with a budget of 12 gives 12, which ends the loop.
    const int32_t taken = record->cannons < budget ? record->cannons : budget;
    budget -= taken;
    if (budget < 0) budget = 0;
    const int64_t hit = world.applyAdditiveModifier(record->hitChance);
    const int64_t reload = world.applyCappedModifier(record->reload);
    COBJCombatShip* ship = addEnemy(record->id, uint8_t(hit < 0 ? 0 : hit > 255 ? 255 : hit),
                                    uint8_t(reload < 0 ? 0 : reload > 255 ? 255 : reload), int16_t(record->hull),
                                    uint8_t(taken), record->isShip);
    if (!ship) {
      delete record;
      return reportFailure(kSource, __LINE__, kKVErrGeneral);
    }
    m_loot = uint16_t(m_loot + record->loot);
    if (!record->isShip) {
      if (batteries > 0) --batteries;
      ++m_gems;
    }
  }
  delete record;
  return kKVOk;
}

// Swaps every enemy slot with a different enemy slot; j starts at 0 to force the first draw, and
// the player's slot is never chosen. Fewer than three enemies keep their order.
void CAppCombatBattle::shuffleEnemies() {
  if (m_shipCount < 4) return;
  uint32_t j = 0;
  for (uint32_t i = 1; i < m_shipCount; ++i) {
    while (j == 0 || j == i) j = uint32_t(KVRandom(m_shipCount));
    COBJCombatShip* t = m_ships[i];
    m_ships[i] = m_ships[j];
    m_ships[j] = t;
  }
}

// Leaves the fleet alone unless two enemies overlap in x. Every pair is tested both ways round,
// which also finds a narrow ship standing wholly inside a wide one's span.
void CAppCombatBattle::layoutEnemies() {
  if (m_shipCount < 2) return;
  bool overlap = false;
  for (int a = 1; a < m_shipCount; ++a)
    for (int b = 1; b < m_shipCount; ++b) {
      if (a == b || !m_ships[a] || !m_ships[b]) continue;
      const int32_t ax = m_ships[a]->m_x, aw = m_ships[a]->width();
      const int32_t bx = m_ships[b]->m_x, bw = m_ships[b]->width();
      if ((ax >= bx && ax <= bx + bw) || (ax + aw >= bx && ax + aw <= bx + bw)) overlap = true;
    }
  if (!overlap) return;
  const int32_t sw = screenWidth();
  auto total = [this] {
    int32_t sum = 0;
    for (int i = 1; i < m_shipCount; ++i)
      if (m_ships[i]) sum += m_ships[i]->width();
    return sum;
  };
  // Too wide for the screen: ships are dropped from the end, down to one enemy at least, and the
  // rest stand edge to edge from column 0.
  if (total() >= sw) {
    while (m_shipCount > 2 && total() > BattleL(kLayoutScreenWidth)) removeLastShip();
    int32_t x = 0;
    for (int i = 1; i < m_shipCount; ++i) {
      if (!m_ships[i]) continue;
      m_ships[i]->m_x = int16_t(x);
      x += m_ships[i]->width();
    }
    return;
  }
  // Three enemies of 100 on a screen of 800 make m_shipCount 4 and a gap of 500 / 5 = 100, which
  // puts them at 100, 300 and 500.
  const int32_t gap = (sw - total()) / (m_shipCount + 1);
  int32_t x = gap;
  for (int i = 1; i < m_shipCount; ++i) {
    if (!m_ships[i]) continue;
    m_ships[i]->m_x = int16_t(x);
    x += m_ships[i]->width() + gap;
  }
}

bool CAppCombatBattle::allEnemiesSunk() const {
  for (int i = 1; i < m_shipCount; ++i)
    if (m_ships[i] && !m_ships[i]->m_isSunk) return false;
  return true;
}

uint8_t CAppCombatBattle::liveCount() const {
  uint8_t n = 0;
  for (int i = 1; i < m_shipCount; ++i)
    if (m_ships[i] && m_ships[i]->isLive()) ++n;
  return n;
}

// Starts one exchange: the player fires at the given slot, and unless the player is wrecked every
// live enemy fires back, not just the one engaged. Ignored during a flight, which is why
// checkEscape() clears m_isFleeing before calling it.
void CAppCombatBattle::fireAt(uint8_t slot) {
  if (m_isFleeing) return;
  COBJCombatShip* enemy = shipInSlot(slot);
  COBJCombatShip* player = m_ships[0];
  if (!enemy || !player || slot == 0) return;
  player->startBroadside(enemy->m_x, enemy->m_y, uint16_t(enemy->width()), uint16_t(enemy->height()), slot);
  if (m_enemyHealth) {
    m_enemyHealth->erase();
    m_enemyHealth->set(int16_t(enemy->m_x + enemy->width() / 2 - BattleL(kLayoutBattleEnemyBarWidth) / 2), enemy->m_y,
                       enemy->m_maxHull, uint16_t(enemy->m_hull));
  }
  m_engagedTarget = slot;
  m_menuDue = kMenuDueEngaged;
  if (!player->isWrecked())
    for (int i = 1; i < m_shipCount; ++i)
      if (m_ships[i] && m_ships[i]->isLive())
        m_ships[i]->startBroadside(player->m_x, player->m_y, uint16_t(player->width()), uint16_t(player->height()),
                                   0);
}

// Looks for the nearest live enemy on each side of the old enemy's bar, which fireAt() centred on
// that ship. With the bar at 300 and neighbours at 200 and 350, the left one is taken, as 50 is
// less than 100; a single neighbour is taken as it is.
void CAppCombatBattle::retargetNearest() {
  const int16_t b = m_enemyHealth ? m_enemyHealth->m_x : 0;
  int left = 0, right = 0;
  int16_t leftX = 0, rightX = int16_t(kNoX);
  for (int i = 1; i < m_shipCount; ++i) {
    const COBJCombatShip* s = m_ships[i];
    if (!s || !s->isLive()) continue;
    if (s->m_x < b && s->m_x > leftX) {
      leftX = s->m_x;
      left = i;
    }
    if (s->m_x > b && s->m_x < rightX) {
      rightX = s->m_x;
      right = i;
    }
  }
  if (!left && !right) {
    if (m_enemyHealth) m_enemyHealth->hide();
    return;
  }
  // Kept as the game has it: a nearer right neighbour gives way to the left.
  if (left && right)
    fireAt(uint8_t((rightX - b) < (b - leftX) ? left : right));
  else
    fireAt(uint8_t(left ? left : right));
}

void CAppCombatBattle::putCrossOn(uint8_t slot) {
  const COBJCombatShip* s = shipInSlot(slot);
  if (!m_target || !s) return;
  m_target->erase();
  m_target->m_x = int16_t(s->m_x + s->width() / 2 - BattleL(kLayoutBattleCrossWidth) / 2);
  m_target->m_y = int16_t(s->m_y + s->height() / 2 - BattleL(kLayoutBattleCrossHeight) / 2);
  m_target->m_slot = slot;
  m_target->erase();
}

void CAppCombatBattle::hideCross() {
  if (!m_target) return;
  m_target->erase();
  m_target->m_x = m_target->m_y = 0;
  m_target->erase();
}

void CAppCombatBattle::targetLeftmostEnemy() {
  int16_t best = int16_t(kNoX);
  uint8_t slot = 0;
  for (int i = 1; i < m_shipCount; ++i)
    if (m_ships[i] && m_ships[i]->isLive() && m_ships[i]->m_x < best) {
      best = m_ships[i]->m_x;
      slot = uint8_t(i);
    }
  putCrossOn(slot);
}

// Moves to the nearest live enemy on the given side; a negative direction is left. The current
// slot is skipped explicitly because the cross is centred: on a ship at 300 it may stand at 340,
// and that ship would then count as its own left neighbour. Without a ship on that side the cross
// stays.
void CAppCombatBattle::moveCross(int direction) {
  if (!m_target || !m_target->shown()) return;
  const int16_t cx = m_target->m_x;
  int found = 0;
  int16_t foundX = 0;
  for (int i = 1; i < m_shipCount; ++i) {
    const COBJCombatShip* s = m_ships[i];
    if (!s || !s->isLive() || i == m_target->m_slot) continue;
    if (direction < 0 ? s->m_x >= cx : s->m_x <= cx) continue;
    if (!found || (direction < 0 ? s->m_x > foundX : s->m_x < foundX)) {
      found = i;
      foundX = s->m_x;
    }
  }
  if (found) putCrossOn(uint8_t(found));
}

// A shot's target is known here only by its position, so any other ship whose aim equals the place
// of a ship no longer live is disarmed. This works for enemies because tick() copies the player's
// place into their aim.
void CAppCombatBattle::cancelShotsAtSunkShips() {
  for (int i = 0; i < m_shipCount; ++i) {
    const COBJCombatShip* s = m_ships[i];
    if (!s || s->isLive()) continue;
    for (int j = 0; j < m_shipCount; ++j)
      if (j != i && m_ships[j] && m_ships[j]->m_aimX == s->m_x && m_ships[j]->m_aimY == s->m_y) m_ships[j]->disarm();
  }
}

// Reports a result once, as m_isOver blocks later calls. Victory waits until every enemy is
// wrecked and all guns on both sides are idle, so a ball still in the air can yet turn it into a
// defeat.
CAppCombatBattle::Outcome CAppCombatBattle::checkOutcome() {
  if (m_isOver || !m_ships[0]) return kOutcomeNone;
  // The player's wreck is looked at first: both wrecked on one tick is a defeat.
  if (m_ships[0]->isWrecked()) {
    m_isOver = 1;
    return kOutcomeDefeat;
  }
  for (int i = 1; i < m_shipCount; ++i)
    if (m_ships[i] && (!m_ships[i]->isWrecked() || !m_ships[i]->allCannonsIdle())) return kOutcomeNone;
  if (!m_ships[0]->allCannonsIdle()) return kOutcomeNone;
  if (m_isFleeing) {
    m_ships[0]->stopGlide();
    m_isFleeing = 0;
  }
  m_isOver = 1;
  return kOutcomeVictory;
}

bool CAppCombatBattle::flightAllowed() const {
  const COBJCombatShip* p = m_ships[0];
  return !m_isFleeing && p && !p->isWrecked() && !p->m_isSunk && m_engagedTarget != 0;
}

bool CAppCombatBattle::startFlight() {
  COBJCombatShip* p = m_ships[0];
  if (!flightAllowed()) return false;
  const int32_t sw = screenWidth();
  const int32_t w = p->width(), x = p->m_x;
  int32_t dest = sw;
  // A draw above 30 makes a short flight. With a screen of 800, a ship 100 wide at 100 has room
  // 300 and goes to 200 plus a draw from 300; a place at 700 or beyond becomes a full escape.
  if (KVRandom(100) > 30) {
    const int32_t room = (sw - w - x) / 2;
    dest = x + w + KVRandom(uint32_t(room > 0 ? room : 0));
    if (dest >= sw - w) dest = sw;
  }
  p->disarm();
  p->moveTo(int16_t(dest));
  m_isFleeing = 1;
  m_menuDue = kMenuDueIdle;
  if (m_enemyHealth) m_enemyHealth->erase();
  return true;
}

// Waits until the glide started by startFlight() has ended. A ship at or past the right edge has
// escaped; otherwise the fight resumes against the ship under the cross.
CAppCombatBattle::Escape CAppCombatBattle::checkEscape() {
  COBJCombatShip* p = m_ships[0];
  if (!m_isFleeing || !p || p->m_glideTarget != COBJCombatShip::kNoGlide || m_isOver) return kEscapeNone;
  m_isFleeing = 0;
  if (p->m_x >= screenWidth()) return kEscaped;
  if (m_target) fireAt(m_target->m_slot);
  return kEscapeShort;
}

uint8_t CAppCombatBattle::enemyAtPoint(int16_t x, int16_t y) const {
  for (int i = 1; i < m_shipCount; ++i) {
    const COBJCombatShip* s = m_ships[i];
    if (s && x >= s->m_x && x <= s->m_x + s->width() && y >= s->m_y && y <= s->m_y + s->height()) return uint8_t(i);
  }
  return kNoSlot;
}

uint8_t CAppCombatBattle::shipBoxAtPoint(int16_t x, int16_t y) const {
  for (int i = 0; i < m_shipCount; ++i) {
    const COBJCombatShip* s = m_ships[i];
    if (s && s->isLive() && x >= s->m_x && x <= s->m_x + s->width() && y >= s->m_y && y <= s->m_y + s->height())
      return uint8_t(i);
  }
  return kNoSlot;
}

uint8_t CAppCombatBattle::shipAtPoint(int16_t x, int16_t y) const {
  if (!m_graphics) return kNoSlot;
  for (int i = 0; i < m_shipCount; ++i) {
    const COBJCombatShip* s = m_ships[i];
    if (!s) continue;
    // Wrecked ships let shots through, except a sunk battery, whose picture still stops them.
    if (s->isWrecked() && !(s->m_isSunk && !s->m_animated)) continue;
    if (x < s->m_x || x > s->m_x + s->width() || y < s->m_y || y > s->m_y + s->height()) continue;
    const KVBlob* blob = m_graphics->getBlob(s->currentPicture());
    if (blob && KVCheckForPointInBlobPointer(blob, s->m_x, s->m_y, x, y)) return uint8_t(i);
  }
  return kNoSlot;
}

// Decides whom a landed weapon hits: cannonballs go by the picture's pixels, pots and chains by
// the box, and the voodoo idols strike every live enemy whatever the point.
void CAppCombatBattle::resolveImpact(int16_t x, int16_t y, uint16_t weapon) {
  switch (weapon) {
    case kWeaponCannonball: {
      const uint8_t slot = shipAtPoint(x, y);
      if (slot != kNoSlot) {
        m_ships[slot]->hit(x, y, weapon);
        return;
      }
      // A miss takes the first idle splash; with all of them busy it passes without splash or
      // sound.
      for (auto* s : m_splashes)
        if (s && !s->isActive()) {
          s->start(x, y);
          playSound(KVRandom(2) == 1 ? 4027 : 4026, 32);
          return;
        }
      return;
    }
    case kWeaponFirePot:
    case kWeaponChainShot: {
      // Whoever threw it: a pot or chain in the player's own box burns the player.
      const uint8_t slot = shipBoxAtPoint(x, y);
      if (slot != kNoSlot) m_ships[slot]->hit(x, y, weapon);
      return;
    }
    case kWeaponVoodoo:
      for (int i = 1; i < m_shipCount; ++i)
        if (m_ships[i] && m_ships[i]->isLive()) m_ships[i]->hit(0, 0, weapon);
      return;
    default:
      return;
  }
}

bool CAppCombatBattle::idolsIdle() const {
  for (auto* t : m_tikis)
    if (t && t->m_steps < COBJTiki::kFinished && t->shown()) return false;
  return true;
}

void CAppCombatBattle::useSpecialWeapon(uint16_t weapon, CAppCombatWorld& world) {
  COBJCombatShip* p = m_ships[0];
  if (m_isOver || allEnemiesSunk() || !p || p->m_isSunk) return;
  // A reference into the world, so --stock spends it there; each weapon spends one only after
  // finding a free volley, chain or set of idols.
  uint8_t& stock = world.weaponStock(weapon);
  if (stock < 1 || m_engagedTarget == 0) return;
  COBJCombatShip* engaged = shipInSlot(m_engagedTarget);
  switch (weapon) {
    case kWeaponFirePot: {
      playSound(4013, 32);
      int volley = -1;
      for (int v = 0; v < kVolleys && volley < 0; ++v) {
        bool free = true;
        for (int g = 0; g + 1 < m_shipCount && g < kGroups; ++g)
          if (m_firePots[v][g][0]->flying()) free = false;
        if (free) volley = v;
      }
      if (volley < 0) return;
      --stock;
      for (int s = 1; s < m_shipCount; ++s) {
        const COBJCombatShip* e = m_ships[s];
        if (!e || !e->isLive()) continue;
        for (auto* pot : m_firePots[volley][s - 1]) {
          // The same scatter is added at both ends, so the pots of a group fly on parallel lines.
          int16_t dx = int16_t(KVRandom(uint32_t(BattleL(kLayoutBattlePotScatterX))));
          if (KVRandom(2) == 1) dx = int16_t(-dx);
          int16_t dy = int16_t(KVRandom(uint32_t(BattleL(kLayoutBattlePotScatterY))));
          if (KVRandom(2) == 1) dy = int16_t(-dy);
          pot->launch(int16_t(p->centreX() + dx), int16_t(p->centreY() + dy), int16_t(e->centreX() + dx),
                      int16_t(e->centreY() + dy));
        }
      }
      return;
    }
    case kWeaponChainShot: {
      if (!engaged || !engaged->isLive()) return;
      playSound(4008, 32);
      for (auto* c : m_chains)
        if (c && !c->flying()) {
          --stock;
          c->launch(p->centreX(), p->centreY(), engaged->centreX(), engaged->centreY());
          return;
        }
      return;
    }
    case kWeaponVoodoo: {
      if (!idolsIdle()) return;
      --stock;
      playSound(4028, 32);
      for (int s = 1; s < m_shipCount && s <= kTikis; ++s) {
        const COBJCombatShip* e = m_ships[s];
        if (e && e->isLive())
          m_tikis[s - 1]->start(int16_t(e->m_x + e->width() / 2 - BattleL(kLayoutBattleIdolWidth) / 2),
                                int16_t(e->m_y - BattleL(kLayoutBattleIdolRise)));
      }
      return;
    }
    default:
      return;
  }
}

void CAppCombatBattle::collectImpacts() {
  for (auto* t : m_tikis)
    if (t && t->m_x != 0) t->update();
  // The first finished idol speaks for all: every idol is marked before the call, so one use
  // strikes the enemies once.
  for (auto* t : m_tikis) {
    if (!t || !t->finished() || t->m_impactApplied) continue;
    for (auto* u : m_tikis)
      if (u) u->m_impactApplied = 1;
    resolveImpact(0, 0, kWeaponVoodoo);
    break;
  }
  const BattlePotStep potStep(m_graphics);
  for (auto& volley : m_firePots)
    for (auto& group : volley)
      for (auto* pot : group) pot->update(potStep);
  // Each group gives one hit, at the aim point of its first landed pot. End coordinates of 0
  // belong to a pot not yet launched.
  for (auto& volley : m_firePots)
    for (auto& group : volley)
      for (auto* pot : group) {
        if (pot->flying() || pot->m_impactApplied || pot->m_flight.x1 == 0 || pot->m_flight.y1 == 0) continue;
        for (auto* q : group) q->m_impactApplied = 1;
        resolveImpact(pot->m_flight.x1, pot->m_flight.y1, kWeaponFirePot);
        break;
      }
}

void CAppCombatBattle::onPlayerCannonLost() {
  ++m_cannonsLost;
  if (m_world) m_world->playerCannonLost();
}

// Advances the battle by one step. Special weapons are collected last, after the ships have moved,
// so they are judged against this tick's positions.
void CAppCombatBattle::tick(CAppCombatScenery* scenery) {
  for (auto* s : m_splashes)
    if (s && s->isActive()) s->update();
  if (scenery) scenery->stepSky();
  for (int i = m_shipCount - 1; i >= 0; --i) {
    COBJCombatShip* s = m_ships[i];
    if (!s || !m_playerHealth || !m_enemyHealth) continue;
    s->update();
    if (i > 0) {
      if (m_ships[0]) {
        s->m_aimX = m_ships[0]->m_x;
        s->m_aimY = m_ships[0]->m_y;
      }
      if (i == m_engagedTarget && s->isLive() && uint16_t(s->m_hull) != m_enemyHealth->m_value)
        m_enemyHealth->setValue(uint16_t(s->m_hull));
    } else if (s->isLive() && uint16_t(s->m_hull) != m_playerHealth->m_value) {
      m_playerHealth->setValue(uint16_t(s->m_hull));
    }
    // fireAt() may move the engagement to a lower slot, which this same loop then still reaches.
    if (s->m_isSunk && i == m_engagedTarget && i != 0) retargetNearest();
  }
  if (scenery) scenery->stepRain();
  for (auto* c : m_chains)
    if (c) c->update();
  collectImpacts();
}

// Bit i of m_assaultSetsLoaded marks set i as held. A failed load leaves the bit clear, so a later
// call tries again and the release skips it.
void CAppCombatBattle::loadAssaultSets() {
  if (!m_graphics) return;
  for (int i = 0; i < 2; ++i)
    if (m_assaultBlobSets[i] && !(m_assaultSetsLoaded & (1u << i)) &&
        m_graphics->loadBlobSet(m_assaultBlobSets[i], 0) >= 0)
      m_assaultSetsLoaded |= uint8_t(1u << i);
}

void CAppCombatBattle::releaseAssaultSets() {
  if (m_graphics)
    for (int i = 0; i < 2; ++i)
      if (m_assaultSetsLoaded & (1u << i)) (void)m_graphics->releaseBlobSet(m_assaultBlobSets[i]);
  m_assaultSetsLoaded = 0;
}

void CAppCombatBattle::setAssault(uint8_t assault) {
  // Before the ids below change, as the release still needs the old ones.
  releaseAssaultSets();
  m_isAssault = assault ? 1 : 0;
  m_assaultBlobSets[0] = assault ? kAssaultSets[0] : 0;
  m_assaultBlobSets[1] = assault ? kAssaultSets[1] : 0;
  m_fortressBlobs[0] = assault ? kFortressBlobs[0] : 0;
  m_fortressBlobs[1] = assault ? kFortressBlobs[1] : 0;
  loadAssaultSets();
}

// Reads or writes through the same calls, so their order and widths are the stored format. A
// failing field returns at once, and when reading the fields before it stay changed.
KVStatus CAppCombatBattle::serialize(KVFStream& stream) {
  const bool reading = KVFStreamReads(stream);
  KVStatus st = kKVOk;
#define KV_FIELD(call) \
  if ((st = (call)) < 0) return reportFailure(kSource, __LINE__, st)
  uint8_t count = m_shipCount;
  KV_FIELD(KVFSerializeU8(stream, &count, 1));
  if (reading) {
    // Make or trim ships to the saved count; a count outside 1..6 is
    // damage and changes nothing.
    if (count < 1 || count > kSlots) return reportFailure(kSource, __LINE__, kKVErrNoStoredData);
    while (m_shipCount > count) removeLastShip();
    while (m_shipCount < count) {
      COBJCombatShip* ship = new (std::nothrow) COBJCombatShip(this);
      if (!ship) return reportFailure(kSource, __LINE__, kKVErrNoMemory);
      delete m_ships[m_shipCount];
      m_ships[m_shipCount++] = ship;
    }
    if (!m_ships[0]) return reportFailure(kSource, __LINE__, kKVErrNoStoredData);
  }
  for (int i = 0; i < count; ++i) {
    if (!m_ships[i]) return reportFailure(kSource, __LINE__, kKVErrNoStoredData);
    KV_FIELD(m_ships[i]->serialize(stream));
    // Places are not saved: every ship takes the place of its saved type (a
    // fort battery on the shore), not the fresh encounter's.
    if (reading) m_ships[i]->placeForRestore();
  }
  KV_FIELD(m_playerHealth ? m_playerHealth->serialize(stream) : kKVErrMissingOwner);
  KV_FIELD(m_enemyHealth ? m_enemyHealth->serialize(stream) : kKVErrMissingOwner);
  uint8_t assault = m_isAssault;
  KV_FIELD(KVFSerializeU8(stream, &assault, 1));
  KV_FIELD(KVFSerializeU32(stream, &m_reserved1, 1));
  KV_FIELD(KVFSerializeU16(stream, &m_reserved2, 1));
  KV_FIELD(KVFSerializeU16(stream, &m_reserved3, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_playerSlot, 1));
  // Copies, because the stored ids are read just to keep the stream in step; setAssault() then
  // sets the fields from the flag.
  uint16_t sets[2] = {m_assaultBlobSets[0], m_assaultBlobSets[1]};
  uint16_t fortress[2] = {m_fortressBlobs[0], m_fortressBlobs[1]};
  KV_FIELD(KVFSerializeU16(stream, sets, 2));
  KV_FIELD(KVFSerializeU16(stream, fortress, 2));
  // The pictures follow the assault flag, so a damaged record neither loads
  // a stray set nor keeps one the battle would never release.
  if (reading) setAssault(assault);
  KV_FIELD(KVFSerializeU8(stream, &m_isOver, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_gems, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_fleetFactor, 1));
  KV_FIELD(KVFSerializeU32(stream, &m_skyTick, 1));
  KV_FIELD(KVFSerializeU16(stream, &m_loot, 1));
  KV_FIELD(KVFSerializeU8(stream, &m_isFleeing, 1));
#undef KV_FIELD
  if (reading) {
    m_playerSlot = 0;
    m_isOver = clampU8(m_isOver, 1);
    m_isFleeing = clampU8(m_isFleeing, 1);
    // Gems cannot exceed the batteries present, as each battery brings one.
    uint8_t batteries = 0;
    for (int i = 1; i < m_shipCount; ++i)
      if (m_ships[i] && !m_ships[i]->m_animated) ++batteries;
    m_gems = clampU8(m_gems, batteries);
    if (m_fleetFactor < 50) m_fleetFactor = 50;
    if (m_fleetFactor > 100) m_fleetFactor = 100;
    m_engagedTarget = 0;
    for (int i = 0; i < m_shipCount; ++i)
      if (m_ships[i]) m_ships[i]->disarm();
    // The restored fleet is spread like a new one and the cross follows it;
    // no enemy is engaged, so none has a bar.
    if (m_enemyHealth) m_enemyHealth->hide();
    // Before the cross is placed, because this moves ships and may remove some from the end.
    layoutEnemies();
    targetLeftmostEnemy();
  }
  return kKVOk;
}
