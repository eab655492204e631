// The sailing map (2800, "frmmap"): the chart with a marker for each of the
// ten ports, the player's ship, the in-game panel and the recent log. The
// player taps an open port, the heading confirmation (4150) starts the
// voyage, and the ship sails along the route one grid cell a tick. A storm
// and a pirate attack may strike on the way, each decided when the voyage
// starts; a hostile destination is assaulted; any other is entered a week
// later. The battle (2900) and the storm dialogs (105) hand control back
// through the resume operations. Saved with the user's screens, so a voyage
// goes on where it stood.
//
// The code lives in two files: life, input and drawing (app_form_map.cpp),
// the voyage, its events, the resumes and the saved state
// (app_form_map_voyage.cpp).
#pragma once
#include <cstdint>
#include "framework/kvf_form.h"
#include "game/model/app_ids.h"
#include "game/model/world/app_path_finder.h"
#include "game/screens/map/app_map_voyage.h"
#include "game/ui/app_battle_voyage.h"

class CAppGameForm;
class CDataMapGrid;
class COBJHUD;
class COBJMapPoint;
struct AppMapView;

class CAppMapForm : public CKVFForm, public CAppMapVoyage, public CAppBattleVoyage {
 public:
  static constexpr uint16_t kFormId = kAppFormMap;
  static constexpr const char* kObjectName = "frmmap";
  static constexpr uint16_t kHeadingForm = kAppFormMapHeading;
  static constexpr uint16_t kStormForm = kAppFormMapStorm;
  static constexpr uint16_t kBattleForm = kAppFormCombat;
  static constexpr uint16_t kBackButton = 3508;
  static constexpr uint16_t kPortButtonBase = 2695;  // + port id 6..25
  static constexpr int16_t kFirstPort = 6, kLastPort = 25;
  static constexpr uint16_t kMenuGame = 1007, kMenuBack = 1008;
  static constexpr uint16_t kSailingMenu = 9;
  static constexpr uint32_t kGadgetDelay = 100, kMenuDelay = 50;  // ticks after the load
  static constexpr uint8_t kStormBlinks = 4;
  static constexpr int kLostPortDraws = 200;
  static constexpr uint16_t kNoTask = kKVNoId;  // the saved form of encounter task -1

  CAppMapForm();
  ~CAppMapForm() override;

  // The argument is not used. -50 (reported) without the application, its
  // graphics or the in-game root form; -9 when memory runs out.
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  // The panel, the grid and the voyage (app_form_map_voyage.cpp). A restored
  // voyage is checked against the world and the route rebuilt.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  uint16_t customStateSize() override { return 0; }
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onKey(const KeyEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  [[nodiscard]] KVStatus onUpdate() override;
  void onDrawBackground() override;
  void onDraw() override;

  // --- the voyage (app_form_map_voyage.cpp) ---
  // 0, or -1 when no route leads to the destination (the map stays idle).
  int32_t startVoyage() override;
  void resumeAfterStorm() override;
  // After a fight at sea: won (false) or escaped (true).
  void resumeAfterBattle(bool escaped);
  void resumeAfterAssaultVictory();
  void resumeAfterAssaultEscape();
  // The battle beneath which the map waited ended: one of the four above.
  void afterBattle(AppBattleOutcome outcome) override;
  // A week passes, the arrival is logged and the port screen replaces the map.
  void arriveInPort() override;
  // The destination's name; an empty text without one.
  const char16_t* getDestinationName() override { return destinationName(); }
  const char16_t* destinationName() const override;
  // Leaves the map for the port screen of the captain's current port.
  void openPortScreen();
  // The captain's port, unless it is hostile: back to its port screen.
  void backToPort();
  void fillRecentLogList();

  // --- what the tests and the dialogs read ---
  bool isSailing() const { return m_sailing != 0; }
  int16_t destination() const { return m_destination; }
  uint16_t step() const { return m_step; }
  uint16_t stormStep() const { return m_stormStep; }
  uint16_t pirateStep() const { return m_pirateStep; }
  uint16_t routeLength() const { return m_routeLength; }
  const CAppPathCell* route() const { return m_route; }
  int16_t encounterTask() const override { return m_encounterTask; }
  bool stormPending() const { return m_stormPending != 0; }
  bool battlePending() const { return m_battlePending != 0; }
  uint8_t destinationColumn() const { return m_destColumn; }
  uint8_t destinationRow() const { return m_destRow; }
  // The ship marker's centre on the screen.
  int16_t shipX() const { return m_shipX; }
  int16_t shipY() const { return m_shipY; }
  bool isShipShown() const { return m_shipShown != 0; }
  bool stormMarkerShown() const { return m_stormShown != 0; }
  bool pirateMarkerShown() const { return m_pirateShown != 0; }
  // The screen position (centre) of a grid cell, and the cell of a port.
  int16_t cellScreenX(uint16_t column) const;
  int16_t cellScreenY(uint16_t row) const;
  bool portCell(int16_t portId, uint8_t& column, uint8_t& row) const;

 private:
  CAppGameForm* game() const;
  uint16_t displayMode() const;
  void buildPortButtons();
  void rollStorm();
  void rollPirates();
  void advanceVoyage();
  void stormEvent();
  void pirateEvent();
  void checkAssault();
  void pickLostPort();
  // A random open port other than `except`, drawn until one differs; 0 when
  // no other port is open, so that no draw could ever differ.
  int16_t drawOpenPortOtherThan(int16_t except);
  void openBattle(uint32_t argument);
  void showBattleTip();
  void blinkShipMarker();
  // The blink of the storm or pirate marker; true once it has blinked enough.
  bool blinkMarker(uint8_t& shown, uint32_t& start, uint8_t& blinks);
  void moveShipTo(uint16_t column, uint16_t row);
  void placeShipAtPort(int16_t portId);
  void invalidateShipMarker();
  void invalidateFocusHighlight();
  void clearVoyage();
  // Finds the route from the captain's port to the destination cell; false
  // without one.
  bool buildRoute();
  // A restored voyage that does not fit the world is ended as well as it can.
  void validateRestoredVoyage();
  void playMapMusic();
  void makeMarkers();
  // What the drawing reads of the map now.
  void fillView(AppMapView& view) const;

  COBJHUD* m_panel = nullptr;          // owned
  CDataMapGrid* m_grid = nullptr;      // owned
  CAppPathFinder* m_finder = nullptr;  // owned; owns the route
  uint32_t m_idleBlinkStart = 0;
  uint8_t m_shipShown = 1;
  int16_t m_destination = 0;
  uint8_t m_destColumn = 0, m_destRow = 0;
  uint8_t m_sailing = 0;
  uint8_t m_stormShown = 0, m_pirateShown = 0;
  uint32_t m_stormBlinkStart = 0, m_pirateBlinkStart = 0;
  uint8_t m_stormPending = 0;
  uint8_t m_battlePending = 0;
  uint8_t m_encounterWon = 0;
  uint8_t m_fightWon = 0;  // the waits for won fights go on at the next tick
  int16_t m_encounterTask = -1;
  uint16_t m_routeLength = 0;
  const CAppPathCell* m_route = nullptr;  // the finder's, not saved
  uint16_t m_step = 0;
  uint16_t m_stormStep = 0;
  uint16_t m_pirateStep = 0;
  uint8_t m_stormBlinks = 0, m_pirateBlinks = 0;
  uint32_t m_inputStart = 0;
  uint8_t m_stormDialogOpen = 0;
  int16_t m_shipX = 0, m_shipY = 0;      // the ship marker's centre
  COBJMapPoint* m_portMarkers[10] = {};  // owned, one per slot of the port list
  COBJMapPoint* m_shipMarker = nullptr;  // owned
  int16_t m_lastFocus = -1;
  uint16_t m_backLinks[4] = {kKVNoId, kKVNoId, kKVNoId, kKVNoId};  // from the back button to the nearest ports
};

