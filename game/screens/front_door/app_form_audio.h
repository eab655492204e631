// The audio screen (1600): sound and music on or off (1602, 1605) and their
// volumes (sliders 1603, 1606), defaults (1607), back (1). Menu item 100
// keeps the changes, 101 restores what was set when the screen opened.
#pragma once
#include "framework/kvf_form.h"
#include "game/layout_ids/audio_ids.h"

class CKVFAudioManager;

class CAppAudioForm : public CKVFForm {
 public:
  static constexpr uint16_t kSoundOn = layout_ids::audio::kSoundOn;
  static constexpr uint16_t kSoundVolume = layout_ids::audio::kSoundVolume;
  static constexpr uint16_t kMusicOn = layout_ids::audio::kMusicOn;
  static constexpr uint16_t kMusicVolume = layout_ids::audio::kMusicVolume;
  static constexpr uint16_t kDefaults = layout_ids::audio::kDefaults;
  // The audio manager's default volume is 256 (the device's full volume); a
  // slider of 0..100 shows volume x 100 / 512, so the default stands at 50.
  static constexpr uint32_t kSliderScale = 512;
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
