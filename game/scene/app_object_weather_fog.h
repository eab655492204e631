// Fog: ten translucent clouds drifting from left to right. It loads the
// cloud sprite sets it does not find loaded and gives back only those.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CKVFApplication;
class CKVFGraphics;
class COBJWeatherFogCloud;

class COBJWeatherFog : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4141;
  static constexpr int kClouds = 10;
  static constexpr uint16_t kFirstSet = 97;  // sets 97..99 hold sprites 907..909

  explicit COBJWeatherFog(CKVFObject* parent);
  ~COBJWeatherFog() override;

  // -50 without the application or its graphics, -9 when a cloud cannot be made.
  [[nodiscard]] virtual KVStatus init();
  virtual KVStatus release();
  void updateClouds();
  void drawClouds();

  bool ready() const { return m_graphics != nullptr; }
  COBJWeatherFogCloud* cloud(int i) const { return i >= 0 && i < kClouds ? m_clouds[i] : nullptr; }
  bool loadedSet(int i) const { return i >= 0 && i < 3 && m_loaded[i]; }

 private:
  CKVFApplication* m_app = nullptr;
  CKVFGraphics* m_graphics = nullptr;
  COBJWeatherFogCloud* m_clouds[kClouds] = {};
  bool m_loaded[3] = {};
};
