// Making a screen by its form id, from the table the game registers with the
// application's factory map: the world, the screens and the battle open one
// another this one way, without knowing one another's classes.
#pragma once
#include <cstdint>

#include "game/model/app_ids.h"

class CKVFApplication;
class CKVFForm;

// The screen a key names (a form id, or one of the classes that share a form
// id, game/model/app_ids.h), from the factories of the application; none for
// a key without a screen, before the application registered its screens, or
// when memory runs out. Open it as AppScreenFormId(key).
CKVFForm* AppNewScreen(uint32_t screen, const CKVFApplication& app);
// The same from the application of `from`, or of the running application
// without one.
CKVFForm* AppNewScreen(uint32_t screen, const CKVFForm* from = nullptr);
