// The portrait composer (4080), opened above the character select for the
// captain of the player's own: gender, station and face shape pick the kind
// of face, a roll draws one anew, a name is drawn for the gender, and the
// start button hands the composed character to a new game. Like the select
// beneath it, it is never saved with the user's screens.
#pragma once
#include <cstdint>
#include "framework/kvf_form.h"
#include "game/layout_ids/character_composer_ids.h"

class COBJNpc;

class CAppDialABustForm : public CKVFForm {
 public:
  static constexpr uint16_t kBack = 1;
  static constexpr uint16_t kNewName = 4081;
  static constexpr uint16_t kGender = 4082;
  static constexpr uint16_t kRace = 4083;
  static constexpr uint16_t kAge = 4084;
  static constexpr uint16_t kNewFace = 4085;
  static constexpr uint16_t kStart = 4086;
  static constexpr uint16_t kGenderLabel = 4087;
  static constexpr uint16_t kRaceLabel = 4088;
  static constexpr uint16_t kAgeLabel = 4089;
  static constexpr uint16_t kNameLabel = 4090;
  static constexpr uint16_t kPortraitFrame = 3655;
  static constexpr uint16_t kFrameBlob = 2200;
  static constexpr uint16_t kTitleString = layout_ids::character_composer::kStringTitle;
  static constexpr uint16_t kGenderStrings =
      layout_ids::character_composer::kStringFirstGender;  // 2950 male, 2951 female
  static constexpr uint16_t kRaceStrings = 2951;    // + race 1..5
  static constexpr uint8_t kCaptain = 5;

  CAppDialABustForm();
  ~CAppDialABustForm() override;

  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  void onDraw() override;

  // The three option labels from gender, race and age.
  void updateLabels();
  // The string of each age's label (2957..2960, not in age order).
  static uint16_t ageString(uint8_t age);

  uint8_t gender() const { return m_gender; }
  uint8_t race() const { return m_race; }
  uint8_t age() const { return m_age; }
  COBJNpc* character() const { return m_character; }

 private:
  void newName();
  void rollPortrait();

  uint8_t m_gender = 1;
  uint8_t m_race = 4;
  uint8_t m_age = 0;
  uint8_t m_opened = 0;
  COBJNpc* m_character = nullptr;  // owned: the composed captain
};
