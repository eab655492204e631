// Headless end to end: sprites from a real kBST through the pipe, a fill, a
// gradient, text in the system font, presented scaled and letterboxed on the
// device display; the frame is compared with a golden picture.
// KV_UPDATE_GOLDEN=1 rewrites the golden (look at it before keeping it).
#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/kv_blob.h"
#include "core/kv_core_state.h"
#include "core/kv_draw.h"
#include "core/kv_font.h"
#include "core/kv_graphics_pipe.h"
#include "core/kv_plane.h"
#include "core/kv_screen.h"
#include "core/kv_startup.h"
#include "platform/pf_backend.h"
#include "platform/pf_display.h"
#include "tests/golden.h"
#include "tools/kvpack/kv_pack.h"

namespace {

kvpack::Image disc(int size, uint8_t r, uint8_t g, uint8_t b) {
  kvpack::Image im;
  im.width = im.height = uint32_t(size);
  im.rgba.assign(size_t(size * size * 4), 0);
  const double c = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x - c, y - c) / c;
      if (d > 1.0) continue;
      uint8_t* p = &im.rgba[size_t((y * size + x) * 4)];
      const double shade = 1.0 - 0.6 * d;
      p[0] = uint8_t(r * shade);
      p[1] = uint8_t(g * shade);
      p[2] = uint8_t(b * shade);
      p[3] = 255;
    }
  return im;
}

// A flag-like sprite, lopsided so that mirrors and flips show.
kvpack::Image pennant(int w, int h, uint8_t alpha) {
  kvpack::Image im;
  im.width = uint32_t(w);
  im.height = uint32_t(h);
  im.rgba.assign(size_t(w * h * 4), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (x > w - 1 - (y * w) / (2 * h) && y < h / 2) continue;  // notch
      if (x > (w * (h - y)) / h + 2) continue;
      uint8_t* p = &im.rgba[size_t((y * w + x) * 4)];
      p[0] = uint8_t(200 + (x * 55) / w);
      p[1] = uint8_t((y * 200) / h);
      p[2] = 40;
      p[3] = alpha;
    }
  return im;
}

bool makeSet(const std::vector<kvpack::Sprite>& sprites, uint8_t format, KVBlobSet& set) {
  kvpack::BlobSetOptions options;
  options.format = format;
  std::vector<uint8_t> data;
  std::string error;
  if (!kvpack::writeBlobSet(sprites, options, data, error)) {
    ADD_FAILURE() << error;
    return false;
  }
  return set.parse(data.data(), data.size(), 0) == kKVOk;
}

TEST(FrameGolden, SpritesTextAndBordersOnAScaledDisplay) {
  pf::BackendOptions options;
  options.displayWidth = 400;
  options.displayHeight = 480;
  std::string error;
  ASSERT_TRUE(pf::startBackend(pf::BackendKind::Headless, options, &error)) << error;
  gKVStartup = KVStartupParameters{};
  gKVStartup.borderColour = uint16_t(KVMakeColour(0, 0, 102));
  KVGetScreen() = KVScreen{};
  ASSERT_EQ(KVStartGraphics(), kKVOk);
  ASSERT_EQ(KVStartFont(), kKVOk);
  ASSERT_EQ(KVSetScreenMode(16, 240, 320), kKVOk);
  ASSERT_EQ(KVCreateScreenPlane(240, 320), kKVOk);
  ASSERT_EQ(KVGetScreen().scale, 3072);  // 1.5, centred between two borders

  KVBlobSet opaque, tinted;
  ASSERT_TRUE(makeSet({{1, disc(31, 250, 220, 80)}, {2, pennant(40, 28, 255)}}, 17, opaque));
  ASSERT_TRUE(makeSet({{3, pennant(40, 28, 140)}, {4, disc(25, 90, 200, 255)}}, 19, tinted));

  KVDrawToScreen();
  KVGraphicsPipe pipe(8192);
  pipe.addGradient(0x3A7F, 0x0010, 0, 0, 240, 320, 0, 256);
  pipe.addFillRectangle(0xE71C, 20, 200, 200, 50, 0, 128);
  pipe.addBlob(1, 20, 20, 0, 256);
  pipe.addBlob(1, 60, 30, 0x4000, 256);  // additive
  pipe.addBlob(2, 120, 30, 0, 256);
  pipe.addBlob(2, 170, 30, 0x1000, 256);  // mirrored
  pipe.addBlob(2, 120, 70, 0x0800, 128);  // flipped, half
  pipe.addBlob(3, 170, 70, 0, 256);       // 4444 with its own alpha
  pipe.addBlob(4, 40, 120, 0, 256);
  pipe.addBlob(2, 220, 120, 0, 256);      // cut at the right edge
  pipe.addBlob(1, -10, 290, 0, 256);      // and at the left and bottom
  EXPECT_GE(pipe.flush(), 0);
  EXPECT_GE(KVSetFont(3), 0);
  KVDrawText(u"Maralto 2", 120, 206, 1, KVMakeColour(0, 0, 0));
  EXPECT_GE(KVSetFont(0), 0);
  KVDrawText(u"ports & prices", 120, 228, 1, KVMakeColour(153, 0, 0));
  EXPECT_GE(KVRestoreFont(), 0);
  EXPECT_GE(KVRestoreFont(), 0);
  KVPaintBorders();
  ASSERT_EQ(KVUpdateScreen(nullptr), kKVOk);

  int w = 0, h = 0;
  const std::vector<uint16_t> frame = pf::presentedFrame(&w, &h);
  ASSERT_EQ(w, 400);
  ASSERT_EQ(h, 480);
  ASSERT_NO_FATAL_FAILURE(kvtest::expectFrameMatchesGolden(frame, w, h, "frame_sprites_text.png"));

  KVStopFont();
  opaque.unload();
  tinted.unload();
  KVStopGraphics();
  KVGetScreen() = KVScreen{};
  pf::stopBackend();
}

}  // namespace

namespace {

// The golden check itself, in folders of its own: a frame that differs is
// kept where the failure says, and an update leaves a golden that still holds
// byte for byte as it was (another encoder may have made it).
TEST(GoldenCheck, AMismatchKeepsTheFrameDrawnAndAnUpdateWritesOnlyChangedPixels) {
  namespace fs = std::filesystem;
  // The check's own switch is thrown below; the run's setting comes back after.
  struct RestoreSwitch {
    const bool set = std::getenv("KV_UPDATE_GOLDEN") != nullptr;
    const std::string value = set ? std::getenv("KV_UPDATE_GOLDEN") : "";
    ~RestoreSwitch() {
      if (set) ::setenv("KV_UPDATE_GOLDEN", value.c_str(), 1);
      else ::unsetenv("KV_UPDATE_GOLDEN");
    }
  } restore;
  ::unsetenv("KV_UPDATE_GOLDEN");
  const fs::path root = fs::temp_directory_path() / ("kvgolden-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path goldens = root / "golden", drawn = root / "drawn";
  fs::create_directories(goldens / "walk");
  const std::vector<uint16_t> frame = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  std::string error;
  ASSERT_TRUE(pf::writePng((goldens / "walk" / "a.png").string(), frame.data(), 2, 2, &error)) << error;
  const auto bytesOf = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The same pixels in other bytes: a text chunk after the header.
  std::string stored = bytesOf(goldens / "walk" / "a.png");
  const std::string chunk("\x00\x00\x00\x17tEXtComment\x00another encoder\xc7\xdb\x84\x3b", 35);
  stored.insert(8 + 25, chunk);
  std::ofstream(goldens / "walk" / "a.png", std::ios::binary) << stored;
  ASSERT_EQ(kvtest::goldenDifference(goldens / "walk" / "a.png", frame, 2, 2, &error), 0) << error;

  kvtest::expectFrameMatchesGoldenIn(frame, 2, 2, "walk/a.png", goldens, drawn);
  EXPECT_FALSE(fs::exists(drawn / "walk" / "a.png")) << "a frame that matches is not kept";

  std::vector<uint16_t> other = frame;
  other[3] = 0;
  EXPECT_NONFATAL_FAILURE(kvtest::expectFrameMatchesGoldenIn(other, 2, 2, "walk/a.png", goldens, drawn),
                          (drawn / "walk" / "a.png").string());
  EXPECT_EQ(kvtest::goldenDifference(drawn / "walk" / "a.png", other, 2, 2, &error), 0) << "the frame drawn is kept";
  kvtest::expectFrameMatchesGoldenIn(frame, 2, 2, "walk/a.png", goldens, drawn);
  EXPECT_FALSE(fs::exists(drawn / "walk" / "a.png")) << "the frame that differed goes once the frame matches";

  ::setenv("KV_UPDATE_GOLDEN", "1", 1);
  kvtest::expectFrameMatchesGoldenIn(frame, 2, 2, "walk/a.png", goldens, drawn);
  EXPECT_EQ(bytesOf(goldens / "walk" / "a.png"), stored) << "unchanged pixels, unchanged file";
  kvtest::expectFrameMatchesGoldenIn(other, 2, 2, "walk/a.png", goldens, drawn);
  EXPECT_EQ(kvtest::goldenDifference(goldens / "walk" / "a.png", other, 2, 2, &error), 0) << "changed pixels written";
  fs::remove_all(root);
}

}  // namespace
