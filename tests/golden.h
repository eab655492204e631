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

// The pixels of the golden that differ from the frame; -1 when there is no
// golden of the frame's size to compare with (none, unreadable, other size).
inline long goldenDifference(const std::filesystem::path& golden, const std::vector<uint16_t>& frame, int w, int h,
                             std::string* error) {
  kvpack::Image expect;
  if (!kvpack::readPng(golden.string(), expect, *error)) return -1;
  if (expect.width != uint32_t(w) || expect.height != uint32_t(h) || frame.size() != size_t(w) * size_t(h)) {
    *error = "the golden is " + std::to_string(expect.width) + "x" + std::to_string(expect.height) + ", the frame " +
             std::to_string(w) + "x" + std::to_string(h);
    return -1;
  }
  long differing = 0;
  for (size_t i = 0; i < frame.size(); ++i)
    if (kvpack::toRgb565(&expect.rgba[i * 4]) != frame[i]) ++differing;
  return differing;
}

// Compares the frame with tests/data/golden/NAME pixel for pixel. A frame
// that differs is written to golden-actual/NAME in the build folder, to look
// at beside the golden, and the failure names both. KV_UPDATE_GOLDEN=1
// writes the golden first, but only when its pixels change, so a golden that
// still holds keeps its bytes (look at every one written before keeping it).
// The check in folders of the caller's choosing (goldens, frames drawn).
inline void expectFrameMatchesGoldenIn(const std::vector<uint16_t>& frame, int w, int h, const std::string& name,
                                       const std::filesystem::path& goldens, const std::filesystem::path& drawnFrames) {
  const std::filesystem::path golden = goldens / name;
  std::string error;
  const char* update = std::getenv("KV_UPDATE_GOLDEN");
  if (update && std::string(update) == "1" && goldenDifference(golden, frame, w, h, &error) != 0) {
    std::filesystem::create_directories(golden.parent_path());
    ASSERT_TRUE(pf::writePng(golden.string(), frame.data(), w, h, &error)) << error;
  }
  error.clear();
  const long differing = goldenDifference(golden, frame, w, h, &error);
  const std::filesystem::path actual = drawnFrames / name;
  std::error_code ec;
  if (differing == 0) {
    std::filesystem::remove(actual, ec);  // a frame of an earlier run that differed
    return;
  }
  std::filesystem::create_directories(actual.parent_path(), ec);
  std::string why;
  const bool written = pf::writePng(actual.string(), frame.data(), w, h, &why);
  const std::string drawn =
      written ? "the frame drawn is " + actual.string() : "the frame drawn could not be written: " + why;
  if (differing < 0) {
    ADD_FAILURE() << golden.string() << ": " << error << " (KV_UPDATE_GOLDEN=1 writes it); " << drawn;
  } else {
    ADD_FAILURE() << differing << " pixels differ from " << golden.string() << "; " << drawn;
  }
}

inline void expectFrameMatchesGolden(const std::vector<uint16_t>& frame, int w, int h, const std::string& name) {
  expectFrameMatchesGoldenIn(frame, w, h, name, std::filesystem::path(KV_TEST_DATA_DIR) / "golden",
                             std::filesystem::path(KV_BUILD_DIR) / "golden-actual");
}

}  // namespace kvtest
