// A sprite that glides between two points, speeding up as it goes. Positions
// are kept in the game's scale units (see CAppDisplayScale).
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CAppDisplayScale;
class CKVFApplication;
class CKVFGraphics;

class CRUToolsAnimation : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4096;

  explicit CRUToolsAnimation(CKVFObject* parent);
  ~CRUToolsAnimation() override;

  [[nodiscard]] virtual KVStatus init();
  // Teardown: nothing is left to undo when it fails; callers need not check.
  virtual KVStatus release();
  // Pixels in; moving down when yFrom <= yTo, else up.
  [[nodiscard]] virtual KVStatus setupVertical(uint16_t blobId, int32_t x, int32_t yFrom, int32_t yTo, int32_t speed,
                                 int32_t acceleration);
  // Pixels in; moving left when xTo <= xFrom, else right.
  [[nodiscard]] virtual KVStatus setupHorizontal(uint16_t blobId, int32_t xFrom, int32_t y, int32_t xTo, int32_t speed,
                                   int32_t acceleration);
  [[nodiscard]] virtual KVStatus update();
  [[nodiscard]] virtual KVStatus draw();

  uint8_t movingUp = 255, movingRight = 255, movingDown = 255, movingLeft = 255;
  uint16_t blobId = kKVNoId;
  int32_t xPosition = -1, xTarget = -1, xSpeed = -1, xAcceleration = -1;
  int32_t yPosition = -1, yTarget = -1, ySpeed = -1, yAcceleration = -1;

 private:
  void setDirty();

  CKVFGraphics* m_graphics = nullptr;
  CKVFApplication* m_application = nullptr;
  const CAppDisplayScale* m_scale = nullptr;  // the application's
};
