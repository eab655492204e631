// The minimise button: the area at the top right of the screen that ends the
// program when tapped, drawn released (blob 347) or pressed (348).
#pragma once
#include "framework/kvf_minimise.h"

class CAppMinimise : public CKVFMinimise {
 public:
  static constexpr uint16_t kBlobReleased = 347;
  static constexpr uint16_t kBlobPressed = 348;

  explicit CAppMinimise(CKVFObject* parent);
  ~CAppMinimise() override;
  void draw() override;
};
