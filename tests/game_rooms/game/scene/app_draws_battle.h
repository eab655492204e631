// The scene including the battle.
#pragma once
#include "game/battle/app_combat_battle.h"
