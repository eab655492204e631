// Filling the boxes the game makes from its screen table (AppNewScreen) before
// they show: a message box's texts, a task box's speaker and lines, the user
// form's bonus flag. Each does nothing to a form of another class.
#pragma once
#include <cstdint>

class CKVFForm;
class COBJNpc;

// A message box (kAppFormGameOk); title none keeps the layout's.
void AppSetGameOkMessage(CKVFForm* box, const char16_t* title, const char16_t* message);
// A task box (kAppFormTaskBox): the character (none: no portrait), the
// speech, the answer and the task the answer runs on (-1: none).
void AppSetTaskBox(CKVFForm* box, COBJNpc* character, const char16_t* speech, const char16_t* answer,
                   int16_t taskIndex);
// Sets the bonus flag of the user form.
void AppSetUserBonusCharacters(CKVFForm* userForm);
