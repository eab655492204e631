/*
 * Holds the running game: its world objects, its unlock and tip flags, and the queries other code
 * puts to them. newGame deletes an older world and builds a new one in a fixed order, captain
 * first, because the current port is kept in him and the port list is generated from it. Queries
 * about the world go through the owned pointers and answer 0, null or an empty text while an
 * object is missing. While the form is active and its start screen is the port, onUpdate opens the
 * port screen and the boxes that are due.
 */
#include "game/model/app_form_game.h"

#include <new>

#include "core/kv_system.h"
#include "framework/kvf_application.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_ui.h"
#include "game/layout_ids/port_ids.h"
#include "game/model/app_ids.h"
#include "game/model/app_load_screen.h"
#include "game/model/app_new_screen.h"
#include "game/model/app_preferences.h"
#include "game/model/app_services.h"
#include "game/model/app_world_ids.h"
#include "game/model/economy/app_object_market.h"
#include "game/model/economy/app_object_trader.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_port.h"
#include "game/model/world/app_object_port_list.h"

namespace {
constexpr const char* kSource = "app_form_game";
// getRandomOpenPort draws from these two: ids 6 + 0 to 6 + 19, that is 6 to 25.
constexpr int kPortIdFirst = 6;
constexpr int kPortIdCount = 20;
// Ship ids alternate: class k is 754 + 2k in the shipyard and 755 + 2k as an enemy, so class 2 has
// 758 and 759.
constexpr uint16_t kShipyardShipFirst = 754;
constexpr uint16_t kEnemyShipFirst = 755;
constexpr int kStoryLockedGoods[] = {5, 6, 7, 8};
constexpr uint8_t kHostileCaptain = 4;
// Draws that must hit a set flag or an open port give up after this many
// and take the first one in order instead, so a damaged game cannot hang.
constexpr int kMaxDraws = 1000;
}  // namespace

CAppGameForm::CAppGameForm() { setName(kObjectName); }

CAppGameForm::~CAppGameForm() { deleteWorld(); }

// newGame calls this on a form that lives on, so the links are emptied after the deletes; a second
// call then meets null pointers alone.
void CAppGameForm::deleteWorld() {
  delete m_captain;
  delete m_portList;
  delete m_calendar;
  delete m_market;
  delete m_log;
  delete m_trader;
  delete m_warehouse;
  delete m_tasksManager;
  clearWorldLinks();
}

void CAppGameForm::clearWorldLinks() {
  m_captain = nullptr;
  m_portList = nullptr;
  m_calendar = nullptr;
  m_market = nullptr;
  m_log = nullptr;
  m_trader = nullptr;
  m_warehouse = nullptr;
  m_tasksManager = nullptr;
}

// --- life ---

KVStatus CAppGameForm::load(uint16_t formId, uint32_t argument) {
  if (!getApplication()) return KVF_FAIL(kSource, kKVErrMissingOwner);
  setStartScreen(uint8_t(argument));
  const KVStatus status = CKVFForm::load(formId, argument);
  if (status < 0) return KVF_FAIL(kSource, status);
  return kKVOk;
}

// One byte carries two choices. Up to 10 it is the game mode and play starts in the port; above 10
// the mode is argument - 10 and the character selection comes first. So 2 is mode 2 in the port,
// and 12 is mode 2 with the selection.
void CAppGameForm::setStartScreen(uint8_t argument) {
  if (argument <= 10) {
    m_startScreen = kStartPort;
    m_gameMode = argument;
  } else {
    m_startScreen = kStartCharacterSelect;
    m_gameMode = uint8_t(argument - 10);
  }
}

// Just the low byte counts, so a flag of 256 is passed on as 0.
void CAppGameForm::setActive(int32_t flag) { CKVFForm::setActive(int32_t(uint8_t(flag))); }

int32_t CAppGameForm::onGadgetEvent(const GadgetEvent&) { return kKVNotHandled; }
int32_t CAppGameForm::onKey(const KeyEvent&) { return kKVNotHandled; }
int32_t CAppGameForm::onPen(const PenEvent&, int16_t, int16_t) { return kKVNotHandled; }
int32_t CAppGameForm::onMenuEvent(const MenuEvent&) { return kKVNotHandled; }

int32_t CAppGameForm::onFormEvent(const FormEvent& event) {
  // The links are only emptied: whatever they held belongs to nobody yet
  // when the form opens (a new game or a saved one fills them next).
  if (event.type == kFormEventOpened) clearWorldLinks();
  return kKVHandled;
}

KVStatus CAppGameForm::onUpdate() {
  if (!isActive() || m_startScreen != kStartPort) return kKVNotHandled;
  CKVFApplication* app = getApplication();
  CKVFFormHandler* forms = app && app->ui ? app->ui->getFormHandler() : nullptr;
  if (!forms) return kKVNotHandled;
  CAppGameScreens* screens = CAppGameScreens::of(this);
  if (!screens) return kKVNotHandled;
  forms->closeFormsAbove(kFormId, 0);
  // Each opening reports its own failure; the next tick tries again.
  (void)forms->openForm(kAppFormPort, AppNewScreen(kAppFormPort, this), 0);
  // The harbour's tip and then the introduction above it, so that the
  // introduction is read first. Both are done once opened: a save made later
  // does not bring them back.
  if (isPortTipDue()) {
    CKVFForm* box = AppNewScreen(kAppFormGameOk, this);
    if (box && forms->openForm(kAppFormGameOk, box, 0) >= 0) {
      char16_t title[kTipTextSize] = {};
      char16_t text[kTipTextSize] = {};
      if (CKVFResourceManager* resources = getResourceManager()) {
        resources->getString(layout_ids::port::kPortTipTitle, title, kTipTextSize);
        resources->getString(layout_ids::port::kPortTipText, text, kTipTextSize);
      }
      screens->setMessage(box, title, text);
    }
    m_portTipDue = 0;
  }
  if (isIntroDue()) {
    CKVFForm* box = AppNewScreen(kAppFormGameOk, this);
    if (box && forms->openForm(kAppFormGameOk, box, 0) >= 0 && m_captain) {
      screens->setMessage(
          box, nullptr,
          m_gameMode == kAppGameModeStory ? m_captain->getCharacterText2() : m_captain->getCharacterText3());
    }
    m_introDue = 0;
  }
  return kKVNotHandled;
}

void CAppGameForm::onDrawBackground() {}
void CAppGameForm::onDraw() {}

KVStatus CAppGameForm::saveCustomState(uint32_t size, uint32_t position, CKVFDatabase* database, void* buffer) {
  return checkRoom(size, position, database, buffer);
}

KVStatus CAppGameForm::restoreCustomState(uint32_t size, uint32_t position, CKVFDatabase* database, void* buffer) {
  return readExtraState(size, position, database, buffer);
}

KVStatus CAppGameForm::checkRoom(uint32_t sizeLimit, uint32_t position, CKVFDatabase*, void*) {
  // Added in 64 bits: a position of 0xFFFFFFF0 plus 32 would wrap to 16 in 32 bits and pass the
  // test.
  return uint64_t(position) + customStateSize() > sizeLimit ? kKVErrNoMemory : kKVOk;
}

KVStatus CAppGameForm::readExtraState(uint32_t, uint32_t, CKVFDatabase*, void*) { return kKVOk; }

// --- new game ---

void CAppGameForm::newGame(uint8_t character, COBJNpc* customCaptain) {
  // The load screen only shows progress; a game starts without it.
  CAppLoadScreen* screen = new (std::nothrow) CAppLoadScreen(this);
  auto advance = [screen] {
    if (screen) (void)screen->advance();  // drawing progress reports its own failures
  };
  if (screen) {
    // Ten steps for the ten advance calls below; the two have to be kept in line.
    screen->addSteps(10);
    (void)screen->begin();  // without a picture the steps still count
  }

  // A world already here (a second new game on one form) is deleted, not
  // dropped and leaked.
  deleteWorld();
  m_introDue = 1;
  m_reserved2 = 255;
  const bool story = m_gameMode == kAppGameModeStory;
  // A story starts with class 0 alone and leaves the rest to unlockNextShipClass; the other modes
  // have all classes from the start.
  for (int k = 0; k < kShipClasses; ++k) m_shipClasses[k] = story ? (k == 0 ? 1 : 0) : 1;
  m_reserved1 = 0;
  advance();

  m_captain = new (std::nothrow) COBJCharacter(this);
  if (m_captain) {
    // A captain that fails to set up has reported why; the game goes on
    // with what was set.
    (void)(character == COBJCharacter::kCustomCaptain ? m_captain->createFromNpc(customCaptain, m_gameMode)
                                                      : m_captain->createFromCharacter(character, m_gameMode));
  }
  advance();

  // getCurrentPort reads the captain, so he has to be set up by now; without him the ports are
  // generated for port 0.
  m_portList = new (std::nothrow) COBJPortList(this);
  if (m_portList) (void)m_portList->generate(getCurrentPort(), m_gameMode);  // reports its own failure
  advance();

  m_calendar = new (std::nothrow) COBJDate(this);
  m_market = new (std::nothrow) COBJMarket(this);
  advance();

  m_trader = new (std::nothrow) COBJTrader(this);
  m_log = new (std::nothrow) COBJLog(this);
  m_bankVisited = 0;
  m_lenderVisited = 0;
  m_turnParity = 0;
  advance();

  m_warehouse = new (std::nothrow) COBJWarehouse(this);
  if (m_warehouse && m_captain) (void)m_warehouse->reset(int16_t(m_captain->m_homePort));  // always 0
  advance();

  // Stays null in the other modes, so code that uses the pointer has to test it, as the offer for
  // the home port does below.
  if (story) m_tasksManager = new (std::nothrow) COBJTasksManager(this);

  for (int k = 0; k < kGoods; ++k) m_goods[k] = 1;
  if (story)
    for (int k : kStoryLockedGoods) m_goods[k] = 0;

  const char16_t* entry = getRandomText(kAppTextsArrivalLog, getCurrentPort());
  if (m_log) m_log->addEntry(entry);
  advance();

  // A story begins with its first task offered in the home port; without a tasks manager the port
  // is marked but gets no offer.
  if (story && m_portList && m_captain) {
    const int16_t home = int16_t(m_captain->m_homePort);
    m_portList->setTaskMarked(home, 1);
    if (m_tasksManager) m_portList->setOfferedTask(home, m_tasksManager->chooseOffer(home));
  }

  // All slots are made hostile first and the home port is taken out afterwards; the other way
  // round it would end up hostile too.
  if (character == kHostileCaptain && m_portList && m_captain) {
    for (int slot = 0; slot < COBJPortList::kPorts; ++slot) m_portList->setHostile(m_portList->getPortIdAt(slot), 1);
    m_portList->setHostile(int16_t(m_captain->m_homePort), 0);
  }

  advance();
  const bool tips = tipsOn();
  m_sailTipDue = m_mapTipDue = m_portTipDue = tips ? 1 : 0;
  // These flags run opposite to the due flags above: 1 means shown already, so with tips off they
  // are all marked as done.
  for (int k = 0; k < kTips; ++k) m_tipsShown[k] = tips ? 0 : 1;

  advance();
  recalculateModifiers();

  // Comes after recalculateModifiers, so the hull is filled to the maximum as it stands at the end
  // of the set-up.
  if (m_captain) m_captain->m_hull = m_captain->getMaxHull();
  advance();
  if (screen) (void)screen->end();  // ends nothing it could fail at
  delete screen;
}

// Replaces just the captain and the ports; calendar, market, log and the other objects stay. The
// order is that of newGame, because the ports are generated for the new captain's port. A failed
// allocation leaves the link null.
void CAppGameForm::recreateCaptainAndPorts(uint8_t character) {
  delete m_captain;
  delete m_portList;
  m_portList = nullptr;
  m_captain = new (std::nothrow) COBJCharacter(this);
  if (m_captain) (void)m_captain->createFromCharacter(character, m_gameMode);  // reports its own failure
  m_portList = new (std::nothrow) COBJPortList(this);
  if (m_portList) (void)m_portList->generate(getCurrentPort(), m_gameMode);  // reports its own failure
}

bool CAppGameForm::tipsOn() const {
  const CAppPreferences* preferences = AppPreferencesOf(this);
  return !preferences || preferences->tips() != 0;
}

// --- flags and tips ---

void CAppGameForm::unlockNextShipClass() {
  // Opens the first closed class in order, so flags 1, 0, 0 become 1, 1, 0. With none closed
  // nothing changes.
  for (uint8_t& flag : m_shipClasses)
    if (!flag) {
      flag = 1;
      return;
    }
}

void CAppGameForm::setGoodUnlocked(uint8_t goodsIndex) {
  if (goodsIndex < kGoods) m_goods[goodsIndex] = 1;
}

void CAppGameForm::unlockNextGood() {
  // In a new story the first call opens good 5, the lowest of kStoryLockedGoods, unless
  // setGoodUnlocked has opened it before.
  for (uint8_t& flag : m_goods)
    if (!flag) {
      flag = 1;
      return;
    }
}

uint8_t CAppGameForm::isGoodUnlocked(uint32_t k) const { return k < uint32_t(kGoods) ? m_goods[k] : 0; }

uint8_t CAppGameForm::isEnemyShipUnlocked(uint16_t shipId) const {
  // 755 is class 0 and 757 is (757 - 755) / 2 = 1. An id outside the range or at an odd distance,
  // such as 756, is answered with the flag of class 0.
  int k = 0;
  if (shipId >= kEnemyShipFirst && shipId <= kEnemyShipFirst + 2 * (kShipClasses - 1) &&
      (shipId - kEnemyShipFirst) % 2 == 0)
    k = (shipId - kEnemyShipFirst) / 2;
  return m_shipClasses[k];
}

// A hit on class 1 gives 754 + 2 = 756. After 1000 misses the first open class is taken, and with
// all of them closed the answer is 754.
int32_t CAppGameForm::getRandomShipyardShip() {
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    const int32_t k = KVRandom(kShipClasses);
    if (k >= 0 && k < kShipClasses && m_shipClasses[k]) return kShipyardShipFirst + 2 * k;
  }
  for (int k = 0; k < kShipClasses; ++k)
    if (m_shipClasses[k]) return kShipyardShipFirst + 2 * k;
  return kShipyardShipFirst;
}

void CAppGameForm::setTipShown(uint32_t k) {
  if (k < uint32_t(kTips)) m_tipsShown[k] = 1;
}

// With tips off each tip reads as shown while the stored flags stay untouched, so switching tips
// on again brings back those whose flag is still 0. An index past the end then reads as not shown.
uint8_t CAppGameForm::isTipShown(uint32_t k) const {
  if (!tipsOn()) return 1;
  return k < uint32_t(kTips) ? m_tipsShown[k] : 0;
}

// The four due flags are masked in the same way: they read as 0 with tips off but are not cleared.
uint8_t CAppGameForm::isSailTipDue() const { return tipsOn() ? m_sailTipDue : 0; }
uint8_t CAppGameForm::isMapTipDue() const { return tipsOn() ? m_mapTipDue : 0; }
uint8_t CAppGameForm::isPortTipDue() const { return tipsOn() ? m_portTipDue : 0; }
uint8_t CAppGameForm::isIntroDue() const { return tipsOn() ? m_introDue : 0; }

// 0 to 8 give 2275 to 2283; a larger index gives 2284.
uint16_t CAppGameForm::getGoodNameTextId(uint32_t k) { return k <= 8 ? uint16_t(2275 + k) : 2284; }

// January to April are 2370 to 2373, June to November 2374 to 2379. 2380 is December and also the
// answer to 0 or anything above 12.
uint16_t CAppGameForm::getMonthNameTextId(uint32_t month) {
  // May's name is a string of its own, outside the run of the others.
  if (month >= 1 && month <= 4) return uint16_t(2370 + month - 1);
  if (month == 5) return 2355;
  if (month >= 6 && month <= 11) return uint16_t(2374 + month - 6);
  return 2380;
}

// --- ports ---

int16_t CAppGameForm::getCurrentPort() const { return m_captain ? m_captain->getPortId() : 0; }

// The current port is stored in the captain, so with no captain the call has no effect and
// getCurrentPort answers 0.
void CAppGameForm::setCurrentPort(int16_t portId) {
  if (m_captain) m_captain->setPortId(portId);
}

// The methods ending in At take a slot from 0 to kPorts - 1 of the port list, whereas those
// further down take a port id; the two must not be mixed. A slot out of range reads as 0.
int16_t CAppGameForm::getPortIdAt(int32_t slot) const {
  return m_portList && slot >= 0 && slot < COBJPortList::kPorts ? m_portList->getPortIdAt(slot) : 0;
}
int16_t CAppGameForm::getPortMapXAt(int32_t slot) const {
  return m_portList && slot >= 0 && slot < COBJPortList::kPorts ? m_portList->getMapXAt(slot) : 0;
}
int16_t CAppGameForm::getPortMapYAt(int32_t slot) const {
  return m_portList && slot >= 0 && slot < COBJPortList::kPorts ? m_portList->getMapYAt(slot) : 0;
}
uint8_t CAppGameForm::isPortOpenAt(int32_t slot) const {
  return m_portList && slot >= 0 && slot < COBJPortList::kPorts ? m_portList->isOpenAt(slot) : 0;
}

uint8_t CAppGameForm::hasPort(int16_t portId) const { return m_portList ? m_portList->hasPort(portId) : 0; }
uint8_t CAppGameForm::isPortOpen(int16_t portId) const { return m_portList ? m_portList->isOpen(portId) : 0; }
uint8_t CAppGameForm::isPortHostile(int16_t portId) const { return m_portList ? m_portList->isHostile(portId) : 0; }
int16_t CAppGameForm::getPortMapX(int16_t portId) const { return m_portList ? m_portList->getMapX(portId) : 0; }
int16_t CAppGameForm::getPortMapY(int16_t portId) const { return m_portList ? m_portList->getMapY(portId) : 0; }
const char16_t* CAppGameForm::getPortName(int16_t portId) const {
  const char16_t* name = m_portList ? m_portList->getPortName(portId) : nullptr;
  return name ? name : u"";
}
CDataShips* CAppGameForm::getPortShipOffer(int16_t portId) const {
  return m_portList ? m_portList->getShipForSale(portId) : nullptr;
}
int16_t CAppGameForm::getCurrentPortMapX() const { return getPortMapX(getCurrentPort()); }
int16_t CAppGameForm::getCurrentPortMapY() const { return getPortMapY(getCurrentPort()); }

void CAppGameForm::openPort(int16_t portId) {
  if (m_portList) m_portList->openPort(portId);
}

void CAppGameForm::setPortHostile(int16_t portId, uint8_t flag) {
  if (m_portList) m_portList->setHostile(portId, flag);
}

uint16_t CAppGameForm::getPortItemOffer(int16_t portId) const {
  const COBJPort* port = m_portList ? m_portList->getPortAt(m_portList->indexOfPort(portId)) : nullptr;
  return port ? port->m_shipItem : 0;
}

// A drawn id is kept if the port is in this game and open. When the draws run out the first open
// slot is taken, and with none open the port in slot 0, although it is closed. Without a list the
// answer is 0.
int16_t CAppGameForm::getRandomOpenPort() {
  if (!m_portList) return 0;
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    const int16_t id = int16_t(kPortIdFirst + KVRandom(kPortIdCount));
    if (m_portList->hasPort(id) && m_portList->isOpen(id)) return id;
  }
  for (int slot = 0; slot < COBJPortList::kPorts; ++slot)
    if (m_portList->isOpenAt(slot)) return m_portList->getPortIdAt(slot);
  return m_portList->getPortIdAt(0);
}

// 0 covers two cases: no port list, and no port left to open.
int16_t CAppGameForm::getFirstClosedPort() const {
  if (!m_portList) return 0;
  for (int slot = 0; slot < COBJPortList::kPorts; ++slot)
    if (!m_portList->isOpenAt(slot)) return m_portList->getPortIdAt(slot);
  return 0;
}

// --- keepers ---

COBJNpc* CAppGameForm::getBuildingNpc(int16_t portId, int32_t keeperIndex) const {
  if (!m_portList) return nullptr;
  const COBJPort* port = m_portList->getPortAt(m_portList->indexOfPort(portId));
  if (!port || !port->m_buildings[COBJPort::kGovernor]) return nullptr;
  return m_portList->getKeeper(portId, keeperIndex);
}

void CAppGameForm::drawBuildingNpc(int32_t keeperIndex, int16_t x, int16_t y, CKVFForm* target) const {
  if (m_portList) m_portList->drawKeeperPortrait(getCurrentPort(), keeperIndex, x, y, target);
}

// --- what the world's objects ask ---

void CAppGameForm::updatePrices(uint8_t month) {
  if (m_market) m_market->updatePrices(month);
}

void CAppGameForm::rerollContrabandPorts() {
  if (m_market) m_market->rerollContrabandPorts();
}

void CAppGameForm::renewShipsForSale() {
  if (m_portList) (void)m_portList->renewShipsForSale();  // each port reports its own failure
}

void CAppGameForm::getRandomText(uint32_t textType, uint32_t indexType, int16_t portId, char16_t* out,
                                 size_t capacity) {
  // capacity counts the terminator: with 4, "Lisbon" is copied as "Lis". A null text leaves an
  // empty string.
  if (!out || capacity == 0) return;
  const char16_t* text = getRandomText(textType, indexType, portId);
  size_t i = 0;
  for (; text && text[i] && i + 1 < capacity; ++i) out[i] = text[i];
  out[i] = 0;
}

COBJNpc* CAppGameForm::getTraderCharacter() const { return m_trader ? m_trader->m_character : nullptr; }

// --- what the story's tasks ask ---

void CAppGameForm::setBonusCharactersFlag() {
  CKVFApplication* app = getApplication();
  CKVFFormHandler* forms = app && app->ui ? app->ui->getFormHandler() : nullptr;
  CAppGameScreens* screens = CAppGameScreens::of(this);
  if (forms && screens) screens->setBonusCharacters(forms->findForm(kAppFormUser));
}

void CAppGameForm::openTaskBox(COBJNpc* character, const char16_t* speech, const char16_t* answer,
                               int16_t taskIndex) {
  CKVFApplication* app = getApplication();
  CKVFFormHandler* forms = app && app->ui ? app->ui->getFormHandler() : nullptr;
  CAppGameScreens* screens = CAppGameScreens::of(this);
  if (!forms || !screens) return;
  // The handler and the screens are tested before the box is made, so no box is created that could
  // not be opened or filled.
  CKVFForm* box = AppNewScreen(kAppFormTaskBox, this);
  // A box that does not open has reported why; the task waits for its answer
  // and the story stands still rather than skipping the conversation.
  if (box && forms->openForm(kAppFormTaskBox, box, 0) >= 0)
    screens->setTaskBox(box, character, speech, answer, taskIndex);
}
