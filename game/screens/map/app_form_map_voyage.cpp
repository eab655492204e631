// The voyage of the sailing map: its start, the cell-by-cell passage, the
// storm and the pirates, the assault and the arrival, the resumes after a
// dialog or a battle, and the saved state.
#include <new>

#include "core/kv_system.h"
#include "framework/kvf_application.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/layout_ids/voyage_ids.h"
#include "game/model/app_form_game.h"
#include "game/model/app_new_screen.h"
#include "game/model/data/app_data_mapgrid.h"
#include "game/model/tasks/app_object_task.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/common/app_screen_fillers.h"
#include "game/screens/map/app_form_map.h"
#include "game/ui/app_object_hud.h"
#include "game/ui/app_screen_support.h"

namespace {
namespace ids = layout_ids::voyage;

constexpr const char* kSource = "app_form_map";
using ids::kPirateLogText;
using ids::kBattleTipTitle, ids::kBattleTipText;
constexpr int32_t kStormSound = 4020;
constexpr int8_t kWaitBattle = 13;
constexpr int kLogTextSize = 126;
constexpr int kBoxTextSize = 625;

}  // namespace

void CAppMapForm::clearVoyage() {
  m_sailing = m_stormPending = m_battlePending = m_stormShown = m_pirateShown = m_stormDialogOpen = 0;
  m_stormBlinkStart = m_pirateBlinkStart = 0;
  m_stormBlinks = m_pirateBlinks = 0;
  m_step = m_stormStep = m_pirateStep = 0;
  m_destColumn = m_destRow = 0;
  m_routeLength = 0;
  m_route = nullptr;
  if (m_finder) m_finder->freePath();
}

bool CAppMapForm::buildRoute() {
  CAppGameForm* g = game();
  uint8_t fromColumn = 0, fromRow = 0;
  m_routeLength = 0;
  m_route = nullptr;
  if (!g || !m_grid || !m_finder || !portCell(g->getCurrentPort(), fromColumn, fromRow)) return false;
  uint16_t length = 0;
  const CAppPathCell* route = m_finder->findPath(m_grid->cells, CDataMapGrid::kRows, CDataMapGrid::kColumns, fromColumn,
                                                 fromRow, m_destColumn, m_destRow, &length);
  // A route of no cells would leave the ship nowhere to stand.
  if (!route || length == 0) return false;
  m_route = route;
  m_routeLength = length;
  return true;
}

int32_t CAppMapForm::startVoyage() {
  CAppGameForm* g = game();
  if (!g || m_sailing) return -1;
  (void)setMenuId(kSailingMenu);  // a missing menu leaves the form's own
  m_sailing = 1;
  m_step = 0;
  if (!portCell(m_destination, m_destColumn, m_destRow) || !buildRoute()) {
    m_sailing = 0;
    return -1;
  }
  rollStorm();
  rollPirates();
  return 0;
}

void CAppMapForm::rollStorm() {
  CAppGameForm* g = game();
  m_stormStep = 0;
  const int64_t r = KVRandom(100);
  const int64_t m = g ? g->getModifier(4) / 100 : 0;
  if (r > m) return;
  m_stormStep = uint16_t(KVRandom(uint32_t(m_routeLength - 1)));
  if (m_stormStep == 0) m_stormStep = 1;
}

void CAppMapForm::rollPirates() {
  CAppGameForm* g = game();
  m_pirateStep = 0;
  if (!g) return;
  if (g->getGameMode() == 1 && g->m_tasksManager) {
    m_encounterTask = -1;
    const int16_t here = g->getCurrentPort();
    for (const COBJTask* t : g->m_tasksManager->m_runningTasks) {
      const int16_t index = t ? t->m_taskIndex : int16_t(-1);
      if (index < 0 || g->m_tasksManager->getTaskWait(index) != kWaitBattle) continue;
      const int16_t a1 = g->m_tasksManager->getWaitArg1(index), a2 = g->m_tasksManager->getWaitArg2(index);
      if (((a1 == here || a1 == m_destination) && a2 == 0) || (a1 == here && a2 == m_destination)) {
        m_encounterTask = index;
        m_stormStep = 0;  // a forced fight brings no storm
        break;
      }
    }
  }
  if (m_encounterTask < 0) {
    const int64_t r = KVRandom(100);
    const int64_t m = g->getModifier(5) / 100;
    if (r > m) return;
  }
  do {
    m_pirateStep = uint16_t(KVRandom(uint32_t(m_routeLength - 1)));
    if (m_pirateStep == 0) m_pirateStep = 2;
  } while (m_pirateStep == m_stormStep);
  // An attack can only be met on the way: on the destination cell the step
  // stands still and the fight would come again after every battle.
  if (m_pirateStep + 1 >= m_routeLength) m_pirateStep = 0;
}

void CAppMapForm::advanceVoyage() {
  if (m_sailing && !m_stormPending && !m_battlePending) {
    if (!m_route || m_step >= m_routeLength) return;
    moveShipTo(m_route[m_step].x, m_route[m_step].y);
    if (CKVFApplication* app = getApplication()) app->tickCounter = 0;  // the fast tick while the ship moves
    if (m_stormStep != 0 && m_stormStep == m_step) m_stormPending = 1;
    if (m_pirateStep != 0 && m_pirateStep == m_step) m_battlePending = 1;
    if (m_route[m_step].x == m_destColumn && m_route[m_step].y == m_destRow) {
      checkAssault();
      if (!m_battlePending) arriveInPort();
      return;
    }
    ++m_step;
    return;
  }
  if (m_stormPending) stormEvent();
  if (m_battlePending) pirateEvent();
}

bool CAppMapForm::blinkMarker(uint8_t& shown, uint32_t& start, uint8_t& blinks) {
  const uint32_t now = KVGetTicks();
  const uint32_t elapsed = now - start;
  if (elapsed > 100) {
    shown = 1;
    start = now;
    ++blinks;
    invalidateShipMarker();
  } else if (elapsed > 50 && shown) {
    shown = 0;
    invalidateShipMarker();
  }
  return blinks >= kStormBlinks;
}

void CAppMapForm::stormEvent() {
  if (!blinkMarker(m_stormShown, m_stormBlinkStart, m_stormBlinks)) return;
  CAppGameForm* g = game();
  if (!g) return;
  const int32_t r = KVRandom(100);
  const int32_t low = int32_t(uint8_t(g->getModifier(3) & 0xFF));
  const int32_t threshold = low ? low : 80;
  enum { Lost, Outrun, LostTurn } outcome;
  uint32_t dialog;
  if (r < threshold) {
    pickLostPort();
    outcome = Lost;
    dialog = kAppScreenLostInStorm;
  } else if (KVRandom(100) >= 50) {
    outcome = Outrun;
    dialog = kAppScreenOutRunning;
  } else {
    outcome = LostTurn;
    dialog = kAppScreenLostTurnInStorm;
  }
  m_stormDialogOpen = 1;
  if (CKVFApplication* app = getApplication(); app && app->audioManager)
    (void)app->audioManager->playNote(kStormSound, 8, 0, 32, 30);
  if (AppOpenScreen(this, dialog, 0) >= 0) return;
  // Without its dialog the storm still has its way.
  switch (outcome) {
    case Lost: arriveInPort(); break;
    case LostTurn:
      g->endTurn();
      resumeAfterStorm();
      break;
    case Outrun: resumeAfterStorm(); break;
  }
}

void CAppMapForm::pickLostPort() {
  CAppGameForm* g = game();
  if (!g) return;
  // A draw naming the destination is drawn again and does not count; only
  // hostile ports use up the draws, and a game whose only other open ports
  // are hostile blows the ship back to where it sailed from.
  for (int draws = 0; draws < kLostPortDraws; ++draws) {
    const int16_t port = drawOpenPortOtherThan(m_destination);
    if (!port) break;
    if (!g->isPortHostile(port)) {
      m_destination = port;
      return;
    }
  }
  m_destination = g->getCurrentPort();
}

int16_t CAppMapForm::drawOpenPortOtherThan(int16_t except) {
  CAppGameForm* g = game();
  if (!g) return 0;
  bool another = false;
  for (int slot = 0; slot < COBJPortList::kPorts && !another; ++slot)
    another = g->isPortOpenAt(slot) && g->getPortIdAt(slot) != except;
  if (!another) return 0;
  for (;;) {
    const int16_t port = g->getRandomOpenPort();
    if (port != except) return port;
  }
}

void CAppMapForm::openBattle(uint32_t argument) { (void)AppOpenScreen(this, kBattleForm, argument); }

void CAppMapForm::showBattleTip() {
  CAppGameForm* g = game();
  if (!g || !g->isMapTipDue()) return;
  CKVFForm* box = AppNewScreen(kAppFormGameOk, this);
  if (box && AppOpenScreen(this, kAppFormGameOk, box, 0) >= 0 && m_resourceManager) {
    char16_t title[kBoxTextSize] = {};
    char16_t text[kBoxTextSize] = {};
    m_resourceManager->getString(kBattleTipTitle, title, kBoxTextSize);
    m_resourceManager->getString(kBattleTipText, text, kBoxTextSize);
    AppSetGameOkMessage(box, title, text);
  }
  g->m_mapTipDue = 0;
}

void CAppMapForm::pirateEvent() {
  if (!blinkMarker(m_pirateShown, m_pirateBlinkStart, m_pirateBlinks)) return;
  CAppGameForm* g = game();
  if (!g) return;
  if (g->m_log && m_resourceManager) {
    char16_t line[kLogTextSize] = {};
    m_resourceManager->getString(kPirateLogText, line, 100);
    (void)KVFWStrReplace(line, kLogTextSize, u"{port}", destinationName());
    g->m_log->addEntry(line);
  }
  openBattle(0);
  COBJTasksManager* tasks = g->m_tasksManager;
  if (g->getGameMode() == 1 && tasks && m_encounterTask >= 0 && tasks->runningTask(m_encounterTask)) {
    char16_t speech[COBJTasksManager::kTextCapacity] = {};
    char16_t answer[COBJTasksManager::kTextCapacity] = {};
    tasks->getDialogueText(uint16_t(tasks->getWaitArg4(m_encounterTask)), speech, m_encounterTask);
    if (const int16_t a5 = tasks->getWaitArg5(m_encounterTask); a5 != 0)
      tasks->getDialogueText(uint16_t(a5), answer, m_encounterTask);
    CKVFForm* box = AppNewScreen(kAppFormTaskBox, this);
    if (box && AppOpenScreen(this, kAppFormTaskBox, box, 0) >= 0)
      AppSetTaskBox(box, tasks->getTaskNpc(m_encounterTask, uint8_t(tasks->getWaitArg0(m_encounterTask))), speech,
                    answer[0] ? answer : nullptr, -1);
  }
  showBattleTip();
}

void CAppMapForm::checkAssault() {
  CAppGameForm* g = game();
  if (!g || !g->isPortHostile(m_destination)) return;
  m_battlePending = 1;
  openBattle(1);
  showBattleTip();
}

void CAppMapForm::arriveInPort() {
  CAppGameForm* g = game();
  if (!g) return;
  // A voyage restored without a destination ends where it started.
  if (!g->hasPort(m_destination)) m_destination = g->getCurrentPort();
  m_sailing = 0;
  g->endTurn();
  if (g->m_log) {
    const char16_t* text =
        g->getRandomText(kAppTextsArrivalLog, m_destination);
    if (text && text[0]) g->m_log->addEntry(text);
  }
  g->setCurrentPort(m_destination);
  openPortScreen();
}

void CAppMapForm::openPortScreen() {
  CKVFFormHandler* forms = AppFormsOf(this);
  if (!forms) return;
  forms->closeFormsAbove(CAppGameForm::kFormId, 0);
  (void)forms->openForm(kAppFormPort, AppNewScreen(kAppFormPort, this), 0);
}

const char16_t* CAppMapForm::destinationName() const {
  CAppGameForm* g = game();
  const char16_t* name = g && g->hasPort(m_destination) ? g->getPortName(m_destination) : nullptr;
  return name ? name : u"";
}

void CAppMapForm::resumeAfterStorm() {
  m_stormPending = m_stormShown = m_stormDialogOpen = 0;
  invalidateShipMarker();
  if (displayMode() != 'C') fillRecentLogList();
}

void CAppMapForm::resumeAfterBattle(bool escaped) {
  m_battlePending = m_pirateShown = 0;
  invalidateShipMarker();
  playMapMusic();
  CAppGameForm* g = game();
  // The tasks go on at the map's next tick, once the battle and its screens
  // are gone, so that a box a task opens is not closed with them.
  if (!escaped && g && g->getGameMode() == 1 && g->m_tasksManager) {
    if (m_encounterTask >= 0) m_encounterWon = 1;
    m_fightWon = 1;
  }
  if (displayMode() != 'C') fillRecentLogList();
}

void CAppMapForm::resumeAfterAssaultVictory() {
  if (CAppGameForm* g = game()) g->setPortHostile(m_destination, 0);
  m_battlePending = m_pirateShown = 0;
  invalidateShipMarker();
  playMapMusic();
  if (displayMode() != 'C') fillRecentLogList();
}

void CAppMapForm::resumeAfterAssaultEscape() {
  m_battlePending = m_pirateShown = m_sailing = 0;
  invalidateShipMarker();
  playMapMusic();
  CAppGameForm* g = game();
  if (g && g->hasPort(m_destination)) g->setCurrentPort(m_destination);
  clearVoyage();
  m_destination = 0;
  if (g) placeShipAtPort(g->getCurrentPort());
  if (displayMode() != 'C') fillRecentLogList();
}

void CAppMapForm::validateRestoredVoyage() {
  CAppGameForm* g = game();
  if (!g) return;
  const int16_t here = g->getCurrentPort();
  // The forced encounter must still be a running task waiting for a battle.
  COBJTasksManager* tasks = g->getGameMode() == 1 ? g->m_tasksManager : nullptr;
  if (m_encounterTask >= 0 && (!tasks || tasks->getTaskWait(m_encounterTask) != kWaitBattle)) m_encounterTask = -1;
  if (m_encounterTask < -1) m_encounterTask = -1;
  if (!m_sailing) {
    // An idle map keeps nothing of a voyage.
    const int16_t destination = m_destination;
    clearVoyage();
    m_destination = g->hasPort(destination) ? destination : int16_t(0);
    placeShipAtPort(here);
    return;
  }
  // The destination must be a port of this game, other than the one the
  // voyage left, at the cell its position names.
  uint8_t column = 0, row = 0;
  if (!g->hasPort(m_destination) || m_destination == here || !portCell(m_destination, column, row)) {
    clearVoyage();
    m_destination = 0;
    m_encounterTask = -1;
    placeShipAtPort(here);
    return;
  }
  if (column != m_destColumn || row != m_destRow || !m_route) {
    m_destColumn = column;
    m_destRow = row;
    if (!buildRoute()) {
      // No way there from here: the voyage is called off in the port it left.
      clearVoyage();
      m_encounterTask = -1;
      placeShipAtPort(here);
      return;
    }
  }
  if (m_step >= m_routeLength) m_step = uint16_t(m_routeLength - 1);
  if (m_stormStep >= m_routeLength) m_stormStep = 0;
  if (m_pirateStep + 1 >= m_routeLength) m_pirateStep = 0;
  if (m_stormBlinks > kStormBlinks) m_stormBlinks = kStormBlinks;
  if (m_pirateBlinks > kStormBlinks) m_pirateBlinks = kStormBlinks;
  // An event stands only where it struck: the step has moved on past the
  // storm's or the pirates' cell. An assault is not kept: on the destination
  // cell the next tick raises it again (a battle restored above the map
  // ends it as usual).
  // The two steps differ on every voyage; where they meet, the voyage keeps
  // its pirates and loses its storm, as a voyage with a forced fight does.
  if (m_stormStep != 0 && m_stormStep == m_pirateStep) m_stormStep = 0;
  if (m_stormPending && (m_stormStep == 0 || m_step != m_stormStep + 1)) m_stormPending = 0;
  if (m_battlePending && (m_pirateStep == 0 || m_step != m_pirateStep + 1)) m_battlePending = 0;
  if (!m_stormPending) m_stormShown = m_stormDialogOpen = 0;
  if (!m_battlePending) m_pirateShown = 0;
  moveShipTo(m_route[m_step].x, m_route[m_step].y);
}

KVStatus CAppMapForm::serialize(KVFStream& stream) {
  KVStatus st = kKVOk;
  const bool reading = KVFStreamReads(stream);
  if (m_panel && (st = m_panel->serialize(stream)) < 0) return KVF_FAIL(kSource, st);
  if (m_grid && (st = m_grid->serialize(stream)) < 0) return KVF_FAIL(kSource, st);
  if ((st = KVFSerializeU8(stream, &m_destColumn, 1)) < 0) return KVF_FAIL(kSource, st);
  if ((st = KVFSerializeU8(stream, &m_destRow, 1)) < 0) return KVF_FAIL(kSource, st);
  if ((st = KVFSerializeU16(stream, &m_step, 1)) < 0) return KVF_FAIL(kSource, st);
  uint16_t destination = uint16_t(m_destination);
  uint16_t encounter = m_encounterTask < 0 ? kNoTask : uint16_t(m_encounterTask);
  uint8_t* flags[] = {&m_shipShown, &m_sailing, &m_stormShown, &m_pirateShown, &m_stormPending, &m_battlePending};
  for (uint8_t* f : flags)
    if ((st = KVFSerializeU8(stream, f, 1)) < 0) return KVF_FAIL(kSource, st);
  if ((st = KVFSerializeU16(stream, &destination, 1)) < 0) return KVF_FAIL(kSource, st);
  if ((st = KVFSerializeU16(stream, &m_stormStep, 1)) < 0) return KVF_FAIL(kSource, st);
  if ((st = KVFSerializeU16(stream, &m_pirateStep, 1)) < 0) return KVF_FAIL(kSource, st);
  if ((st = KVFSerializeU8(stream, &m_stormBlinks, 1)) < 0) return KVF_FAIL(kSource, st);
  if ((st = KVFSerializeU8(stream, &m_pirateBlinks, 1)) < 0) return KVF_FAIL(kSource, st);
  if ((st = KVFSerializeU8(stream, &m_stormDialogOpen, 1)) < 0) return KVF_FAIL(kSource, st);
  if ((st = KVFSerializeU16(stream, &encounter, 1)) < 0) return KVF_FAIL(kSource, st);
  if (!reading) return kKVOk;
  // What came back is checked against the world before the voyage goes on.
  for (uint8_t* f : flags) *f = *f ? 1 : 0;
  m_destination = int16_t(destination);
  m_encounterTask = encounter == kNoTask || encounter > 109 ? int16_t(-1) : int16_t(encounter);
  m_route = nullptr;
  m_routeLength = 0;
  validateRestoredVoyage();
  return kKVOk;
}
