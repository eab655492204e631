// Choosing the graphics mode among the application's modes and the delivered ones.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/kv_graphics_mode.h"

namespace {

DisplayMode mode(char id, uint16_t w, uint16_t h, int32_t device = 0, uint16_t depth = 16) {
  DisplayMode m;
  m.modeId = id;
  m.depth = depth;
  m.width = w;
  m.height = h;
  m.device = device;
  return m;
}

// The order matters: results are indexes into this table and the scan runs from its end, so K at
// index 4 is met first and D is index 1.
const std::vector<DisplayMode> kGameModes = {mode('C', 240, 240), mode('D', 240, 320), mode('E', 320, 240),
                                             mode('J', 480, 640), mode('K', 640, 480)};

// The mode context takes a plain function for availability, so the set of delivered ids has to be
// a global. A test fills it before it calls the chooser.
std::set<int16_t> gAvailable;
bool available(int16_t id) { return gAvailable.count(id) != 0; }

struct ModeCase {
  const char* name;
  int32_t w, h;
  bool canRotate;
  std::set<int16_t> present;
  std::vector<DisplayMode> table;
  KVStatus status;
  int32_t chosen;  // mode id, or kKVNoMode
  int32_t shape;
  // The default lets a row leave out the sound type; it matters for modes of device -1, which are
  // accepted here with type 4 and refused with 0.
  int32_t soundType = 0;
};

TEST(GraphicsMode, ChoiceTable) {
  // In these rows shape 3 means the display's exact size and 2 the same size turned by a quarter.
  // With 0 the mode was taken although neither fits, as for 240 x 320 on a 480 x 640 display. A 1
  // x 1 mode is delivered but too far off, which gives a different status from having no usable
  // mode at all.
  const ModeCase cases[] = {
      {"exact beats turned", 240, 320, true, {'D', 'E'}, kGameModes, kKVOk, 'D', 3},
      {"turned fit", 320, 240, true, {'D'}, kGameModes, kKVOk, 'D', 2},
      {"no turn without rotation", 320, 240, false, {'D'}, kGameModes, kKVOk, 'D', 0},
      {"exact on the big display", 480, 640, false, {'C', 'D', 'E', 'J', 'K'}, kGameModes, kKVOk, 'J', 3},
      {"scale nearest 1.0", 480, 640, false, {'D'}, kGameModes, kKVOk, 'D', 0},
      {"square side", 480, 480, false, {'C', 'D'}, {mode('C', 480, 480), mode('D', 240, 320)}, kKVOk, 'C', 3},
      {"nothing delivered", 480, 640, false, {}, kGameModes, kKVErrNoScreenMode, kKVNoMode, 0},
      {"no depth", 480, 640, false, {'J'}, {mode('J', 480, 640, 0, 32)}, kKVErrNoScreenMode, kKVNoMode, 0},
      {"present but never near", 480, 640, false, {'A'}, {mode('A', 1, 1)}, kKVErrStreamOverrun, kKVNoMode, 0},
      {"device class without sound type", 480, 640, false, {'J'}, {mode('J', 480, 640, -1)},
       kKVErrNoScreenMode, kKVNoMode, 0},
      {"device class with sound type 4", 480, 640, false, {'J'}, {mode('J', 480, 640, -1)}, kKVOk, 'J', 3, 4},
      {"other device", 480, 640, false, {'J'}, {mode('J', 480, 640, 77)}, kKVErrNoScreenMode, kKVNoMode, 0},
      // The same id twice counts once: the last qualifying entry.
      {"duplicate ids", 480, 640, false, {'J'}, {mode('J', 240, 320), mode('J', 480, 640)}, kKVOk, 'J', 3},
  };
  for (const ModeCase& c : cases) {
    gAvailable = c.present;
    KVModeContext context;
    context.displayWidth = c.w;
    context.displayHeight = c.h;
    context.canRotate = c.canRotate;
    context.soundDeviceType = c.soundType;
    context.isAvailable = available;
    // The start value is neither a mode letter nor a valid index, so a result that was not written
    // is noticed.
    int32_t id = -5, index = -5, supported = -5, avail = -5, shape = -5;
    const KVStatus s = KVChooseGraphicsMode(context, int32_t(c.table.size()), c.table.data(), &id, &index,
                                            &supported, &avail, &shape);
    EXPECT_EQ(s, c.status) << c.name;
    EXPECT_EQ(id, c.chosen) << c.name;
    // Without a chosen mode the index has no entry to look up, so index and shape are checked just
    // for the successful rows.
    if (c.chosen != kKVNoMode) {
      EXPECT_EQ(c.table[size_t(index)].modeId, c.chosen) << c.name;
      EXPECT_EQ(shape, c.shape) << c.name;
    }
  }
}

TEST(GraphicsMode, DuplicateIdUsesTheLastEntry) {
  gAvailable = {'J'};
  // The exact size stands first and the poorer one last. Since the scan runs backwards and an id
  // counts once, index 1 wins although index 0 would fit the display exactly.
  const std::vector<DisplayMode> table = {mode('J', 480, 640), mode('J', 240, 320)};
  KVModeContext context;
  context.displayWidth = 480;
  context.displayHeight = 640;
  context.isAvailable = available;
  int32_t id = 0, index = 0;
  EXPECT_EQ(KVChooseGraphicsMode(context, 2, table.data(), &id, &index, nullptr, nullptr, nullptr), kKVOk);
  EXPECT_EQ(index, 1);  // the first entry is not met again
}

TEST(GraphicsMode, FirstSupportedAndFirstAvailable) {
  gAvailable = {'D'};
  KVModeContext context;
  context.displayWidth = 480;
  context.displayHeight = 640;
  context.isAvailable = available;
  int32_t supported = 0, avail = 0;
  // Results the caller does not want may be passed as null.
  KVChooseGraphicsMode(context, int32_t(kGameModes.size()), kGameModes.data(), nullptr, nullptr, &supported,
                       &avail, nullptr);
  // Supported ignores delivery: K is reported although D is the one id present. Both results are
  // table indexes, not mode ids.
  EXPECT_EQ(supported, 4);  // the backward scan meets K first
  EXPECT_EQ(avail, 1);
}

TEST(GraphicsMode, ShapesSizesAndTurning) {
  // The codes are 5 for equal, 1 when the first size is smaller and 2 when it is larger.
  EXPECT_EQ(KVCompareSize(3, 3), 5);
  EXPECT_EQ(KVCompareSize(2, 3), 1);
  EXPECT_EQ(KVCompareSize(4, 3), 2);
  EXPECT_EQ(KVCompareScreenShape(240, 320, 240, 320), 3);
  EXPECT_EQ(KVCompareScreenShape(320, 240, 240, 320), 0);  // this display does not turn
  EXPECT_EQ(KVCompareScreenShape(240, 320, 240, 240), 1);
  EXPECT_EQ(KVMatchOrientation(240, 240), 2);
  EXPECT_EQ(KVSetGraphicsMode('J'), kKVOk);
  EXPECT_EQ(KVGetGraphicsMode(), 'J');
}

}  // namespace
