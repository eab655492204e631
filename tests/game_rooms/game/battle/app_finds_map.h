// The battle including a screen.
#pragma once
#include "game/screens/map/app_form_map.h"
