// One scenery item of a port scene: it plays the steps of its scenery record
// (moves, pictures, jumps, waits) and draws its current picture through the
// redraw grid. A building item is drawn through the port screen's building
// button instead, so its pressed and focused pictures show.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"
#include "game/model/app_ids.h"

class CDataSceneryItem;
class CKVFApplication;
class CKVFGraphics;

class COBJSceneItem : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4104;
  static constexpr int16_t kFirstBuildingBlob = 950, kLastBuildingBlob = 1241;
  // Items drawn only while the weather effects are on.
  static constexpr uint16_t kFirstWeatherItem = 241, kLastWeatherItem = 418;
  static constexpr uint16_t kPortFormId = kAppFormPort;
  static constexpr uint16_t kFirstBuildingButton = 30;

  explicit COBJSceneItem(CKVFObject* parent);
  ~COBJSceneItem() override;

  // -50 without the application, -9 when the scenery data cannot be made.
  [[nodiscard]] virtual KVStatus init();
  // Gives back the blob set this item holds and forgets the item.
  virtual KVStatus release();
  // Loads the record of itemId and runs its startSequence from step 0 until
  // a step waits or starts a move. Without scenery data nothing happens.
  virtual KVStatus load(uint16_t itemId, uint16_t startSequence);
  virtual void draw();
  virtual void update();

  bool isBuilding() const { return m_baseBlob >= kFirstBuildingBlob && m_baseBlob <= kLastBuildingBlob; }
  uint16_t itemId() const { return m_itemId; }
  uint16_t blobSet() const { return m_blobSet; }
  int16_t baseBlob() const { return m_baseBlob; }
  uint8_t frame() const { return m_frame; }
  uint8_t frameCount() const { return m_frameCount; }
  int16_t x() const { return m_x; }
  int16_t y() const { return m_y; }
  int16_t destinationX() const { return m_destX; }
  int16_t destinationY() const { return m_destY; }
  int16_t waitTicks() const { return m_wait; }
  int32_t moveDuration() const { return m_moveDuration; }
  const CDataSceneryItem* scenery() const { return m_data; }

  // Data coordinate to scene units: scaleDown(v x 256 / 3).
  int16_t scaleCoordinate(int16_t v) const;
  // The blob id the item is drawn with now (base blob + frame).
  int16_t currentBlob() const;
  // Width of the rectangle the item covers: wider for the pictures made of
  // several blobs side by side.
  int16_t rectWidth() const;

 private:
  // Runs the steps of sequence seq from step k up to the next wait or timed
  // move. placing: the item's first run, from load.
  void runSteps(int seq, int k, bool placing);
  void showGraphic(uint16_t set, uint8_t frames);
  void setMoveProgress(int32_t percent);
  void animateFrames();
  int16_t firstBlobOfSet(uint16_t set) const;
  void invalidate();
  bool needsRedraw() const;
  uint32_t now() const;
  int16_t layout(uint16_t index) const;
  // Finds sequence id among the record's sequences: the first or the last
  // match; -1 when none.
  int findSequence(int16_t id, bool last) const;
  // Takes or gives back this item's one reference on its blob set.
  void holdSet(uint16_t set);
  void dropSet();

  CKVFApplication* m_app = nullptr;
  CKVFGraphics* m_graphics = nullptr;
  CDataSceneryItem* m_data = nullptr;  // owned
  uint16_t m_itemId = 0;
  uint16_t m_sequence = 0;
  uint8_t m_nextStep = 0;
  uint16_t m_stepCount = 0;
  int16_t m_wait = 0;
  uint32_t m_waitTick = 0;
  int32_t m_moveDuration = 0;
  uint32_t m_moveStartTick = 0;
  int16_t m_x = 0, m_y = 0;
  int16_t m_destX = 0, m_destY = 0;
  int16_t m_startX = 0, m_startY = 0;
  uint16_t m_blobSet = 0;
  bool m_setHeld = false;  // this item holds one reference on m_blobSet
  int16_t m_baseBlob = 0;
  uint8_t m_frameCount = 0;
  uint8_t m_frame = 0;
  uint32_t m_frameTick = 0;
};
