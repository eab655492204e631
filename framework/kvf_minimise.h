// A fixed screen area asked first about every pen action; a tap released
// inside it ends the program. The derived class places and draws it.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CKVFGraphics;

class CKVFMinimise : public CKVFObject {
 public:
  explicit CKVFMinimise(CKVFObject* parent);
  ~CKVFMinimise() override;

  // After the forms, every frame.
  virtual void draw() = 0;

  // 1 handled, 2 not (the action goes on to the forms).
  int32_t handlePen(int32_t action, int32_t x, int32_t y);

  bool isPressed() const { return m_pressed != 0; }
  uint16_t areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;

 protected:
  CKVFGraphics* m_graphics = nullptr;  // the parent's, borrowed
  uint8_t m_pressed = 0;

 private:
  bool inside(int32_t x, int32_t y) const;
  void setDirty();
};
