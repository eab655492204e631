// The shared room including a screen.
#pragma once
#include "game/screens/port/app_form_gamemenu.h"
