/*
 * Runs the port screen: load builds the scene, the panel, the building buttons and the weather,
 * onUpdate does the work of each tick, and the draw methods paint the result in layers. Scene
 * building i, m_kinds[i] and button kFirstButton + i belong together, and pen, focus and gadget
 * events rely on that to reach the right building through enterBuilding. A requested building and
 * the arrival notice wait in members until the form is active. Set sail goes through onMenuEvent,
 * where due items, cargo or cannons can stop it before the map opens.
 */
#include "game/screens/port/app_form_game_port.h"

#include <new>

#include "core/kv_system.h"
#include "framework/kvf_application.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_button.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_menu_handler.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/layout_ids/port_ids.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_form_game.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_new_screen.h"
#include "game/model/data/app_data_items.h"
#include "game/model/data/app_data_port.h"
#include "game/model/economy/app_object_market.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_port_list.h"
#include "game/scene/app_object_scene.h"
#include "game/scene/app_object_scene_item.h"
#include "game/screens/common/app_screen_fillers.h"
#include "game/ui/app_object_hud.h"
#include "game/ui/app_screen_support.h"

namespace {
namespace ids = layout_ids::port;

constexpr const char* kSource = "app_form_game_port";
constexpr uint32_t kItemInfoForm = kAppScreenItemInfo;
constexpr uint16_t kContrabandForm = kAppFormContraband;
constexpr uint16_t kMapForm = kAppFormMap;
using ids::kSailTipTitle, ids::kSailTipText;
constexpr uint16_t kDatePanelBlob = 502;
constexpr uint16_t kStripBlob = 503, kStripEndBlob = 504;
constexpr int kBoxTextSize = 625;

int16_t L(uint16_t index) { return AppLayoutValue(index); }

// Modes C, E and K do not fill the recent log; of these, onDraw still clips C as portrait.
bool listShown(uint16_t mode) { return mode != 'C' && mode != 'E' && mode != 'K'; }

// Icons in kind order: bank, governor, market, lender, shipyard, tavern, warehouse.
constexpr uint16_t kTooltipIcons[port::kKindCount] = {2906, 2905, 2904, 2900, 2901, 2902, 2903};

// Handed to port::dueItems as its item lookup; an item whose record cannot be loaded gets default
// facts.
port::ItemFacts lookUpItem(uint16_t itemId, void*) {
  CDataItem record(nullptr);
  if (record.load(itemId) < 0) return {};
  return {record.renewal, record.kind};
}

}  // namespace

CAppPortForm::CAppPortForm() {
  setName(kObjectName);
  setFullScreen(true);
  // The array has no initial value in the class, so it is filled here; buttonAt and buildingKind
  // would otherwise read undefined kinds before the buttons are built.
  for (uint8_t& k : m_kinds) k = port::kNoKind;
}

// Both pointers are null until load sets them, so a form whose load failed early is destroyed in
// the same way.
CAppPortForm::~CAppPortForm() {
  delete m_panel;
  m_weather.stop();
  delete m_scene;
}

CAppGameForm* CAppPortForm::game() const {
  CKVFFormHandler* forms = AppFormsOf(this);
  return forms ? dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId)) : nullptr;
}

KVStatus CAppPortForm::load(uint16_t formId, uint32_t argument) {
  KVStatus status = CKVFForm::load(formId, argument);
  if (status < 0) return KVF_FAIL(kSource, status);
  CKVFApplication* app = getApplication();
  if (!app) return KVF_FAIL(kSource, kKVErrMissingOwner);
  CAppGameForm* g = game();
  // Without a game form the port counts as 0, and a port record that cannot be read leaves the
  // scene id at 0.
  const int16_t here = g ? g->getCurrentPort() : 0;

  uint16_t sceneId = 0;
  {
    CDataPort record(nullptr);
    if (record.load(here) >= 0) sceneId = record.sceneId;
  }
  m_scene = new (std::nothrow) COBJScene(this);
  if (!m_scene) return KVF_FAIL(kSource, kKVErrGeneral);
  (void)m_scene->load(sceneId);  // a scene that cannot be read stays empty

  m_panel = new (std::nothrow) COBJHUD(this);
  if (!m_panel) return KVF_FAIL(kSource, kKVErrGeneral);
  (void)m_panel->createGadgets(0);
  linkSetSail();
  status = buildBuildingButtons();
  if (status < 0) return status;

  // Clearing these lets the contraband and item checks in onUpdate run again for this load; each
  // check then sets its own flag so that it does not repeat at every tick.
  m_contrabandDone = m_itemsDone = m_tooltipShown = 0;
  if (app->audioManager) app->audioManager->playMusic(int16_t(4 + KVRandom(5)));
  if (m_weather.start(this, false, false) < 0) return KVF_FAIL(kSource, kKVErrGeneral);
  // The tasks hear of the arrival once the port is on screen: a conversation
  // it starts opens over the port, not under it.
  m_arrivalPending = g && g->getGameMode() == 1 && g->m_tasksManager;

  // -1 stands for no known focus, so the first onUpdate takes the focus set below as a change.
  m_lastFocus = -1;
  if (m_graphics && listShown(m_graphics->getDisplayMode())) fillRecentLogList();
  if (m_gadgets) m_gadgets->setFocus(COBJHUD::kPortMenuButton);
  // Taken at the end, so the time spent loading does not use up kInputDelay.
  m_inputStart = KVGetTicks();
  return kKVOk;
}

void CAppPortForm::linkSetSail() {
  // Set sail, the panel's port-menu button and, where the mode has room to
  // show it, the recent log beside Set sail lead to each other; the log is
  // reached to scroll it.
  CKVFGadget* sail = getGadget(kSetSailButton);
  CKVFGadget* log = getGadget(COBJHUD::kRecentLogList);
  // A list of zero width or height is treated as absent, and Set sail's left link then falls back
  // to the port-menu button.
  if (log && (log->rect().width <= 0 || log->rect().height <= 0)) log = nullptr;
  if (sail) {
    sail->setNeighbour(kDirLeft, log ? COBJHUD::kRecentLogList : COBJHUD::kPortMenuButton);
    sail->setNeighbour(kDirDown, COBJHUD::kPortMenuButton);
  }
  if (log) {
    log->setNeighbour(kDirRight, kSetSailButton);
    log->setNeighbour(kDirDown, COBJHUD::kPortMenuButton);
  }
}

// Makes the buttons for the scene's buildings, up to kMaxButtons. The kinds are filled in a pass
// of their own because port::neighbours is given the whole array; in a single pass the early
// buttons would be linked as if the later buildings did not exist.
KVStatus CAppPortForm::buildBuildingButtons() {
  CKVFApplication* app = getApplication();
  if (!app || !app->graphics) return KVF_FAIL(kSource, kKVErrMissingOwner);
  for (uint8_t& k : m_kinds) k = port::kNoKind;
  const int count = m_scene ? m_scene->buildingCount() : 0;
  for (int i = 0; i < count && i < port::kMaxButtons; ++i)
    if (const COBJSceneItem* item = m_scene->buildingItem(i)) m_kinds[i] = port::kindOfSpriteSet(item->blobSet());
  CAppGameForm* g = game();
  const int16_t here = g ? g->getCurrentPort() : 0;
  for (int i = 0; i < count && i < port::kMaxButtons; ++i) {
    const COBJSceneItem* item = m_scene->buildingItem(i);
    // A missing item is skipped without closing the gap: its kind stays kNoKind and the later
    // buttons keep their own index.
    if (!item) continue;
    auto* button = new (std::nothrow) CKVFGadgetButton(this);
    if (!button) return KVF_FAIL(kSource, kKVErrGeneral);
    uint16_t links[4];
    port::neighbours(here, m_kinds[i], m_kinds, links);
    GadgetDefinition d;
    const int16_t base = item->baseBlob();
    // The x passed is the middle of the picture: with no landscape offset, an item at 40 whose
    // blob is 30 wide gives 40 + 15 = 55.
    COBJHUD::makeGadgetDef(d, uint16_t(port::kFirstButton + i),
                           int16_t(L(kLayoutScreenLandscapeOffsetX) + item->x() + app->graphics->blobWidth(uint16_t(base)) / 2),
                           item->y(), 1, links, kKVNoId, nullptr, nullptr);
    // A building is its own picture, pressed and focused beside it.
    for (int state = 0; state < 3; ++state) {
      // The fields of one state lie four after those of the state before. With a base of 900 the
      // left fields of the three states get 900, 901 and 902, while middle and right get no blob.
      d.fields[kBtnNormalLeft + state * 4] = uint16_t(base + state);
      d.fields[kBtnNormalMiddle + state * 4] = kKVNoId;
      d.fields[kBtnNormalRight + state * 4] = kKVNoId;
    }
    d.fields[kBtnFont] = kKVNoId;
    d.texts[kBtnCaption] = u"OK";
    addGadget(d, button);
  }
  return kKVOk;
}

// Opens the building's screen, plays its sound and puts the tip on top last. The active test keeps
// a building from opening while another form covers the port, and the range test also drops
// kNoKind.
void CAppPortForm::enterBuilding(uint8_t kind) {
  if (!isActive() || kind >= port::kKindCount) return;
  CAppGameForm* g = game();
  // Without a game form the visit keeps its defaults, and a screen is still chosen and opened.
  port::Visit visit;
  if (g) {
    for (uint32_t i = 0; i < 10; ++i) visit.unlocked[i] = g->isGoodUnlocked(i);
    visit.atHomePort = g->m_captain && g->getCurrentPort() == int16_t(g->m_captain->m_homePort);
    visit.warehouseCapacity = g->m_warehouse ? g->m_warehouse->m_capacity : 0;
  }
  const port::BuildingScreen screen = port::screenOf(kind, visit);
  (void)AppOpenScreen(this, screen.formId, 0);
  CKVFApplication* app = getApplication();
  if (app && app->audioManager) (void)app->audioManager->playNote(screen.sound, 8, 0, 32, 30);
  // The mark is kept per building kind, so having seen the tavern's tip does not hold back the
  // bank's.
  if (g && !g->isTipShown(kind)) {
    showBox(screen.tipTitle, screen.tipText, nullptr);
    g->setTipShown(kind);
  }
}

// Opens a message box and fills it afterwards; if the box cannot be made or opened, it returns
// without a message. An itemName replaces #a in both title and text: with the name Rum, "#a is
// due" becomes "Rum is due". Null leaves both strings as loaded.
void CAppPortForm::showBox(uint16_t titleId, uint16_t textId, const char16_t* itemName) {
  CKVFForm* box = AppNewScreen(kAppFormGameOk, this);
  if (!box || AppOpenScreen(this, kAppFormGameOk, box, 0) < 0 || !m_resourceManager) return;
  char16_t title[kBoxTextSize] = {};
  char16_t text[kBoxTextSize] = {};
  m_resourceManager->getString(titleId, title, kBoxTextSize);
  m_resourceManager->getString(textId, text, kBoxTextSize);
  if (itemName) {
    (void)KVFWStrReplace(title, kBoxTextSize, u"#a", itemName);
    (void)KVFWStrReplace(text, kBoxTextSize, u"#a", itemName);
  }
  AppSetGameOkMessage(box, title, text);
}

// sailRefusal gives the text id of the reason, or 0 when nothing stands in the way, so one value
// both decides and is shown. Without a game or a captain the answer is 0 with no message.
int32_t CAppPortForm::canSetSail() {
  CAppGameForm* g = game();
  if (!g || !g->m_captain) return 0;
  const uint16_t refusal = port::sailRefusal(g->m_captain->getCargoLoad(), g->getModifier(1), g->m_captain->m_cannons,
                                             g->m_captain->getMaxCannons());
  if (!refusal) return 1;
  showBox(port::kSailRefusedTitle, refusal, nullptr);
  return 0;
}

// onUpdate calls this at each tick, and m_itemsDone limits it to one real check; the sail command
// clears the flag to force a fresh one. A check already done answers 1, as does a missing captain,
// so neither holds up sailing.
int32_t CAppPortForm::checkDueItems() {
  if (m_itemsDone) return 1;
  m_itemsDone = 1;
  CAppGameForm* g = game();
  if (!g || !g->m_captain) return 1;
  uint16_t ids[50];
  int8_t timers[50];
  // The 50 item slots are split into the two parallel arrays that port::dueItems takes, with slot
  // i at index i in both.
  for (int i = 0; i < 50; ++i) {
    ids[i] = g->m_captain->m_items[i].itemId;
    timers[i] = g->m_captain->m_items[i].timer;
  }
  const port::DueItems due = port::dueItems(ids, timers, lookUpItem, nullptr);
  // An item screen takes precedence: when there is one, the messages are left out of this check.
  if (due.infoItem != kKVNoId) {
    (void)AppOpenScreen(this, kItemInfoForm, due.infoItem);
    return 0;
  }
  for (int i = 0; i < due.messageCount; ++i) {
    CDataItem record(nullptr);
    (void)record.load(due.messageItems[i]);
    showBox(due.messageTitles[i], port::kDueItemText, record.name);
  }
  return due.messageCount ? 0 : 1;
}

// The flag is set before the game is looked up, so a missing captain or market also uses up the
// check. Unlike m_itemsDone it is part of the saved state.
void CAppPortForm::checkContraband() {
  if (m_contrabandDone) return;
  m_contrabandDone = 1;
  CAppGameForm* g = game();
  if (!g || !g->m_captain || !g->m_market) return;
  const int16_t here = g->getCurrentPort();
  // Either good opens the same form with the same argument, so one hit is enough and the loop ends
  // there.
  for (uint8_t good : {uint8_t(8), uint8_t(7)}) {
    if (g->m_captain->m_holds[good].quantity && g->m_market->isContrabandThisMonth(here, good)) {
      (void)AppOpenScreen(this, kContrabandForm, 0);
      return;
    }
  }
}

void CAppPortForm::fillRecentLogList() {
  CAppGameForm* g = game();
  AppFillRecentLogList(this, g ? g->m_log : nullptr);
}

int32_t CAppPortForm::onGadgetEvent(const GadgetEvent& event) {
  // The recent log is let through with events of other kinds too, and is answered as handled
  // further down; other gadgets need a button event.
  if (event.kind != kGadgetEventButton && event.gadgetId != COBJHUD::kRecentLogList) return kKVNotHandled;
  const uint16_t id = event.gadgetId;
  if (id == COBJHUD::kPortMenuButton) {
    if (m_panel) (void)m_panel->handleGadget(event);
    return kKVHandled;
  }
  if (id == kSetSailButton) {
    // The button is turned into the menu command, so the input delay and the sailing checks stand
    // in one place for both ways of setting sail.
    MenuEvent command;
    command.kind = kMenuEventItemChosen;
    command.itemId = kSetSailCommand;
    (void)onMenuEvent(command);
    return kKVHandled;
  }
  if (id == COBJHUD::kRecentLogList) return kKVHandled;
  if (id >= port::kFirstButton && id < port::kFirstButton + port::kMaxButtons &&
      m_kinds[id - port::kFirstButton] != port::kNoKind) {
    enterBuilding(m_kinds[id - port::kFirstButton]);
    return kKVHandled;
  }
  return kKVNotHandled;
}

int32_t CAppPortForm::onMenuEvent(const MenuEvent& event) {
  // The delay test is strict: a sail command 100 ticks after the load does not start the voyage,
  // one at 101 can.
  if (event.kind == kMenuEventItemChosen && KVGetTicks() - m_inputStart > kInputDelay && event.itemId == kSetSailCommand) {
    if (CAppGameForm* g = game()) {
      m_itemsDone = 0;
      // The due items are looked at afresh for this command. If they open anything, canSetSail is
      // not asked, so no refusal is stacked on top and the voyage waits for another command.
      if (checkDueItems() == 1 && canSetSail() == 1) {
        if (CKVFFormHandler* forms = AppFormsOf(this)) {
          // The forms above the game form make way for the map. g is the game form itself, so its
          // tip flag can still be read and cleared after the close.
          forms->closeFormsAbove(CAppGameForm::kFormId, 0);
          (void)forms->openForm(kMapForm, AppNewScreen(kMapForm, this), 0);
          if (g->isSailTipDue()) {
            CKVFForm* box = AppNewScreen(kAppFormGameOk, this);
            if (box && forms->openForm(kAppFormGameOk, box, 0) >= 0 && m_resourceManager) {
              char16_t title[kBoxTextSize] = {};
              char16_t text[kBoxTextSize] = {};
              m_resourceManager->getString(kSailTipTitle, title, kBoxTextSize);
              m_resourceManager->getString(kSailTipText, text, kBoxTextSize);
              AppSetGameOkMessage(box, title, text);
            }
            g->m_sailTipDue = 0;
          }
        }
      }
    }
  }
  return AppPassCommand(this, event);
}

int32_t CAppPortForm::onFormEvent(const FormEvent& event) {
  // A port saved before it had a menu names none; it keeps the one its load
  // just gave it (the Sail soft key), as a port opened anew has.
  if (event.type == kFormEventRestored && m_pendingMenuId == kKVNoId && m_menus) (void)setMenuId(m_menus->getMenuId());
  return kKVHandled;
}

KVStatus CAppPortForm::onUpdate() {
  if (m_gadgets) {
    const int16_t focus = int16_t(m_gadgets->getFocusId());
    // A change of focus is replayed as a pen move, which gives the focus the same tooltip as the
    // pen. The point is the button's top left corner, which buttonAt counts as inside; a focus
    // elsewhere sends kNowhere, which hides the tooltip.
    if (focus != m_lastFocus) {
      m_lastFocus = focus;
      PenEvent move;
      move.action = 2;
      move.x = move.y = kNowhere;
      if (focus >= port::kFirstButton && focus < port::kFirstButton + port::kMaxButtons &&
          m_kinds[focus - port::kFirstButton] != port::kNoKind) {
        KVRect r;
        getGadgetBounds(uint16_t(focus), r);
        move.x = r.x;
        move.y = r.y;
      }
      (void)onPen(move, move.x, move.y);
    }
  }
  if (m_arrivalPending && isActive()) {
    m_arrivalPending = false;
    CAppGameForm* g = game();
    if (g && g->m_tasksManager) g->m_tasksManager->notifyPortArrival(g->getCurrentPort());
  }
  // isActive is asked again because the arrival notice just above may have opened a conversation
  // over the port; the building then waits for a later tick.
  if (m_pendingBuilding != port::kNoKind && isActive()) {
    const uint8_t kind = m_pendingBuilding;
    // Cleared before the building opens, so one request is served once.
    m_pendingBuilding = port::kNoKind;
    enterBuilding(kind);
  }
  // Without a panel load did not get far enough, so neither the checks nor the animation run.
  if (m_panel) {
    checkContraband();
    (void)checkDueItems();
    if (m_scene) m_scene->updateItems();
    m_weather.update();
    if (m_graphics && listShown(m_graphics->getDisplayMode())) fillRecentLogList();
  }
  return kKVNotHandled;
}

// Edges count as inside on both ends: a button at x 10 with width 20 takes 10 to 30. The loop runs
// on after a hit, so the highest id wins where buttons overlap.
uint16_t CAppPortForm::buttonAt(int16_t x, int16_t y) const {
  uint16_t found = 0;
  for (uint16_t id = port::kFirstButton; id < port::kFirstButton + port::kMaxButtons; ++id) {
    // Only the buttons made from the scene's buildings count.
    if (m_kinds[id - port::kFirstButton] == port::kNoKind || !getGadget(id)) continue;
    KVRect r;
    getGadgetBounds(id, r);
    if (x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height) found = id;
  }
  return found;
}

// Marks the tooltip's area for redrawing, from its current position and strip width. showTooltip
// therefore calls it before changing these, to clear the old place, and again afterwards for the
// new one. The width has to stay the same as the one onDraw passes to needsRedraw.
void CAppPortForm::invalidateTooltip() {
  if (!m_graphics) return;
  const int16_t w = int16_t(m_tooltipStrip + L(kLayoutScreenLandscapeOffsetX) + L(kLayoutTooltipIconWidth) +
                            L(kLayoutTooltipEndWidth) + L(kLayoutTooltipTextInset));
  m_graphics->invalidate(m_tooltipX, m_tooltipY, w, L(kLayoutTooltipHeight));
}

void CAppPortForm::showTooltip(uint16_t button) {
  invalidateTooltip();
  KVRect r;
  getGadgetBounds(button, r);
  m_tooltipShown = 1;
  m_tooltipX = r.x;
  m_tooltipY = r.y;
  // Every button has a kind: a picture outside the buildings' sets is a bank.
  const uint8_t kind = m_kinds[button - port::kFirstButton];
  m_tooltipIcon = kTooltipIcons[kind];
  CAppGameForm* g = game();
  // Only the pointer is kept, so the name has to stay valid for as long as onDraw may paint the
  // tooltip.
  m_tooltipText = nullptr;
  if (g && g->m_portList) {
    const int16_t here = g->getCurrentPort();
    const COBJPortList* list = g->m_portList;
    switch (kind) {
      case port::kBank: m_tooltipText = list->getBankName(here); break;
      case port::kGovernor: m_tooltipText = list->getGovernorName(here); break;
      case port::kMarket: m_tooltipText = list->getMarketName(here); break;
      case port::kLender: m_tooltipText = list->getLenderName(here); break;
      case port::kShipyard: m_tooltipText = list->getShipyardName(here); break;
      case port::kTavern: m_tooltipText = list->getTavernName(here); break;
      default: m_tooltipText = list->getWarehouseName(here); break;
    }
  }
  CKVFApplication* app = getApplication();
  m_tooltipTextWidth = m_tooltipText && app && app->fontManager ? app->fontManager->getTextWidth(m_tooltipText, 0) : 0;
  // The strip is the text plus one tile: 50 of text with tiles of 16 makes 66. Without a text it
  // is one tile long.
  m_tooltipStrip = int16_t(m_tooltipTextWidth + L(kLayoutTooltipTileWidth));
  // The furthest left edge at which the whole tooltip still fits. With a right edge of 240, a
  // strip of 66, an end of 4 and an icon of 20 this is 150, so a tooltip at 170 moves to 150. One
  // too wide to fit gives a negative value, and the last test puts it at 0.
  const int16_t room = int16_t(L(kLayoutTooltipRightEdge) - m_tooltipStrip - L(kLayoutTooltipEndWidth) - L(kLayoutTooltipIconWidth));
  if (m_tooltipX + m_tooltipStrip + L(kLayoutTooltipEndWidth) + L(kLayoutTooltipIconWidth) > L(kLayoutTooltipRightEdge))
    m_tooltipX = room;
  if (m_tooltipX < 0) m_tooltipX = 0;
  invalidateTooltip();
}

// The area is marked only if a tooltip is up, so pen moves over empty ground cause no redrawing.
void CAppPortForm::hideTooltip() {
  if (m_tooltipShown) invalidateTooltip();
  m_tooltipShown = 0;
}

// Actions 1 and 2 show the tooltip of the button under the point, while action 0 hides it and
// enters the building. onUpdate sends action 2 for the focus, so moving the focus does not open a
// building.
int32_t CAppPortForm::onPen(const PenEvent& event, int16_t x, int16_t y) {
  const uint16_t button = buttonAt(x, y);
  if (event.action == 1 || event.action == 2) {
    if (button) showTooltip(button);
    else hideTooltip();
  } else if (event.action == 0) {
    hideTooltip();
    if (button) {
      invalidateTooltip();
      enterBuilding(m_kinds[button - port::kFirstButton]);
    }
  }
  return kKVNotHandled;
}

void CAppPortForm::onDrawBackground() {
  if (!m_panel || !m_graphics) return;
  const uint16_t mode = m_graphics->getDisplayMode();
  const bool portrait = mode != 'E' && mode != 'K';
  // The pipe is flushed before the clip is set and again before it is cleared, so that queued
  // drawing is carried out under the clip it was meant for.
  m_graphics->flushPipe();
  if (portrait) m_graphics->setClip(0, 0, L(kLayoutScreenWidth), L(kLayoutHudParchmentTop));
  if (m_graphics->planeExists(0)) m_graphics->drawPlaneToDirtyRects(0);
  m_graphics->flushPipe();
  if (portrait) m_graphics->clearClip();
}

// Paints from back to front: the scene items and weather under the clip, then the parchment, the
// panel, the scene's overlay, the date, the layout's gadgets and the tooltip. Moving a step
// changes what covers what.
void CAppPortForm::onDraw() {
  if (!m_panel || !m_graphics) return;
  const uint16_t mode = m_graphics->getDisplayMode();
  const bool portrait = mode != 'E' && mode != 'K';
  m_graphics->flushPipe();
  if (portrait) m_graphics->setClip(0, 0, L(kLayoutScreenWidth), L(kLayoutHudParchmentTop));
  if (m_scene) m_scene->drawItems();
  m_weather.draw();
  m_graphics->flushPipe();
  if (portrait) {
    m_graphics->clearClip();
    // Below the scene lies the panel: the buttons of buildings the clip hid
    // are covered with its parchment too.
    m_graphics->fillRectXY(0, L(kLayoutHudParchmentTop), L(kLayoutScreenWidth),
                           int16_t(L(kLayoutScreenHeight) - L(kLayoutHudParchmentTop)), 0, 255,
                           CKVFGraphics::makeColour(232, 217, 144));
  }
  (void)m_panel->draw();
  (void)m_panel->drawMoneyPanel();
  if (m_scene) m_scene->drawOverlay();

  // The date panel.
  const int16_t px = int16_t(L(kLayoutScreenLandscapeOffsetX) + L(kLayoutDatePortPanelX)), py = L(kLayoutDatePanelY);
  if (m_graphics->needsRedraw(px, py, int16_t(m_graphics->blobWidth(kDatePanelBlob)),
                              int16_t(m_graphics->blobHeight(kDatePanelBlob)))) {
    m_graphics->drawBlob(kDatePanelBlob, px, py, 0, 255);
    CAppGameForm* g = game();
    if (g && g->m_calendar && m_fontManager) {
      char16_t date[100] = {};
      const COBJDate* c = g->m_calendar;
      c->formatDate(c->m_day, c->m_month, c->m_year, c->m_daySuffixId, date, 100);
      // Text positions add the origin of m_content, while the blob positions in this method are
      // passed without it.
      m_fontManager->drawText(date, int16_t(m_content.x + L(kLayoutScreenLandscapeOffsetX) + L(kLayoutDatePortTextX)),
                              int16_t(m_content.y + L(kLayoutDateTextY)), L(kLayoutDateTextWidth), 0, 0, 255);
    }
  }

  // The scene and the panel are drawn after the gadgets: the layout's own
  // gadgets (set sail, the recent log) come back on top of them.
  for (uint16_t id : {kSetSailButton, COBJHUD::kRecentLogList})
    if (CKVFGadget* gadget = getGadget(id); gadget && gadget->isDirty()) gadget->render(255);

  // The tooltip, last.
  if (!m_tooltipShown) return;
  const int16_t w = int16_t(m_tooltipStrip + L(kLayoutScreenLandscapeOffsetX) + L(kLayoutTooltipIconWidth) +
                            L(kLayoutTooltipEndWidth) + L(kLayoutTooltipTextInset));
  if (!m_graphics->needsRedraw(m_tooltipX, m_tooltipY, w, L(kLayoutTooltipHeight))) return;
  const int16_t tile = L(kLayoutTooltipTileWidth);
  const int16_t stripX = int16_t(m_tooltipX + L(kLayoutTooltipIconWidth));
  const int16_t stripY = int16_t(m_tooltipY + L(kLayoutTooltipStripY));
  // The first tile starts one tile left of the strip, towards the icon, which is drawn last. A
  // strip of 66 with tiles of 16 runs k from 0 to 4, at offsets -16, 0, 16, 32 and 48, and the end
  // blob goes to 66 - 16 = 50. The test on tile is needed because a width of 0 would keep the loop
  // from ending.
  for (int k = 0; tile > 0 && k * tile < m_tooltipStrip; ++k)
    m_graphics->drawBlob(kStripBlob, int16_t(stripX + (k - 1) * tile), stripY, 0, 255);
  m_graphics->drawBlob(kStripEndBlob, int16_t(stripX + m_tooltipStrip - tile), stripY, 0, 255);
  if (m_tooltipText && m_fontManager)
    m_fontManager->drawText(m_tooltipText, int16_t(m_content.x + stripX + L(kLayoutTooltipTextInset)),
                            int16_t(m_content.y + m_tooltipY + L(kLayoutTooltipTextY)), m_tooltipTextWidth, 0, 0, 255);
  m_graphics->drawBlob(m_tooltipIcon, m_tooltipX, m_tooltipY, 0, 255);
}

// The order of the calls is the layout of the saved state, so a field moved or added here changes
// what older saves mean. A null panel or scene is skipped without a mark in the stream, so the
// same parts must exist when saving and when restoring. The first failure ends the method.
KVStatus CAppPortForm::serialize(KVFStream& stream) {
  KVStatus status = kKVOk;
  if (m_panel && (status = m_panel->serialize(stream)) < 0) return KVF_FAIL(kSource, status);
  if ((status = KVFSerializeU32(stream, &m_reserved32, 1)) < 0) return KVF_FAIL(kSource, status);
  if ((status = KVFSerializeU16(stream, m_reserved16, 2)) < 0) return KVF_FAIL(kSource, status);
  if ((status = KVFSerializeU8(stream, &m_contrabandDone, 1)) < 0) return KVF_FAIL(kSource, status);
  if (m_scene && (status = m_scene->serialize(stream)) < 0) return KVF_FAIL(kSource, status);
  return kKVOk;
}

// Only leaves the request with the port: the menu still covers it at this point, and enterBuilding
// would refuse. Nothing happens when no port form is found.
void AppEnterBuildingFromMenu(const CKVFForm* menu, uint8_t kind) {
  CKVFFormHandler* forms = AppFormsOf(menu);
  if (auto* p = forms ? dynamic_cast<CAppPortForm*>(forms->findForm(CAppPortForm::kFormId)) : nullptr)
    p->requestBuilding(kind);
}
