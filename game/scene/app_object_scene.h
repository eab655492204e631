// The animated picture of a port: up to 33 scenery items (buildings and the
// pictures that move and animate around them), each playing the step
// sequences of its scenery record, and an overlay picture. The port screen
// owns one: it loads it with the scene id of the current port, updates it
// every tick, draws it (items before the weather and the panel, the overlay
// after the panel) and builds its building buttons from the building list.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class COBJSceneItem;
class CKVFApplication;

class COBJScene : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4098;  // the captain's id as well, on purpose
  static constexpr int kItemSlots = 34;
  static constexpr int kMaxItems = 33;
  static constexpr int kMaxBuildings = 10;
  static constexpr uint16_t kFirstSceneId = 589, kLastSceneId = 613;

  explicit COBJScene(CKVFObject* parent);
  ~COBJScene() override;

  // Moves the item count, overlay, building list and building count (the
  // items themselves move nothing).
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  // -50 without the application, -1 when an item cannot be created.
  [[nodiscard]] virtual KVStatus init();
  // Teardown: nothing is left to undo when it fails; callers need not check.
  virtual KVStatus release();
  // Loads the scene list of a scene id 589..613 and its items; another id
  // gives an empty scene without overlay. -1 without a data reader, -50
  // without the application, -9 when the load screen cannot be made (then
  // no item is loaded).
  [[nodiscard]] virtual KVStatus load(uint16_t sceneId);

  // Every loaded item's step, in list order; the port screen calls it every tick.
  void updateItems();
  // The loaded items, in list order (a later item covers an earlier one).
  void drawItems();
  // The overlay's first blob at the scene's top-left corner, when dirty.
  void drawOverlay();

  uint8_t itemCount() const { return m_itemCount; }
  COBJSceneItem* item(int index) const;
  uint8_t buildingCount() const { return m_buildingCount; }
  // Index into the items of building entry i (0..9), kKVNoId when empty.
  uint16_t buildingIndex(int i) const { return i >= 0 && i < kMaxBuildings ? m_buildings[i] : kKVNoId; }
  // The item of building entry i, or none.
  COBJSceneItem* buildingItem(int i) const;
  uint16_t overlaySet() const { return m_overlaySet; }

  // The scene list of a scene id, 0 for none; the overlay set, kKVNoId for none.
  static uint16_t sceneListFor(uint16_t sceneId);
  static uint16_t overlayFor(uint16_t sceneId);

 private:
  CKVFApplication* m_app = nullptr;
  uint8_t m_itemCount = 0;
  uint16_t m_overlaySet = kKVNoId;
  bool m_overlayHeld = false;  // this scene took a reference on the overlay set
  uint16_t m_buildings[kMaxBuildings];
  uint8_t m_buildingCount = 0;
  COBJSceneItem* m_items[kItemSlots] = {};
};
