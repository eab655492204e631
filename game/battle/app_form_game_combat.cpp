/*
 * Runs one sea battle as a full-screen form: load builds the model, onUpdate advances it, the key,
 * pen and menu handlers turn input into calls on it, and onDraw paints it from back to front. The
 * handlers share m_isPaused: while it is set, onUpdate returns at once, and a key or a pen release
 * clears it. The model doesn't touch the menu or the audio itself; it leaves requests that
 * takeMenuDue and playQueuedSounds collect after a tick or an input. The captain belongs to the
 * game form and is looked up again at each use, so a null answer has to be handled.
 */
#include "game/battle/app_form_game_combat.h"

#include <new>

#include "core/kv_plane.h"
#include "framework/kvf_application.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/battle/app_form_game_combat_playerdefeat.h"
#include "game/battle/app_form_game_combat_playerwon.h"
#include "game/model/app_form_game.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_log.h"
#include "game/ui/app_battle_voyage.h"
#include "game/ui/app_object_hud.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr const char* kSource = "app_form_game_combat";
// load takes these sets and the destructor gives them back, so both loops must walk the same list.
constexpr uint16_t kBattleSets[] = {279, 280, 302};
// The battle paints its sky and sea once into a plane of its own and copies
// it into the dirty rectangles of every frame.
constexpr int32_t kBackgroundPlane = 12;  // a slot of the 20-plane table no other screen takes
// getString is told to write at most 100 of these characters; the rest leaves room for the line to
// grow when the gold and gem figures replace their placeholders.
constexpr size_t kLogLineSize = 126;
constexpr int8_t kWaitForcedBattle = 13;
}  // namespace

// The tests run from left to right, so a null manager or a task of -1 is caught before getTaskWait
// is called. With a combat score of 250, a wait argument of 3 gives 300, while 0 or -2 gives 250.
uint32_t AppFleetReference(uint16_t combatScore, const COBJTasksManager* tasks, int16_t encounterTask) {
  if (!tasks || encounterTask < 0 || tasks->getTaskWait(encounterTask) != kWaitForcedBattle) return combatScore;
  // A strength below 1 (or a damaged negative one) names none.
  const int16_t hundreds = tasks->getWaitArg3(encounterTask);
  // Widened before the multiplication, because the result can pass the 16 bits of the score: 700
  // hundreds are 70000.
  return hundreds > 0 ? uint32_t(hundreds) * 100u : combatScore;
}

CAppCombatForm::CAppCombatForm() {
  setName(kObjectName);
  setFullScreen(true);
}

// A form whose load stopped early ends here too: deleting a null panel or battle does nothing, and
// the plane is deleted only if paintBackground created it.
CAppCombatForm::~CAppCombatForm() {
  m_weather.stop();
  delete m_panel;
  delete m_battle;
  if (m_hasBackground) (void)KVDeletePlane(kBackgroundPlane);
  if (CKVFGraphics* g = getGraphics())
    for (uint16_t set : kBattleSets) (void)g->releaseBlobSet(set);
}

// Searches the open forms on each call and keeps no pointer, so the answer follows the game form's
// lifetime. It is null when the form is not found or is of another type.
CAppGameForm* CAppCombatForm::game() const {
  CKVFFormHandler* forms = AppFormsOf(this);
  return forms ? dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId)) : nullptr;
}

COBJCharacter* CAppCombatForm::captain() const {
  CAppGameForm* g = game();
  return g ? g->getCaptain() : nullptr;
}

uint16_t CAppCombatForm::combatScore() const {
  const COBJCharacter* c = captain();
  return c ? c->m_combatRating : 0;
}

// Outside game mode 1 the tasks are not consulted. Without a voyage the task passed on is -1,
// which AppFleetReference answers with the plain score.
uint32_t CAppCombatForm::fleetReference() const {
  const CAppGameForm* g = game();
  if (!g || g->getGameMode() != 1) return combatScore();
  const CAppBattleVoyage* voyage = AppFindBattleVoyage(this);
  return AppFleetReference(combatScore(), g->m_tasksManager, voyage ? voyage->encounterTask() : -1);
}

// Display modes are letter codes. Without graphics the mode counts as 0, so no panel is assumed
// and the sea and the clip use the whole screen.
bool CAppCombatForm::hasPanelBelow() const {
  const CKVFGraphics* g = getGraphics();
  const uint16_t mode = g ? g->getDisplayMode() : 0;
  return mode == 'D' || mode == 'J';
}

void CAppCombatForm::fillLogList() {
  const CAppGameForm* g = game();
  AppFillRecentLogList(this, g ? g->m_log : nullptr);
}

bool CAppCombatForm::isEnemyShipUnlocked(uint16_t type) const {
  const CAppGameForm* g = game();
  return g && g->isEnemyShipUnlocked(type);
}

// Without a game form the value comes back unchanged, so the caller can use the result either way.
int64_t CAppCombatForm::applyAdditiveModifier(int64_t value) const {
  const CAppGameForm* g = game();
  return g ? g->applyAdditiveModifier(value) : value;
}

int64_t CAppCombatForm::applyCappedModifier(int64_t value) const {
  const CAppGameForm* g = game();
  return g ? g->applyCappedModifier(value) : value;
}

// Returns the captain's own counter, so a write through the reference changes the real stock. For
// an unknown weapon or a missing captain it returns the spare byte, set to 0 on each call: it
// reads as empty, and whatever is written there is forgotten at the next call.
uint8_t& CAppCombatForm::weaponStock(uint16_t weapon) {
  COBJCharacter* c = captain();
  m_spareStock = 0;
  if (!c) return m_spareStock;
  switch (weapon) {
    case kWeaponFirePot: return c->m_firePots;
    case kWeaponChainShot: return c->m_chainShots;
    case kWeaponVoodoo: return c->m_voodooDolls;
    default: return m_spareStock;
  }
}

// Returns at the first step that fails and cleans up nothing itself; what was already made stays
// in the members for the destructor.
KVStatus CAppCombatForm::load(uint16_t formId, uint32_t argument) {
  KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return reportFailure(kSource, __LINE__, st);
  CKVFGraphics* graphics = getGraphics();
  CAppGameForm* g = game();
  COBJCharacter* c = captain();
  if (!graphics || !g || !c) return reportFailure(kSource, __LINE__, kKVErrMissingOwner);
  for (uint16_t set : kBattleSets)
    if ((st = graphics->loadBlobSet(set, 0)) < 0) return reportFailure(kSource, __LINE__, st);
  m_battle = new (std::nothrow) CAppCombatBattle(this);
  if (!m_battle) return reportFailure(kSource, __LINE__, kKVErrNoMemory);
  if (!m_battle->isLinked()) return reportFailure(kSource, __LINE__, kKVErrMissingOwner);
  // Must be set before the fleet is generated, since m_isAssault is passed to generateEnemyFleet
  // below.
  m_battle->setAssault(argument == 1 ? 1 : 0);
  m_battle->m_world = this;
  m_panel = new (std::nothrow) COBJHUD(this);
  if (!m_panel) return reportFailure(kSource, __LINE__, kKVErrNoMemory);
  (void)m_panel->createGadgets(65535);
  // The panel covers the log list: the list is drawn once, after the panel.
  if (CKVFGadget* list = getGadget(kLogList)) list->setDrawnByForm(true);
  // Starting at the strip's own left edge lets drawSky manage with a single copy of the picture
  // until the first step.
  m_skyOffset = BattleL(kLayoutBattleSkyX);
  paintBackground();
  st = m_battle->setupPlayer(c->m_shipType, c->getModifier7(), c->getModifier6(), int16_t(c->m_hull), c->getMaxHull(),
                             c->m_cannons);
  if (st < 0) return reportFailure(kSource, __LINE__, st);
  // A failed fleet keeps the ships made so far; the battle goes on with them.
  (void)m_battle->generateEnemyFleet(*this, m_battle->m_isAssault);
  // The order matters: the ships are shuffled before they are given places, and the leftmost one
  // can be picked only once the places are final.
  m_battle->shuffleEnemies();
  m_battle->layoutEnemies();
  m_battle->m_engagedTarget = 0;
  m_battle->m_isFleeing = 0;
  m_battle->targetLeftmostEnemy();
  if (CKVFApplication* app = getApplication(); app && app->audioManager) app->audioManager->playMusic(0);
  // Rain is an ornament: a battle without it goes on.
  (void)m_weather.start(this, true, true);
  if (hasPanelBelow()) {
    // The rain is drawn above the panel: its drops mark no cell of the panel.
    m_weather.setSeenBottom(BattleL(kLayoutHudParchmentTop));
    fillLogList();
  }
  // Drops any menu request left by the set-up calls above, so the first takeMenuDue does not
  // replace the idle menu set here.
  m_battle->m_menuDue = CAppCombatBattle::kMenuKept;
  (void)setMenuId(kMenuIdle);
  graphics->setFullRedraw();
  return kKVOk;
}

// m_menuDue holds a single request: the model writes it, and this method acts on it and resets it
// to kMenuKept. Of two requests made between two looks only the later one counts. Any value other
// than kMenuDueEngaged selects the idle menu.
void CAppCombatForm::takeMenuDue() {
  if (!m_battle || m_battle->m_menuDue == CAppCombatBattle::kMenuKept) return;
  (void)setMenuId(m_battle->m_menuDue == CAppCombatBattle::kMenuDueEngaged ? kMenuEngaged : kMenuIdle);
  m_battle->m_menuDue = CAppCombatBattle::kMenuKept;
}

// The panel comes before the battle in the stream, for reading as for writing, so the two calls
// must keep this order. Both objects must exist already, which means load has to run before a
// restore.
KVStatus CAppCombatForm::serialize(KVFStream& stream) {
  if (!m_battle || !m_panel) return reportFailure(kSource, __LINE__, kKVErrMissingOwner);
  KVStatus st = m_panel->serialize(stream);
  if (st < 0) return reportFailure(kSource, __LINE__, st);
  // Whatever the saved panel said, this one belongs to the battle.
  m_panel->setScreen(COBJHUD::Screen::Battle);
  st = m_battle->serialize(stream);
  if (st < 0) return reportFailure(kSource, __LINE__, st);
  // A restored battle waits for a key or a pen-up, engaged with no enemy: its
  // menu is the set-up's, not the saved one, whose flight it would refuse.
  if (KVFStreamReads(stream)) {
    m_isPaused = 1;
    m_battle->m_menuDue = CAppCombatBattle::kMenuKept;
    (void)setMenuId(kMenuIdle);
  }
  return kKVOk;
}

// The flag is not looked at for the pause: losing the screen and getting it back both stop the
// fight until the player resumes it.
void CAppCombatForm::setActive(int32_t flag) {
  m_isPaused = 1;
  if (CKVFGraphics* g = getGraphics()) g->setFullRedraw();
  CKVFForm::setActive(flag);
}

// Before the first enemy is engaged, a deactivation does not set the pause here. All form events
// are answered as handled.
int32_t CAppCombatForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventDeactivated && m_battle && m_battle->m_engagedTarget) m_isPaused = 1;
  return kKVHandled;
}

// The queue is emptied even when there is no audio manager; otherwise old sounds would stay in it
// and be played again with the next ones.
void CAppCombatForm::playQueuedSounds() {
  if (!m_battle) return;
  CKVFApplication* app = getApplication();
  for (int i = 0; i < m_battle->m_soundCount; ++i)
    if (app && app->audioManager)
      (void)app->audioManager->playNote(m_battle->m_sounds[i][0], 8, 0, m_battle->m_sounds[i][1], 30);
  m_battle->m_soundCount = 0;
}

// Slot 0 is the player's ship. Escape and victory both come through here while the model still
// exists; the defeat branch of onUpdate does not.
void CAppCombatForm::handBackShip() {
  COBJCharacter* c = captain();
  const COBJCombatShip* p = m_battle ? m_battle->m_ships[0] : nullptr;
  if (!c || !p) return;
  c->takeBackFromBattle(p->m_hull, p->countIntactCannons());
}

void CAppCombatForm::closeBattle() {
  CKVFFormHandler* forms = AppFormsOf(this);
  if (forms) forms->closeFormsAbove(kFormId, 1);
}

// The letter picks the text table: '6' for a lost gun, '7' for an escape at sea and '8' for an
// escape from an assault. A null or empty text adds no entry.
void CAppCombatForm::addRandomLogText(char which) {
  CAppGameForm* g = game();
  if (!g || !g->m_log) return;
  const char16_t* text = g->getRandomText(AppTextTableOf('6', which), g->getCurrentPort());
  if (text && text[0]) g->m_log->addEntry(text);
}

void CAppCombatForm::onEscape() {
  handBackShip();
  AppMapAfterBattle(this, m_battle->m_isAssault ? AppBattleOutcome::AssaultEscaped : AppBattleOutcome::SeaEscaped);
  addRandomLogText(m_battle->m_isAssault ? '8' : '7');
  if (COBJCharacter* c = captain()) c->raiseCombatRating(10);
  // Kept last, because the steps above still read m_battle, which this form deletes when it is
  // destroyed.
  closeBattle();
}

void CAppCombatForm::onVictory() {
  handBackShip();
  CAppGameForm* g = game();
  COBJCharacter* c = captain();
  (void)AppOpenScreen(this, kVictoryForm, m_battle->m_loot);
  if (g && g->m_log && getResourceManager()) {
    char16_t line[kLogLineSize] = {};
    // String 2883 is used when gems were won and 2882 when there were none; the same two
    // replacements run on either.
    getResourceManager()->getString(m_battle->m_gems > 0 ? 2883 : 2882, line, 100);
    char16_t gold[64] = {};
    // The loot is counted in thousands and widened before the multiplication: a loot of 12 is
    // written as 12000.
    g->formatMoney(int64_t(m_battle->m_loot) * 1000, gold, 0);
    (void)KVFWStrReplace(line, kLogLineSize, u"{goldcount}", gold);
    char16_t gems[8] = {};
    KVFIntToWStr(gems, 8, m_battle->m_gems);
    (void)KVFWStrReplace(line, kLogLineSize, u"{gemcount}", gems);
    g->m_log->addEntry(line);
  }
  if (c) {
    c->raiseCombatRating(m_battle->m_fleetFactor);
    // Has to follow handBackShip, so that it works on the hull the battle left and not on the one
    // the captain brought in.
    c->keepAfloat();
  }
}

// Moves the sky by one pixel when at least 11 ticks have passed. The unsigned difference stays
// right when the tick counter wraps, and since m_skyTick is set to the present, a long gap still
// moves the strip by one pixel only.
void CAppCombatForm::stepSky() {
  const uint32_t now = m_battle->now();
  if (now - m_battle->m_skyTick < 11) return;
  m_battle->m_skyTick = now;
  --m_skyOffset;
  // On a strip 240 wide the offset runs from 0 down to -239. At -240 the second copy in drawSky
  // would stand at 0, so jumping back to 0 shows the same sky without a visible seam.
  if (m_skyOffset <= -BattleL(kLayoutBattleSkyWidth)) m_skyOffset = 0;
  if (CKVFGraphics* g = getGraphics())
    g->invalidate(BattleL(kLayoutBattleSkyX), BattleL(kLayoutBattleSkyY), BattleL(kLayoutBattleSkyWidth),
                  BattleL(kLayoutBattleSkyHeight));
}

void CAppCombatForm::stepRain() { m_weather.update(); }

// Each gun the player loses is written in the log as the hit destroys it;
// the list shows it at once.
void CAppCombatForm::playerCannonLost() {
  addRandomLogText('6');
  if (hasPanelBelow()) fillLogList();
}

KVStatus CAppCombatForm::onUpdate() {
  if (m_isPaused || !m_battle) return kKVOk;
  const BattleTickClock clock(m_battle->now());
  m_battle->tick(this);
  // The fight keeps the application at its fast tick rate while it runs.
  if (CKVFApplication* app = getApplication()) app->tickCounter = 0;
  // The answer is kept while stray shots are cancelled and the sounds are played, so the sounds of
  // the last tick are heard before onEscape closes the battle.
  const CAppCombatBattle::Escape escape = m_battle->checkEscape();
  m_battle->cancelShotsAtSunkShips();
  playQueuedSounds();
  if (escape == CAppCombatBattle::kEscaped) {
    onEscape();
    // Leaves before checkOutcome, so a flight that succeeds in the same tick as a sinking counts
    // as an escape and opens no victory or defeat screen.
    return kKVOk;
  }
  switch (m_battle->checkOutcome()) {
    case CAppCombatBattle::kOutcomeDefeat: (void)AppOpenScreen(this, kDefeatForm, 0); break;
    case CAppCombatBattle::kOutcomeVictory: onVictory(); break;
    default: break;
  }
  takeMenuDue();
  return kKVOk;
}

namespace {
// The fight's keys stop at the form: the log list below must not scroll
// with them.
int32_t fightKeyAnswer(uint16_t code) {
  switch (code) {
    case kKeyDown: case kKeyUp: case kKeyEnter: case kKeyLeft: case kKeyRight: return kKVHandled;
    default: return kKVNotHandled;
  }
}
}  // namespace

int32_t CAppCombatForm::onKey(const KeyEvent& event) {
  if (!m_battle) return kKVNotHandled;
  // The key that ends a pause does nothing more: Enter pressed over the pause picture resumes the
  // fight but fires no gun.
  if (m_isPaused) {
    m_isPaused = 0;
    if (CKVFGraphics* g = getGraphics()) g->setFullRedraw();
    return fightKeyAnswer(event.code);
  }
  CAppCombatBattle& b = *m_battle;
  // Read once before the switch, so a case that hides the cross still acts on what the player saw
  // when pressing the key.
  const bool crossShown = b.m_target && b.m_target->shown();
  const uint16_t weapons[3] = {kWeaponFirePot, kWeaponChainShot, kWeaponVoodoo};
  auto clearWeapons = [&b] {
    for (int i = 0; i < 3; ++i) b.m_weaponSelected[i] = b.m_weaponPressed[i] = 0;
  };
  switch (event.code) {
    case kKeyDown:
      // Down picks the first weapon in stock and hides the cross. With no weapon in stock the
      // cross stays where it was.
      clearWeapons();
      for (int i = 0; i < 3; ++i)
        if (weaponStock(weapons[i]) > 0) {
          b.m_weaponSelected[i] = 1;
          b.hideCross();
          break;
        }
      break;
    case kKeyUp:
      // With the cross already up, this key leaves both the target and the weapons alone.
      if (!crossShown) {
        b.targetLeftmostEnemy();
        clearWeapons();
      }
      break;
    case kKeyEnter:
      if (b.m_isFleeing) break;
      if (crossShown) {
        b.fireAt(b.m_target->m_slot);
        b.hideCross();
      } else {
        for (int i = 0; i < 3; ++i)
          if (b.m_weaponSelected[i]) {
            b.hideCross();
            // Clearing the flags is harmless to the loop, as i still names the chosen weapon and
            // the break below ends the search.
            clearWeapons();
            b.useSpecialWeapon(weapons[i], *this);
            break;
          }
      }
      break;
    case kKeyLeft:
    case kKeyRight: {
      const int direction = event.code == kKeyLeft ? -1 : 1;
      if (crossShown) {
        b.moveCross(direction);
        break;
      }
      int selected = -1;
      for (int i = 0; i < 3; ++i)
        if (b.m_weaponSelected[i]) selected = i;
      // With neither a cross nor a weapon chosen, left and right both start by putting the cross
      // on an enemy.
      if (selected < 0) {
        b.targetLeftmostEnemy();
        break;
      }
      // Skips weapons that are out of stock and does not wrap round. With stocks 3, 0 and 1, Right
      // moves from 0 to 2; another Right leaves the range and keeps 2 selected.
      for (int i = selected + direction; i >= 0 && i < 3; i += direction)
        if (weaponStock(weapons[i]) > 0) {
          clearWeapons();
          b.m_weaponSelected[i] = 1;
          break;
        }
      break;
    }
    default: break;
  }
  // Runs after every key that reaches the switch, so the cases need not track whether they changed
  // an icon.
  invalidateWeaponIcons();
  playQueuedSounds();
  takeMenuDue();
  return fightKeyAnswer(event.code);
}

// The layout entries must match those in drawWeaponIcons, or the pen would miss the pictures. The
// left and top edges belong to an icon, the right and bottom ones do not: at x 10 with width 20 it
// answers from 10 to 29.
int CAppCombatForm::weaponIconAt(int16_t x, int16_t y) {
  const uint16_t entries[3][2] = {{69, 68}, {67, 66}, {65, 64}};
  const uint16_t weapons[3] = {kWeaponFirePot, kWeaponChainShot, kWeaponVoodoo};
  for (int i = 0; i < 3; ++i) {
    const int16_t ix = BattleL(entries[i][0]), iy = BattleL(entries[i][1]);
    if (weaponStock(weapons[i]) > 0 && x >= ix && x < ix + BattleL(kLayoutBattleIconWidth) && y >= iy &&
        y < iy + BattleL(kLayoutBattleIconHeight))
      return i;
  }
  return -1;
}

// handleBattlePen returns from many places; taking the menu here covers them all.
int32_t CAppCombatForm::onPen(const PenEvent& event, int16_t x, int16_t y) {
  const int32_t answer = handleBattlePen(event, x, y);
  takeMenuDue();
  return answer;
}

int32_t CAppCombatForm::handleBattlePen(const PenEvent& event, int16_t x, int16_t y) {
  if (!m_battle) return kKVNotHandled;
  CAppCombatBattle& b = *m_battle;
  // Only a release, action 0, ends the pause. Unlike a key it is then carried on below, so lifting
  // the pen over a live enemy resumes the fight and fires at it.
  if (m_isPaused) {
    if (event.action != 0) return kKVNotHandled;
    m_isPaused = 0;
    if (CKVFGraphics* g = getGraphics()) g->setFullRedraw();
  }
  const uint16_t weapons[3] = {kWeaponFirePot, kWeaponChainShot, kWeaponVoodoo};
  const uint8_t slot = b.enemyAtPoint(x, y);
  const COBJCombatShip* enemy = slot != CAppCombatHost::kNoSlot ? b.m_ships[slot] : nullptr;
  const int icon = weaponIconAt(x, y);
  auto clearWeapons = [&b, this] {
    for (int i = 0; i < 3; ++i) b.m_weaponSelected[i] = b.m_weaponPressed[i] = 0;
    invalidateWeaponIcons();
  };
  // While the pen is down it only marks. A live enemy gets the cross and open water hides it, but
  // a wrecked or sunk ship leaves the cross as it was.
  if (event.action != 0) {
    if (enemy && enemy->isLive())
      b.putCrossOn(slot);
    else if (!enemy)
      b.hideCross();
    // Clearing the marks on each move first lets the pressed look follow the pen from one icon to
    // the next.
    clearWeapons();
    if (icon >= 0) {
      b.m_weaponPressed[icon] = 1;
      b.hideCross();
      return kKVHandled;
    }
    return kKVNotHandled;
  }
  // Placed after the pen-down part, so during a flight the pen can still mark a target but a
  // release fires nothing.
  if (b.m_isFleeing) return kKVNotHandled;
  if (enemy && enemy->isLive()) {
    b.fireAt(slot);
    b.hideCross();
    clearWeapons();
    return kKVHandled;
  }
  b.hideCross();
  clearWeapons();
  // The icon was found before the marks were cleared, and a live enemy under the same point has
  // already taken the release.
  if (icon >= 0) {
    b.useSpecialWeapon(weapons[icon], *this);
    playQueuedSounds();
    return kKVHandled;
  }
  return kKVNotHandled;
}

// One rectangle covers all three icons, from the top left of the fire pot to the bottom right of
// the voodoo doll. With those at x 10 and 70 and a width of 20 it is 80 wide. The layout must
// therefore keep the pot first and the doll last.
void CAppCombatForm::invalidateWeaponIcons() {
  if (CKVFGraphics* g = getGraphics())
    g->invalidate(
        BattleL(kLayoutBattlePotIconX), BattleL(kLayoutBattlePotIconY),
        int16_t(BattleL(kLayoutBattleVoodooIconX) + BattleL(kLayoutBattleIconWidth) - BattleL(kLayoutBattlePotIconX)),
        int16_t(BattleL(kLayoutBattleVoodooIconY) + BattleL(kLayoutBattleIconHeight) - BattleL(kLayoutBattlePotIconY)));
}

int32_t CAppCombatForm::onMenuEvent(const MenuEvent& event) {
  // Showing the bar or pop-up menu pauses the fight.
  if (event.kind == kMenuEventShown && (event.menuId == 13 || event.menuId == 15)) m_isPaused = 1;
  if (event.kind == kMenuEventItemChosen && m_battle) {
    if (event.itemId == kMenuGame) {
      // The game menu holds the fight whether or not an enemy is engaged; it
      // stays held after the menu closes, until a key or a pen-up.
      m_isPaused = 1;
      (void)AppOpenScreen(this, kAppFormGameMenu, 0);
    } else if (event.itemId == kMenuFlight && m_battle->startFlight())
      m_isPaused = 0;
    // Taken here because a paused onUpdate returns before it reaches takeMenuDue, and a chosen
    // item can leave the fight paused.
    takeMenuDue();
  }
  return AppPassCommand(this, event);
}

int32_t CAppCombatForm::onGadgetEvent(const GadgetEvent& event) {
  // The button is turned into the menu's flight command, so both follow the same rules: the pause
  // is lifted only if startFlight agrees.
  if (event.gadgetId == kFlightButton) {
    MenuEvent flight;
    flight.kind = kMenuEventItemChosen;
    flight.itemId = kMenuFlight;
    (void)onMenuEvent(flight);
    return kKVNotHandled;
  }
  return event.gadgetId == kLogList ? kKVHandled : kKVNotHandled;
}

void CAppCombatForm::paintBackground() {
  CKVFGraphics* g = getGraphics();
  if (!g) return;
  const int16_t w = g->screenWidth(), h = g->screenHeight();
  // Without the plane m_hasBackground stays 0, and onDrawBackground then copies nothing.
  if (KVCreatePlane(kBackgroundPlane, uint16_t(w), uint16_t(h), 0) < 0) return;
  m_hasBackground = 1;
  g->setDrawTarget(kBackgroundPlane);
  // In the portrait modes the sea ends where the panel begins.
  const int16_t sea = hasPanelBelow() ? BattleL(kLayoutHudParchmentTop) : h;
  const int16_t shore = BattleL(kLayoutBattleShoreRow);
  const uint16_t ink = CKVFGraphics::makeColour(0x3a, 0x2a, 0x18);
  g->fillGradientXY(0, 0, w, shore, 0, 255, CKVFGraphics::makeColour(0xe8, 0xe0, 0xc8),
                    CKVFGraphics::makeColour(0xbf, 0xd6, 0xdc));
  g->fillGradientXY(0, shore, w, int16_t(sea - shore), 0, 255, CKVFGraphics::makeColour(0x86, 0xb0, 0xc0),
                    CKVFGraphics::makeColour(0x3f, 0x6f, 0x8c));
  g->drawLine(0, shore, w, shore, ink);
  // Light wave strokes across the water, as a chart's sea is hatched; the
  // rows of the drifting strip carry their own.
  const int16_t step = int16_t(w / 12 > 8 ? w / 12 : 8);
  const int16_t stripTop = BattleL(kLayoutBattleSkyY),
                stripBottom = int16_t(BattleL(kLayoutBattleSkyY) + BattleL(kLayoutBattleSkyHeight));
  for (int16_t y = int16_t(shore + step); y < sea; y = int16_t(y + step)) {
    if (y >= stripTop && y < stripBottom) continue;
    // Every other row starts half a step in. With a step of 26, the row at y 126 starts at 0 and
    // the one at 152 starts at 13; strokes follow 52 pixels apart.
    for (int16_t x = int16_t((y / step) % 2 ? step / 2 : 0); x < w; x = int16_t(x + 2 * step))
      g->drawLine(x, y, int16_t(x + step / 2), int16_t(y - 1), CKVFGraphics::makeColour(0xd8, 0xe8, 0xea));
  }
  if (sea < h) g->fillRectXY(0, sea, w, int16_t(h - sea), 0, 255, CKVFGraphics::makeColour(232, 217, 144));
  // Queued drawing has to reach the plane before the target is reset, or it would end up on the
  // screen.
  g->flushPipe();
  g->resetDrawTarget();
}

void CAppCombatForm::clipToBattle(bool on) {
  CKVFGraphics* g = getGraphics();
  if (!g || !hasPanelBelow()) return;
  // Drawing queued so far belongs to the old clip and must go out before the clip changes.
  g->flushPipe();
  if (on) g->setClip(0, 0, BattleL(kLayoutScreenWidth), BattleL(kLayoutHudParchmentTop));
  else g->clearClip();
}

void CAppCombatForm::onDrawBackground() {
  CKVFGraphics* g = getGraphics();
  if (!g) return;
  g->flushPipe();
  if (m_hasBackground) g->drawPlaneToDirtyRects(kBackgroundPlane);
  g->flushPipe();
}

void CAppCombatForm::drawSky() {
  CKVFGraphics* g = getGraphics();
  const int16_t x = BattleL(kLayoutBattleSkyX), y = BattleL(kLayoutBattleSkyY), w = BattleL(kLayoutBattleSkyWidth),
                h = BattleL(kLayoutBattleSkyHeight);
  if (!g || !g->needsRedraw(x, y, w, h)) return;
  g->drawBlob(kSkyBlob, m_skyOffset, y, 0, 255);
  // With the offset at -30 on a strip 240 wide, the first copy ends at 209 and this one fills the
  // rest from 210.
  if (m_skyOffset != x) g->drawBlob(kSkyBlob, int16_t(m_skyOffset + w), y, 0, 255);
}

void CAppCombatForm::drawFortress() {
  CKVFGraphics* g = getGraphics();
  if (!g || !m_battle || !m_battle->m_isAssault || !m_battle->m_fortressBlobs[0]) return;
  const uint16_t wall = m_battle->m_fortressBlobs[0], shore = m_battle->m_fortressBlobs[1];
  const int16_t w0 = int16_t(g->blobWidth(wall)), h0 = int16_t(g->blobHeight(wall));
  const int16_t h1 = int16_t(g->blobHeight(shore)), row = BattleL(kLayoutBattleShoreRow);
  if (!g->needsRedraw(0, int16_t(row - h0), w0, row)) return;
  // The shore is drawn second and hides the foot of the wall. With row 120, a wall 60 high and a
  // shore 30 high, the wall covers 50 to 109 and the shore 90 to 119.
  g->drawBlob(wall, 0, int16_t(row - h1 / 3 - h0), 0, 255);
  g->drawBlob(shore, 0, int16_t(row - h1), 0, 255);
}

void CAppCombatForm::drawWeaponIcons() {
  CKVFGraphics* g = getGraphics();
  if (!g || !m_battle) return;
  struct Icon {
    uint16_t weapon, normal;
    uint16_t xEntry, yEntry;
  } icons[3] = {{kWeaponFirePot, 1935, 69, 68}, {kWeaponChainShot, 1932, 67, 66}, {kWeaponVoodoo, 1929, 65, 64}};
  const int16_t ax = BattleL(kLayoutBattlePotIconX), ay = BattleL(kLayoutBattlePotIconY);
  if (!g->needsRedraw(ax, ay, int16_t(BattleL(kLayoutBattleVoodooIconX) + BattleL(kLayoutBattleIconWidth) - ax),
                      int16_t(BattleL(kLayoutBattleVoodooIconY) + BattleL(kLayoutBattleIconHeight) - ay)))
    return;
  for (int i = 0; i < 3; ++i) {
    const uint8_t stock = weaponStock(icons[i].weapon);
    if (stock == 0) continue;
    // The three looks lie in a row: normal, selected, pressed. Pressed wins over selected, so a
    // held fire pot shows 1937.
    const uint16_t picture = uint16_t(icons[i].normal + (m_battle->m_weaponPressed[i] ? 2 : m_battle->m_weaponSelected[i] ? 1 : 0));
    const int16_t x = BattleL(icons[i].xEntry), y = BattleL(icons[i].yEntry);
    g->drawBlob(picture, x, y, 0, 255);
    if (CKVFFontManager* fonts = getFontManager()) {
      char16_t text[8] = {};
      KVFIntToWStr(text, 8, stock);
      // Sends the icon out first, so that the stock number lands on top of it.
      g->flushPipe();
      fonts->drawText(text, int16_t(x + BattleL(kLayoutBattleStockTextX)),
                      int16_t(y + BattleL(kLayoutBattleStockTextY)), 20, 1, 0, 255);
    }
  }
}

void CAppCombatForm::onDraw() {
  CKVFGraphics* g = getGraphics();
  if (!g || !m_battle) return;
  CAppCombatBattle& b = *m_battle;
  // Everything but the ships, the panel and the icons stays inside the
  // fight's own area; the ships may reach over its edge.
  clipToBattle(true);
  drawSky();
  drawFortress();
  for (auto* s : b.m_splashes)
    if (s && s->isActive()) s->draw();
  clipToBattle(false);
  // All enemy ships are drawn before any of their smoke, hits or shots, so one ship's effects also
  // lie over its neighbours.
  for (int i = 1; i < b.m_shipCount; ++i)
    if (b.m_ships[i]) b.m_ships[i]->draw();
  clipToBattle(true);
  BattleTrailPictures ballTrails;
  ballTrails.resolve(g, COBJCannonball::kTrailBase);
  for (int i = 1; i < b.m_shipCount; ++i)
    if (COBJCombatShip* s = b.m_ships[i]) {
      s->drawCannonSmoke();
      s->drawSmoke();
      s->drawHits();
      s->drawCannonballs(ballTrails);
    }
  // The player's shots and gun smoke go in before the player's own hull, which is drawn further
  // down and covers them at the muzzle.
  if (COBJCombatShip* p = b.m_ships[0]) {
    p->drawCannonballs(ballTrails);
    p->drawCannonSmoke();
  }
  for (auto* c : b.m_chains)
    if (c) c->draw();
  {
    // The block ends the batch's life before the clip is lifted again.
    BattleTrailPictures potTrails;
    potTrails.resolve(g, COBJFirePot::kPicture);
    BattleDrawBatch pots(g);
    for (auto& volley : b.m_firePots)
      for (auto& group : volley)
        for (auto* pot : group)
          if (pot->flying()) pot->draw(potTrails, pots);
  }
  clipToBattle(false);
  if (COBJCombatShip* p = b.m_ships[0]) {
    p->draw();
    p->drawSmoke();
    p->drawHits();
  }
  clipToBattle(true);
  m_weather.draw();
  for (auto* t : b.m_tikis)
    if (t) t->draw();
  if (!b.m_isFleeing && b.m_enemyHealth) b.m_enemyHealth->draw();
  if (b.m_target) b.m_target->draw();
  if (b.m_playerHealth) b.m_playerHealth->draw();
  if (COBJCombatShip* p = b.m_ships[0]) p->drawCannons();
  clipToBattle(false);
  g->flushPipe();
  if (m_panel) {
    (void)m_panel->draw();
    if (hasPanelBelow()) (void)m_panel->drawMoneyPanel();
  }
  // Follows the panel and runs without the clip, so the icons stay visible wherever the layout
  // puts them.
  drawWeaponIcons();
  // The panel is drawn after the gadgets: the log list comes back on top.
  if (CKVFGadget* list = getGadget(kLogList); list && list->isDirty()) {
    g->flushPipe();
    list->render(255);
  }
  // Drawn last, over everything else, and centred: a picture 100 wide on a screen of 240 starts at
  // 70. Removing it needs the full redraw that the resuming handlers ask for.
  if (m_isPaused) {
    const int16_t pw = int16_t(g->blobWidth(kPauseBlob)), ph = int16_t(g->blobHeight(kPauseBlob));
    const int16_t px = int16_t(BattleL(kLayoutScreenWidth) / 2 - pw / 2),
                  py = int16_t(BattleL(kLayoutScreenHeight) / 2 - ph / 2);
    if (g->needsRedraw(px, py, pw, ph)) g->drawBlob(kPauseBlob, px, py, 0, 255);
  }
  g->flushPipe();
}
