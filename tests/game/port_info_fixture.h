// A running game on the whole program, for the screens opened above the
// port: a user, a new game of a captain (the first unless told) and the port
// with nothing over it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "framework/kvf_events.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_ui.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_new_screen.h"
#include "game/model/app_preferences.h"
#include "game/model/world/app_object_character.h"
#include "tests/game/game_program.h"

namespace gametest {

class RunningGame {
 public:
  bool start(int w, int h, uint8_t mode = 0, int16_t captain = 0) {
    if (!program.start(w, h) || !program.signIn(u"Anne")) return false;
    CAppApplication* app = program.app();
    forms = app->ui->getFormHandler();
    forms->closeFormsAbove(kAppFormUser, 0);
    program.run(20);
    CKVFForm* form = AppNewScreen(kAppFormGameRoot);
    if (forms->openForm(kAppFormGameRoot, form, mode) != kKVOk) return false;
    game = dynamic_cast<CAppGameForm*>(form);
    game->newGame(captain, nullptr);
    program.run(100);
    // The port's tip and the captain's introduction are not what is tested;
    // the tip comes once the introduction is closed.
    for (int i = 0; i < 2; ++i) {
      forms->closeFormsAbove(kAppFormPort, 0);
      program.run(20);
    }
    return forms->getTopFormId() == kAppFormPort && game->m_captain;
  }

  // Opens screen as form id above the top form; the screen, or none.
  template <class T>
  T* open(uint16_t id, CKVFForm* screen, uint32_t argument) {
    if (forms->openForm(id, screen, argument) != kKVOk) return nullptr;
    return dynamic_cast<T*>(forms->getTopForm());
  }

  static int32_t press(CKVFForm* form, uint16_t id) {
    GadgetEvent e;
    e.kind = kGadgetEventButton;
    e.gadgetId = id;
    return form->onGadgetEvent(e);
  }

  std::u16string text(CKVFForm* form, uint16_t id) const {
    const char16_t* t = form->getGadgetText(id);
    return t ? std::u16string(t) : std::u16string(u"<none>");
  }

  std::u16string string(uint16_t id) {
    char16_t buffer[700] = {};
    program.app()->resourceManager->getString(id, buffer, 699);
    return buffer;
  }

  // The open forms' ids from the port up, closing ones left out.
  std::vector<uint16_t> aboveRoot() const {
    std::vector<uint16_t> ids;
    bool above = false;
    for (uint16_t i = 0; CKVFForm* f = forms->getFormFromBottom(i); ++i) {
      if (above && !f->isClosing()) ids.push_back(f->getFormId());
      if (f->getFormId() == kAppFormGameRoot) above = true;
    }
    return ids;
  }

  GameProgram program;
  CKVFFormHandler* forms = nullptr;
  CAppGameForm* game = nullptr;
};

}  // namespace gametest
