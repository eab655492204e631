/*
 * Narrows each form pointer with dynamic_cast before setting anything, and the cast gives null for
 * a null pointer as well as for another class, so a caller may pass on a box that could not be
 * made.
 */
#include "game/screens/common/app_screen_fillers.h"

#include "game/screens/front_door/app_form_user.h"
#include "game/screens/tasks/app_form_game_ok.h"
#include "game/screens/tasks/app_form_game_task_ok_box.h"

void AppSetGameOkMessage(CKVFForm* box, const char16_t* title, const char16_t* message) {
  if (auto* ok = dynamic_cast<CAppGameOkForm*>(box)) ok->setMessage(title, message);
}

void AppSetTaskBox(CKVFForm* box, COBJNpc* character, const char16_t* speech, const char16_t* answer,
                   int16_t taskIndex) {
  if (auto* taskBox = dynamic_cast<CAppGameTaskOkBoxForm*>(box)) taskBox->setTask(character, speech, answer, taskIndex);
}

void AppSetUserBonusCharacters(CKVFForm* userForm) {
  if (auto* user = dynamic_cast<CAppUserForm*>(userForm)) user->setBonusCharacters(1);
}
