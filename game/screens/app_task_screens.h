// What the story's screens share: the running game's tasks manager, which
// only a story game's screens may use.
#pragma once

class CKVFForm;
class CAppGameForm;
class COBJTasksManager;

// The in-game root form of the running game, or none.
CAppGameForm* AppGameOf(const CKVFForm* form);
// The tasks manager of a story game; none in free trade (a loaded free-trade
// game holds one too, which no screen may use) and without a game.
COBJTasksManager* AppStoryTasksOf(const CKVFForm* form);
