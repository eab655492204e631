// Shared by the headless form, menu and gadget tests: the program started on
// the headless back end (240 x 320 unless a test says otherwise) with an in-memory resource source, a
// blob set of test pictures, the game font and the plain layout table.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/kv_resource.h"
#include "core/kv_window.h"
#include "form_fixture.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_ui.h"
#include "memory_source.h"
#include "platform/pf_headless.h"
#include "tests/framework/headless_app.h"
#include "tools/kvpack/kv_pack.h"

namespace formtest {

inline const KVChar kGameMap[] =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$'-,.?:;/+()={}@%abcdefghijklmnopqrstuvwxyz";

// A test picture: a box of one colour whose border of that many pixels is the
// colour divided by edgeShade.
inline kvpack::Image box(int w, int h, uint8_t r, uint8_t g, uint8_t b, int border = 0, int edgeShade = 2) {
  kvpack::Image im;
  im.width = uint32_t(w);
  im.height = uint32_t(h);
  im.rgba.resize(size_t(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &im.rgba[size_t((y * w + x) * 4)];
      const bool edge = x < border || y < border || x >= w - border || y >= h - border;
      p[0] = edge ? uint8_t(r / edgeShade) : r;
      p[1] = edge ? uint8_t(g / edgeShade) : g;
      p[2] = edge ? uint8_t(b / edgeShade) : b;
      p[3] = 255;
    }
  return im;
}

// The blob set of those pictures, written with the default options.
inline std::vector<uint8_t> blobSetOf(const std::vector<kvpack::Sprite>& sprites) {
  kvpack::BlobSetOptions o;
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(kvpack::writeBlobSet(sprites, o, out, error)) << error;
  return out;
}

class HeadlessFormsTest : public ::testing::Test {
 protected:
  // Call from SetUp through ASSERT_NO_FATAL_FAILURE: starts the program and
  // loads the pictures as blob set artSet next to the game font (set 0).
  void startForms(uint16_t artSet, const std::vector<uint8_t>& art) {
    ASSERT_TRUE(run.start(displayWidth, displayHeight));
    app = run.app();
    auto owned = std::make_unique<kvtest::MemorySource>();
    source = owned.get();
    KVGetResourceManager().addSource(std::move(owned));
    source->put(KV_FOURCC('k', 'B', 'S', 'T'), artSet, art);
    ASSERT_EQ(app->graphics->loadBlobSet(artSet, 0), kKVOk);
    ASSERT_EQ(app->graphics->loadBlobSet(0, 0), kKVOk);  // the game font of the content databases
    fonts = std::make_unique<CKVFFontManager>(app);
    ASSERT_EQ(fonts->init(kGameMap), kKVOk);
    app->fontManager = fonts.get();
    KVFSetLayoutTable(testTable());
    handler = app->ui->getFormHandler();
  }
  void TearDown() override {
    if (app && KVFGetApplication() == app) {
      app->ui->shutdown();  // the forms go before the fonts they draw with
      app->fontManager = nullptr;
    }
    fonts.reset();
    if (source && KVFGetApplication()) KVGetResourceManager().removeSource(source);
  }
  // One timer tick of the program: the forms update and the frame is drawn.
  void tick(uint32_t ms = 100) {
    pf::headless::advanceClock(ms);
    KVPumpMessages();
  }

  int displayWidth = 240;  // the device display the program starts on
  int displayHeight = 320;
  kvtest::HeadlessApp run;
  CKVFApplication* app = nullptr;
  kvtest::MemorySource* source = nullptr;
  std::unique_ptr<CKVFFontManager> fonts;
  CKVFFormHandler* handler = nullptr;
  EventLog log;
};

}  // namespace formtest
