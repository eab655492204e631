// The delivered content, checked in every display mode for what the start-up
// and the stand-in screens rely on.
#include <gtest/gtest.h>

#include <string>

#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_minimise.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_ui.h"
#include "game/app/app_form_registry.h"
#include "game/screens/app_form_standin.h"
#include "tests/game/game_program.h"

namespace {

class Content : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(Content, PicturesStringsAndScreensFitTheMode) {
  const auto [w, h] = GetParam();
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(w, h));
  CAppApplication* app = program.app();
  CKVFGraphics* g = app->graphics;
  const int16_t W = g->screenWidth(), H = g->screenHeight();

  // The chart behind the load screen and the title covers the screen exactly.
  ASSERT_TRUE(g->planeExists(0));
  EXPECT_EQ(g->planeWidth(0), W);
  EXPECT_EQ(g->planeHeight(0), H);

  // Every blob the start-up and the stand-in layouts draw, at the mode's size.
  const bool large = W >= 480;
  for (uint16_t id : {250, 251, 252, 253, 254, 347, 348, 400, 401})
    EXPECT_NE(g->getBlob(id), nullptr) << "blob " << id;
  for (uint16_t id = 260; id <= 268; ++id) EXPECT_NE(g->getBlob(id), nullptr) << "blob " << id;
  EXPECT_EQ(g->blobWidth(400), large ? 448 : 210);
  EXPECT_EQ(g->blobHeight(400), large ? 106 : 60);
  EXPECT_EQ(g->blobWidth(401), g->blobWidth(400));
  EXPECT_EQ(g->blobWidth(347), large ? 28 : 14);
  EXPECT_LE(app->minimise->areaX + app->minimise->areaWidth, W) << "the minimise button is on the screen";

  // Every loading line and user alert exists and fits its buffers.
  for (uint16_t id = 3120; id <= 3177; ++id) {
    const uint16_t n = app->resourceManager->getStringLength(id);
    EXPECT_GT(n, 5) << "string " << id;
    EXPECT_LT(n, 625) << "string " << id;
  }
  for (uint16_t id = 3040; id <= 3048; ++id) EXPECT_GT(app->resourceManager->getStringLength(id), 5) << id;

  // Every screen opens from its layout and lies on the screen with all its
  // gadgets inside its content, and each has its way out.
  CKVFFormHandler* forms = app->ui->getFormHandler();
  struct Screen {
    uint16_t id, exit;
  };
  const Screen screens[] = {{1000, 0},    {1005, 0},    {1125, 2},    {1150, 1},    {1191, 1178}, {1192, 2},
                            {1193, 2},    {1194, 1},    {1195, 2},    {1196, 1},    {1197, 1179}, {1300, 20},
                            {1400, 1405}, {1500, 1},    {1600, 1},    {1650, 1},    {1700, 2},    {1800, 2},
                            {1900, 1},    {1907, 1},    {1908, 1},    {1920, 1},    {3000, 3001}, {4125, 2},
                            {4140, 1},    {4169, 1},    {1350, 6},    {1351, 6}};
  for (const Screen& s : screens) {
    ASSERT_EQ(forms->openForm(s.id, new CAppStandInForm(), 0), kKVOk) << "form " << s.id;
    CKVFForm* form = forms->getTopForm();
    const KVRect& f = form->getFrameRect();
    EXPECT_GE(f.x, 0) << s.id;
    EXPECT_GE(f.y, 0) << s.id;
    EXPECT_LE(f.x + f.width, W) << s.id;
    EXPECT_LE(f.y + f.height, H) << s.id;
    if (s.exit) {
      EXPECT_NE(form->getGadget(s.exit), nullptr) << s.id;
    }
    const KVRect& c = form->getContentRect();
    CKVFGadgetHandler* gadgets = form->getGadgetHandler();
    for (uint16_t i = 0; gadgets && i < gadgets->getCount(); ++i) {
      const KVRect& g = gadgets->getByIndex(i)->rect();
      EXPECT_GE(g.x, 0) << s.id << " gadget " << gadgets->getByIndex(i)->getId();
      EXPECT_GE(g.y, 0) << s.id << " gadget " << gadgets->getByIndex(i)->getId();
      EXPECT_LE(g.x + g.width, c.width) << s.id << " gadget " << gadgets->getByIndex(i)->getId();
      EXPECT_LE(g.y + g.height, c.height) << s.id << " gadget " << gadgets->getByIndex(i)->getId();
    }
    forms->closeForm(s.id);
    program.run(20);
  }
  // The front door's own pieces and the title's cartouche.
  for (uint16_t id = 270; id <= 296; ++id) EXPECT_NE(g->getBlob(id), nullptr) << "blob " << id;
  ASSERT_EQ(g->loadBlobSet(5, 0), kKVOk);
  EXPECT_EQ(g->blobWidth(400), large ? 448 : 210);
  g->releaseBlobSet(5);
}

INSTANTIATE_TEST_SUITE_P(Modes, Content,
                         ::testing::Values(std::pair{240, 240}, std::pair{240, 320}, std::pair{320, 240},
                                           std::pair{480, 640}, std::pair{640, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
