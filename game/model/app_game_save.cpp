// The end of a turn and the saved game body: the fixed flags, then the
// world's objects in their one order. A body is read into new objects that
// replace the world only once all of it was read and found sound; until
// then the running game stays as it was.
#include <new>

#include "framework/kvf_stream.h"
#include "game/model/app_form_game.h"
#include "game/model/economy/app_object_market.h"
#include "game/model/economy/app_object_trader.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_port_list.h"

namespace {

constexpr const char* kSource = "app_form_game";

// The home port a port list made for a save without one is generated for.
constexpr int16_t kFallbackHomePort = 6;

// The flags at the head of the body (39 bytes), kept aside while a body is
// read; its fields are named as the form's, so one copy serves both ways.
struct FixedPart {
  uint8_t m_gameMode = 0;
  uint16_t m_startScreen = 0;
  uint8_t m_shipClasses[CAppGameForm::kShipClasses] = {};
  uint8_t m_reserved1 = 0;
  uint8_t m_introDue = 0;
  uint8_t m_bankVisited = 0;
  uint8_t m_lenderVisited = 0;
  uint8_t m_turnParity = 0;
  uint8_t m_goods[CAppGameForm::kGoods] = {};
  uint8_t m_tipsShown[CAppGameForm::kTips] = {};
  uint8_t m_sailTipDue = 0;
  uint8_t m_mapTipDue = 0;
  uint8_t m_portTipDue = 0;
  uint8_t m_reserved2 = 0;
};

template <class T, size_t N>
void copyArray(T (&to)[N], const T (&from)[N]) {
  for (size_t i = 0; i < N; ++i) to[i] = from[i];
}

template <class To, class From>
void copyFixed(To& to, const From& from) {
  to.m_gameMode = from.m_gameMode;
  to.m_startScreen = from.m_startScreen;
  copyArray(to.m_shipClasses, from.m_shipClasses);
  to.m_reserved1 = from.m_reserved1;
  to.m_introDue = from.m_introDue;
  to.m_bankVisited = from.m_bankVisited;
  to.m_lenderVisited = from.m_lenderVisited;
  to.m_turnParity = from.m_turnParity;
  copyArray(to.m_goods, from.m_goods);
  copyArray(to.m_tipsShown, from.m_tipsShown);
  to.m_sailTipDue = from.m_sailTipDue;
  to.m_mapTipDue = from.m_mapTipDue;
  to.m_portTipDue = from.m_portTipDue;
  to.m_reserved2 = from.m_reserved2;
}

KVStatus moveFixed(KVFStream& s, FixedPart& p) {
  // Every element operation runs even after a failure; the first status counts.
  KVStatus st = KVFSerializeU8(s, &p.m_gameMode, 1);
  const auto next = [&st](KVStatus r) {
    if (st >= 0) st = r;
  };
  next(KVFSerializeU16(s, &p.m_startScreen, 1));
  next(KVFSerializeU8(s, p.m_shipClasses, CAppGameForm::kShipClasses));
  next(KVFSerializeU8(s, &p.m_reserved1, 1));
  next(KVFSerializeU8(s, &p.m_introDue, 1));
  next(KVFSerializeU8(s, &p.m_bankVisited, 1));
  next(KVFSerializeU8(s, &p.m_lenderVisited, 1));
  next(KVFSerializeU8(s, &p.m_turnParity, 1));
  next(KVFSerializeU8(s, p.m_goods, CAppGameForm::kGoods));
  next(KVFSerializeU8(s, p.m_tipsShown, CAppGameForm::kTips));
  next(KVFSerializeU8(s, &p.m_sailTipDue, 1));
  next(KVFSerializeU8(s, &p.m_mapTipDue, 1));
  next(KVFSerializeU8(s, &p.m_portTipDue, 1));
  next(KVFSerializeU8(s, &p.m_reserved2, 1));
  return st;
}

// The start screen decides what the form opens once it is on top: any
// other value would leave the player before an invisible form.
bool isSoundFixed(const FixedPart& p) {
  return p.m_startScreen == CAppGameForm::kStartPort || p.m_startScreen == CAppGameForm::kStartCharacterSelect;
}

// The world's links of the form, in body order after the log.
struct WorldLinks {
  COBJLog* log = nullptr;
  COBJPortList* portList = nullptr;
  COBJCharacter* captain = nullptr;
  COBJMarket* market = nullptr;
  COBJTrader* trader = nullptr;
  COBJDate* calendar = nullptr;
  COBJWarehouse* warehouse = nullptr;
  COBJTasksManager* tasksManager = nullptr;

  static WorldLinks of(const CAppGameForm& f) {
    return {f.m_log, f.m_portList, f.m_captain, f.m_market, f.m_trader, f.m_calendar, f.m_warehouse, f.m_tasksManager};
  }
  void installIn(CAppGameForm& f) const {
    f.m_log = log;
    f.m_portList = portList;
    f.m_captain = captain;
    f.m_market = market;
    f.m_trader = trader;
    f.m_calendar = calendar;
    f.m_warehouse = warehouse;
    f.m_tasksManager = tasksManager;
  }
  void deleteAll() {
    // The market and the trader lean on the ports and the captain: they go first.
    delete market;
    delete trader;
    delete warehouse;
    delete calendar;
    delete log;
    delete captain;
    delete portList;
    delete tasksManager;
    *this = WorldLinks();
  }
};

// Makes the object of that link when it is missing; -9 without memory.
template <class T>
KVStatus ensure(T*& link, CAppGameForm* owner) {
  if (!link) link = new (std::nothrow) T(owner);
  return link ? kKVOk : kKVErrNoMemory;
}

// The world after the flags: each object in turn, made first when the form has none.
// A body read into a form that had no port list first sets one up, as a
// free-trade list for the first port, and reads the saved ports over it: the
// random numbers that set-up takes come before the rest of the game's.
KVStatus moveWorld(CAppGameForm& f, KVFStream& s, bool setUpPorts) {
  KVStatus st = kKVOk;
  const auto step = [&](auto*& link) {
    if (st < 0) return;
    st = ensure(link, &f);
    if (st >= 0) st = link->serialize(s);
  };
  step(f.m_log);
  if (st >= 0 && setUpPorts && !f.m_portList) {
    st = ensure(f.m_portList, &f);
    // The saved ports replace the ones set up here, whatever their set-up reported.
    if (st >= 0) (void)f.m_portList->generate(kFallbackHomePort, 0);
  }
  step(f.m_portList);
  step(f.m_captain);
  step(f.m_market);
  step(f.m_trader);
  step(f.m_calendar);
  step(f.m_warehouse);
  // Every body holds a tasks manager, a free-trade one too; only a story's
  // screens use it.
  step(f.m_tasksManager);
  return st;
}

}  // namespace

void CAppGameForm::endTurn() {
  if (m_calendar) m_calendar->advanceWeek();
  // The trader brings new stock every second turn (a parity read as more
  // than 1 starts the rhythm again).
  if (++m_turnParity >= 2) {
    if (m_trader) m_trader->pickItems();
    m_turnParity = 0;
  }
  countDownItemTimers();
}

void CAppGameForm::countDownItemTimers() {
  if (!m_captain) return;
  for (ItemSlot& slot : m_captain->m_items)
    if (slot.timer > 0) --slot.timer;
}

KVStatus CAppGameForm::serialize(KVFStream& stream) {
  if (KVFStreamReads(stream)) {
    // Reading: into new objects linked in as they are read, so that each
    // finds the ones before it as the body's order promises; the previous
    // world and flags come back whole when any part fails.
    FixedPart fixed;
    KVStatus st = moveFixed(stream, fixed);
    if (st < 0) return KVF_FAIL(kSource, st);
    if (!isSoundFixed(fixed)) return KVF_FAIL(kSource, kKVErrNoStoredData);
    FixedPart previousFixed;
    copyFixed(previousFixed, *this);
    const WorldLinks previous = WorldLinks::of(*this);
    int64_t previousModifiers[kModifiers];
    copyArray(previousModifiers, m_modifiers);
    copyFixed(*this, fixed);
    WorldLinks read;
    read.installIn(*this);
    // Each object is made just before it is read; before the captain is
    // read, texts set up for the ports fill no captain's names.
    st = moveWorld(*this, stream, previous.portList == nullptr);
    if (st < 0) {
      read = WorldLinks::of(*this);
      read.deleteAll();
      previous.installIn(*this);
      copyFixed(*this, previousFixed);
      copyArray(m_modifiers, previousModifiers);
      return KVF_FAIL(kSource, st);
    }
    WorldLinks replaced = previous;
    replaced.deleteAll();
    recalculateModifiers();
    return kKVOk;
  }

  FixedPart fixed;
  copyFixed(fixed, *this);
  KVStatus st = moveFixed(stream, fixed);
  if (st < 0) return KVF_FAIL(kSource, st);
  // Every body holds every object: what is missing is made first (a game
  // form waiting at the character select has no world yet). What is made
  // here must read back: the captain is the first one, set up before the
  // port list so that its texts are never filled from no captain, and the
  // port list is set up for the first port.
  if (!m_captain) {
    st = ensure(m_captain, this);
    if (st >= 0) st = m_captain->createFromCharacter(0, m_gameMode);
  }
  if (st >= 0 && !m_portList) {
    st = ensure(m_portList, this);
    if (st >= 0) st = m_portList->generate(kFallbackHomePort, 0);
  }
  // A warehouse made here stands at the home port, not yet bought, as in a
  // new game: one at no port would make the body unreadable.
  if (st >= 0 && !m_warehouse) {
    st = ensure(m_warehouse, this);
    if (st >= 0) st = m_warehouse->reset(m_captain ? int16_t(m_captain->m_homePort) : kFallbackHomePort);
  }
  if (st < 0) return KVF_FAIL(kSource, st);
  st = moveWorld(*this, stream, false);
  return st < 0 ? KVF_FAIL(kSource, st) : kKVOk;
}
