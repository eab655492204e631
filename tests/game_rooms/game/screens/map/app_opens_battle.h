// A screen that includes the battle.
#pragma once
#include "game/battle/app_form_game_combat.h"
