// What the story's screens share: the running game's tasks manager, which
// only a story game's screens may use, and the buildings' task button.
#pragma once
#include <cstdint>

class CKVFForm;
class CAppGameForm;
class COBJTasksManager;

// The in-game root form of the running game, or none.
CAppGameForm* AppGameOf(const CKVFForm* form);
// The tasks manager of a story game; none in free trade (a loaded free-trade
// game holds one too, which no screen may use) and without a game.
COBJTasksManager* AppStoryTasksOf(const CKVFForm* form);

// What every building screen does with its task button (gadget 4161): shown
// only in a story game while a task character waits in this building of the
// current port; tapping it opens the task offer for the building and closes
// the building screen.
constexpr uint16_t kAppGadgetTaskButton = 4161;
bool AppHasTaskConversation(const CKVFForm* building, uint8_t buildingKind);
void AppOpenTaskOffer(CKVFForm* building, uint8_t buildingKind);
