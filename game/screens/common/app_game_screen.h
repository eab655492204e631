// What the screens above a running game share: the game, the captain and
// the port as a screen sees them, the resources' strings, a message box
// above the screen, a sound, and the menu commands passed on. They keep no
// state of their own in a saved stack: they read the world again when
// opened.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include "framework/kvf_form.h"

class CAppGameForm;
class COBJCharacter;

class CAppGameScreen : public CKVFForm {
 public:
  // The longest message text a message box of this screen takes.
  static constexpr size_t kMaxMessage = 640;

  explicit CAppGameScreen(size_t messageCapacity) : m_messageCapacity(messageCapacity) {}

  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  int32_t onMenuEvent(const MenuEvent& event) override;

 protected:
  // The name the screen's failures are reported with.
  virtual const char* sourceName() const = 0;
  CAppGameForm* game() const;
  COBJCharacter* captain() const;
  int16_t currentPort() const;
  void removeAll(std::initializer_list<uint16_t> ids);
  // A string of the resources, cut to capacity.
  void text(uint16_t stringId, char16_t* out, size_t capacity) const;
  // A message box above this screen with a title and a text string.
  void tellPlayer(uint16_t titleId, uint16_t textId);
  void playSound(int32_t soundId);

 private:
  size_t m_messageCapacity;
};
