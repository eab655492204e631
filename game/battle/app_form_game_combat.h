// The real-time sea battle (form 2900, "frmCombat"): opened over the screen
// the voyage was on, with argument 0 for an encounter at sea and 1 for an
// assault on a hostile port. It owns the battle's model, builds it from the
// captain and the running game, ticks and draws it, takes keys and the pen,
// and opens the victory or defeat screen or returns after a flight.
#pragma once
#include "framework/kvf_form.h"
#include "game/battle/app_combat_battle.h"
#include "game/model/app_ids.h"
#include "game/scene/app_weather.h"

class CAppGameForm;
class COBJCharacter;
class COBJHUD;
class COBJTasksManager;

// The strength the enemy fleet is built for: the combat score, or, when a
// story task forces the encounter (it waits with kind 13) and names a
// strength (its wait argument 3, in hundreds), that strength. No task
// manager (free trade) or no task (-1) leaves the score.
uint32_t AppFleetReference(uint16_t combatScore, const COBJTasksManager* tasks, int16_t encounterTask);

class CAppCombatForm : public CKVFForm, public CAppCombatWorld, public CAppCombatScenery {
 public:
  static constexpr uint16_t kFormId = kAppFormCombat;
  static constexpr const char* kObjectName = "frmCombat";
  static constexpr uint16_t kVictoryForm = kAppFormCombatWon, kDefeatForm = kAppFormCombatDefeat;
  static constexpr uint16_t kMenuFlight = 1009, kMenuGame = 1007;
  // The battle's menus: 9 from the set-up, 8 (which also offers the flight)
  // from the first enemy engaged, 9 again when a flight starts. A sinking
  // changes neither: the flight then refuses to start.
  static constexpr uint16_t kMenuEngaged = 8, kMenuIdle = 9;
  static constexpr uint16_t kFlightButton = 3509, kLogList = 4145;
  static constexpr uint16_t kSkyBlob = 1900, kPauseBlob = 3505;

  CAppCombatForm();
  ~CAppCombatForm() override;

  // The battle's saved fields (the in-game panel keeps none of its own here).
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  uint16_t customStateSize() override { return 0; }
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  void setActive(int32_t flag) override;
  int32_t onKey(const KeyEvent& event) override;
  int32_t onPen(const PenEvent& event, int16_t x, int16_t y) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onFormEvent(const FormEvent& event) override;
  [[nodiscard]] KVStatus onUpdate() override;
  void onDrawBackground() override;
  // The painted sea is copied over every dirty cell.
  bool paintsWholeBackground() const override { return m_hasBackground != 0; }
  void onDraw() override;

  // --- CAppCombatWorld ---
  uint16_t combatScore() const override;
  uint32_t fleetReference() const override;
  bool isEnemyShipUnlocked(uint16_t type) const override;
  int64_t applyAdditiveModifier(int64_t value) const override;
  int64_t applyCappedModifier(int64_t value) const override;
  uint8_t& weaponStock(uint16_t weapon) override;
  void playerCannonLost() override;

  // --- CAppCombatScenery ---
  void stepSky() override;
  void stepRain() override;

  CAppCombatBattle* battle() const { return m_battle; }
  CAppGameForm* game() const;
  uint8_t isPaused() const { return m_isPaused; }
  bool hasRain() const { return m_weather.rain() != nullptr; }
  COBJHUD* panel() const { return m_panel; }
  int16_t skyOffset() const { return m_skyOffset; }
  // The portrait modes keep the panel, the log and the money below the fight.
  bool hasPanelBelow() const;
  // Refills the log list (where the layout shows one) from the captain's log.
  void fillLogList();
  // The icons and their stock are drawn again (after a weapon's use).
  void invalidateWeaponIcons();

 private:
  COBJCharacter* captain() const;
  void playQueuedSounds();
  void onVictory();
  void onEscape();
  // The captain keeps the hull and the intact guns the ship has now.
  void handBackShip();
  // Closes the battle and everything above it.
  void closeBattle();
  void addRandomLogText(char which);
  void paintBackground();
  // The fight's own area: the whole screen, or above the panel.
  void clipToBattle(bool on);
  void drawSky();
  void drawFortress();
  void drawWeaponIcons();
  // Takes the menu the fight asked for since the last look, if any.
  void takeMenuDue();
  // The weapon icon (0 fire pot, 1 chain shot, 2 voodoo doll) under the
  // point, shown only while the captain holds one; -1 for none.
  int weaponIconAt(int16_t x, int16_t y);
  int32_t handleBattlePen(const PenEvent& event, int16_t x, int16_t y);

  CAppCombatBattle* m_battle = nullptr;  // owned
  COBJHUD* m_panel = nullptr;            // owned
  CAppWeather m_weather;                 // rain in one battle of ten, when the option is on
  uint8_t m_isPaused = 0;
  int16_t m_skyOffset = 0;
  uint8_t m_spareStock = 0;     // the stock of an unknown weapon
  uint8_t m_hasBackground = 0;
};
