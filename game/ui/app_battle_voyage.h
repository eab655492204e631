// The voyage as the battle sees it: the sailing map beneath a battle at sea
// or an assault answers what the battle asks and hears how it ended. The map
// implements it and the battle finds it by the map's form id, so neither
// includes the other.
#pragma once
#include <cstdint>

class CKVFForm;

enum class AppBattleOutcome : uint8_t { SeaWon, SeaEscaped, AssaultWon, AssaultEscaped };

class CAppBattleVoyage {
 public:
  virtual ~CAppBattleVoyage() = default;
  // The story task whose encounter this fight is; -1 for none.
  virtual int16_t encounterTask() const = 0;
  // The name of the port the voyage sails to; an empty text without one.
  virtual const char16_t* destinationName() const = 0;
  // The voyage goes on (or ends in the port) after the fight.
  virtual void afterBattle(AppBattleOutcome outcome) = 0;
};

// The open voyage found from any form; none when no map is open.
CAppBattleVoyage* AppFindBattleVoyage(const CKVFForm* from);
// What the battle and its victory screen tell the map beneath them; nothing
// when no map is open. The battle closes itself afterwards.
void AppMapAfterBattle(const CKVFForm* from, AppBattleOutcome outcome);
// The open map's destination name, or none without a map.
const char16_t* AppMapDestinationName(const CKVFForm* from);
