// What the screens and the battle share: the game's form handler as seen
// from a form, and opening a new screen by form id.
#pragma once
#include <cstdint>
#include "core/kv_types.h"
#include "game/model/app_ids.h"

class CKVFForm;
class CKVFFormHandler;

CKVFFormHandler* AppFormsOf(const CKVFForm* form);
// Opens the screen a key names (a form id, or one of the classes sharing a
// form id; AppNewScreen) as its form id with the argument; a screen that could
// not be made gives -9, a form handler that is missing -50. Callers may go on
// without checking.
KVStatus AppOpenScreen(const CKVFForm* from, uint32_t screen, uint32_t argument);
// Opens a screen made by the caller (AppNewScreen) and filled before it opens;
// the same statuses (the screen is deleted when it cannot open).
KVStatus AppOpenScreen(const CKVFForm* from, uint16_t formId, CKVFForm* screen, uint32_t argument);
// Closes every form above the user form, which stays.
void AppCloseAboveUserForm(const CKVFForm* from);
// A game of this captain kept for another display (where it goes on) is not
// replaced without a word: true when none is kept or the player answers yes
// to the question ending with what replaces it ("Begin a new game here").
bool AppMayReplaceHeldGame(const CKVFForm* from, const char16_t* replacement);
// Passes a menu event on to the application's command handler; 2 without one.
struct MenuEvent;
int32_t AppPassCommand(const CKVFForm* from, const MenuEvent& event);
// A page's picture, drawn by the page over its background at the top of its
// content (below the title tab), centred: a picture that is no gadget leaves
// the gadgets a saved page holds as they were.
void AppDrawPagePicture(CKVFForm& page, uint16_t blobId);
