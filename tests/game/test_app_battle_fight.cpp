// Combat ships, the enemy fleet and the battle's rules: charge steps and
// damage frames, hits and sinking, the worked fleets, engaging and
// retargeting, the special weapons' guards, impacts and the outcome.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/battle/app_combat_battle.h"
#include "tests/game/battle_fixture.h"

namespace {
using battletest::BattleTest;
using battletest::FakeWorld;

TEST(CombatShip, ReloadStepsFollowTheRatingAndNeverDivideByZero) {
  struct Case {
    uint8_t rating;
    uint16_t step;
  } cases[] = {{100, 100}, {50, 50}, {15, 12}, {10, 8}, {6, 5}, {0, 100}, {121, 100}, {255, 100}};
  for (const Case& c : cases) EXPECT_EQ(COBJCombatShip::reloadStep(c.rating), c.step) << int(c.rating);
}

TEST(CombatShip, DamageFramesByThirdsOfTheMaximumHull) {
  struct Case {
    int16_t hull;
    uint16_t maxHull;
    uint8_t animated, frame;
  } cases[] = {{66, 100, 1, 0}, {65, 100, 1, 3}, {65, 100, 0, 1}, {33, 100, 1, 3}, {32, 100, 1, 6},
               {32, 100, 0, 2}, {0, 100, 0, 2},  {0, 0, 1, 0},    {5, 2, 1, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(COBJCombatShip::damageFrameFor(c.hull, c.maxHull, c.animated), c.frame)
        << c.hull << "/" << c.maxHull << " animated " << int(c.animated);
}

class Fight : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    battle = std::make_unique<CAppCombatBattle>(program.app());
  }
  // The player's ship and enemies of type 755 with the given hulls.
  void stage(std::vector<int16_t> enemyHulls, uint8_t cannons = 2) {
    ASSERT_EQ(battle->setupPlayer(754, 50, 10, 30, 30, cannons), kKVOk);
    int16_t x = 40;
    for (int16_t hull : enemyHulls) {
      COBJCombatShip* s = battle->addEnemy(755, 50, 10, hull, cannons, 1);
      ASSERT_NE(s, nullptr);
      s->m_x = x;
      x = int16_t(x + 80);
    }
  }
  std::vector<uint16_t> types() const {
    std::vector<uint16_t> t;
    for (int i = 1; i < battle->m_shipCount; ++i) t.push_back(battle->m_ships[i]->m_type);
    return t;
  }
  std::unique_ptr<CAppCombatBattle> battle;
  FakeWorld world;
};

TEST_F(Fight, WorkedFleets) {
  struct Case {
    const char* what;
    uint8_t assault;
    uint16_t score;
    uint32_t reference;
    int classes;
    uint32_t factorDraw;  // rand(50) for an encounter at sea
    std::vector<uint16_t> fleet;
    uint8_t gems;
  } cases[] = {
      {"budget 1 at sea", 0, 0, 0, 7, 0, {755}, 0},
      {"budget 10, score 500, class 1", 0, 500, 2000, 2, 0, {757, 757, 757, 757, 757}, 0},
      {"assault, score 5000", 1, 5000, 0, 1, 0, {753, 747, 743}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    battle = std::make_unique<CAppCombatBattle>(program.app());
    ASSERT_EQ(battle->setupPlayer(754, 50, 10, 30, 30, 2), kKVOk);
    world.score = c.score;
    world.reference = c.reference;
    world.unlockedClasses = c.classes;
    if (!c.assault) script({c.factorDraw});
    ASSERT_EQ(battle->generateEnemyFleet(world, c.assault), kKVOk) << c.what;
    EXPECT_EQ(types(), c.fleet) << c.what;
    EXPECT_EQ(battle->m_gems, c.gems) << c.what;
    EXPECT_EQ(battle->m_fleetFactor, c.assault ? 100 : 50 + c.factorDraw) << c.what;
  }
}

TEST_F(Fight, ABudgetOfFortyTakesTheFallbackWhateverItsScore) {
  ASSERT_EQ(battle->setupPlayer(754, 50, 10, 30, 30, 2), kKVOk);
  world.score = 0;
  world.reference = 8000;
  world.unlockedClasses = 7;
  script({0});
  ASSERT_EQ(battle->generateEnemyFleet(world, 0), kKVOk);
  ASSERT_GE(battle->m_shipCount, 2);
  EXPECT_EQ(battle->m_ships[1]->m_type, 767);
}

TEST_F(Fight, AHitTakesTheWeaponsDamageAndAVoodooImpactSinksWithoutAFlash) {
  stage({20});
  COBJCombatShip* enemy = battle->m_ships[1];
  struct Case {
    uint16_t weapon;
    int16_t damage;
  } cases[] = {{kWeaponCannonball, 1}, {kWeaponFirePot, 5}, {kWeaponChainShot, 10}};
  for (const Case& c : cases) {
    enemy->m_hull = 50;
    enemy->hit(60, 130, c.weapon);
    EXPECT_EQ(enemy->m_hull, 50 - c.damage) << c.weapon;
  }
  for (auto* h : enemy->m_hits) h->m_startTick = 0;
  enemy->m_hull = 20;
  battle->fireAt(1);
  ASSERT_TRUE(enemy->m_isArmed);
  enemy->hit(0, 0, kWeaponVoodoo);
  EXPECT_EQ(enemy->m_hull, 0);
  EXPECT_TRUE(enemy->m_isSunk);
  EXPECT_FALSE(enemy->m_isArmed);
  for (auto* h : enemy->m_hits) EXPECT_FALSE(h->isActive());
}

TEST_F(Fight, AShipWithoutIntactCannonsNeverLosesOne) {
  stage({500});
  COBJCombatShip* enemy = battle->m_ships[1];
  for (int i = 0; i < enemy->m_cannonCount; ++i) enemy->m_cannons[i]->m_destroyed = 1;
  for (int i = 0; i < 60; ++i) enemy->hit(60, 130, kWeaponCannonball);  // ends in a draw loop if it tried
  EXPECT_EQ(enemy->countIntactCannons(), 0);
  EXPECT_TRUE(enemy->allCannonsIdle());
}

// A hit destroys one of the ship's intact guns with 3 chances in 100 (the
// draw 0..2); every draw of a case gives the same value, so the case does
// not depend on how many draws come before that one. A gun of the player's
// ship lost is reported to the battle (which writes it in the log).
TEST_F(Fight, AHitDestroysAGunThreeTimesInAHundred) {
  struct Case {
    uint32_t draw;
    bool lost;
  } cases[] = {{0, true}, {2, true}, {3, false}, {99, false}, {102, true}};
  for (const Case& c : cases)
    for (int slot : {0, 1}) {
      battle = std::make_unique<CAppCombatBattle>(program.app());
      stage({50});
      COBJCombatShip* ship = battle->m_ships[slot];
      const std::vector<uint32_t> draws(64, c.draw);
      script(draws);
      ship->hit(ship->centreX(), ship->centreY(), kWeaponCannonball);
      script({});
      EXPECT_EQ(ship->countIntactCannons(), c.lost ? 1 : 2) << c.draw << " slot " << slot;
      EXPECT_EQ(battle->m_cannonsLost, c.lost && slot == 0 ? 1u : 0u) << c.draw << " slot " << slot;
    }
}

// Overlapping enemies are spread over the screen's width with equal gaps;
// a fleet wider than the screen loses its last ships until it fits, the
// rest side by side from the left edge; a fleet without overlaps stays.
TEST_F(Fight, TheFleetIsSpreadWhenItsShipsOverlap) {
  struct Case {
    const char* what;
    std::vector<uint16_t> types;
    std::vector<int16_t> x, placed;
  } cases[] = {
      // 755 is 80 wide in this mode. The gap divides the free width by the
      // ships in the battle (the player's counted) + 1: three enemies leave
      // (480 - 240) / 5 = 48, two (480 - 160) / 4 = 80.
      {"three on one spot", {755, 755, 755}, {100, 100, 100}, {48, 176, 304}},
      {"edges touching", {755, 755}, {10, 90}, {80, 240}},
      {"apart", {755, 755, 755}, {10, 200, 399}, {10, 200, 399}},
      // 767 is 128 wide: five make 640, three (384) fit in 480.
      {"wider than the screen", {767, 767, 767, 767, 767}, {50, 50, 50, 50, 50}, {0, 128, 256}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    battle = std::make_unique<CAppCombatBattle>(program.app());
    ASSERT_EQ(battle->setupPlayer(754, 50, 10, 30, 30, 2), kKVOk);
    for (size_t i = 0; i < c.types.size(); ++i) {
      COBJCombatShip* s = battle->addEnemy(c.types[i], 50, 10, 10, 1, 1);
      ASSERT_NE(s, nullptr);
      s->m_x = c.x[i];
    }
    battle->layoutEnemies();
    std::vector<int16_t> placed;
    for (int i = 1; i < battle->m_shipCount; ++i) placed.push_back(battle->m_ships[i]->m_x);
    EXPECT_EQ(placed, c.placed) << c.what;
  }
}

// Three enemies or more are shuffled: each slot swaps with the previous
// slot's partner, or with a new draw when that is 0 or the slot itself;
// one or two keep their order and draw nothing.
TEST_F(Fight, TheFleetIsShuffledWithThePartnersDrawn) {
  struct Case {
    std::vector<uint16_t> types;
    std::vector<uint32_t> draws;
    std::vector<uint16_t> order;
    uint32_t unusedDraw;  // the next draw after the shuffle
  } cases[] = {
      {{755, 757, 759}, {2, 3, 1, 7}, {755, 759, 757}, 7},
      {{755, 757, 759}, {0, 3, 3, 1, 7}, {757, 755, 759}, 7},
      {{755, 757}, {1, 7}, {755, 757}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    battle = std::make_unique<CAppCombatBattle>(program.app());
    ASSERT_EQ(battle->setupPlayer(754, 50, 10, 30, 30, 2), kKVOk);
    for (uint16_t t : c.types) ASSERT_NE(battle->addEnemy(t, 50, 10, 10, 1, 1), nullptr);
    script(c.draws);
    battle->shuffleEnemies();
    EXPECT_EQ(uint32_t(KVRandom(10)), c.unusedDraw);
    script({});
    EXPECT_EQ(types(), c.order) << c.draws.size() << " draws";
  }
}

TEST_F(Fight, TheSunkEngagedEnemyGivesWayToANeighbourMeasuredFromTheBar) {
  // The rule as the game has it: the left neighbour wins when the right one
  // is the nearer.
  struct Case {
    int16_t leftX, rightX;
    uint8_t engaged;
  } cases[] = {{170, 220, 1}, {200, 250, 3}};
  for (const Case& c : cases) {
    battle = std::make_unique<CAppCombatBattle>(program.app());
    stage({10, 10, 10});
    COBJCombatShip** s = battle->m_ships;
    s[1]->m_x = c.leftX;
    s[2]->m_x = 210;
    s[3]->m_x = c.rightX;
    battle->fireAt(2);
    battle->m_enemyHealth->m_x = 210;
    s[2]->m_isSunk = 1;
    battle->retargetNearest();
    EXPECT_EQ(battle->m_engagedTarget, c.engaged) << c.leftX << " " << c.rightX;
  }
  battle->m_ships[1]->m_isSunk = battle->m_ships[3]->m_isSunk = 1;
  battle->retargetNearest();
  EXPECT_EQ(battle->m_enemyHealth->m_x, 0);
}

TEST_F(Fight, TheCrossMovesToTheNextLiveEnemyOnEachSide) {
  stage({10, 10, 10});
  battle->targetLeftmostEnemy();
  EXPECT_EQ(battle->m_target->m_slot, 1);
  battle->moveCross(1);
  EXPECT_EQ(battle->m_target->m_slot, 2);
  battle->m_ships[3]->m_isSunk = 1;
  battle->moveCross(1);
  EXPECT_EQ(battle->m_target->m_slot, 2);
  battle->moveCross(-1);
  EXPECT_EQ(battle->m_target->m_slot, 1);
}

TEST_F(Fight, BothWreckedOnOneTickIsADefeatAndTheOutcomeIsReportedOnce) {
  stage({10});
  for (int i : {0, 1}) {
    battle->m_ships[i]->m_isSunk = 1;
    battle->m_ships[i]->m_sinkOffset = uint16_t(battle->m_ships[i]->height() + 1);
  }
  EXPECT_EQ(battle->checkOutcome(), CAppCombatBattle::kOutcomeDefeat);
  EXPECT_EQ(battle->checkOutcome(), CAppCombatBattle::kOutcomeNone);

  battle = std::make_unique<CAppCombatBattle>(program.app());
  stage({10});
  COBJCombatShip* enemy = battle->m_ships[1];
  enemy->m_isSunk = 1;
  enemy->m_sinkOffset = uint16_t(enemy->height() + 1);
  enemy->m_cannons[0]->m_shotReported = 0;  // a shot of the wreck still pending
  EXPECT_EQ(battle->checkOutcome(), CAppCombatBattle::kOutcomeNone);
  enemy->m_cannons[0]->m_shotReported = 1;
  EXPECT_EQ(battle->checkOutcome(), CAppCombatBattle::kOutcomeVictory);
}

TEST_F(Fight, AFlightWantsAnEngagedEnemyAndEndsShortOrPastTheEdge) {
  stage({10});
  EXPECT_FALSE(battle->startFlight());
  battle->fireAt(1);
  battle->targetLeftmostEnemy();
  script({10});  // r <= 30: straight to the screen's edge
  ASSERT_TRUE(battle->startFlight());
  EXPECT_FALSE(battle->startFlight());
  EXPECT_FALSE(battle->m_ships[0]->m_isArmed);
  battle->fireAt(1);  // nothing while fleeing
  EXPECT_FALSE(battle->m_ships[0]->m_isArmed);
  EXPECT_EQ(battle->m_ships[0]->m_glideTarget, 480);
  EXPECT_EQ(battle->checkEscape(), CAppCombatBattle::kEscapeNone);
  battle->m_ships[0]->m_x = 480;
  battle->m_ships[0]->stopGlide();
  EXPECT_EQ(battle->checkEscape(), CAppCombatBattle::kEscaped);

  battle->m_ships[0]->m_x = 100;
  script({90, 0});
  ASSERT_TRUE(battle->startFlight());
  battle->m_ships[0]->stopGlide();
  EXPECT_EQ(battle->checkEscape(), CAppCombatBattle::kEscapeShort);
  EXPECT_EQ(battle->m_engagedTarget, 1);
  EXPECT_TRUE(battle->m_ships[0]->m_isArmed);
}

TEST_F(Fight, SpecialWeaponsRefuseWhatTheyCannotDo) {
  stage({50, 50});
  battle->fireAt(1);
  // No engaged enemy, or no stock: nothing.
  world.stock[1] = 0;
  battle->useSpecialWeapon(kWeaponChainShot, world);
  EXPECT_EQ(battle->m_soundCount, 0);
  world.stock[1] = 5;
  // A chain shot at a sunk engaged enemy: nothing, no sound.
  battle->m_ships[1]->m_isSunk = 1;
  battle->useSpecialWeapon(kWeaponChainShot, world);
  EXPECT_EQ(world.stock[1], 5);
  EXPECT_EQ(battle->m_soundCount, 0);
  battle->m_ships[1]->m_isSunk = 0;
  // Fire pots with every volley in flight: the sound plays, no pot is used.
  for (auto& volley : battle->m_firePots)
    for (auto& group : volley) group[0]->m_flight.startTick = 1;
  battle->useSpecialWeapon(kWeaponFirePot, world);
  EXPECT_EQ(world.stock[0], 5);
  ASSERT_EQ(battle->m_soundCount, 1);
  EXPECT_EQ(battle->m_sounds[0][0], 4013);
  // Voodoo while an idol is still shown: nothing.
  battle->m_tikis[2]->start(10, 10);
  battle->useSpecialWeapon(kWeaponVoodoo, world);
  EXPECT_EQ(world.stock[2], 5);
  // Over, or the player's ship sunk: nothing at all.
  battle->m_tikis[2]->m_x = battle->m_tikis[2]->m_y = 0;
  battle->m_ships[0]->m_isSunk = 1;
  battle->useSpecialWeapon(kWeaponVoodoo, world);
  EXPECT_EQ(world.stock[2], 5);
}

TEST_F(Fight, AVolleyGivesOneImpactPerLiveEnemyAndTheVoodooOnePerUse) {
  stage({50, 50, 50});
  // Idols no doll has raised strike nobody.
  for (int i = 0; i < 5; ++i) {
    advance(2);
    battle->collectImpacts();
  }
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(battle->m_ships[i]->m_hull, 50) << i;
  battle->fireAt(1);
  battle->m_ships[2]->m_isSunk = 1;
  battle->useSpecialWeapon(kWeaponFirePot, world);
  EXPECT_EQ(world.stock[0], 4);
  int launched = 0;
  for (auto& group : battle->m_firePots[0])
    for (auto* pot : group) launched += pot->flying() ? 1 : 0;
  EXPECT_EQ(launched, 20);
  for (int i = 0; i < 120; ++i) {
    advance(2);
    battle->collectImpacts();
  }
  int applied = 0;
  for (auto& group : battle->m_firePots[0]) applied += group[0]->m_impactApplied ? 1 : 0;
  EXPECT_EQ(applied, 2);
  EXPECT_FALSE(battle->m_firePots[0][1][0]->m_impactApplied);  // the sunk enemy's group stays free

  battle->m_ships[1]->m_hull = battle->m_ships[3]->m_hull = 50;
  battle->useSpecialWeapon(kWeaponVoodoo, world);
  EXPECT_EQ(world.stock[2], 4);
  for (int i = 0; i < 200; ++i) {
    advance(2);
    battle->collectImpacts();
  }
  EXPECT_EQ(battle->m_ships[1]->m_hull, 25);
  EXPECT_EQ(battle->m_ships[3]->m_hull, 25);
}

TEST_F(Fight, ImpactsFindTheShipOrSplashUntilTheSplashesRunOut) {
  stage({50});
  COBJCombatShip* player = battle->m_ships[0];
  COBJCombatShip* enemy = battle->m_ships[1];
  // A fire pot or a chain shot strikes the first live ship whose box holds
  // the point, the player's own ship included.
  struct Case {
    const char* what;
    uint16_t weapon;
    COBJCombatShip* struck;
    int16_t damage;
  } cases[] = {{"a fire pot in the player's own box", kWeaponFirePot, player, 5},
               {"a chain shot in the player's own box", kWeaponChainShot, player, 10},
               {"a fire pot in the enemy's box", kWeaponFirePot, enemy, 5},
               {"a chain shot in the enemy's box", kWeaponChainShot, enemy, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    COBJCombatShip* other = c.struck == player ? enemy : player;
    const int16_t hull = c.struck->m_hull, otherHull = other->m_hull;
    battle->resolveImpact(c.struck->centreX(), c.struck->centreY(), c.weapon);
    EXPECT_EQ(c.struck->m_hull, hull - c.damage);
    EXPECT_EQ(other->m_hull, otherHull);
  }
  for (int i = 0; i < CAppCombatBattle::kSplashes; ++i) battle->resolveImpact(5, 5, kWeaponCannonball);
  for (auto* s : battle->m_splashes) EXPECT_TRUE(s->isActive());
  const int sounds = battle->m_soundCount;
  battle->resolveImpact(5, 5, kWeaponCannonball);
  EXPECT_EQ(battle->m_soundCount, sounds);
}

// What the screen's sky and rain steps find of the battle when the tick
// calls them: a splash's frame, the gliding ship's place, a chain shot's
// time in flight.
class OrderScenery : public CAppCombatScenery {
 public:
  struct Seen {
    uint8_t splashFrame;
    int16_t shipX;
    uint16_t chainTime;
  };
  explicit OrderScenery(const CAppCombatBattle& battle) : m_battle(battle) {}
  void stepSky() override { sky.push_back(seen()); }
  void stepRain() override { rain.push_back(seen()); }
  Seen seen() const {
    return {m_battle.m_splashes[0]->m_frame, m_battle.m_ships[0]->m_x, m_battle.m_chains[0]->m_flight.t};
  }
  std::vector<Seen> sky, rain;

 private:
  const CAppCombatBattle& m_battle;
};

// A tick steps the splashes, the sky, the ships, the rain and then the
// shots in flight, in that order.
TEST_F(Fight, TheTickStepsTheSkyAfterTheSplashesAndTheRainBetweenShipsAndShots) {
  stage({10});
  COBJCombatShip* own = battle->m_ships[0];
  own->m_x = 100;
  own->m_glideTarget = 200;
  own->m_glideTick = KVGetTicks();
  battle->m_splashes[0]->start(50, 50);
  battle->m_chains[0]->launch(100, 400, 300, 200);
  advance(30);  // past the splash's frame delay (25 at most) and the glide's step
  OrderScenery scenery(*battle);
  battle->tick(&scenery);
  ASSERT_EQ(scenery.sky.size(), 1u);
  ASSERT_EQ(scenery.rain.size(), 1u);
  EXPECT_EQ(scenery.sky[0].splashFrame, 1) << "the sky before the splashes";
  EXPECT_EQ(scenery.sky[0].shipX, 100) << "the sky after the ships";
  EXPECT_EQ(scenery.rain[0].shipX, 101) << "the rain before the ships";
  EXPECT_EQ(scenery.rain[0].chainTime, 0) << "the rain after the shots";
  EXPECT_EQ(own->m_x, 101);
  EXPECT_EQ(battle->m_chains[0]->m_flight.t, 30);
}

}  // namespace
