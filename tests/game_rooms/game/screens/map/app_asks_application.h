// A screen that includes the application.
#pragma once
#include "game/app/app_application.h"
