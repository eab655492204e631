// The port scene over synthetic scenery records: items placed, moving,
// waiting and animating by their scripts; records and lists read only within
// their data sets, with sequences and steps past the 50th dropped; blob sets
// held per item; and the weather's respawn geometry and strip scrolling.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/kv_blob.h"
#include "core/kv_plane.h"
#include "core/kv_resource.h"
#include "framework/kvf_graphics.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_preferences.h"
#include "game/model/app_rutools_data.h"
#include "game/model/data/app_data_port.h"
#include "game/model/data/app_data_scenery_item.h"
#include "game/model/data/app_data_scenery_position.h"
#include "game/model/data/app_object_scene_item_script.h"
#include "game/scene/app_object_scene.h"
#include "game/scene/app_object_scene_item.h"
#include "game/scene/app_object_weather_fog.h"
#include "game/scene/app_object_weather_fog_cloud.h"
#include "game/scene/app_object_weather_raincloud.h"
#include "game/scene/app_object_weather_raindrop.h"
#include "game/scene/app_weather.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"
#include "resources/linked_resources.h"
#include "tests/framework/memory_source.h"
#include "tests/game/game_program.h"
#include "tools/kvpack/kv_pack.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Record builders: steps as the data set stores them.
void put16(Bytes& b, int v) {
  b.push_back(uint8_t(v & 0xFF));
  b.push_back(uint8_t((v >> 8) & 0xFF));
}
Bytes move(int a, int b, int c) {
  Bytes s{1};
  put16(s, a), put16(s, b), put16(s, c);
  return s;
}
Bytes show(int set, int frames) {
  Bytes s{2};
  put16(s, set);
  s.push_back(uint8_t(frames));
  return s;
}
Bytes jump(int id) {
  Bytes s{3};
  put16(s, id);
  return s;
}
Bytes wait(int ticks) {
  Bytes s{4};
  put16(s, ticks);
  return s;
}
Bytes op5(int a, int b) {
  Bytes s{5};
  put16(s, a), put16(s, b);
  return s;
}
Bytes op0(int a) {
  Bytes s{0};
  put16(s, a);
  return s;
}
struct Seq {
  int id;
  std::vector<Bytes> steps;
};
Bytes record(int id, const std::vector<Seq>& seqs) {
  Bytes r;
  put16(r, id);
  r.push_back(uint8_t(seqs.size()));
  for (const Seq& q : seqs) {
    put16(r, q.id);
    r.push_back(uint8_t(q.steps.size()));
    for (const Bytes& s : q.steps) r.insert(r.end(), s.begin(), s.end());
  }
  return r;
}
Bytes sceneList(const std::vector<std::pair<int, int>>& entries, size_t count) {
  Bytes l{uint8_t(count)};
  for (auto [item, seq] : entries) put16(l, item), put16(l, seq);
  return l;
}

constexpr uint16_t kSetA = 3901, kSetB = 3902, kSetBuilding = 150;
constexpr int16_t kBlobA = 3700, kBlobB = 3710, kBlobBuilding = 1100;

// Data x of a scene x in the 240-pixel modes, left of the middle (the scene
// takes 47 off there).
int dataX(int screenX) {
  for (int a = 0; a < 400; ++a)
    if (int(a * 256 / 3) / 86 - 47 == screenX) return a;
  return -1;
}
int dataY(int screenY) {
  for (int a = 0; a < 400; ++a)
    if (int(a * 256 / 3) / 86 == screenY) return a;
  return -1;
}

class PortScene : public ::testing::Test {
 protected:
  static kvpack::Sprite box(int16_t id, int w, int h) {
    kvpack::Sprite s;
    s.id = id;
    s.image.width = uint32_t(w);
    s.image.height = uint32_t(h);
    s.image.rgba.assign(size_t(w * h), 0);
    s.image.rgba.resize(size_t(w * h * 4), 200);
    return s;
  }
  void putSet(uint16_t set, std::vector<kvpack::Sprite> sprites) {
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(kvpack::writeBlobSet(sprites, kvpack::BlobSetOptions(), bytes, error)) << error;
    source->put(KV_FOURCC('k', 'B', 'S', 'T'), set, bytes);
  }

  // The display the scene is shown on: the small portrait one unless a
  // test's fixture names another.
  virtual std::pair<int, int> display() const { return {240, 320}; }
  void SetUp() override {
    ASSERT_TRUE(game.start(display().first, display().second));
    app = game.app();
    graphics = app->graphics;
    auto owned = std::make_unique<kvtest::MemorySource>();
    source = owned.get();
    KVGetResourceManager().addSource(std::move(owned));
    putSet(kSetA, {box(kBlobA, 10, 8), box(kBlobA + 1, 10, 8), box(kBlobA + 2, 10, 8)});
    putSet(kSetB, {box(kBlobB, 6, 6)});
    putSet(kSetBuilding, {box(kBlobBuilding, 20, 20), box(kBlobBuilding + 1, 20, 20), box(kBlobBuilding + 2, 20, 20)});
  }
  void TearDown() override {
    pf::setLinkedResources(&kKVLinkedResources);
    if (source && KVFGetApplication()) (void)KVGetResourceManager().removeSource(source);  // cleanup
  }

  // The program's resources with these data sets in front.
  void linkSets(std::vector<std::pair<uint16_t, Bytes>> sets) {
    owned = std::move(sets);
    table.clear();
    for (auto& [id, bytes] : owned) table.push_back(pf::LinkedResource{"kSET", id, bytes.data(), uint32_t(bytes.size())});
    for (size_t i = 0; i < kKVLinkedResources.resourceCount; ++i) table.push_back(kKVLinkedResources.resources[i]);
    linked = kKVLinkedResources;
    linked.resources = table.data();
    linked.resourceCount = table.size();
    pf::setLinkedResources(&linked);
  }
  void linkRecords(const std::vector<Bytes>& records, Bytes list = {}) {
    Bytes all;
    for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
    std::vector<std::pair<uint16_t, Bytes>> sets{{4106, all}};
    if (!list.empty()) sets.push_back({4107, list});
    linkSets(sets);
  }
  void advance(uint32_t ticks) { pf::headless::advanceClock(ticks * 10); }

  gametest::GameProgram game;
  CAppApplication* app = nullptr;
  CKVFGraphics* graphics = nullptr;
  kvtest::MemorySource* source = nullptr;
  std::vector<std::pair<uint16_t, Bytes>> owned;
  std::vector<pf::LinkedResource> table;
  pf::LinkedResourceTable linked;
};

TEST_F(PortScene, AnItemWalksWaitsAndWalksAgainByItsScript) {
  const int x0 = 10, y0 = 100, x1 = 60, y1 = 80;
  linkRecords({record(26, {{27, {move(dataX(x0), dataY(y0), 0), show(kSetA, 3), move(dataX(x1), dataY(y1), 1),
                                  wait(50), jump(27)}}})});
  COBJSceneItem item(app);
  ASSERT_EQ(item.load(26, 27), kKVOk);
  // Placed at once, then the timed move starts from there.
  EXPECT_EQ(item.x(), x0);
  EXPECT_EQ(item.y(), y0);
  EXPECT_EQ(item.baseBlob(), kBlobA);
  EXPECT_EQ(item.blobSet(), kSetA);
  EXPECT_EQ(item.moveDuration(), 100);
  EXPECT_EQ(item.destinationX(), x1);
  // Progress is whole percent of the move's 100 ticks; the game keeps its fast rate.
  struct Step {
    uint32_t ticks;
    int16_t x, y;
  } steps[] = {{25, x0 + (x1 - x0) / 4, y0 - (y0 - y1) / 4}, {25, x0 + (x1 - x0) / 2, y0 - (y0 - y1) / 2},
               {50, x1, y1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "row " << (&s - steps));
    app->tickCounter = 7;
    advance(s.ticks);
    item.update();
    EXPECT_EQ(item.x(), s.x) << s.ticks;
    EXPECT_EQ(item.y(), s.y) << s.ticks;
    EXPECT_EQ(app->tickCounter, 0u);
  }
  // At its destination it rests on its base picture for the 50 ticks.
  EXPECT_EQ(item.moveDuration(), 0);
  EXPECT_EQ(item.waitTicks(), 50);
  EXPECT_EQ(item.frameCount(), 0);
  advance(49);
  item.update();
  EXPECT_EQ(item.x(), x1);
  EXPECT_EQ(item.waitTicks(), 1);
  // The jump back places it at once and the walk starts again.
  advance(1);
  item.update();
  EXPECT_EQ(item.x(), x0);
  EXPECT_EQ(item.y(), y0);
  EXPECT_EQ(item.moveDuration(), 100);
  EXPECT_EQ(item.frameCount(), 3);
}

// In the wide large mode the scene (480 wide) stands right of the panel:
// the first placement takes its shift by the scene's middle (240), a later
// move by the screen's (320), so one data point lands 60 or 94 pixels left.
class PortSceneWide : public PortScene {
 protected:
  std::pair<int, int> display() const override { return {640, 480}; }
};

TEST_F(PortSceneWide, ThePlacementMeasuresFromTheSceneAndLaterMovesFromTheScreen) {
  ASSERT_EQ(AppLayoutValue(kLayoutSceneWidth), 480);
  ASSERT_EQ(AppLayoutValue(kLayoutScreenWidth), 640);
  int a = -1, x = 0;  // a data x that the scale puts about 300, between the two middles
  for (int v = 0; v < 1000 && a < 0; ++v)
    if (int(v * 256 / 3) / 43 >= 300) a = v, x = int(v * 256 / 3) / 43;
  ASSERT_LT(x, 320);
  linkRecords({record(26, {{27, {move(a, 100, 0), show(kSetA, 3), wait(10), move(a, 100, 0), wait(1000)}}})});
  COBJSceneItem item(app);
  ASSERT_EQ(item.load(26, 27), kKVOk);
  EXPECT_EQ(item.x(), x - 60) << "placed right of the scene's middle";
  advance(11);
  item.update();
  EXPECT_EQ(item.x(), x - 94) << "moved left of the screen's middle";
}

// A record holding two sequences of one id: the jump of the load takes the
// first of them, a jump while the item runs the last.
TEST_F(PortScene, AJumpToATwiceUsedSequenceTakesTheFirstWhileLoadingAndTheLastLater) {
  linkRecords({record(26, {{27, {move(dataX(20), dataY(50), 0), wait(10), jump(28)}},
                           {29, {move(dataX(20), dataY(50), 0), jump(28)}},
                           {28, {show(kSetA, 1), wait(1000)}},
                           {28, {show(kSetB, 1), wait(1000)}}})});
  COBJSceneItem loading(app), running(app);
  ASSERT_EQ(loading.load(26, 29), kKVOk);
  EXPECT_EQ(loading.blobSet(), kSetA);
  ASSERT_EQ(running.load(26, 27), kKVOk);
  EXPECT_EQ(running.baseBlob(), 0) << "no picture before the wait ends";
  advance(10);
  running.update();
  EXPECT_EQ(running.blobSet(), kSetB);
}

TEST_F(PortScene, WaitsAnimateAfterAPlacementRestAfterAMoveAndZeroParks) {
  linkRecords({record(26, {{27, {move(dataX(20), dataY(50), 0), show(kSetA, 3), wait(10), jump(28)}},
                           {28, {show(kSetA, 3), wait(1000)}}}),
               record(27, {{30, {move(dataX(20), dataY(60), 0), show(kSetB, 1), wait(0), move(dataX(50), dataY(60), 0)}}}),
               record(28, {{31, {wait(5), move(dataX(20), dataY(70), 0), show(kSetB, 1), wait(100)}}})});
  COBJSceneItem animated(app), parked(app), late(app);
  ASSERT_EQ(animated.load(26, 27), kKVOk);
  ASSERT_EQ(parked.load(27, 30), kKVOk);
  ASSERT_EQ(late.load(28, 31), kKVOk);
  // A wait during the load stops any animation; one after an instant
  // placement at run time keeps it going, a frame every 25 ticks.
  EXPECT_EQ(animated.frameCount(), 0);
  EXPECT_EQ(late.baseBlob(), 0);  // starts with a wait: no picture yet
  advance(10);
  animated.update();
  EXPECT_EQ(animated.frameCount(), 3);
  const uint8_t frames[] = {1, 2, 0, 1};
  for (uint8_t f : frames) {
    advance(25);
    animated.update();
    EXPECT_EQ(animated.frame(), f);
    EXPECT_EQ(animated.currentBlob(), kBlobA + f);
  }
  for (int i = 0; i < 20; ++i) {
    advance(500);
    parked.update();
  }
  EXPECT_EQ(parked.x(), 20);  // the wait of 0 never ends
  late.update();
  EXPECT_EQ(late.baseBlob(), kBlobB);
  EXPECT_EQ(late.y(), 70);
}

TEST_F(PortScene, RecordsAreReadByTheirOpsAndWithinTheDataSet) {
  // Op 5 takes 5 bytes, op 2 four, op 0 three and is not stored; the record
  // after them is found by skipping those bytes.
  std::vector<Seq> many;
  for (int i = 0; i < 55; ++i) many.push_back({100 + i, {wait(1)}});
  std::vector<Bytes> longSteps(60, wait(2));
  longSteps.front() = move(1, 1, 0);
  many[0].steps = longSteps;
  const Bytes first = record(26, {{27, {op5(30, 99), op0(7), show(kSetA, 2), wait(4)}}});
  const Bytes big = record(30, many);
  const Bytes last = record(40, {{41, {move(5, 6, 0), jump(41)}}});
  linkRecords({first, big, last});
  CDataSceneryItem data(app);
  ASSERT_EQ(data.load(26), kKVOk);
  ASSERT_EQ(data.sequenceCount(), 1);
  const CDataSceneryPosition* s = data.sequence(0);
  ASSERT_EQ(s->stepCount(), 3);
  EXPECT_EQ(s->step(0)->getOp(), 5);
  EXPECT_EQ(s->step(0)->getA(), 30);
  EXPECT_EQ(s->step(0)->getB(), 99);
  EXPECT_EQ(s->step(1)->getOp(), 2);
  EXPECT_EQ(s->step(1)->getD(), 2);
  // More than 50 sequences and steps are read past and cut to 50.
  ASSERT_EQ(data.load(30), kKVOk);
  EXPECT_EQ(data.sequenceCount(), 50);
  EXPECT_EQ(data.sequence(0)->stepCount(), 50);
  EXPECT_EQ(data.sequence(49)->id(), 149);
  ASSERT_EQ(data.load(40), kKVOk);
  EXPECT_EQ(data.itemId(), 40);
  EXPECT_EQ(data.sequence(0)->step(1)->getA(), 41);
  // No record: nothing; a record cut inside a step keeps what was read.
  EXPECT_EQ(data.load(35), kKVErrResourceNotFound);
  EXPECT_EQ(data.sequenceCount(), 0);
  Bytes cut = record(26, {{27, {show(kSetA, 2), move(1, 2, 3)}}});
  cut.resize(cut.size() - 3);
  linkRecords({cut});
  EXPECT_EQ(data.load(26), kKVErrFormatRefused);
  ASSERT_EQ(data.sequenceCount(), 1);
  EXPECT_EQ(data.sequence(0)->stepCount(), 1);
  // A record whose count runs past the end while skipping stops the scan.
  Bytes skipped = record(26, {{27, {wait(1)}}, {28, {wait(1)}}});
  skipped.resize(skipped.size() - 4);
  linkRecords({skipped});
  EXPECT_EQ(data.load(99), kKVErrFormatRefused);
}

// A step is made under the application; one without it still holds its
// fields, zeroed, but its init says the owner is missing.
TEST_F(PortScene, AStepWithoutTheApplicationIsRefused) {
  COBJSceneItemScript underApp(app);
  underApp.setABC(COBJSceneItemScript::kOpMove, 3, 4, 5);
  EXPECT_EQ(underApp.init(), kKVOk);
  EXPECT_EQ(underApp.getOp(), 0);
  EXPECT_EQ(underApp.getC(), 0);
  CKVFObject nobody;
  COBJSceneItemScript orphan(&nobody);
  orphan.setABD(COBJSceneItemScript::kOpGraphic, 7, 8, 9);
  EXPECT_EQ(orphan.init(), kKVErrMissingOwner);
  EXPECT_EQ(orphan.getOp(), 0);
  EXPECT_EQ(orphan.getA(), 0);
  EXPECT_EQ(orphan.getD(), 0);
}

TEST_F(PortScene, ASceneKeepsThirtyThreeItemsAndListsItsBuildings) {
  const Bytes walker = record(26, {{27, {move(dataX(10), dataY(30), 0), show(kSetA, 1), wait(100)}}});
  const Bytes building = record(27, {{28, {move(dataX(40), dataY(60), 0), show(kSetBuilding, 1), wait(0)}}});
  std::vector<std::pair<int, int>> entries{{26, 27}, {27, 28}, {27, 28}};
  while (entries.size() < 34) entries.push_back({26, 27});
  linkRecords({walker, building}, sceneList(entries, 34));
  COBJScene scene(app);
  ASSERT_EQ(scene.load(608), kKVOk);  // scene 608 reads list 4107
  EXPECT_EQ(scene.itemCount(), 33);
  EXPECT_EQ(scene.overlaySet(), 273);
  ASSERT_EQ(scene.buildingCount(), 2);
  EXPECT_EQ(scene.buildingIndex(0), 1);
  EXPECT_EQ(scene.buildingIndex(1), 2);
  EXPECT_EQ(scene.buildingItem(0)->baseBlob(), kBlobBuilding);
  EXPECT_EQ(scene.buildingIndex(2), kKVNoId);
  // A list whose count runs past its bytes holds its whole entries only.
  linkRecords({walker, building}, sceneList({{26, 27}, {27, 28}}, 9));
  ASSERT_EQ(scene.load(608), kKVOk);
  EXPECT_EQ(scene.itemCount(), 2);
  // Outside 589..613: an empty scene without overlay.
  for (uint16_t id : {0, 588, 614, 65535}) {
    SCOPED_TRACE(testing::Message() << "id " << int(id));
    ASSERT_EQ(scene.load(id), kKVOk);
    EXPECT_EQ(scene.itemCount(), 0) << id;
    EXPECT_EQ(scene.overlaySet(), kKVNoId) << id;
  }
  EXPECT_EQ(COBJScene::sceneListFor(596), 4119);
  EXPECT_EQ(COBJScene::overlayFor(602), 264);
  EXPECT_EQ(COBJScene::overlayFor(609), kKVNoId);
}

TEST_F(PortScene, ItemsHoldTheirOwnReferenceOnASharedBlobSet) {
  linkRecords({record(26, {{27, {move(dataX(10), dataY(30), 0), show(kSetA, 1), wait(10), show(kSetB, 1), wait(0)}},
                           {28, {move(dataX(20), dataY(40), 0), show(kSetA, 1), wait(0)}}})});
  {
    COBJSceneItem leaving(app), staying(app);
    ASSERT_EQ(leaving.load(26, 27), kKVOk);
    ASSERT_EQ(staying.load(26, 28), kKVOk);
    ASSERT_TRUE(graphics->isBlobSetLoaded(kSetA));
    advance(10);
    leaving.update();  // changes over to set B
    EXPECT_EQ(leaving.blobSet(), kSetB);
    EXPECT_TRUE(graphics->isBlobSetLoaded(kSetA)) << "the other item still shows set A";
    EXPECT_TRUE(graphics->isBlobSetLoaded(kSetB));
    leaving.release();
    EXPECT_FALSE(graphics->isBlobSetLoaded(kSetB));
    EXPECT_TRUE(graphics->isBlobSetLoaded(kSetA));
  }
  EXPECT_FALSE(graphics->isBlobSetLoaded(kSetA));
  // A set that cannot be loaded asks the application to restart.
  linkRecords({record(26, {{27, {move(dataX(10), dataY(30), 0), show(3999, 1), wait(0)}}})});
  pf::headless::clearBoxes();
  COBJSceneItem missing(app);
  ASSERT_EQ(missing.load(26, 27), kKVOk);
  EXPECT_EQ(app->restartRequested, 1);
  app->restartRequested = 0;
}

// The screen cleared to black, everything to be drawn.
void clearScreen(CKVFGraphics& graphics) {
  KVDrawToScreen();
  graphics.setFullRedraw();
  graphics.fillRectXY(0, 0, graphics.screenWidth(), graphics.screenHeight(), 0, 255, 0);
  graphics.flushPipe();
  graphics.setFullRedraw();
}

uint16_t screenPixel(int x, int y) {
  const KVPlane* screen = KVGetScreenPlane();
  return screen->pixels[size_t(y) * screen->rowLength + size_t(x)];
}

// Items 241 to 418 show the weather: they are drawn only with the weather
// option on. Their neighbours 240 and 419 always are.
TEST_F(PortScene, WeatherItemsAreDrawnOnlyWithTheWeatherOption) {
  CAppPreferences* preferences = AppPreferencesOf(app);
  ASSERT_NE(preferences, nullptr);
  const uint8_t kept = preferences->weatherEffects();
  const struct {
    int id;
    bool weather;
  } cases[] = {{240, false}, {241, true}, {300, true}, {418, true}, {419, false}};
  for (const uint8_t on : {1, 0}) {
    preferences->setWeatherEffects(on);
    for (const auto& c : cases) {
      SCOPED_TRACE("item " + std::to_string(c.id) + (on ? ", weather on" : ", weather off"));
      linkRecords({record(c.id, {{27, {move(dataX(20), dataY(50), 0), show(kSetA, 1), wait(1000)}}})});
      COBJSceneItem item(app);
      ASSERT_EQ(item.load(uint16_t(c.id), 27), kKVOk);
      clearScreen(*graphics);
      item.draw();
      graphics->flushPipe();
      const bool drawn = screenPixel(item.x() + AppLayoutValue(531) + 5, item.y() + 5) != 0;
      EXPECT_EQ(drawn, on || !c.weather);
    }
  }
  preferences->setWeatherEffects(kept);
}

// A fog cloud is drawn half see-through (alpha 125 of 255) over what lies
// beneath it.
TEST_F(PortScene, AFogCloudIsDrawnHalfSeeThrough) {
  kvpack::Sprite white;
  white.id = 907;
  white.image.width = 40;
  white.image.height = 20;
  white.image.rgba.assign(40 * 20 * 4, 255);
  putSet(97, {white});
  ASSERT_EQ(graphics->loadBlobSet(97, 0), kKVOk);
  struct PlacedCloud : COBJWeatherFogCloud {
    using COBJWeatherFogCloud::COBJWeatherFogCloud;
    void place(int16_t x, int16_t y) {
      m_x = x;
      m_y = y;
    }
  };
  const uint32_t first[] = {0, 0, 0, 0, 0, 0};  // sprite 907
  KVScriptRandom(first, 6);
  PlacedCloud cloud(app);
  KVScriptRandom(nullptr, 0);
  ASSERT_EQ(cloud.sprite(), 907);
  cloud.place(50, 60);
  clearScreen(*graphics);
  cloud.draw();
  graphics->flushPipe();
  const uint16_t p = screenPixel(50 + 20, 60 + 10);
  // White at 125/255 over black: about half of each channel's full value.
  EXPECT_NEAR((p >> 11) & 31, 31 * 125 / 255, 1) << p;
  EXPECT_NEAR((p >> 5) & 63, 63 * 125 / 255, 1) << p;
  EXPECT_NEAR(p & 31, 31 * 125 / 255, 1) << p;
  (void)graphics->releaseBlobSet(97);
}

// Weather: the respawn places and the steps, in the 480-pixel-wide mode too.
TEST_F(PortScene, FogCloudsDriftRightAndRespawnLeftOfTheScreen) {
  putSet(97, {box(907, 40, 20)});
  putSet(98, {box(908, 50, 24)});
  putSet(99, {box(909, 60, 28)});
  const int16_t w = AppLayoutValue(398), h = AppLayoutValue(397);
  COBJWeatherFog fog(app);
  ASSERT_EQ(fog.init(), kKVOk);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(fog.loadedSet(i)) << i;
  for (int i = 0; i < COBJWeatherFog::kClouds; ++i) {
    const COBJWeatherFogCloud* c = fog.cloud(i);
    EXPECT_GE(c->x(), -w / 2);
    EXPECT_LT(c->x(), w - w / 2);
    EXPECT_GE(c->y(), -h / 4);
    EXPECT_LT(c->y(), h - h / 4);
    EXPECT_GE(c->delay(), 26);
    EXPECT_LE(c->delay(), 50);
    EXPECT_GE(c->sprite(), 907);
    EXPECT_LE(c->sprite(), 909);
  }
  COBJWeatherFogCloud* c = fog.cloud(0);
  const int16_t x = c->x();
  advance(c->delay() - 1);
  c->update();
  EXPECT_EQ(c->x(), x);
  advance(1);
  c->update();
  EXPECT_EQ(c->x(), x + AppLayoutValue(4));
  // Leaving on the right starts it again wholly left of the screen.
  for (int i = 0, before = c->x(); i < 1000 && c->x() >= before; ++i) {
    before = c->x();
    advance(50);
    c->update();
  }
  EXPECT_EQ(c->x(), -int16_t(graphics->blobWidth(c->sprite())));
  fog.release();
  for (uint16_t set : {97, 98, 99}) EXPECT_FALSE(graphics->isBlobSetLoaded(set)) << set;
  // Sets already loaded by someone else are neither loaded again nor given back.
  ASSERT_EQ(graphics->loadBlobSet(98, 0), kKVOk);
  COBJWeatherFog second(app);
  ASSERT_EQ(second.init(), kKVOk);
  EXPECT_FALSE(second.loadedSet(1));
  second.release();
  EXPECT_TRUE(graphics->isBlobSetLoaded(98));
  (void)graphics->releaseBlobSet(98);
}

TEST_F(PortScene, RainDropsFallDiagonallyAndStripsWrap) {
  putSet(470, {box(3500, 240, 20), box(3501, 240, 16), box(3502, 2, 6), box(3503, 2, 8), box(3504, 3, 10)});
  CKVFObject owner(app);
  CAppWeather weather;
  ASSERT_EQ(weather.startRain(&owner, false), kKVOk);
  ASSERT_TRUE(graphics->isBlobSetLoaded(470));
  COBJWeatherRaincloud* rain = weather.rain();
  const int16_t w = AppLayoutValue(398), h = AppLayoutValue(397);
  for (int i = 0; i < COBJWeatherRaincloud::kDrops; ++i) {
    EXPECT_GE(rain->drop(i)->x(), -w / 6);
    EXPECT_LT(rain->drop(i)->x(), w - w / 6);
    EXPECT_GE(rain->drop(i)->y(), 0);
    EXPECT_LT(rain->drop(i)->y(), h);
  }
  COBJWeatherRaindrop* d = rain->drop(0);
  const int16_t x = d->x(), y = d->y();
  advance(10);
  d->fall();
  if (d->y() != 0) {
    EXPECT_EQ(d->x(), x + AppLayoutValue(6));
    EXPECT_EQ(d->y(), y + AppLayoutValue(5));
  }
  // Through the right or the bottom edge it starts again at the top.
  for (int i = 0; i < 200 && d->y() != 0; ++i) {
    advance(10);
    d->fall();
  }
  EXPECT_EQ(d->y(), 0);
  // Strips: 2 a step, wrapping at the sprite's width in either direction.
  struct Case {
    uint8_t leftwards;
    int16_t from, to;
  } cases[] = {{1, 4, 2}, {1, 2, 240}, {1, 240, 238}, {0, 236, 238}, {0, 238, 0}, {0, 0, 2}};
  for (const Case& c : cases) {
    rain->setDirection(c.leftwards);
    rain->setOffsets(c.from, c.from);
    advance(50);
    rain->scrollStrips();
    EXPECT_EQ(rain->upperOffset(), c.to) << int(c.leftwards) << " " << c.from;
    EXPECT_EQ(rain->lowerOffset(), c.to) << int(c.leftwards) << " " << c.from;
  }
  weather.stop();
  EXPECT_FALSE(graphics->isBlobSetLoaded(470));
}

// Rain its owner draws clipped above a row (the battle's panel below the
// fight): a drop falling past that row marks no cell below it, and still the
// cells it crosses above it. The drops are stepped one at a time here, not by
// a fight's clock (which moves several in a tick), so that each marked cell
// belongs to the one drop that moved; the battle bench's frames are the same
// with and without the change.
TEST_F(PortScene, RainSeenAboveARowMarksNothingBelowIt) {
  putSet(470, {box(3500, 240, 20), box(3501, 240, 16), box(3502, 2, 6), box(3503, 2, 8), box(3504, 3, 10)});
  CKVFObject owner(app);
  CAppWeather weather;
  ASSERT_EQ(weather.startRain(&owner, false), kKVOk);
  const RedrawGrid& grid = graphics->grid();
  constexpr int kRow = 10;  // the first grid row below the rain
  const int16_t row = int16_t(grid.yOfRow(kRow));
  weather.setSeenBottom(row);
  auto dirtyRows = [&](int from, int to) {
    for (int r = from; r < to; ++r)
      if (grid.dirtyMask(r)) return true;
    return false;
  };
  int above = 0, across = 0;
  for (int i = 0; i < 100; ++i) {
    for (int k = 0; k < COBJWeatherRaincloud::kDrops; ++k) {
      COBJWeatherRaindrop* d = weather.rain()->drop(k);
      graphics->clearRedraw();
      advance(k == 0 ? 10 : 0);
      d->fall();
      EXPECT_FALSE(dirtyRows(kRow, RedrawGrid::kCells)) << d->x() << "," << d->y();
      if (d->y() == 0 || d->x() < 0 || d->x() >= graphics->screenWidth() || d->y() >= row) continue;
      EXPECT_TRUE(dirtyRows(grid.rowOf(d->y()), kRow)) << d->x() << "," << d->y();
      ++(d->y() + graphics->blobHeight(d->sprite()) <= row ? above : across);
    }
  }
  EXPECT_GT(above, 0);
  EXPECT_GT(across, 0);
  weather.stop();
}

}  // namespace

namespace {

// The shipped scenes in every display mode: each port's scene loads every
// picture its items show, lists its own buildings (governor, market and the
// ones its record names), and the wide pictures are as wide as the layout
// places their halves. KV_SCENE_PREVIEW=DIR writes each drawn scene there
// for review (buildings, drawn through the port screen's buttons, are left
// out).
TEST(PortSceneContent, EveryPortsSceneLoadsItsPicturesInEveryMode) {
  const char* preview = std::getenv("KV_SCENE_PREVIEW");
  for (const gametest::DisplaySize& m : gametest::kDisplaySizes) {
    gametest::GameProgram game;
    ASSERT_TRUE(game.start(m.w, m.h)) << m.letter;
    CAppApplication* app = game.app();
    CKVFGraphics* g = app->graphics;
    for (int port = 6; port <= 25; ++port) {
      CDataPort record(app);
      ASSERT_EQ(record.load(port), kKVOk);
      COBJScene scene(app);
      ASSERT_EQ(scene.load(record.sceneId), kKVOk) << m.letter << " " << port;
      EXPECT_EQ(app->restartRequested, 0) << m.letter << " port " << port << ": a picture failed to load";
      EXPECT_GE(scene.itemCount(), 20) << port;
      for (int i = 0; i < scene.itemCount(); ++i) {
        const COBJSceneItem* item = scene.item(i);
        if (item->blobSet()) {
          EXPECT_GT(item->baseBlob(), 0) << m.letter << " port " << port << " item " << item->itemId();
        }
      }
      int kinds[7] = {};
      for (int b = 0; b < scene.buildingCount(); ++b) {
        const uint16_t set = scene.buildingItem(b)->blobSet();
        const int kind = set < 114 ? 0 : set < 129 ? 1 : set < 144 ? 2 : set < 160 ? 3 : set < 176 ? 4 : set < 193 ? 5 : 6;
        ++kinds[kind];
      }
      const int expected[7] = {record.bank, 1, 1, record.lender, record.shipyard, record.tavern, record.warehouse};
      for (int k = 0; k < 7; ++k) EXPECT_EQ(kinds[k], expected[k] ? 1 : 0) << m.letter << " port " << port << " kind " << k;
      EXPECT_EQ(g->blobWidth(603), AppLayoutValue(420)) << m.letter;
      EXPECT_EQ(g->blobWidth(654), AppLayoutValue(416) / 2) << m.letter;
      if (preview) {
        g->setFullRedraw();
        scene.drawItems();
        scene.drawOverlay();
        g->flushPipe();
        const KVPlane* screen = KVGetScreenPlane();
        kvpack::Image im;
        im.width = screen->width;
        im.height = screen->height;
        for (uint32_t k = 0; k < uint32_t(screen->width) * screen->height; ++k) {
          const uint16_t c = screen->pixels[(k / screen->width) * screen->rowLength + k % screen->width];
          im.rgba.insert(im.rgba.end(), {uint8_t((c >> 11) << 3), uint8_t(((c >> 5) & 63) << 2), uint8_t((c & 31) << 3), 255});
        }
        std::string error;
        kvpack::writePng(std::string(preview) + "/" + m.letter + "_" + std::to_string(port) + ".png", im, error);
        g->clearRedraw();
      }
    }
  }
}

}  // namespace
