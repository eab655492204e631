// The world including the shared room.
#pragma once
#include "game/ui/app_object_hud.h"
