// The golden-picture check the frame tests share: a presented frame against a
// PNG under tests/data/golden that holds its RGB565 pixels widened to 8 bits.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pf_display.h"
#include "tools/kvpack/kv_pack.h"

namespace kvtest {

// Compares the frame with tests/data/golden/NAME pixel for pixel;
// KV_UPDATE_GOLDEN=1 writes the golden first (look at it before keeping it).
// keepActual: a differing frame is also written to the build folder as
// NAME's stem plus ".actual.png", to look at beside the golden.
inline void expectFrameMatchesGolden(const std::vector<uint16_t>& frame, int w, int h, const std::string& name,
                                     bool keepActual = false) {
  const std::filesystem::path golden = std::filesystem::path(KV_TEST_DATA_DIR) / "golden" / name;
  std::string error;
  const char* update = std::getenv("KV_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(golden.parent_path());
    ASSERT_TRUE(pf::writePng(golden.string(), frame.data(), w, h, &error)) << error;
  }
  kvpack::Image expect;
  ASSERT_TRUE(kvpack::readPng(golden.string(), expect, error)) << error << " (KV_UPDATE_GOLDEN=1 writes it)";
  ASSERT_EQ(expect.width, uint32_t(w));
  ASSERT_EQ(expect.height, uint32_t(h));
  ASSERT_EQ(frame.size(), size_t(w) * size_t(h));
  size_t differing = 0;
  for (size_t i = 0; i < frame.size(); ++i)
    if (kvpack::toRgb565(&expect.rgba[i * 4]) != frame[i]) ++differing;
  EXPECT_EQ(differing, 0u) << "pixels differ from " << golden.string();
  if (differing && keepActual) {
    const std::string actual = std::string(KV_BUILD_DIR) + "/" + golden.stem().string() + ".actual.png";
    pf::writePng(actual, frame.data(), w, h, &error);
  }
}

}  // namespace kvtest
