#include <gtest/gtest.h>

#include "form_fixture.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_stream.h"

using namespace formtest;

namespace {

// A gadget kind of the tests: a fixed rectangle, focusable or not; it takes
// only the links it needs so that no drawing service is involved.
class GridGadget : public CKVFGadget {
 public:
  GridGadget(KVRect r, bool focusable, bool takesFocus = true) : m_canFocus(takesFocus) {
    m_rect = r;
    m_focusable = focusable ? 1 : 0;
    setName("gdtTest");
  }
  void draw(const KVRect&, uint8_t) override { ++draws; }
  KVStatus init(const GadgetDefinition& d) override {
    m_form = static_cast<CKVFForm*>(findAncestor(kKVFTypeForm));
    takeCommon(d, true);
    layout();
    return kKVOk;
  }
  void layout() override {
    CKVFGadget::layout();
    m_rect.x = m_x.value;
    m_rect.y = m_y.value;
  }
  bool canFocus() override { return m_canFocus; }
  int32_t handlePen(int32_t action, int16_t x, int16_t y) override {
    pens.push_back(std::to_string(action) + "@" + std::to_string(x) + "," + std::to_string(y));
    return answerPen;
  }
  int32_t handleKey(uint32_t code, uint8_t) override {
    keys.push_back(code);
    return answerKey;
  }
  std::vector<std::string> pens;
  std::vector<uint32_t> keys;
  int draws = 0;
  int32_t answerPen = kKVNotHandled;
  int32_t answerKey = kKVNotHandled;
  bool m_canFocus;
};

GadgetDefinition def(uint16_t id, int16_t x, int16_t y, uint16_t up, uint16_t right, uint16_t down, uint16_t left) {
  GadgetDefinition d;
  d.id = id;
  d.x.value = x;
  d.y.value = y;
  d.neighbours[0] = up;
  d.neighbours[1] = right;
  d.neighbours[2] = down;
  d.neighbours[3] = left;
  return d;
}

constexpr uint16_t N = kKVNoId;

class GadgetHandlerTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    addLayout(100, plainLayout());
    form = open(100);
    ASSERT_NE(form, nullptr);
    gadgets = form->getGadgetHandler();
    log.lines.clear();
  }
  GridGadget* add(const GadgetDefinition& d, bool focusable = true, bool takesFocus = true) {
    auto* g = new GridGadget(KVRect{0, 0, 10, 10}, focusable, takesFocus);
    EXPECT_EQ(gadgets->addGadget(d, g), kKVOk);
    return g;
  }
  // A 3 x 3 grid, ids 1..9 row by row, linked to their neighbours; 5 cannot
  // take the focus, so navigation passes over it.
  void grid() {
    for (uint16_t r = 0; r < 3; ++r)
      for (uint16_t c = 0; c < 3; ++c) {
        const uint16_t id = uint16_t(1 + r * 3 + c);
        add(def(id, int16_t(c * 20), int16_t(r * 20), r ? id - 3 : N, c < 2 ? id + 1 : N, r < 2 ? id + 3 : N,
                c ? id - 1 : N),
            true, id != 5);
      }
  }
  LoggingForm* form = nullptr;
  CKVFGadgetHandler* gadgets = nullptr;
};

TEST_F(GadgetHandlerTest, TheFirstFocusableGadgetTakesTheFocus) {
  add(def(1, 0, 0, N, N, N, N), false);
  EXPECT_EQ(gadgets->getFocusId(), N);
  add(def(2, 0, 0, N, N, N, N));
  add(def(3, 0, 0, N, N, N, N));
  EXPECT_EQ(gadgets->getFocusId(), 2);
  EXPECT_EQ(log.str(), "100:F9/2");
}

TEST_F(GadgetHandlerTest, NavigationOverAGrid) {
  grid();
  struct Step { uint16_t from; uint32_t key; uint16_t to; int32_t answer; };
  const Step steps[] = {
    {1, kKeyRight, 2, 1}, {2, kKeyDown, 8, 1},   // passes over 5
    {4, kKeyRight, 6, 1}, {6, kKeyLeft, 4, 1},
    {3, kKeyRight, 3, 2}, {1, kKeyUp, 1, 2},     // the edges do not wrap
    {3, kKeyTab, 6, 1},                          // end of the row: down
    {2, kKeyTab, 3, 1}, {4, kKeyBackTab, 1, 1},  // back-tab: left, then up
    {9, kKeyDown, 9, 2}, {7, kKeyEnter, 7, 2},   // Enter never moves the focus
  };
  for (const auto& s : steps) {
    gadgets->setFocus(s.from);
    EXPECT_EQ(gadgets->handleKey(s.key, 1), s.answer) << s.from << " key " << s.key;
    EXPECT_EQ(gadgets->getFocusId(), s.to) << s.from << " key " << s.key;
  }
  // Without the virtual flag an arrow is an ordinary key for every gadget.
  gadgets->setFocus(1);
  EXPECT_EQ(gadgets->handleKey(kKeyRight, 0), kKVNotHandled);
  EXPECT_EQ(gadgets->getFocusId(), 1);
}

// Tab's walk downwards starts where the walk to the right stopped: at a
// gadget passed over because it takes no focus, not at the focused one.
TEST_F(GadgetHandlerTest, TabFallsBackFromTheLastGadgetItsFirstWalkReached) {
  add(def(1, 0, 0, 7, 2, 4, 5));           // up 7, right 2, down 4, left 5
  add(def(2, 20, 0, N, N, 3, 1), true, false);
  add(def(3, 20, 20, N, N, N, N));
  add(def(4, 0, 20, N, N, N, N));
  add(def(5, 0, 0, 6, N, N, N), true, false);
  add(def(6, 0, 0, N, N, N, N));
  add(def(7, 0, 0, N, N, N, N));
  const struct {
    uint32_t key;
    uint16_t to;
  } cases[] = {{kKeyTab, 3}, {kKeyBackTab, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key == kKeyTab ? "tab" : "back-tab");
    gadgets->setFocus(1);
    EXPECT_EQ(gadgets->handleKey(c.key, 1), kKVHandled);
    EXPECT_EQ(gadgets->getFocusId(), c.to);
  }
}

TEST_F(GadgetHandlerTest, ALoopOfGadgetsThatCannotTakeTheFocusEnds) {
  add(def(1, 0, 0, N, 2, N, N));
  add(def(2, 0, 0, N, 3, N, N), true, false);
  add(def(3, 0, 0, N, 2, N, N), true, false);  // 2 -> 3 -> 2 -> ...
  gadgets->setFocus(1);
  EXPECT_EQ(gadgets->handleKey(kKeyRight, 1), kKVNotHandled);
  EXPECT_EQ(gadgets->handleKey(kKeyTab, 1), kKVNotHandled);
  EXPECT_EQ(gadgets->getFocusId(), 1);
}

// The window's Tab is no navigation key of the forms: its key-down does not
// reach them and its character comes as an ordinary key; only the arrows
// walk the focus from the window.
TEST_F(GadgetHandlerTest, TheWindowsTabMovesNoFocus) {
  grid();
  const auto message = [&](uint32_t id, uint32_t code) { return m_app.handleMessage(KVMessage{0, id, code, 1}); };
  gadgets->setFocus(2);
  EXPECT_EQ(message(256, kKeyTab), kKVNotHandled);
  EXPECT_EQ(message(258, kKeyTab), kKVNotHandled);
  EXPECT_EQ(message(257, kKeyTab), kKVNotHandled);
  EXPECT_EQ(gadgets->getFocusId(), 2);
  EXPECT_EQ(message(256, kKeyRight), kKVHandled);
  EXPECT_EQ(gadgets->getFocusId(), 3);
}

TEST_F(GadgetHandlerTest, TheFocusedGadgetSeesNavigationKeysFirst) {
  GridGadget* a = add(def(1, 0, 0, N, 2, N, N));
  add(def(2, 0, 0, N, N, N, N));
  a->answerKey = kKVHandled;
  EXPECT_EQ(gadgets->handleKey(kKeyRight, 1), kKVHandled);
  EXPECT_EQ(gadgets->getFocusId(), 1);
  EXPECT_EQ(a->keys, (std::vector<uint32_t>{kKeyRight}));
}

TEST_F(GadgetHandlerTest, OtherKeysAndPensGoFromTheLastGadgetToTheFirst) {
  GridGadget* a = add(def(1, 0, 0, N, N, N, N));
  GridGadget* b = add(def(2, 0, 0, N, N, N, N));
  EXPECT_EQ(gadgets->handleKey('x', 0), kKVNotHandled);
  EXPECT_EQ(a->keys.size(), 1u);
  EXPECT_EQ(b->keys.size(), 1u);
  b->answerPen = kKVHandled;
  EXPECT_EQ(gadgets->handlePen(1, 3, 4), kKVHandled);
  EXPECT_TRUE(a->pens.empty());
  EXPECT_EQ(b->pens, (std::vector<std::string>{"1@3,4"}));
}

TEST_F(GadgetHandlerTest, AnchorsFollowTheirAnchorGadget) {
  add(def(1, 10, 20, N, N, N, N));  // 10 x 10 at (10, 20)
  struct Case { uint16_t xAlign, yAlign; int16_t x, y; };
  const Case cases[] = {{0, 0, 15, 25}, {1, 1, 20, 30}, {2, 4, 25, 35}, {2, 2, 25, 25}};
  uint16_t id = 10;
  for (const auto& c : cases) {
    GadgetDefinition d = def(id, 0, 0, N, N, N, N);
    d.x = GadgetPlacement{0, 1, 1, c.xAlign, 5};
    d.y = GadgetPlacement{0, 1, 1, c.yAlign, 5};
    add(d, false);
    KVRect r;
    gadgets->getGadgetBounds(id, r);
    EXPECT_EQ(r.x, c.x) << c.xAlign;
    EXPECT_EQ(r.y, c.y) << c.yAlign;
    ++id;
  }
  // An anchor that names no gadget anchors to 0.
  GadgetDefinition d = def(20, 0, 0, N, N, N, N);
  d.x = GadgetPlacement{0, 1, 99, 2, 5};
  add(d, false);
  KVRect r;
  gadgets->getGadgetBounds(20, r);
  EXPECT_EQ(r.x, 5);
}

TEST_F(GadgetHandlerTest, RemovingAGadgetRepairsLinksAnchorsAndFocus) {
  add(def(1, 0, 0, N, 2, N, N), false);
  add(def(2, 40, 0, N, 3, N, 1));
  add(def(3, 80, 0, N, N, N, 2));
  GadgetDefinition d = def(4, 0, 0, N, N, N, N);
  d.x = GadgetPlacement{0, 1, 2, 0, 5};
  add(d, false);
  ASSERT_EQ(gadgets->getFocusId(), 2);
  log.lines.clear();
  gadgets->removeGadget(2);
  EXPECT_EQ(gadgets->getCount(), 3);
  EXPECT_EQ(gadgets->getNeighbour(1, kDirRight), 3);
  EXPECT_EQ(gadgets->getNeighbour(3, kDirLeft), 1);
  EXPECT_EQ(gadgets->getFocusId(), 3);  // the first focusable gadget
  EXPECT_EQ(log.str(), "100:F9/3");
  CKVFGadget* anchored = gadgets->getGadget(4);
  EXPECT_EQ(anchored->xPlacement().anchored, 0);
  EXPECT_EQ(anchored->xPlacement().value, 0);
  gadgets->removeGadget(77);  // absent: nothing
  EXPECT_EQ(gadgets->getCount(), 3);
}

TEST_F(GadgetHandlerTest, SavedGadgetBlocksMustMatchTheForm) {
  add(def(1, 0, 0, N, N, N, N));
  add(def(2, 0, 0, N, N, N, N));
  gadgets->setFocus(2);
  uint8_t buffer[64] = {};
  KVFStream count;
  ASSERT_EQ(gadgets->serialize(count), kKVOk);
  EXPECT_EQ(count.position, 4u + 2 * 10);
  KVFStream write{kKVFStreamWriteMemory, buffer, sizeof buffer, 0, nullptr};
  ASSERT_EQ(gadgets->serialize(write), kKVOk);
  EXPECT_EQ(buffer[1], 2);   // count
  EXPECT_EQ(buffer[3], 2);   // focus id
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 4)), "gdtTest");
  gadgets->setFocus(1);
  KVFStream read{kKVFStreamReadMemory, buffer, sizeof buffer, 0, nullptr};
  ASSERT_EQ(gadgets->serialize(read), kKVOk);
  EXPECT_EQ(gadgets->getFocusId(), 2);
  // One gadget more than was saved: refused.
  add(def(3, 0, 0, N, N, N, N));
  KVFStream again{kKVFStreamReadMemory, buffer, sizeof buffer, 0, nullptr};
  EXPECT_EQ(gadgets->serialize(again), kKVErrMissingOwner);
  // A saved name that differs: refused.
  gadgets->removeGadget(3);
  buffer[4] = 'X';
  KVFStream renamed{kKVFStreamReadMemory, buffer, sizeof buffer, 0, nullptr};
  EXPECT_EQ(gadgets->serialize(renamed), kKVErrMissingOwner);
}

// A gadget its form draws itself, over what the form draws after the
// gadgets, is left out of the pass over them all.
TEST_F(GadgetHandlerTest, ThePassOverTheGadgetsLeavesOutOneTheFormDraws) {
  GridGadget* a = add(def(1, 0, 0, N, N, N, N));
  GridGadget* b = add(def(2, 20, 0, N, N, N, N));
  b->setDrawnByForm(true);
  gadgets->renderAll(255);
  EXPECT_EQ(a->draws, 1);
  EXPECT_EQ(b->draws, 0);
  b->render(255);
  EXPECT_EQ(b->draws, 1);
}

TEST_F(GadgetHandlerTest, PenUpOutsideTheContentStillReachesTheGadgets) {
  GridGadget* a = add(def(1, 0, 0, N, N, N, N));
  const KVRect c = form->getContentRect();
  log.lines.clear();
  EXPECT_EQ(handler->sendPen(1, c.x + 2, c.y + 3), kKVNotHandled);
  EXPECT_EQ(handler->sendPen(0, c.x - 20, c.y + c.height + 20), kKVNotHandled);
  EXPECT_EQ(a->pens, (std::vector<std::string>{"1@2,3", "0@-20," + std::to_string(c.height + 20)}));
  EXPECT_EQ(log.str(), "100:P1@2,3");  // the form's own pen operation sees only the point inside
}

}  // namespace
