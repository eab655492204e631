// What the battle asks of the screen a voyage's fight is opened over: the
// running story task that forces this encounter, whose wait can name the
// strength of the enemy fleet.
#pragma once
#include <cstdint>

class COBJTasksManager;

class CAppForcedEncounter {
 public:
  virtual ~CAppForcedEncounter() = default;
  // The task's index, or -1 when the encounter is not forced.
  virtual int16_t forcedEncounterTask() const = 0;
};

// The strength the enemy fleet is built for: the combat score, or, when a
// story task forces the encounter (it waits with kind 13) and names a
// strength (its wait argument 3, in hundreds), that strength. No task
// manager (free trade) or no task (-1) leaves the score.
uint32_t AppFleetReference(uint16_t combatScore, const COBJTasksManager* tasks, int16_t encounterTask);
