// The in-game root form (1100, "frmgame"): invisible, directly above the
// user form while a game runs. It owns the whole world (captain, port list,
// calendar, market, travelling trader, log, warehouse and, in story mode,
// the tasks manager), keeps the game-wide flags and the sixteen game
// modifiers, and answers the screens' questions about the world. Whenever
// it is the top form it opens the port, so closing any in-game screen falls
// back to the port.
//
// The operations live in four files by concern: life, new game, flags and
// pass-throughs (app_form_game.cpp), the game modifiers
// (app_game_modifiers.cpp), random texts and money (app_game_texts.cpp),
// the end of a turn and the saved body (app_game_save.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/kvf_form.h"
#include "game/model/app_ids.h"
#include "game/model/app_text_tables.h"
#include "game/model/tasks/app_task_world.h"
#include "game/model/world/app_world_owner.h"

struct AppModifierEffects;
class CDataShips;
class COBJCharacter;
class COBJDate;
class COBJLog;
class COBJMarket;
class COBJNpc;
class COBJPortList;
class COBJTasksManager;
class COBJTrader;
class COBJWarehouse;

class CAppGameForm : public CKVFForm, public CAppWorldOwner, public CAppTaskWorld {
 public:
  static constexpr uint16_t kFormId = kAppFormGameRoot;
  static constexpr const char* kObjectName = "frmgame";
  static constexpr uint16_t kStartPort = kAppFormPort;
  static constexpr uint16_t kStartCharacterSelect = kAppFormCharacterSelect;
  static constexpr int kShipClasses = 7;
  static constexpr int kGoods = 10;
  static constexpr int kTips = 10;
  static constexpr int kModifiers = 16;
  static constexpr int kTextBufferSize = 1000;
  static constexpr uint16_t kTipTextSize = 625;

  CAppGameForm();
  ~CAppGameForm() override;

  // --- life ---
  // The saved game body; reading rebuilds the world in place.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  // The state goes through serialize.
  uint16_t customStateSize() override { return 0; }
  // -50 (reported) without an application object; the start screen and the
  // game mode come from the argument.
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  void setActive(int32_t flag) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onKey(const KeyEvent& event) override;
  int32_t onPen(const PenEvent& event, int16_t x, int16_t y) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  // Opened: the world links start empty. Every event is handled.
  int32_t onFormEvent(const FormEvent& event) override;
  // As the top form with the port as start screen: opens the port, then the
  // port tip and the captain's introduction when they are due.
  [[nodiscard]] KVStatus onUpdate() override;
  void onDrawBackground() override;
  void onDraw() override;
  // The custom-state hooks: room check only, nothing written or read.
  [[nodiscard]] KVStatus saveCustomState(uint32_t size, uint32_t position, CKVFDatabase* database,
                                         void* buffer) override;
  [[nodiscard]] KVStatus restoreCustomState(uint32_t size, uint32_t position, CKVFDatabase* database,
                                            void* buffer) override;
  [[nodiscard]] KVStatus checkRoom(uint32_t sizeLimit, uint32_t position, CKVFDatabase* database, void* record);
  [[nodiscard]] KVStatus readExtraState(uint32_t size, uint32_t position, CKVFDatabase* database, void* record);

  // Up to 10: the port and that game mode; above 10: the character select
  // and mode argument - 10.
  void setStartScreen(uint8_t argument);
  // A new world: character 0..4 from the captain records, 5 the captain
  // the player composed (customCaptain, read only here). The character
  // select opens a new root (kAppFormGameRoot) with the game mode as
  // argument, directly above the user form, and then calls this.
  void newGame(uint8_t character, COBJNpc* customCaptain);
  // Deletes the captain and the port list and makes them anew for the
  // character and the current game mode.
  void recreateCaptainAndPorts(uint8_t character);

  // --- flags and tips ---
  void unlockNextShipClass() override;
  void unlockNextGood();
  // Good k (0..9) may be traded; any other index changes nothing.
  void setGoodUnlocked(uint8_t goodsIndex) override;
  uint8_t isGoodUnlocked(uint32_t k) const;
  // Enemy ship types 755, 757 ... 767 are classes 0..6; any other reads class 0.
  uint8_t isEnemyShipUnlocked(uint16_t shipId) const;
  void setTipShown(uint32_t k);
  uint8_t isTipShown(uint32_t k) const;
  uint8_t isSailTipDue() const;
  uint8_t isMapTipDue() const;
  uint8_t isPortTipDue() const;
  uint8_t isIntroDue() const;
  static uint16_t getGoodNameTextId(uint32_t k);
  static uint16_t getMonthNameTextId(uint32_t month);

  // --- ports (answers for ids not in the list are the port list's) ---
  int16_t getCurrentPort() const;
  void setCurrentPort(int16_t portId);
  int16_t getPortIdAt(int32_t slot) const override;
  int16_t getPortMapXAt(int32_t slot) const;
  int16_t getPortMapYAt(int32_t slot) const;
  uint8_t isPortOpenAt(int32_t slot) const override;
  uint8_t hasPort(int16_t portId) const;
  uint8_t isPortOpen(int16_t portId) const;
  uint8_t isPortHostile(int16_t portId) const;
  int16_t getPortMapX(int16_t portId) const;
  int16_t getPortMapY(int16_t portId) const;
  const char16_t* getPortName(int16_t portId) const;
  CDataShips* getPortShipOffer(int16_t portId) const;
  int16_t getCurrentPortMapX() const;
  int16_t getCurrentPortMapY() const;
  void openPort(int16_t portId);
  void setPortHostile(int16_t portId, uint8_t flag);
  uint16_t getPortItemOffer(int16_t portId) const;
  int16_t getRandomOpenPort() override;
  int16_t getFirstClosedPort() const;

  // --- keepers ---
  // None at a port without a governor's building.
  COBJNpc* getBuildingNpc(int16_t portId, int32_t keeperIndex) const override;
  void drawBuildingNpc(int32_t keeperIndex, int16_t x, int16_t y, CKVFForm* target) const;

  // --- game modifiers (app_game_modifiers.cpp) ---
  void recalculateModifiers() override;
  int64_t getModifier(uint8_t k) const override;
  // The effect list of one kind gathered from the captain's items.
  void collectItemModifiers(AppModifierEffects& list, uint8_t kind) const;
  int64_t computeCreditLimit() const;
  int64_t applyCappedModifier(int64_t value) const;
  int64_t applyAdditiveModifier(int64_t value) const;
  void applyInterest() override;

  // --- random texts and money (app_game_texts.cpp) ---
  // The form's text buffer holding a random text of the table that fits the
  // captain and the port, its placeholders filled; the next call overwrites it.
  const char16_t* getRandomText(uint32_t textType, uint32_t indexType, int16_t portId);
  const char16_t* getRandomText(const AppTextTable& table, int16_t portId) {
    return getRandomText(table.texts, table.index, portId);
  }
  // out holds at least 50 characters.
  void formatMoney(int64_t amount, char16_t* out, uint8_t capFlag);

  // --- end of turn (app_game_save.cpp) ---
  void endTurn();
  void countDownItemTimers();

  // --- what the world's objects ask ---
  uint8_t getGameMode() const override { return m_gameMode; }
  COBJDate* getCalendar() const override { return m_calendar; }
  COBJCharacter* getCaptain() const override { return m_captain; }
  void updatePrices(uint8_t month) override;
  void rerollContrabandPorts() override;
  void renewShipsForSale() override;
  int32_t getRandomShipyardShip() override;
  void getRandomText(uint32_t textType, uint32_t indexType, int16_t portId, char16_t* out, size_t capacity) override;
  COBJNpc* getTraderCharacter() const override;

  // --- what the story's tasks ask ---
  COBJPortList* getPortList() const override { return m_portList; }
  COBJLog* getLog() const override { return m_log; }
  // The tasks manager: a story game's, or the one a saved body brought.
  COBJTasksManager* getTasksManager() const { return m_tasksManager; }
  // The user form's bonus flag; nothing without a user form.
  void setBonusCharactersFlag() override;
  // A new task box (4100) above every open form, filled once it is open.
  void openTaskBox(COBJNpc* character, const char16_t* speech, const char16_t* answer, int16_t taskIndex) override;

  // --- the state, in its order ---
  uint8_t m_gameMode = 0;               // 1 story, 0 free trade
  uint16_t m_startScreen = kStartPort;  // or kStartCharacterSelect
  COBJPortList* m_portList = nullptr;   // owned
  uint8_t m_shipClasses[kShipClasses] = {};
  uint8_t m_goods[kGoods] = {};
  uint8_t m_reserved1 = 0;
  uint8_t m_introDue = 0;
  uint8_t m_bankVisited = 0;
  uint8_t m_lenderVisited = 0;
  char16_t m_textBuffer[kTextBufferSize] = {};
  uint8_t m_turnParity = 0;
  uint8_t m_reserved2 = 0;
  uint8_t m_tipsShown[kTips] = {};
  uint8_t m_sailTipDue = 0;
  uint8_t m_mapTipDue = 0;
  uint8_t m_portTipDue = 0;
  int64_t m_modifiers[kModifiers] = {};
  COBJCharacter* m_captain = nullptr;          // owned
  COBJMarket* m_market = nullptr;              // owned
  COBJTrader* m_trader = nullptr;              // owned
  COBJDate* m_calendar = nullptr;              // owned
  COBJLog* m_log = nullptr;                    // owned
  COBJWarehouse* m_warehouse = nullptr;        // owned
  COBJTasksManager* m_tasksManager = nullptr;  // owned; none in a new free-trade game

 private:
  // The player's tips option (on when there are no preferences).
  bool tipsOn() const;
  void deleteWorld();
  void clearWorldLinks();
};
