/*
 * Gives derived screens null-tolerant access to the running game, and helpers for gadgets,
 * strings, messages and sound. game() looks the game up on each call; captain() and currentPort()
 * build on it and fall back to null and 0. tellPlayer() combines the string helper with the
 * message box functions.
 */
#include "game/screens/common/app_game_screen.h"

#include "framework/kvf_application.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_resource_manager.h"
#include "game/model/app_form_game.h"
#include "game/model/app_new_screen.h"
#include "game/screens/common/app_screen_fillers.h"
#include "game/screens/port/app_running_game.h"
#include "game/ui/app_screen_support.h"

// Nothing passes through the stream in either direction. A derived screen that gains state to be
// saved must override this.
KVStatus CAppGameScreen::serialize(KVFStream&) { return kKVOk; }

int32_t CAppGameScreen::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }

CAppGameForm* CAppGameScreen::game() const { return AppRunningGame(this); }

COBJCharacter* CAppGameScreen::captain() const {
  CAppGameForm* g = game();
  return g ? g->m_captain : nullptr;
}

int16_t CAppGameScreen::currentPort() const {
  CAppGameForm* g = game();
  return g ? g->getCurrentPort() : int16_t(0);
}

void CAppGameScreen::removeAll(std::initializer_list<uint16_t> ids) {
  for (uint16_t id : ids)
    if (getGadget(id)) removeGadget(id);
}

void CAppGameScreen::removeRow(uint16_t row, std::initializer_list<uint16_t> firstIds) {
  // Row numbers are added to each first id: row 2 with first ids 100 and 200 removes gadgets 102
  // and 202.
  for (uint16_t first : firstIds) removeAll({uint16_t(first + row)});
}

void CAppGameScreen::text(uint16_t stringId, char16_t* out, size_t capacity) const {
  if (!out || capacity == 0) return;
  // The buffer is ended first, so the caller has a valid empty string when there is no resource
  // manager.
  out[0] = 0;
  if (CKVFResourceManager* r = getResourceManager()) r->getString(stringId, out, uint16_t(capacity));
}

void CAppGameScreen::tellPlayer(uint16_t titleId, uint16_t textId) {
  CKVFForm* box = AppNewScreen(kAppFormGameOk, this);
  // The message is set only once the box has opened; on failure the box pointer is not used again.
  if (AppOpenScreen(this, kAppFormGameOk, box, 0) < 0) return;
  char16_t title[160] = {};
  char16_t message[kMaxMessage] = {};
  text(titleId, title, 160);
  // The smaller limit wins: a capacity of 200 cuts at 200, one of 1000 at the buffer's 640.
  text(textId, message, m_messageCapacity < kMaxMessage ? m_messageCapacity : kMaxMessage);
  AppSetGameOkMessage(box, title, message);
}

void CAppGameScreen::playSound(int32_t soundId) {
  CKVFApplication* app = getApplication();
  // Without sound the deal still stands.
  if (app && app->audioManager) (void)app->audioManager->playNote(soundId, 8, 0, 32, 30);
}
