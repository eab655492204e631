// Guns, cannonballs, trails, effects and the special shot: the flight's
// integer arc, where a miss lands, when an impact is reported (once), how a
// gun recharges, and the chain shot, fire pot and idol.
#include <gtest/gtest.h>

#include <memory>

#include "framework/kvf_graphics.h"
#include "game/battle/app_cannon.h"
#include "game/battle/app_combat_ordnance.h"
#include "tests/game/battle_fixture.h"

namespace {
using battletest::BattleTest;
using battletest::Impact;
using battletest::RecordingHost;

TEST(BattleFlight, TheLiftIsIntegerAndEndsWhereItStarted) {
  struct Case {
    int32_t t, lift;
  } cases[] = {{0, 0}, {1, 0}, {50, 4}, {100, 6}, {150, 4}, {199, 0}, {200, 0}};
  for (const Case& c : cases) EXPECT_EQ(BattleFlight::lift(c.t), c.lift) << "t " << c.t;
  BattleFlight f;
  // Half of a 200-tick flight gives x = 100 + 200 / 2 = 200 and y = 300 - 200 / 2 = 200, from
  // which the lift of 6 is taken. The position before the step must survive in prevX and prevY.
  f.launch(100, 300, 300, 100, 5);
  f.t = 100;
  f.step();
  EXPECT_EQ(f.x, 200);
  EXPECT_EQ(f.y, 200 - 6);
  EXPECT_EQ(f.prevX, 100);
  EXPECT_EQ(f.prevY, 300);
}

// The host is a fixture member, so it outlives the guns, balls and effects that each test body
// makes on its raw pointer.
class Shots : public BattleTest {
 protected:
  // The base must be set up first, because the host is built on the program's app.
  void SetUp() override {
    BattleTest::SetUp();
    host = std::make_unique<RecordingHost>(program.app());
  }
  std::unique_ptr<RecordingHost> host;
};

TEST_F(Shots, AMissLandsBesideTheBoxWithinTheScreenAndTheShore) {
  // Draw order: hit roll, x side, x spread, y side, y spread.
  const int16_t shore = BattleL(kLayoutBattleShoreRow), spreadX = BattleL(kLayoutBattleMissSpreadX);
  const int16_t lowest = int16_t(640 - BattleL(kLayoutBattleMissMarginHigh) - BattleL(kLayoutBattleMissMarginLow));
  // The box is 60 by 40. A side draw of 1 means left or above, 0 means right or below. In the
  // third case shore + 2 - 9 is shore - 7, which is pulled back to the shore; in the last a zero
  // spread lands exactly on the lowest permitted row.
  struct Case {
    const char* what;
    int16_t boxX, boxY;
    std::vector<uint32_t> draws;
    int16_t aimX, aimY;
  } cases[] = {
      {"left at the edge", 5, 300, {99, 1, uint32_t(spreadX - 1), 0, 3}, 0, 300 + 40 + 3},
      {"right and above", 100, 300, {99, 0, 7, 1, 4}, 100 + 60 + 7, 300 - 4},
      {"above the shore", 100, int16_t(shore + 2), {99, 0, 0, 1, 9}, 160, shore},
      {"below the lowest row", 100, int16_t(lowest - 40), {99, 0, 0, 0, 0}, 160, int16_t(lowest - 40 + 40)},
  };
  for (const Case& c : cases) {
    COBJCannon gun(host.get());
    gun.setup(10, 80, 100, 10, -1, -1);
    // The draws are queued before the shot because fire() takes them in the order given above.
    script(c.draws);
    gun.fire(200, 400, c.boxX, c.boxY, 60, 40, 0, 0);
    EXPECT_EQ(gun.m_aimX, c.aimX) << c.what;
    EXPECT_EQ(gun.m_aimY, c.aimY) << c.what;
    EXPECT_GE(gun.m_aimX, 0) << c.what;
  }
}

TEST_F(Shots, HitChanceZeroAlwaysMissesAndAHundredAlwaysHitsTheBoxEvenWithoutAMask) {
  // Rolls 0 and 99 are the edges: a roll of 0 must still miss at chance 0, and 99 must still hit
  // at chance 100.
  for (uint32_t roll : {0u, 50u, 99u}) {
    COBJCannon gun(host.get());
    gun.setup(10, 80, 100, 10, -1, -1);
    script({roll});
    gun.fire(200, 400, 100, 300, 60, 40, 0, 0);
    // The box is half open: columns 100 to 159 and rows 300 to 339 count as inside.
    const bool inside = gun.m_aimX >= 100 && gun.m_aimX < 160 && gun.m_aimY >= 300 && gun.m_aimY < 340;
    EXPECT_FALSE(inside) << roll;
    script({roll});
    // The target's picture is not loaded: the bounded search still ends,
    // aiming inside the box.
    gun.fire(200, 400, 100, 300, 60, 40, 100, 2054);
    EXPECT_TRUE(gun.m_aimX >= 100 && gun.m_aimX < 160 && gun.m_aimY >= 300 && gun.m_aimY < 340) << roll;
  }
}

TEST_F(Shots, TheImpactComesOnceAtTheAimPointAfterTheFlightAndTheTrail) {
  COBJCannon gun(host.get());
  gun.setup(10, 80, 100, 10, -1, -1);
  gun.fire(200, 400, 100, 300, 60, 40, 100, 0);
  const uint32_t fired = KVGetTicks();
  EXPECT_FALSE(gun.isIdle());
  // Zero stands for "not landed yet"; the first update that finds the flight over records the
  // tick.
  uint32_t landed = 0;
  // The bound allows 400 ticks, twice the flight, so a gun that never reports fails the size check
  // below instead of looping for ever.
  for (int i = 0; i < 200 && host->impacts.empty(); ++i) {
    advance(2);
    gun.update();
    if (!landed && !gun.m_ball->m_flight.flying()) landed = KVGetTicks();
    if (host->impacts.empty()) {
      EXPECT_FALSE(gun.canFire());
    }
  }
  ASSERT_EQ(host->impacts.size(), 1u);
  const Impact& impact = host->impacts[0];
  EXPECT_EQ(impact.x, gun.m_aimX);
  EXPECT_EQ(impact.y, gun.m_aimY);
  EXPECT_EQ(impact.weapon, kWeaponCannonball);
  EXPECT_GE(landed - fired, 200u);
  EXPECT_GT(impact.tick, landed);  // the trail dies out first
  EXPECT_TRUE(gun.isIdle());
  // Another 40 ticks of updates on the idle gun would expose a second report of the same shot.
  for (int i = 0; i < 20; ++i) {
    advance(2);
    gun.update();
  }
  EXPECT_EQ(host->impacts.size(), 1u);
}

TEST_F(Shots, AFlightShorterThanOneUpdateLeavesNoTrailAndABallThatStandsStartsNoPuff) {
  COBJCannonball ball(host.get());
  ball.launch(100, 300, 200, 300);
  // One jump of 250 ticks passes the whole 200-tick flight, so the ball ends without a step: x is
  // still the launch column, and no puff was started.
  advance(250);
  ball.update();
  EXPECT_FALSE(ball.m_flight.flying());
  EXPECT_EQ(ball.m_flight.x, 100);
  EXPECT_TRUE(ball.trailIdle());

  COBJCannonball still(host.get());
  still.launch(100, 300, 100, 300);
  int running = 0;
  advance(1);
  still.update();
  // Six updates in all, but only the first follows a clock change, so a single puff may run. Puffs
  // started on every call would give more.
  for (int i = 0; i < 5; ++i) still.update();  // the clock stands, so the ball does too
  for (int i = 0; i < BattleTrail::kPuffs; ++i) running += still.m_trail.puff(i)->isRunning() ? 1 : 0;
  EXPECT_EQ(running, 1);
}

TEST_F(Shots, TheFlashFadesForSeventeenCallsThenTheChargeClimbsInStepsToAHundred) {
  COBJCannon gun(host.get());
  gun.setup(10, 80, 100, 30, -1, -1);
  gun.fire(200, 400, 100, 300, 60, 40, 100, 0);
  ASSERT_EQ(gun.m_flash, 255);
  // A flash of 255 is 17 times 15. Each call comes 60 ticks after the last, and the charge must
  // stay at 0 until the flash is gone.
  for (int call = 1; call <= 17; ++call) {
    advance(60);
    gun.reload();
    EXPECT_EQ(gun.m_charge, 0) << call;
  }
  EXPECT_EQ(gun.m_flash, 0);
  // The step of 30 is the fourth argument of setup(): 30, 60, 90, then 120 is capped at 100 and
  // stays there.
  const uint8_t expected[] = {30, 60, 90, 100, 100};
  for (uint8_t want : expected) {
    gun.reload();
    EXPECT_EQ(gun.m_charge, want);
    gun.reload();  // within 50 ticks of the last step: no change
    EXPECT_EQ(gun.m_charge, want);
    // Exactly 50 ticks is already enough for the next step, so the wait's limit is inclusive.
    advance(50);
  }
}

TEST_F(Shots, EffectsStepTheirPicturesFadeToNoLessThanZeroAndEnd) {
  struct Case {
    const char* what;
    std::unique_ptr<CAppBattleEffect> effect;
    uint8_t lastFrame;
    bool fades;
  };
  Case cases[3];
  cases[0] = {"hit flash", std::make_unique<COBJCannonHit>(host.get()), 3, true};
  cases[1] = {"smoke", std::make_unique<COBJSmoke>(host.get()), 3, true};
  cases[2] = {"splash", std::make_unique<COBJCannonMiss>(host.get()), 5, false};
  for (Case& c : cases) {
    script({0});  // the shortest frame delay
    // Each effect has its own start(), so the shared loop casts down to the real type; just one of
    // the three casts succeeds per case.
    if (auto* h = dynamic_cast<COBJCannonHit*>(c.effect.get())) h->start(50, 60);
    if (auto* s = dynamic_cast<COBJSmoke*>(c.effect.get())) s->start(50, 60, COBJSmoke::kDamage);
    if (auto* m = dynamic_cast<COBJCannonMiss*>(c.effect.get())) m->start(50, 60);
    EXPECT_TRUE(c.effect->isActive()) << c.what;
    EXPECT_EQ(c.effect->m_alpha, c.fades ? 200 : 255) << c.what;
    uint8_t highest = 0;
    for (int i = 0; i < 100 && c.effect->isActive(); ++i) {
      advance(2);
      c.effect->update();
      // The highest frame is gathered during the run, so the check does not depend on what the
      // frame holds once the effect has ended.
      highest = std::max(highest, c.effect->m_frame);
      EXPECT_GE(c.effect->m_alpha, 0) << c.what;
    }
    EXPECT_FALSE(c.effect->isActive()) << c.what;
    EXPECT_EQ(highest, c.lastFrame) << c.what;
  }
  // One smoke object is started twice, so the second kind must replace the first one's picture
  // base.
  COBJSmoke smoke(host.get());
  smoke.start(5, 6, COBJSmoke::kDamage);
  EXPECT_EQ(smoke.m_pictureBase, COBJSmoke::kDamagePicture);
  smoke.start(5, 6, COBJSmoke::kMuzzle);
  EXPECT_EQ(smoke.m_pictureBase, COBJSmoke::kMuzzlePicture);
}

TEST_F(Shots, AChainReportsOnceRightAfterItsFlightAndNeverForAZeroEndPoint) {
  COBJChain chain(host.get());
  chain.launch(100, 400, 300, 200);
  // 99 updates of 2 ticks reach tick 198, just short of the flight's 200, so nothing may be
  // reported yet.
  for (int i = 0; i < 99; ++i) {
    advance(2);
    chain.update();
  }
  EXPECT_TRUE(host->impacts.empty());
  advance(2);
  chain.update();
  advance(2);
  chain.update();
  ASSERT_EQ(host->impacts.size(), 1u);
  // The recorded tick is copied into the expected value, which leaves only the place and the
  // weapon to be compared.
  EXPECT_EQ(host->impacts[0], (Impact{300, 200, kWeaponChainShot, host->impacts[0].tick}));
  chain.update();
  EXPECT_EQ(host->impacts.size(), 1u);

  COBJChain nowhere(host.get());
  // An end column of 0 alone suppresses the report, even though the row is 200 and the flight's
  // time is long past.
  nowhere.launch(100, 400, 0, 200);
  advance(250);
  nowhere.update();
  EXPECT_EQ(host->impacts.size(), 1u);
}

TEST_F(Shots, APotKeepsItsPictureAndHasItsTrailFromTheStart) {
  COBJFirePot pot(host.get());
  // The scripted draw picks the picture at launch; the updates that follow must not step it.
  script({2});
  pot.launch(100, 400, 300, 200);
  EXPECT_EQ(pot.m_frame, 2);
  for (int i = 0; i < BattleTrail::kPuffs; ++i) EXPECT_TRUE(pot.m_trail.puff(i)->isRunning());
  for (int i = 0; i < 50; ++i) {
    advance(2);
    pot.update();
    EXPECT_EQ(pot.m_frame, 2);
  }
}

// A pot stepped with the battle tick's shared look-ups marks the cells and
// keeps the flight and the trail that one stepped on its own does, through
// its whole flight and the trail's end.
TEST_F(Shots, APotSteppedWithTheTicksLookUpsStepsAsOnItsOwn) {
  COBJFirePot alone(host.get()), shared(host.get());
  CKVFGraphics* g = program.app()->graphics;
  // The battle's picture sets, as its screen loads them: the sizes come from them.
  const uint16_t sets[] = {279, 280, 302};
  // The sets must be loaded before launch: with pictures of no size, the two pots could mark equal
  // cells without proving anything.
  for (uint16_t set : sets) ASSERT_EQ(g->loadBlobSet(set, 0), kKVOk) << set;
  ASSERT_GT(g->blobWidth(COBJFirePot::kPicture), 0);
  ASSERT_GT(g->blobWidth(COBJCannonballTrail::kSizePicture), 0);
  // One draw for each launch, both 1, so the two pots start with the same picture.
  script({1, 1});
  alone.launch(100, 400, 300, 200);
  shared.launch(100, 400, 300, 200);
  for (int i = 0; i < 130; ++i) {
    advance(2);
    uint32_t marked[2][RedrawGrid::kCells] = {};
    for (int k = 0; k < 2; ++k) {
      // Both pots mark the same grid, so it is cleared before each one steps and its marks are
      // copied out before the other's turn.
      g->clearRedraw();
      if (k == 0) alone.update();
      else shared.update(BattlePotStep(g));
      for (int r = 0; r < RedrawGrid::kCells; ++r) marked[k][r] = g->grid().dirtyMask(r);
    }
    for (int r = 0; r < RedrawGrid::kCells; ++r)
      ASSERT_EQ(marked[1][r], marked[0][r]) << "update " << i << " row " << r;
    ASSERT_EQ(shared.m_flight.x, alone.m_flight.x) << i;
    ASSERT_EQ(shared.m_flight.y, alone.m_flight.y) << i;
    ASSERT_EQ(shared.flying(), alone.flying()) << i;
    for (int p = 0; p < BattleTrail::kPuffs; ++p) {
      const COBJCannonballTrail &a = *alone.m_trail.puff(p), &b = *shared.m_trail.puff(p);
      ASSERT_EQ(b.m_x, a.m_x) << i << " puff " << p;
      ASSERT_EQ(b.m_y, a.m_y) << i << " puff " << p;
      ASSERT_EQ(b.m_frame, a.m_frame) << i << " puff " << p;
      ASSERT_EQ(b.isRunning(), a.isRunning()) << i << " puff " << p;
    }
  }
  // 130 updates cover 260 ticks. These checks prove that the comparison above ran past the landing
  // and the last puff.
  EXPECT_FALSE(alone.flying());
  EXPECT_TRUE(alone.m_trail.idle());
  for (uint16_t set : sets) (void)g->releaseBlobSet(set);
}

TEST_F(Shots, AnIdolTogglesSeventeenTimesAndHidesAtTheSeventeenth) {
  COBJTiki idol(host.get());
  EXPECT_TRUE(idol.finished());
  idol.start(100, 200);
  EXPECT_FALSE(idol.finished());
  int toggles = 0;
  uint8_t frame = idol.m_frame;
  // The cap of 40 ends the loop for an idol that keeps toggling without hiding.
  while (idol.shown() && toggles < 40) {
    advance(16);
    idol.update();
    // Toggles are seen as a changed frame after each update, including the update that hides the
    // idol, so the seventeenth is counted too.
    if (idol.m_frame != frame) ++toggles;
    frame = idol.m_frame;
  }
  EXPECT_EQ(toggles, 17);
  EXPECT_FALSE(idol.shown());
  EXPECT_TRUE(idol.finished());
}

}  // namespace
