// What the game's application provides to the objects below it, so that the
// world and the screens need not know the application itself: the display
// scale, the pending error of the user screens and the screens the in-game
// root form opens for the world. Each is found as the application above an
// object (or the object itself when it is the application); an application
// that does not provide one gives none.
#pragma once
#include <cstdint>

class CKVFApplication;
class CKVFForm;
class CKVFObject;
class COBJNpc;

// The application above obj, or obj itself when it is the application.
CKVFApplication* AppApplicationOf(const CKVFObject* obj);

// The game's scale units: the map's cells, the scene's items and the gliding
// sprites keep their horizontal positions in units that do not depend on the
// display mode.
class CAppDisplayScale {
 public:
  static const CAppDisplayScale* of(const CKVFObject* obj);

  // value x 86 in the small modes, x 43 in the large ones; and back, as a
  // 16-bit quotient truncated toward zero.
  virtual int32_t scaleUp(int32_t value) const = 0;
  virtual int16_t scaleDown(int32_t value) const = 0;

 protected:
  ~CAppDisplayScale() = default;
};

// A broken rule of a user screen (a name too long or taken, a sixth user, a
// profile that could not be written): the application shows it after the
// tick and drops the request of the same tick. Codes: AppUserError.
class CAppPendingError {
 public:
  static CAppPendingError* of(const CKVFObject* obj);

  virtual void setPendingError(uint32_t code) = 0;

 protected:
  ~CAppPendingError() = default;
};

// What the in-game root form has done to the screens it opens for the world
// (made from the screen table, AppNewScreen): a tip's and a story task's box
// filled, and the bonus captains set on the user form.
class CAppGameScreens {
 public:
  static CAppGameScreens* of(const CKVFObject* obj);

  // Fills a message box (kAppFormGameOk); title none keeps the layout's.
  virtual void setMessage(CKVFForm* box, const char16_t* title, const char16_t* message) = 0;
  // Fills a task box (kAppFormTaskBox): the character (none: no portrait), the
  // speech, the answer and the task the answer runs on (-1: none).
  virtual void setTaskBox(CKVFForm* box, COBJNpc* character, const char16_t* speech, const char16_t* answer,
                          int16_t taskIndex) = 0;
  // Sets the bonus flag of the user form; nothing for any other form.
  virtual void setBonusCharacters(CKVFForm* userForm) = 0;

 protected:
  ~CAppGameScreens() = default;
};
