/*
 * Shows one captain's text at a time and turns the choice into a new game. load stores the game
 * mode and picks captain 0; a captain button changes m_captain and refills the text list from that
 * captain's record. The OK and cancel buttons are turned into menu events, so buttons and menu
 * share one path in onMenuEvent. From there OK leads to a message box for a locked captain, to the
 * composer for the player's own, or to startGame.
 */
#include "game/screens/front_door/app_form_characterselect.h"

#include <memory>
#include <new>

#include "framework/kvf_application.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_list.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/model/app_new_screen.h"
#include "game/model/data/app_data_character.h"
#include "game/screens/front_door/app_form_character_composer.h"
#include "game/screens/front_door/app_form_user.h"
#include "game/screens/tasks/app_form_game_ok.h"
#include "game/ui/app_object_hud.h"
#include "game/ui/app_screen_support.h"

namespace {

constexpr const char* kSource = "app_form_characterselect";

// The record of captain n, or none when it cannot be read.
std::unique_ptr<CDataCharacter> loadRecord(CKVFObject* parent, int8_t n) {
  std::unique_ptr<CDataCharacter> record(new (std::nothrow) CDataCharacter(parent));
  // A record that fails to load is dropped, so callers test one pointer for both lack of memory
  // and a failed read.
  if (record && record->load(n) < 0) record.reset();
  return record;
}

}  // namespace

CAppCharacterSelectForm::CAppCharacterSelectForm() = default;

CAppCharacterSelectForm::~CAppCharacterSelectForm() { delete m_panel; }

KVStatus CAppCharacterSelectForm::load(uint16_t formId, uint32_t argument) {
  CKVFApplication* app = getApplication();
  m_selectGraphics = app ? app->graphics : nullptr;
  // Checked before the base load, so without graphics the form fails before its layout is loaded.
  if (!m_selectGraphics) return KVF_FAIL(kSource, kKVErrMissingOwner);
  const KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return KVF_FAIL(kSource, st);
  m_gameMode = uint8_t(argument);
  // The test keeps a second load from leaking the first panel.
  if (!m_panel) m_panel = new (std::nothrow) COBJHUD(this);  // without it the screen shows no frame
  // Needs the layout's text list, so it has to come after the base load.
  chooseCaptain(0);
  return kKVOk;
}

// The flag is looked up on the user form at every call, so setting it while this screen is open
// unlocks the captains without a reload.
bool CAppCharacterSelectForm::isLocked(int8_t captain) const {
  if (captain != 4 && captain != 5) return false;
  CKVFFormHandler* forms = AppFormsOf(this);
  const auto* user = dynamic_cast<const CAppUserForm*>(forms ? forms->findForm(kAppFormUser) : nullptr);
  return !user || user->bonusCharacters() == 0;
}

KVStatus CAppCharacterSelectForm::showCharacter() {
  auto* list = dynamic_cast<CKVFGadgetList*>(getGadget(kTextList));
  if (!list) return kKVErrGeneral;
  // text points into this record, so the record must live until the item has been added. Without a
  // record the list gets one empty item.
  auto record = loadRecord(this, m_captain);
  const char16_t* text = u"";
  if (record) text = isLocked(m_captain) ? record->lockedText : record->description;
  list->clear();
  (void)list->addLabelItem(0, 0, 0, text);  // an item that cannot be made leaves the list empty
  return kKVOk;
}

void CAppCharacterSelectForm::chooseCaptain(int8_t captain) {
  m_captain = captain;
  showCharacter();
}

KVStatus CAppCharacterSelectForm::onUpdate() {
  // Asks for a full redraw on every update, not just after a change.
  if (m_selectGraphics) m_selectGraphics->setFullRedraw();
  return kKVNotHandled;
}

int32_t CAppCharacterSelectForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  const uint16_t id = event.gadgetId;
  if (id >= kFirstCaptainButton && id < kFirstCaptainButton + kCaptainCount) {
    // The button ids follow the captains' order, so the offset from the first button is the
    // captain's number.
    chooseCaptain(int8_t(id - kFirstCaptainButton));
    if (getGadgetHandler()) getGadgetHandler()->setFocus(id);
  } else if (id == kOkButton || id == kCancelButton) {
    // A button press carries on as the matching menu item, so a change to OK or cancel belongs in
    // onMenuEvent alone.
    MenuEvent menu;
    menu.kind = kMenuEventItemChosen;
    menu.itemId = id == kOkButton ? kMenuOk : kMenuCancel;
    onMenuEvent(menu);
  }
  return kKVNotHandled;
}

int32_t CAppCharacterSelectForm::onMenuEvent(const MenuEvent& event) {
  if (event.kind == kMenuEventItemChosen && event.itemId == kMenuOk) {
    if (isLocked(m_captain)) {
      // The locked captain's name and why it waits; the select stays.
      auto* box = dynamic_cast<CAppGameOkForm*>(AppNewScreen(kAppFormGameOk, this));
      if (AppOpenScreen(this, kAppFormGameOk, box, 0) >= 0)
        if (auto record = loadRecord(this, m_captain)) box->setMessage(record->fullName, record->lockedText);
    } else if (m_captain == kOwnCaptain) {
      // This screen is not closed here, because the composer looks it up later to read the game
      // mode.
      AppOpenScreen(this, kAppFormComposer, 0);
    } else {
      startGame(this, m_gameMode, uint8_t(m_captain), nullptr);
    }
  } else if (event.kind == kMenuEventItemChosen && event.itemId == kMenuCancel) {
    // The forms above the user form are closed first, so that the title opens without this screen
    // beneath it.
    AppCloseAboveUserForm(this);
    AppOpenScreen(this, kAppFormTitle, 0);
  }
  return AppPassCommand(this, event);
}

KVStatus CAppCharacterSelectForm::startGame(const CKVFForm* from, uint8_t gameMode, uint8_t captain,
                                            COBJNpc* composed) {
  CKVFFormHandler* forms = AppFormsOf(from);
  if (!forms) return kKVErrMissingOwner;
  // Closing comes before opening, as the new root would itself stand above the user form and be
  // closed with the rest. A failure after this point returns with the old screens already asked to
  // close.
  forms->closeFormsAbove(kAppFormUser, 0);
  const KVStatus st = AppOpenScreen(from, kAppFormGameRoot, gameMode);
  if (st < 0) return st;
  // Looked up by id after opening, since AppOpenScreen returns a status and not the form; newGame
  // then runs on the opened root.
  auto* root = dynamic_cast<CAppGameForm*>(forms->findForm(kAppFormGameRoot));
  if (!root) return kKVErrMissingOwner;
  root->newGame(captain, composed);
  return kKVOk;
}

int32_t CAppCharacterSelectForm::onFormEvent(const FormEvent&) { return kKVHandled; }
int32_t CAppCharacterSelectForm::onKey(const KeyEvent&) { return kKVNotHandled; }
int32_t CAppCharacterSelectForm::onPen(const PenEvent&, int16_t, int16_t) { return kKVNotHandled; }

void CAppCharacterSelectForm::onDraw() {
  // The captains are the layout's buttons; the screen adds only the panel.
  if (m_panel) (void)m_panel->draw();
}
