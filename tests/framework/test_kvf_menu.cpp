// Menus on a real headless start: the kMNU record, the three kinds placed and
// operated by keys and pen through a form's menu handler, the fade on the
// virtual clock, the faults the stack refuses, and a golden frame of a form
// with an open bar and pop-up. KV_UPDATE_GOLDEN=1 rewrites the golden (look at
// it before keeping it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/kv_menu_format.h"
#include "core/kv_plane.h"
#include "core/kv_resource.h"
#include "core/kv_screen.h"
#include "core/kv_window.h"
#include "form_fixture.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_menu.h"
#include "framework/kvf_menu_bar.h"
#include "framework/kvf_menu_handler.h"
#include "framework/kvf_menu_popup.h"
#include "framework/kvf_menu_quick.h"
#include "framework/kvf_metrics.h"
#include "memory_source.h"
#include "platform/pf_display.h"
#include "platform/pf_headless.h"
#include "tests/framework/headless_forms.h"
#include "tests/golden.h"
#include "tools/kvpack/kv_pack.h"

using namespace formtest;

namespace {

constexpr uint16_t N = kKVNoId;
// Blobs of blob set 8; kMissing names a blob no set holds.
enum : uint16_t {
  kCorner = 1100, kEdgeH, kEdgeV, kButton, kButtonPressed, kArrowL, kArrowR, kIconOn, kIconOff, kCrest,
  kMissing = 1500,
};

std::vector<uint8_t> menuArt() {
  std::vector<kvpack::Sprite> s = {
      {kCorner, box(4, 4, 90, 50, 20, 1)},   {kEdgeH, box(8, 4, 140, 90, 40, 1)},
      {kEdgeV, box(4, 8, 140, 90, 40, 1)},   {kButton, box(60, 20, 200, 170, 110, 2)},
      {kButtonPressed, box(60, 20, 120, 90, 40, 2)},
      {kArrowL, box(5, 7, 40, 40, 40)},      {kArrowR, box(5, 7, 60, 20, 20)},
      {kIconOn, box(8, 8, 30, 150, 30, 1)},  {kIconOff, box(8, 8, 150, 30, 30, 1)},
      {kCrest, box(30, 12, 60, 80, 160, 2)},
  };
  return blobSetOf(s);
}

KVFMenuItemRecord item(uint16_t id, uint16_t label, uint16_t flags = 0, uint16_t first = N, uint16_t second = N) {
  return {id, label, flags, first, second};
}

KVFMenuRecord listMenu(uint8_t kind, uint8_t placement, std::vector<KVFMenuItemRecord> items) {
  KVFMenuRecord m;
  m.kind = kind;
  m.placement = placement;
  m.backgroundAlpha = 255;
  m.background = {238, 226, 196};
  m.highlightAlpha = 255;
  m.highlight = {255, 214, 90};
  m.dimAlpha = 255;
  m.dim = {0, 0, 255};
  m.font = 0;
  m.textBrightness = 255;
  m.dimFont = N;
  m.items = std::move(items);
  if (kind == kMenuPopup) {
    m.leftArrow = kArrowL;
    m.rightArrow = kArrowR;
  }
  return m;
}

KVFMenuRecord quickMenu(uint8_t placement, KVFQuickButtonRecord left, KVFQuickButtonRecord right) {
  KVFMenuRecord m;
  m.kind = kMenuQuick;
  m.placement = placement;
  m.quickFont = 0;
  m.left = left;
  m.right = right;
  return m;
}

KVFQuickButtonRecord quickButton(uint16_t label, uint16_t action, uint8_t flags = 0) {
  KVFQuickButtonRecord b;
  b.label = label;
  b.action = action;
  b.flags = flags;
  b.image = kButton;
  b.pressedImage = kButtonPressed;
  return b;
}

// Logs menu events as "id:M<menu>/<kind>/<item>" next to the form events.
class MenuForm : public LoggingForm {
 public:
  explicit MenuForm(EventLog& log) : LoggingForm(log), m_log(log) {}
  int32_t onMenuEvent(const MenuEvent& e) override {
    m_log.add(getFormId(), "M" + std::to_string(e.menuId) + "/" + std::to_string(e.kind) +
                               (e.kind == 1 ? "/" + std::to_string(e.itemId) : ""));
    if (onMenu) onMenu(*this, e);
    return kKVHandled;
  }
  std::function<void(MenuForm&, const MenuEvent&)> onMenu;

 private:
  EventLog& m_log;
};

class Menus : public HeadlessFormsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startForms(8, menuArt()));
    const char* words[] = {"File", "Ship", "Help", "Open", "Save", "Quit", "Charts", "Options", "Sails", "Cargo"};
    for (uint16_t i = 0; i < 10; ++i) source->putString(uint16_t(8000 + i), words[i]);
  }
  void putMenu(uint16_t id, const KVFMenuRecord& m) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(KVFWriteMenu(m, bytes), kKVOk);
    source->put(kKVTypeMNU, id, bytes);
  }
  // A form of 100 x 60 in the middle of the screen with that root menu.
  MenuForm* open(uint16_t formId, uint16_t menuId) {
    KVFLayout l = plainLayout(10, 6);
    l.header.menuId = menuId;
    l.header.background = KVFRgb{40, 90, 140};
    std::vector<uint8_t> bytes;
    EXPECT_EQ(KVFWriteLayout(l, bytes), kKVOk);
    source->put(kKVTypeFRM, formId, bytes);
    auto* f = new MenuForm(log);
    return handler->openForm(formId, f, 0) == kKVOk ? f : nullptr;
  }
  CKVFMenuHandler* menus(MenuForm* f) { return f->getMenuHandler(); }
  int count(const std::string& line) const {
    int n = 0;
    for (const auto& l : log.lines) n += l == line;
    return n;
  }
};

// ---- the record -------------------------------------------------------------

TEST(MenuRecord, EachKindSurvivesTheWriterAndTheReader) {
  KVFMenuRecord quick = quickMenu(0x02, quickButton(8000, 5), quickButton(8001, 600, kQuickButtonSubMenu));
  quick.right.pressedImage = N;
  quick.right.brightness = 200;
  KVFMenuRecord bar = listMenu(kMenuBar, 0x01, {item(501, 8000, kMenuItemSubMenu), item(9, 8002, kMenuItemDimmed)});
  for (int i = 0; i < 8; ++i) bar.frame[i] = uint16_t(kCorner + i % 3);
  bar.frameBrightness = 77;
  bar.dimFont = 3;
  bar.dimBrightness = 99;
  KVFMenuRecord popup = listMenu(kMenuPopup, 0x0A, {item(1, 8003, kMenuItemIcon | kMenuItemFirstIcon, kIconOn, kIconOff),
                                                    item(2, kCrest, kMenuItemImage), item(3, 8005, 0x0200)});
  for (const KVFMenuRecord* m : {&quick, &bar, &popup}) {
    SCOPED_TRACE(testing::Message() << "kind " << int(m->kind));
    std::vector<uint8_t> bytes;
    ASSERT_EQ(KVFWriteMenu(*m, bytes), kKVOk);
    EXPECT_EQ(bytes.size(), m->kind == kMenuQuick ? 26u : 43u + 10u * m->items.size());
    KVFMenuRecord back;
    ASSERT_EQ(KVFReadMenu(bytes.data(), bytes.size(), back), kKVOk);
    std::vector<uint8_t> again;
    ASSERT_EQ(KVFWriteMenu(back, again), kKVOk);
    EXPECT_EQ(again, bytes) << int(m->kind);
    EXPECT_EQ(back.placement, m->placement);
    EXPECT_EQ(back.items.size(), m->items.size());
  }
  std::vector<uint8_t> bytes;
  ASSERT_EQ(KVFWriteMenu(popup, bytes), kKVOk);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[41], 0);
  EXPECT_EQ(bytes[42], 3);  // the item count, big-endian
  EXPECT_EQ(bytes[43 + 10 + 2], kCrest >> 8);
  EXPECT_NE(KVFDumpMenu(bytes.data(), bytes.size()).find("image 1109"), std::string::npos);
}

TEST(MenuRecord, DamagedRecordsAreRefused) {
  KVFMenuRecord popup = listMenu(kMenuPopup, 0, {item(1, 8003), item(2, 8004)});
  std::vector<uint8_t> good;
  ASSERT_EQ(KVFWriteMenu(popup, good), kKVOk);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> cut(good.begin(), good.end() - 1);
  std::vector<uint8_t> huge = good;
  huge[41] = 0xFF;
  huge[42] = 0xFF;
  std::vector<uint8_t> header(good.begin(), good.begin() + 42);
  std::vector<uint8_t> kind = good;
  kind[0] = 3;
  const std::vector<uint8_t> shortQuick(25, 0);
  const Case cases[] = {{"an item cut short", cut}, {"a count far past the size", huge}, {"a header cut short", header},
                        {"an unknown kind", kind}, {"a quick menu cut short", shortQuick}, {"nothing", {}}};
  for (const Case& c : cases) {
    KVFMenuRecord out;
    std::string what;
    EXPECT_EQ(KVFReadMenu(c.bytes.data(), c.bytes.size(), out, &what), kKVErrFormatRefused) << c.what;
    EXPECT_FALSE(what.empty()) << c.what;
    EXPECT_NE(KVFDumpMenu(c.bytes.data(), c.bytes.size()).find("damaged"), std::string::npos) << c.what;
  }
  // Bytes after the last item are allowed.
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  KVFMenuRecord out;
  EXPECT_EQ(KVFReadMenu(longer.data(), longer.size(), out), kKVOk);
}

TEST_F(Menus, ADamagedOrMissingMenuLeavesTheFormWithoutOne) {
  std::vector<uint8_t> bad(43, 0);
  bad[0] = 2;
  bad[42] = 4;  // four items, none there
  source->put(kKVTypeMNU, 700, bad);
  MenuForm* f = open(100, 700);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(menus(f)->getMenuId(), kKVNoId);
  EXPECT_EQ(menus(f)->setMenu(700), kKVErrFormatRefused);
  EXPECT_EQ(menus(f)->setMenu(701), kKVErrMissingOwner);
  bad[0] = 7;
  source->put(kKVTypeMNU, 702, bad);
  EXPECT_EQ(menus(f)->setMenu(702), kKVErrNoMemory);
  EXPECT_EQ(menus(f)->getMenuCount(), 0);
}

// ---- the base ---------------------------------------------------------------

TEST_F(Menus, SetItemFlagsReplacesOnlyTheHighByte) {
  putMenu(710, listMenu(kMenuPopup, 0, {item(1, 8003, kMenuItemSubMenu), item(2, 8004)}));
  MenuForm* f = open(100, 710);
  ASSERT_NE(f, nullptr);
  auto* popup = static_cast<CKVFMenuPopup*>(menus(f)->getRootMenu());
  ASSERT_NE(popup, nullptr);
  // While nothing is open the handler passes nothing on.
  menus(f)->setItemFlags(1, 0x0203);
  EXPECT_EQ(popup->getRowsShown(), 2);
  menus(f)->toggle();
  ASSERT_TRUE(menus(f)->isOpen());
  menus(f)->setItemFlags(1, 0x0203);
  EXPECT_EQ(popup->getRowsShown(), 1);  // now 0x0204: hidden, still a sub-menu
  EXPECT_EQ(popup->getSelectedItem(), 1);
  menus(f)->setItemFlags(1, 0x0000);
  EXPECT_EQ(popup->getRowsShown(), 2);
}

TEST_F(Menus, TheFadeFollowsTheFrameClock) {
  putMenu(720, listMenu(kMenuPopup, 0, {item(1, 8003)}));
  MenuForm* f = open(100, 720);
  ASSERT_NE(f, nullptr);
  CKVFMenuHandler* mh = menus(f);
  mh->setAnimated(1);
  CKVFMenu* m = mh->getRootMenu();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->getFadeLevel(), 255);
  ASSERT_NE(app->metrics, nullptr);
  app->tickCounter = 25;
  mh->toggle();  // opens and takes one step of the frame delta before any time passed
  EXPECT_EQ(app->tickCounter, 0u);  // opening runs at the fast tick rate
  auto step = [&](uint32_t hundredths) {
    pf::headless::advanceClock(hundredths * 10);
    app->metrics->update();
    mh->update();
  };
  app->metrics->update();
  const int16_t start = m->getFadeLevel();
  step(3);
  EXPECT_EQ(m->getFadeLevel(), start - 60);
  step(5);
  EXPECT_EQ(m->getFadeLevel(), std::max(0, start - 160));
  step(20);
  EXPECT_EQ(m->getFadeLevel(), 0);
  step(1);
  EXPECT_EQ(m->getFadeLevel(), 0);
  mh->closeAll();
  step(2);
  EXPECT_EQ(m->getFadeLevel(), 40);
  step(100);
  EXPECT_EQ(m->getFadeLevel(), 255);
  // Without animation the menu appears and vanishes at once.
  mh->setAnimated(0);
  mh->toggle();
  EXPECT_EQ(m->getFadeLevel(), 0);
  mh->closeAll();
  EXPECT_EQ(m->getFadeLevel(), 255);
}

// ---- the handler's walks ----------------------------------------------------

TEST_F(Menus, AQuickRootLetsKeysAndPenThrough) {
  putMenu(730, quickMenu(0x02, KVFQuickButtonRecord(), quickButton(8001, 42)));
  MenuForm* f = open(100, 730);
  ASSERT_NE(f, nullptr);
  CKVFMenuHandler* mh = menus(f);
  auto* quick = static_cast<CKVFMenuQuick*>(mh->getRootMenu());
  ASSERT_NE(quick, nullptr);
  EXPECT_FALSE(mh->isOpen());
  EXPECT_TRUE(f->isActive());
  // Only a right button, yet the menu spans the width from its top to the bottom.
  EXPECT_EQ(quick->getX(), 0);
  EXPECT_EQ(quick->getWidth(), 240);
  EXPECT_EQ(quick->getY(), 300);
  EXPECT_EQ(quick->getHeight(), 20);
  EXPECT_EQ(quick->button(1).x(), 180);
  // Drawn beneath an active form's content, without being open.
  tick();
  const KVPlane* screen = KVGetScreenPlane();
  EXPECT_EQ(screen->pixels[302 * screen->rowLength + 183], CKVFGraphics::makeColour(200, 170, 110));
  EXPECT_EQ(screen->pixels[302 * screen->rowLength + 20], 0);  // no left button
  log.lines.clear();
  EXPECT_EQ(handler->sendKey('a', 0, 0), kKVNotHandled);
  EXPECT_EQ(handler->sendKey(kKeySoftLeft, 0, 1), kKVNotHandled);  // no left button
  EXPECT_EQ(handler->sendPen(1, 120, 160), kKVNotHandled);
  EXPECT_EQ(log.str(), "100:K97 100:K112 100:P1@50,30");
  // A tap on the button chooses it; the menu stays.
  log.lines.clear();
  EXPECT_EQ(handler->sendPen(1, 200, 310), kKVHandled);
  EXPECT_TRUE(quick->button(1).isPressed());
  EXPECT_EQ(handler->sendPen(0, 200, 310), kKVHandled);
  EXPECT_EQ(log.str(), "100:M730/1/42");
  // Pressed and dragged off: nothing is chosen, the pen-up is used up.
  log.lines.clear();
  handler->sendPen(1, 200, 310);
  EXPECT_EQ(handler->sendPen(2, 20, 20), kKVHandled);
  EXPECT_TRUE(quick->button(1).isPressed());
  EXPECT_EQ(handler->sendPen(0, 20, 20), kKVHandled);
  EXPECT_FALSE(quick->button(1).isPressed());
  EXPECT_TRUE(log.lines.empty()) << log.str();
  // The soft key chooses it too.
  EXPECT_EQ(handler->sendKey(kKeySoftRight, 0, 1), kKVHandled);
  EXPECT_EQ(log.str(), "100:M730/1/42");
  EXPECT_TRUE(f->isActive());
}

TEST_F(Menus, AQuickButtonOpensItsPopupAboveItself) {
  putMenu(740, quickMenu(0x02, quickButton(8000, 741, kQuickButtonSubMenu), KVFQuickButtonRecord()));
  putMenu(741, listMenu(kMenuPopup, 0, {item(11, 8003), item(12, 8004)}));
  MenuForm* f = open(100, 740);
  ASSERT_NE(f, nullptr);
  CKVFMenuHandler* mh = menus(f);
  log.lines.clear();
  EXPECT_EQ(handler->sendKey(kKeySoftLeft, 0, 1), kKVHandled);
  ASSERT_EQ(mh->getMenuCount(), 2);
  CKVFMenu* popup = mh->getTopMenu();
  EXPECT_EQ(popup->getX(), 0);
  EXPECT_EQ(popup->getY() + popup->getHeight(), 300);  // stands on the buttons
  EXPECT_TRUE(mh->isOpen());
  EXPECT_FALSE(f->isActive());
  EXPECT_FALSE(static_cast<CKVFMenuPopup*>(popup)->isOpenedFromBar());
  // Sideways out of a pop-up not opened from a bar closes only it.
  EXPECT_EQ(handler->sendKey(kKeyLeft, 0, 1), kKVHandled);
  EXPECT_FALSE(mh->isOpen());
  EXPECT_TRUE(f->isActive());
  EXPECT_EQ(log.str(), "100:M741/0 100:F3 100:F2");
}

class MenuBarWalk : public Menus {
 protected:
  void SetUp() override {
    Menus::SetUp();
    putMenu(500, listMenu(kMenuBar, 0x01, {item(501, 8000, kMenuItemSubMenu), item(9, 8001), item(502, 8002, kMenuItemSubMenu)}));
    putMenu(501, listMenu(kMenuPopup, 0, {item(21, 8003), item(22, 8004), item(23, 8005)}));
    putMenu(502, listMenu(kMenuPopup, 0, {item(31, 8006)}));
    form = open(100, 500);
    ASSERT_NE(form, nullptr);
    mh = menus(form);
  }
  MenuForm* form = nullptr;
  CKVFMenuHandler* mh = nullptr;
};

TEST_F(MenuBarWalk, TheMenuKeyOpensTheBarAndItsPopup) {
  EXPECT_EQ(log.str(), "100:F0 100:M500/0 100:F2");
  log.lines.clear();
  EXPECT_FALSE(mh->isOpen());
  EXPECT_EQ(handler->sendKey(kKeyMenu, 0, 0), kKVHandled);
  EXPECT_EQ(log.str(), "100:F3 100:M501/0 100:M501/0");
  ASSERT_EQ(mh->getMenuCount(), 2);
  auto* bar = static_cast<CKVFMenuBar*>(mh->getRootMenu());
  auto* popup = static_cast<CKVFMenuPopup*>(mh->getTopMenu());
  EXPECT_TRUE(popup->isOpenedFromBar());
  EXPECT_EQ(popup->getX(), bar->itemX(0));
  EXPECT_EQ(popup->getY(), bar->getY() + bar->getHeight());  // hangs below the bar
  // Down moves in the pop-up; right leaves it for the bar's next item, a command.
  EXPECT_EQ(handler->sendKey(kKeyDown, 0, 1), kKVHandled);
  EXPECT_EQ(popup->getSelected(), 1);
  log.lines.clear();
  EXPECT_EQ(handler->sendKey(kKeyRight, 0, 1), kKVHandled);
  EXPECT_EQ(log.str(), "100:M500/1/9 100:F2");
  EXPECT_FALSE(mh->isOpen());
  EXPECT_TRUE(form->isActive());
  handler->tickForms();
  EXPECT_EQ(mh->getMenuCount(), 1);  // the closed pop-up is gone after the update
  // The bar keeps its selection: the menu key would choose the command again.
  bar->selectPrevious();
  handler->sendKey(kKeyMenu, 0, 0);
  ASSERT_EQ(mh->getTopMenu()->getMenuId(), 501);
  // Left from the first item wraps to the last bar item's pop-up.
  log.lines.clear();
  EXPECT_EQ(handler->sendKey(kKeyLeft, 0, 1), kKVHandled);
  EXPECT_EQ(mh->getTopMenu()->getMenuId(), 502);
  EXPECT_EQ(bar->getSelected(), 2);
  EXPECT_EQ(log.str(), "100:M502/0");
  // Enter chooses the pop-up's row and closes everything.
  log.lines.clear();
  EXPECT_EQ(handler->sendKey(kKeyEnter, 0, 1), kKVHandled);
  EXPECT_EQ(log.str(), "100:M502/1/31 100:F2");
}

TEST_F(MenuBarWalk, APenUpOutsideClosesAllAndResumesTheFormOnce) {
  handler->sendKey(kKeyMenu, 0, 0);
  ASSERT_TRUE(mh->isOpen());
  log.lines.clear();
  EXPECT_EQ(handler->sendPen(1, 120, 250), kKVHandled);  // used up by the pop-up
  EXPECT_EQ(handler->sendPen(2, 125, 250), kKVHandled);
  EXPECT_TRUE(mh->isOpen());
  EXPECT_EQ(handler->sendPen(0, 125, 250), kKVHandled);
  EXPECT_FALSE(mh->isOpen());
  EXPECT_EQ(log.str(), "100:F2");  // resumed once, and the form saw no pen
  EXPECT_FALSE(mh->getRootMenu()->isOpen());
  EXPECT_EQ(count("100:F2"), 1);
  // Pen action 32 is never the menus' business.
  handler->sendKey(kKeyMenu, 0, 0);
  EXPECT_EQ(mh->handlePen(32, 125, 250), kKVNotHandled);
  EXPECT_TRUE(mh->isOpen());
  handler->sendKey(kKeyMenu, 0, 0);
  EXPECT_FALSE(mh->isOpen());
  // Closed now: the pen goes to the form.
  log.lines.clear();
  EXPECT_EQ(handler->sendPen(1, 120, 160), kKVNotHandled);
  EXPECT_EQ(log.str(), "100:P1@50,30");
}

TEST_F(MenuBarWalk, PenOnTheBarAndInThePopup) {
  handler->sendKey(kKeyMenu, 0, 0);
  auto* bar = static_cast<CKVFMenuBar*>(mh->getRootMenu());
  auto* popup = static_cast<CKVFMenuPopup*>(mh->getTopMenu());
  const int16_t rowX = int16_t(popup->getX() + 5);
  const int16_t row1 = int16_t(popup->getY() + popup->getTopInset() + popup->getRowHeight() + 1);
  // Dragging over the rows highlights without choosing.
  log.lines.clear();
  EXPECT_EQ(handler->sendPen(1, rowX, row1), kKVHandled);
  EXPECT_EQ(popup->getSelected(), 1);
  EXPECT_TRUE(log.lines.empty());
  // A pen-up on the bar's third item closes the pop-up and opens that item's.
  const int16_t third = int16_t(bar->itemX(2) + 2);
  handler->sendPen(0, third, int16_t(bar->getY() + 2));
  EXPECT_EQ(mh->getTopMenu()->getMenuId(), 502);
  EXPECT_TRUE(mh->isOpen());
  EXPECT_EQ(log.str(), "100:M502/0");
  // Lifting on a row chooses it.
  auto* second = static_cast<CKVFMenuPopup*>(mh->getTopMenu());
  log.lines.clear();
  handler->sendPen(1, int16_t(second->getX() + 3), int16_t(second->getY() + 3));
  handler->sendPen(0, int16_t(second->getX() + 3), int16_t(second->getY() + 3));
  EXPECT_EQ(log.str(), "100:M502/1/31 100:F2");
}

TEST_F(MenuBarWalk, ACommandUnderTheMenuKeyIsChosenAtOnce) {
  // The selected bar item is the command: the menu key chooses it and the
  // form ends up active again.
  auto* bar = static_cast<CKVFMenuBar*>(mh->getRootMenu());
  mh->setItemFlags(501, kMenuItemHidden);  // nothing is open: ignored
  EXPECT_EQ(bar->getItemsShown(), 3);
  putMenu(510, listMenu(kMenuBar, 0x02, {item(9, 8001), item(501, 8000, kMenuItemSubMenu)}));
  EXPECT_GE(form->setMenuId(510), 0);
  handler->tickForms();
  ASSERT_EQ(mh = menus(form), menus(form));
  EXPECT_EQ(mh->getMenuId(), 510);
  EXPECT_EQ(mh->getRootMenu()->getY() + mh->getRootMenu()->getHeight(), 320);  // on the bottom edge
  log.lines.clear();
  EXPECT_EQ(handler->sendKey(kKeyMenu, 0, 0), kKVHandled);
  EXPECT_EQ(log.str(), "100:F3 100:M510/1/9 100:F2");
  EXPECT_FALSE(mh->getRootMenu()->isOpen());
  EXPECT_TRUE(form->isActive());
}

TEST_F(MenuBarWalk, RebuildingTheMenuWhileOpenReopensTheNewRoot) {
  handler->sendKey(kKeyMenu, 0, 0);
  putMenu(520, listMenu(kMenuPopup, 0, {item(1, 8003)}));
  EXPECT_GE(form->setMenuId(520), 0);
  log.lines.clear();
  handler->tickForms();
  EXPECT_EQ(menus(form)->getMenuId(), 520);
  EXPECT_TRUE(menus(form)->isOpen());
  EXPECT_EQ(form->getInactiveCount(), 1);  // suspended once, not twice
  menus(form)->closeAll();
  handler->sendKey(kKeyMenu, 0, 0);
  handler->sendKey(kKeyMenu, 0, 0);
  EXPECT_TRUE(form->isActive());
}

TEST_F(MenuBarWalk, TheFormMayClearItsMenusFromAMenuEvent) {
  form->onMenu = [](MenuForm& f, const MenuEvent& e) {
    if (e.kind == kMenuEventItemChosen) f.clearMenus();
  };
  handler->sendKey(kKeyMenu, 0, 0);
  EXPECT_EQ(handler->sendKey(kKeyEnter, 0, 1), kKVHandled);  // chooses 21, whose event clears the stack
  EXPECT_EQ(mh->getMenuCount(), 0);
  EXPECT_EQ(mh->getMenuId(), kKVNoId);
  EXPECT_TRUE(form->isActive());
}

// ---- faults the stack refuses ------------------------------------------------

TEST_F(Menus, SubMenusCannotRecurseWithoutEnd) {
  // A pop-up whose row opens itself, and a chain that goes on and on.
  putMenu(800, listMenu(kMenuPopup, 0, {item(800, 8003, kMenuItemSubMenu)}));
  for (uint16_t id = 810; id < 840; ++id)
    putMenu(id, listMenu(kMenuPopup, 0x05, {item(uint16_t(id + 1), 8003, kMenuItemSubMenu)}));
  MenuForm* f = open(100, 800);
  ASSERT_NE(f, nullptr);
  CKVFMenuHandler* mh = menus(f);
  mh->toggle();
  EXPECT_EQ(handler->sendKey(kKeyEnter, 0, 1), kKVHandled);
  EXPECT_EQ(mh->getMenuCount(), 1);
  EXPECT_EQ(mh->openSubMenu(800, 0, 0, 5), kKVErrFormatRefused);
  int opened = 0;
  while (mh->openSubMenu(uint16_t(810 + opened), 0, 0, 5) == kKVOk) ++opened;
  EXPECT_EQ(mh->getMenuCount(), CKVFMenuHandler::kMaxDepth + 1);
  EXPECT_EQ(mh->openSubMenu(839, 0, 0, 5), kKVErrListFull);
  // Enter on the top one would open the next: refused, the stack stays.
  handler->sendKey(kKeyEnter, 0, 1);
  EXPECT_EQ(mh->getMenuCount(), CKVFMenuHandler::kMaxDepth + 1);
  mh->closeAll();
  mh->update();
  EXPECT_EQ(mh->getMenuCount(), 1);
  EXPECT_TRUE(f->isActive());
}

TEST_F(Menus, NoSelectableItemEndsTheSearch) {
  putMenu(850, listMenu(kMenuPopup, 0, {item(1, 8003, kMenuItemDimmed), item(2, kCrest, kMenuItemImage), item(3, 8004, kMenuItemHidden)}));
  putMenu(851, listMenu(kMenuBar, 0, {item(1, 8003, kMenuItemDimmed), item(2, 8004, kMenuItemBarSkip)}));
  putMenu(852, listMenu(kMenuPopup, 0, {}));
  for (uint16_t id : {850, 851, 852}) {
    SCOPED_TRACE(testing::Message() << "id " << int(id));
    MenuForm* f = open(uint16_t(100 + id), id);
    ASSERT_NE(f, nullptr);
    CKVFMenuHandler* mh = menus(f);
    mh->toggle();
    for (uint32_t key : {kKeyDown, kKeyUp, kKeyLeft, kKeyRight, kKeyEnter}) handler->sendKey(key, 0, 1);
    CKVFMenu* m = mh->getRootMenu();
    ASSERT_NE(m, nullptr);
    const int16_t selected = m->getStyle() == kMenuBar ? static_cast<CKVFMenuBar*>(m)->getSelected()
                                                       : static_cast<CKVFMenuPopup*>(m)->getSelected();
    EXPECT_EQ(selected, -1) << id;
    tick();
    f->markClosing();
    tick();
  }
}

TEST_F(Menus, PicturesThatAreNamedButNotLoadedHaveNoSize) {
  KVFMenuRecord bar = listMenu(kMenuBar, 0x01, {item(1, 8000)});
  KVFMenuRecord popup = listMenu(kMenuPopup, 0, {item(1, 8000, kMenuItemSubMenu | kMenuItemIcon, kMissing, kMissing),
                                                 item(2, kMissing, kMenuItemImage)});
  popup.leftArrow = popup.rightArrow = kMissing;
  for (KVFMenuRecord* m : {&bar, &popup})
    for (uint16_t& p : m->frame) p = kMissing;
  putMenu(860, bar);
  putMenu(861, popup);
  putMenu(862, quickMenu(0, quickButton(8000, 1), quickButton(8001, 2)));
  for (uint16_t id : {860, 861, 862}) {
    SCOPED_TRACE(testing::Message() << "id " << int(id));
    MenuForm* f = open(uint16_t(100 + id), id);
    ASSERT_NE(f, nullptr);
    menus(f)->toggle();
    tick();  // drawn with every picture missing
    CKVFMenu* m = menus(f)->getRootMenu();
    ASSERT_NE(m, nullptr) << id;
    EXPECT_GE(m->getWidth(), 0);
    EXPECT_GE(m->getHeight(), 0);
    f->markClosing();
    tick();
  }
}

// ---- placement ----------------------------------------------------------------

TEST_F(Menus, PopupPlacement) {
  // The pop-up is 2 + the widest label + padding wide; wide labels make one
  // wider than the screen.
  source->putString(8100, "Provisions and powder for the long voyage home");
  putMenu(870, quickMenu(0, KVFQuickButtonRecord(), KVFQuickButtonRecord()));
  putMenu(871, listMenu(kMenuPopup, 0, {item(1, 8003), item(2, 8004)}));
  putMenu(872, listMenu(kMenuPopup, 0, {item(1, 8100), item(2, 8100)}));
  MenuForm* f = open(100, 870);
  ASSERT_NE(f, nullptr);
  CKVFMenuHandler* mh = menus(f);
  ASSERT_EQ(mh->openSubMenu(871, 0, 0, 5), kKVOk);
  const int16_t w = mh->getTopMenu()->getWidth(), h = mh->getTopMenu()->getHeight();
  mh->closeAll();
  mh->update();
  ASSERT_GT(w, 10);
  ASSERT_GT(h, 10);
  struct Case {
    uint16_t menu;
    int16_t x, y;
    uint8_t flags;
    int expectX, expectY;
  };
  const Case cases[] = {
      {871, 0, 0, 0x05, 0, 0},                        // hangs right and down from the anchor
      {871, 100, 100, 0x0A, 100 - w, 100 - h},        // stands left and up of it
      {871, 100, 100, 0x00, 100 - w / 2, 100 - h / 2},  // centred on it
      {871, 235, 100, 0x05, 240 - w, 100},            // pushed left to fit
      {871, 10, 315, 0x05, 10, 320 - h},              // pushed up to fit
      {871, 5, 5, 0x0A, 0, 0},                        // held at the top-left corner
      {872, 30, 30, 0x05, 0, 30},                     // wider than the screen: cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    ASSERT_EQ(mh->openSubMenu(c.menu, c.x, c.y, c.flags), kKVOk);
    CKVFMenu* m = mh->getTopMenu();
    EXPECT_EQ(m->getX(), c.expectX) << c.x << "," << c.y << " flags " << int(c.flags);
    EXPECT_EQ(m->getY(), c.expectY) << c.x << "," << c.y << " flags " << int(c.flags);
    if (c.menu == 872) {
      EXPECT_EQ(m->getWidth(), 240);
      EXPECT_EQ(static_cast<CKVFMenuPopup*>(m)->getTextColumnWidth(), 240 - 2);
    }
    mh->closeAll();
    mh->update();
  }
}

TEST_F(Menus, PopupRootsPlaceThemselvesByTheirRecord) {
  struct Case {
    uint8_t flags;
    int x, y;  // -1: w or h
  };
  putMenu(880, listMenu(kMenuPopup, 0, {item(1, 8003)}));
  MenuForm* probe = open(99, 880);
  ASSERT_NE(probe, nullptr);
  const int16_t w = menus(probe)->getRootMenu()->getWidth(), h = menus(probe)->getRootMenu()->getHeight();
  const Case cases[] = {{0x00, 0, 0}, {0x0A, 240 - w, 320 - h}, {0x08, 240 - w, 160 - h / 2}, {0x01, 120 - w / 2, 0}};
  uint16_t formId = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    putMenu(881, listMenu(kMenuPopup, c.flags, {item(1, 8003)}));
    MenuForm* f = open(formId++, 881);
    ASSERT_NE(f, nullptr);
    CKVFMenu* m = menus(f)->getRootMenu();
    EXPECT_EQ(m->getX(), c.x) << int(c.flags);
    EXPECT_EQ(m->getY(), c.y) << int(c.flags);
    EXPECT_FALSE(m->isOpen());  // a root starts hidden
  }
}

TEST_F(Menus, SubMenuRowsOpenTowardTheRoomyHalf) {
  std::vector<KVFMenuItemRecord> rows;
  for (uint16_t i = 0; i < 10; ++i) rows.push_back(item(uint16_t(891), uint16_t(8000 + i), kMenuItemSubMenu));
  putMenu(890, listMenu(kMenuPopup, 0x05, rows));
  putMenu(891, listMenu(kMenuPopup, 0, {item(1, 8003)}));
  putMenu(892, quickMenu(0, KVFQuickButtonRecord(), KVFQuickButtonRecord()));
  MenuForm* f = open(100, 892);
  ASSERT_NE(f, nullptr);
  CKVFMenuHandler* mh = menus(f);
  for (int16_t anchorX : {int16_t(0), int16_t(230)}) {
    SCOPED_TRACE(testing::Message() << "anchorX " << int(anchorX));
    ASSERT_EQ(mh->openSubMenu(890, anchorX, 100, 0x05), kKVOk);
    auto* list = static_cast<CKVFMenuPopup*>(mh->getTopMenu());
    const bool right = anchorX == 0;
    EXPECT_EQ(list->opensRight(), right);
    if (right) {
      EXPECT_EQ(list->getTextColumnX(), 1);
    } else {
      EXPECT_EQ(list->getArrowColumnX(), 0);  // the arrow column comes first
    }
    const int rowH = list->getRowHeight();
    // Row 0 is in the upper half: its sub-menu hangs down from the row's top.
    list->activateItem(0, 1);
    CKVFMenu* sub = mh->getTopMenu();
    ASSERT_NE(sub, list);
    EXPECT_EQ(sub->getY(), list->getY());
    EXPECT_EQ(right ? sub->getX() : sub->getX() + sub->getWidth(), right ? list->getX() + list->getWidth() : list->getX());
    mh->closeTopMenu();
    // The last row is in the lower half: its sub-menu stands on the row's bottom edge.
    const int lastTop = list->getY() + 9 * rowH;
    ASSERT_GE(lastTop, 160);
    list->activateItem(9, 1);
    sub = mh->getTopMenu();
    EXPECT_EQ(sub->getY() + sub->getHeight(), lastTop + rowH);
    mh->closeAll();
    mh->update();
  }
}

TEST_F(Menus, BarPlacementHiddenAndDimmedItems) {
  putMenu(900, listMenu(kMenuBar, 0x01, {item(1, 8000), item(2, 8001), item(3, 8002)}));
  putMenu(902, listMenu(kMenuPopup, 0, {item(1, 8003)}));
  putMenu(901, listMenu(kMenuBar, 0x01,
                        {item(902, 8000, kMenuItemSubMenu), item(5, 8005, kMenuItemHidden), item(6, 8005, kMenuItemBarSkip),
                         item(7, 8005, kMenuItemImage), item(8, 8005, kMenuItemIcon), item(2, 8001, kMenuItemDimmed),
                         item(3, 8002)}));
  MenuForm* plain = open(100, 900);
  MenuForm* f = open(101, 901);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(f, nullptr);
  auto* a = static_cast<CKVFMenuBar*>(menus(plain)->getRootMenu());
  auto* b = static_cast<CKVFMenuBar*>(menus(f)->getRootMenu());
  EXPECT_EQ(b->getItemsShown(), 3);
  EXPECT_EQ(b->getY(), 0);
  EXPECT_EQ(b->getWidth(), 240);
  for (int16_t i = 0; i < 3; ++i) {
    EXPECT_EQ(b->itemX(i), a->itemX(i)) << i;
    EXPECT_EQ(b->itemWidth(i), a->itemWidth(i)) << i;
    EXPECT_EQ(b->hitItem(int16_t(a->itemX(i) + 1)), i);
  }
  EXPECT_EQ(b->hitItem(239), -1);
  EXPECT_EQ(b->itemWidth(3), 0);
  // Keys skip the dimmed item, and wrap.
  menus(f)->toggle();
  EXPECT_EQ(b->getSelectedItem(), 0);
  log.lines.clear();
  handler->sendKey(kKeyRight, 0, 1);
  EXPECT_EQ(log.str(), "101:M901/1/3 101:F2");
  // The pen on the dimmed item selects nothing.
  b->selectPrevious();
  EXPECT_EQ(b->getSelectedItem(), 0);
  handler->tickForms();
  menus(f)->toggle();
  ASSERT_EQ(menus(f)->getMenuCount(), 2);
  handler->sendPen(0, int16_t(b->itemX(1) + 1), 2);
  EXPECT_TRUE(b->isOpen());
  // Still drawn: its rectangle is filled with the dim colour.
  tick();
  const KVPlane* screen = KVGetScreenPlane();
  const int x = b->itemX(1) + 1, y = b->getY() + 1;
  EXPECT_EQ(screen->pixels[y * screen->rowLength + x], CKVFGraphics::makeColour(0, 0, 255));
}

// ---- the picture -----------------------------------------------------------------

TEST_F(Menus, AFormWithAnOpenBarAndPopup) {
  KVFMenuRecord bar = listMenu(kMenuBar, 0x01, {item(601, 8000, kMenuItemSubMenu), item(9, 8001, kMenuItemDimmed),
                                                item(602, 8002, kMenuItemSubMenu)});
  const uint16_t frame[8] = {kCorner, kEdgeH, kCorner, kEdgeV, kCorner, kEdgeH, kCorner, kEdgeV};
  std::copy(frame, frame + 8, bar.frame);
  bar.dimAlpha = 120;
  bar.dim = {120, 120, 120};
  putMenu(600, bar);
  KVFMenuRecord popup = listMenu(kMenuPopup, 0, {item(21, 8003, kMenuItemIcon | kMenuItemFirstIcon, kIconOn, kIconOff),
                                                 item(22, 8004, kMenuItemIcon, kIconOn, kIconOff),
                                                 item(603, 8006, kMenuItemSubMenu), item(24, kCrest, kMenuItemImage),
                                                 item(25, 8005, kMenuItemDimmed)});
  std::copy(frame, frame + 8, popup.frame);
  popup.highlightAlpha = 200;
  popup.dimAlpha = 100;
  popup.dim = {90, 90, 90};
  putMenu(601, popup);
  putMenu(603, listMenu(kMenuPopup, 0, {item(31, 8007), item(32, 8008), item(33, 8009)}));
  MenuForm* f = open(100, 600);
  ASSERT_NE(f, nullptr);
  tick();
  handler->sendKey(kKeyMenu, 0, 0);
  handler->sendKey(kKeyDown, 0, 1);
  handler->sendKey(kKeyDown, 0, 1);
  handler->sendKey(kKeyRight, 0, 1);  // opens the charts pop-up beside its row
  ASSERT_EQ(menus(f)->getMenuCount(), 3);
  tick();
  tick();

  int w = 0, h = 0;
  const std::vector<uint16_t> pixels = pf::presentedFrame(&w, &h);
  ASSERT_EQ(w, 240);
  ASSERT_EQ(h, 320);
  kvtest::expectFrameMatchesGolden(pixels, w, h, "menus_bar_popup.png");
}

}  // namespace

namespace {

// A bar in a frame: its items start right of the frame's left edge, and a
// pen there, still on the bar, takes the first item.
TEST_F(Menus, ABarTakesAPenLeftOfItsItemsForTheFirstAndUsesUpAPenDownOutside) {
  KVFMenuRecord bar = listMenu(kMenuBar, 0x01, {item(761, 8000, kMenuItemSubMenu), item(762, 8001, kMenuItemSubMenu)});
  const uint16_t frame[8] = {kCorner, kEdgeH, kCorner, kEdgeV, kCorner, kEdgeH, kCorner, kEdgeV};
  for (int i = 0; i < 8; ++i) bar.frame[i] = frame[i];
  bar.frameBrightness = 255;
  putMenu(760, bar);
  putMenu(761, listMenu(kMenuPopup, 0, {item(21, 8003)}));
  putMenu(762, listMenu(kMenuPopup, 0, {item(31, 8004)}));
  MenuForm* f = open(100, 760);
  ASSERT_NE(f, nullptr);
  CKVFMenuHandler* mh = menus(f);
  auto* root = static_cast<CKVFMenuBar*>(mh->getRootMenu());
  handler->sendKey(kKeyMenu, 0, 0);
  ASSERT_EQ(mh->getTopMenu()->getMenuId(), 761);
  const int16_t left = root->itemX(0);
  ASSERT_GT(left, root->getX()) << "the frame's left edge comes before the items";
  const int16_t y = int16_t(root->getY() + root->getHeight() / 2);
  EXPECT_EQ(root->hitItem(int16_t(root->getX())), 0);
  // A pen-up on the bar closes the open pop-up and opens the one under it.
  handler->sendPen(0, int16_t(root->itemX(1) + 2), y);
  ASSERT_EQ(mh->getTopMenu()->getMenuId(), 762);
  handler->sendPen(0, int16_t(root->getX() + 1), y);
  EXPECT_EQ(root->getSelected(), 0);
  EXPECT_EQ(mh->getTopMenu()->getMenuId(), 761);
  // Off the bar a pen down or move is used up and the bar stays open; a
  // pen-up is left to the menu handler, which closes it.
  const int16_t below = int16_t(root->getY() + root->getHeight() + 150);
  EXPECT_EQ(root->handlePen(1, 10, below), kKVHandled);
  EXPECT_EQ(root->handlePen(2, 10, below), kKVHandled);
  EXPECT_TRUE(root->isOpen());
  EXPECT_EQ(root->handlePen(0, 10, below), kKVNotHandled);
}

// An image row is never chosen, by the pen or otherwise; off the pop-up a
// pen down is used up and a pen-up left to the menu handler.
TEST_F(Menus, APopupRefusesItsImageRowsAndAPenOffItIsUsedUpUntilItLifts) {
  putMenu(770, listMenu(kMenuPopup, 0, {item(1, 8003), item(2, kCrest, kMenuItemImage), item(3, 8004)}));
  MenuForm* f = open(100, 770);
  ASSERT_NE(f, nullptr);
  CKVFMenuHandler* mh = menus(f);
  auto* popup = static_cast<CKVFMenuPopup*>(mh->getRootMenu());
  handler->sendKey(kKeyMenu, 0, 0);
  ASSERT_TRUE(popup->isOpen());
  const int16_t x = int16_t(popup->getX() + 5);
  const auto rowY = [&](int row) { return int16_t(popup->getY() + popup->getTopInset() + row * popup->getRowHeight() + 2); };
  log.lines.clear();
  popup->activateItem(1, 1);
  EXPECT_NE(popup->getSelectedItem(), 1);
  EXPECT_EQ(popup->handlePen(1, x, rowY(1)), kKVHandled);
  EXPECT_EQ(popup->handlePen(0, x, rowY(1)), kKVHandled);
  EXPECT_NE(popup->getSelectedItem(), 1);
  EXPECT_TRUE(log.lines.empty()) << log.str();
  EXPECT_TRUE(popup->isOpen());
  const int16_t outside = int16_t(popup->getY() + popup->getHeight() + 100);
  EXPECT_EQ(popup->handlePen(1, x, outside), kKVHandled);
  EXPECT_EQ(popup->handlePen(2, x, outside), kKVHandled);
  EXPECT_EQ(popup->handlePen(0, x, outside), kKVNotHandled);
  EXPECT_TRUE(log.lines.empty()) << log.str();
  // A text row is chosen.
  EXPECT_EQ(popup->handlePen(0, x, rowY(2)), kKVHandled);
  EXPECT_EQ(log.str(), "100:M770/1/3 100:F2");
}

// A bar pushed as a sub-menu gets Enter at once, so its selected item opens.
TEST_F(Menus, ABarOpenedAsASubMenuOpensItsSelectedItemAtOnce) {
  putMenu(780, quickMenu(0x02, quickButton(8000, 781, kQuickButtonSubMenu), KVFQuickButtonRecord()));
  putMenu(781, listMenu(kMenuBar, 0x01, {item(782, 8001, kMenuItemSubMenu), item(9, 8002)}));
  putMenu(782, listMenu(kMenuPopup, 0, {item(11, 8003)}));
  MenuForm* f = open(100, 780);
  ASSERT_NE(f, nullptr);
  CKVFMenuHandler* mh = menus(f);
  log.lines.clear();
  EXPECT_EQ(handler->sendKey(kKeySoftLeft, 0, 1), kKVHandled);
  ASSERT_EQ(mh->getMenuCount(), 3);
  EXPECT_EQ(mh->getTopMenu()->getMenuId(), 782);
  EXPECT_EQ(count("100:M782/0"), 1) << log.str();
}

// A timer's event waits while a menu is open over its form.
TEST_F(Menus, ATimersEventWaitsWhileAMenuIsOpen) {
  putMenu(790, listMenu(kMenuPopup, 0, {item(1, 8003)}));
  KVFLayout l = plainLayout(10, 6);
  l.header.menuId = 790;
  KVFLayoutRecord timer;
  timer.id = 1;
  timer.kind = 10;
  timer.fields[kTmrFixedWidth] = N;
  timer.fields[kTmrFixedHeight] = N;
  timer.fields[kTmrFont] = 0;
  timer.fields[kTmrStartValue] = 1;
  timer.fields[kTmrToken] = N;
  timer.fields[kTmrTemplate] = N;
  l.records.push_back(timer);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(KVFWriteLayout(l, bytes), kKVOk);
  source->put(kKVTypeFRM, 100, bytes);
  auto* f = new MenuForm(log);
  ASSERT_EQ(handler->openForm(100, f, 0), kKVOk);
  handler->sendKey(kKeyMenu, 0, 0);
  ASSERT_TRUE(menus(f)->isOpen());
  for (int i = 0; i < 30; ++i) tick();
  EXPECT_EQ(count("100:G1/10"), 0);
  handler->sendKey(kKeyMenu, 0, 0);
  ASSERT_FALSE(menus(f)->isOpen());
  tick();
  EXPECT_EQ(count("100:G1/10"), 1);
}

}  // namespace
