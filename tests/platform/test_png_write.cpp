// Screenshots: the PNG written holds the frame's pixels exactly, whether the
// picture is compressed in one band or in several side by side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pf_display.h"
#include "tools/kvpack/kv_pack.h"

namespace {

// Flat areas, gradients and noise: long matches, short ones and none, so
// every band's stream and the matches reaching back into the band above
// are exercised.
std::vector<uint16_t> picture(int w, int h) {
  std::vector<uint16_t> p(size_t(w) * size_t(h));
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      uint16_t v = 0x39E7;
      if (y % 97 < 30) v = uint16_t((x * 31 / w) << 11 | (y & 63) << 5 | (x & 31));
      else if (y % 97 < 60) v = uint16_t(seed >> 16);
      else if (x % 50 < 25) v = 0xF800;
      p[size_t(y) * size_t(w) + size_t(x)] = v;
    }
  return p;
}

TEST(ScreenshotPng, HoldsTheFramesPixels) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kvpng-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    int w, h;
  };
  // One row, one band, bands of uneven rows, the tall and the wide display,
  // and rows wider than a deflate window (the dictionary is part of a row).
  const Case cases[] = {{1, 1}, {7, 47}, {33, 97}, {241, 191}, {480, 640}, {640, 480}, {12000, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const std::vector<uint16_t> frame = picture(c.w, c.h);
    const std::string file = (dir / "shot.png").string();
    std::string error;
    ASSERT_TRUE(pf::writePng(file, frame.data(), c.w, c.h, &error)) << error;
    kvpack::Image back;
    ASSERT_TRUE(kvpack::readPng(file, back, error)) << error;
    ASSERT_EQ(back.width, uint32_t(c.w));
    ASSERT_EQ(back.height, uint32_t(c.h));
    size_t differing = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
      const uint8_t* px = &back.rgba[i * 4];
      // Each channel widened by repeating its top bits, fully opaque.
      const uint16_t p = frame[i];
      const uint8_t r = uint8_t(p >> 11), g = uint8_t((p >> 5) & 63), b = uint8_t(p & 31);
      if (px[0] != uint8_t(r << 3 | r >> 2) || px[1] != uint8_t(g << 2 | g >> 4) || px[2] != uint8_t(b << 3 | b >> 2) ||
          px[3] != 255)
        ++differing;
    }
    EXPECT_EQ(differing, 0u);
  }
  std::string error;
  EXPECT_FALSE(pf::writePng((dir / "none" / "shot.png").string(), picture(4, 4).data(), 4, 4, &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
  EXPECT_FALSE(pf::writePng((dir / "empty.png").string(), nullptr, 4, 4, &error));
  // A size whose bytes pass the deflate and chunk lengths is refused before a
  // pixel is read, not written cut short.
  EXPECT_FALSE(pf::writePng((dir / "huge.png").string(), picture(4, 4).data(), 1 << 24, 1 << 10, &error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir / "huge.png"));
  std::filesystem::remove_all(dir);
}

}  // namespace
