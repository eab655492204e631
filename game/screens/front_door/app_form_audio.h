// The audio screen (1600): sound and music on or off (1602, 1605) and their
// volumes (sliders 1603, 1606), defaults (1607), back (1). Menu item 100
// keeps the changes, 101 restores what was set when the screen opened.
#pragma once
#include "framework/kvf_form.h"

class CKVFAudioManager;

class CAppAudioForm : public CKVFForm {
 public:
  static constexpr uint16_t kSoundOn = 1602;
  static constexpr uint16_t kSoundVolume = 1603;
  static constexpr uint16_t kMusicOn = 1605;
  static constexpr uint16_t kMusicVolume = 1606;
  static constexpr uint16_t kDefaults = 1607;
  // The audio manager keeps volumes 0..256 (256 full); the sliders show 0..100.
  static constexpr uint32_t kFullVolume = 256;
  static constexpr uint32_t kDefaultVolume = 256;

  CAppAudioForm();
  ~CAppAudioForm() override;

  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;

  static uint32_t sliderOfVolume(uint32_t volume);
  static uint16_t volumeOfSlider(uint32_t slider);

 private:
  void showState();

  CKVFAudioManager* m_audio = nullptr;
  uint32_t m_musicVolume = 0;
  uint32_t m_soundVolume = 0;
  uint8_t m_musicOff = 0;
  uint8_t m_soundOff = 0;
};
