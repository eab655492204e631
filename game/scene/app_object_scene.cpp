/*
 * Turns a scene id into a list of scenery items, an optional overlay picture and an index of which
 * items are buildings. The item objects are made once by init and reused: load refills them from
 * the start of the array, and m_itemCount tells how many belong to the current scene. Updating and
 * drawing walk just that part, skipping empty slots. The overlay set is a counted reference, so
 * load and release give the old one back before they forget its id. Restoring a saved game expects
 * load to have run first, since the saved building list is checked against the loaded items.
 */
#include "game/scene/app_object_scene.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>

#include "core/kv_blob.h"
#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_stream.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_load_screen.h"
#include "game/model/app_rutools_data.h"
#include "game/scene/app_object_scene_item.h"

namespace {
constexpr const char* kSource = "app_object_scene";
// The overlay's place (the table names these entries scene.stepX and stepY).
constexpr uint16_t kLayoutOverlayY = kLayoutSceneStepX, kLayoutOverlayX = kLayoutSceneStepY;

// Scene ids 589..613 in order: their scene list and overlay set.
struct SceneEntry {
  uint16_t list;
  uint16_t overlay;
};
// Indexed by scene id minus 589, so the order matters: scene 591 takes entry 2, list 4124 with
// overlay 277.
constexpr SceneEntry kScenes[] = {
    {4126, 276}, {4125, 271}, {4124, 277}, {4123, 270}, {4122, 274}, {4121, 272}, {4120, 269},
    {4119, 267}, {4118, 266}, {4117, 263}, {4116, 261}, {4115, 260}, {4114, 259}, {4113, 264},
    {4112, 258}, {4111, 275}, {4110, 268}, {4109, 262}, {4108, 265}, {4107, 273}, {4127, kKVNoId},
    {4131, kKVNoId}, {4128, kKVNoId}, {4129, kKVNoId}, {4130, kKVNoId},
};
// Both look-ups check just the id range before indexing, so the table must have exactly 613 - 589
// + 1 = 25 entries.
static_assert(sizeof(kScenes) / sizeof(kScenes[0]) == COBJScene::kLastSceneId - COBJScene::kFirstSceneId + 1);
}  // namespace

uint16_t COBJScene::sceneListFor(uint16_t sceneId) {
  if (sceneId < kFirstSceneId || sceneId > kLastSceneId) return 0;
  return kScenes[sceneId - kFirstSceneId].list;
}

uint16_t COBJScene::overlayFor(uint16_t sceneId) {
  if (sceneId < kFirstSceneId || sceneId > kLastSceneId) return kKVNoId;
  return kScenes[sceneId - kFirstSceneId].overlay;
}

COBJScene::COBJScene(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kTypeId, this);
  for (uint16_t& b : m_buildings) b = kKVNoId;
  (void)init();  // without the application the scene stays empty
}

COBJScene::~COBJScene() { release(); }

KVStatus COBJScene::init() {
  m_itemCount = 0;
  m_buildingCount = 0;
  m_overlaySet = kKVNoId;
  for (uint16_t& b : m_buildings) b = kKVNoId;
  m_app = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  if (!m_app) return KVF_FAIL(kSource, kKVErrMissingOwner);
  for (COBJSceneItem*& item : m_items) {
    // Items from an earlier call are kept, so calling init again fills only the empty slots.
    if (item) continue;
    item = new (std::nothrow) COBJSceneItem(this);
    if (!item) return KVF_FAIL(kSource, kKVErrGeneral);
  }
  return kKVOk;
}

KVStatus COBJScene::release() {
  m_itemCount = 0;
  m_buildingCount = 0;
  for (uint16_t& b : m_buildings) b = kKVNoId;
  for (COBJSceneItem*& item : m_items) {
    delete item;
    item = nullptr;
  }
  // Needs the old m_overlaySet, so it must come before the id is reset. An overlay whose loading
  // failed has an id but no reference to give back.
  if (m_overlayHeld && m_app && m_app->graphics) (void)m_app->graphics->releaseBlobSet(m_overlaySet);
  m_overlayHeld = false;
  m_overlaySet = kKVNoId;
  return kKVOk;
}

COBJSceneItem* COBJScene::item(int index) const {
  return index >= 0 && index < m_itemCount ? m_items[index] : nullptr;
}

COBJSceneItem* COBJScene::buildingItem(int i) const {
  const uint16_t index = buildingIndex(i);
  // A negative i already comes back from buildingIndex as kKVNoId. Entries inside the count can be
  // kKVNoId too after a restore, so callers must expect none.
  return index == kKVNoId || i >= m_buildingCount ? nullptr : item(index);
}

KVStatus COBJScene::load(uint16_t sceneId) {
  std::unique_ptr<CRUToolsData> reader(new (std::nothrow) CRUToolsData(this));
  if (!reader) return KVF_FAIL(kSource, kKVErrGeneral);
  if (!m_app) return KVF_FAIL(kSource, kKVErrMissingOwner);
  if (m_overlayHeld && m_app->graphics) (void)m_app->graphics->releaseBlobSet(m_overlaySet);
  m_overlayHeld = false;
  m_overlaySet = kKVNoId;
  m_itemCount = 0;
  m_buildingCount = 0;
  for (uint16_t& b : m_buildings) b = kKVNoId;

  const uint16_t list = sceneListFor(sceneId);
  uint8_t count = 0;
  if (list != 0 && reader->loadResource(list) == kKVOk) {
    m_overlaySet = overlayFor(sceneId);
    if (m_overlaySet != kKVNoId && m_app->graphics)
      m_overlayHeld = m_app->graphics->loadBlobSet(m_overlaySet, 0) == kKVOk;
    // The list is a count byte followed by four-byte entries, item id and start sequence. A count
    // of 10 with 26 bytes left gives 6 items.
    if (reader->readU8(count) != kKVOk) count = 0;
    if (count > kMaxItems) count = kMaxItems;
    // A list cut short holds only the entries that are there whole.
    if (reader->remaining() / 4 < count) count = uint8_t(reader->remaining() / 4);
  }

  std::unique_ptr<CAppLoadScreen> screen(new (std::nothrow) CAppLoadScreen(this));
  if (!screen) return KVF_FAIL(kSource, kKVErrNoMemory);
  if (screen->begin() == kKVOk) {
    screen->addSteps(count);
  } else {
    // Without a working load screen the items still load, just with no progress shown.
    screen.reset();
  }
  for (uint8_t i = 0; i < count; ++i) {
    uint16_t itemId = 0, start = 0;
    if (reader->readU16(itemId) != kKVOk || reader->readU16(start) != kKVOk) break;
    if (m_items[i]) (void)m_items[i]->load(itemId, start);
    // Counts the slot even if its item loaded nothing, so item indexes keep matching list
    // positions.
    m_itemCount = uint8_t(i + 1);
    if (screen) (void)screen->advance();  // progress reports its own failures
  }
  // Runs after the loads because isBuilding looks at the base blob, which an item gets only while
  // its first steps run. If items 2 and 5 are buildings, the list starts 2, 5 and the count is 2.
  // Buildings beyond the tenth are not listed.
  for (uint8_t i = 0; i < m_itemCount && m_buildingCount < kMaxBuildings; ++i)
    if (m_items[i] && m_items[i]->isBuilding()) m_buildings[m_buildingCount++] = i;
  if (screen) (void)screen->end();
  reader->releaseResource();
  return kKVOk;
}

void COBJScene::updateItems() {
  for (int i = 0; i < m_itemCount; ++i)
    if (m_items[i]) m_items[i]->update();
}

void COBJScene::drawItems() {
  for (int i = 0; i < m_itemCount; ++i)
    if (m_items[i]) m_items[i]->draw();
}

void COBJScene::drawOverlay() {
  if (m_overlaySet == kKVNoId || !m_app || !m_app->graphics) return;
  const KVBlobSet* set = KVGetBlobSet(int16_t(m_overlaySet));
  if (!set || set->blobCount == 0 || !set->blobs) return;
  CKVFGraphics* g = m_app->graphics;
  const uint16_t blob = uint16_t(set->blobs[0].blobId);
  const int16_t x = int16_t(AppLayoutValue(kLayoutOverlayX) + AppLayoutValue(kLayoutScreenLandscapeOffsetX));
  const int16_t y = AppLayoutValue(kLayoutOverlayY);
  if (g->needsRedraw(x, y, int16_t(g->blobWidth(blob)), int16_t(g->blobHeight(blob))))
    g->drawBlob(blob, x, y, 0, 255);
}

KVStatus COBJScene::serialize(KVFStream& stream) {
  // Reading from the stream overwrites m_buildings in place, so the list made by load is kept for
  // the fallback below.
  uint16_t loaded[kMaxBuildings];
  std::copy(std::begin(m_buildings), std::end(m_buildings), loaded);
  const uint8_t loadedCount = m_buildingCount;
  KVStatus st = KVFSerializeU8(stream, &m_itemCount, 1);
  // Passes through a local so that the field keeps its place in the stream without changing
  // m_overlaySet, which must go on naming the set whose reference is held.
  uint16_t overlay = m_overlaySet;
  if (st == kKVOk) st = KVFSerializeU16(stream, &overlay, 1);
  if (st == kKVOk) st = KVFSerializeU16(stream, m_buildings, kMaxBuildings);
  if (st == kKVOk) st = KVFSerializeU8(stream, &m_buildingCount, 1);
  for (COBJSceneItem* item : m_items)
    if (st == kKVOk && item) st = item->serialize(stream);
  if (st != kKVOk) return KVF_FAIL(kSource, st);
  // Saved values are read over the freshly loaded scene: counts and indexes
  // that the items cannot back are cut to what the scene holds. The overlay
  // stays the one this scene loaded and holds.
  if (m_itemCount > kMaxItems) m_itemCount = kMaxItems;
  if (m_buildingCount > kMaxBuildings) m_buildingCount = kMaxBuildings;
  // Relies on m_itemCount being capped already: with 12 items a saved index of 15 becomes kKVNoId,
  // and what remains can index m_items directly below.
  for (uint16_t& b : m_buildings)
    if (b != kKVNoId && b >= m_itemCount) b = kKVNoId;
  // A game saved while the scene listed its items in another order names
  // other items as buildings: the scene's own list of them stands then.
  for (int i = 0; i < m_buildingCount; ++i)
    if (m_buildings[i] != kKVNoId && !(m_items[m_buildings[i]] && m_items[m_buildings[i]]->isBuilding())) {
      // One wrong entry discards the whole saved list, count included, so entries from two
      // different item orders are never mixed.
      std::copy(loaded, loaded + kMaxBuildings, m_buildings);
      m_buildingCount = loadedCount;
      break;
    }
  return kKVOk;
}
