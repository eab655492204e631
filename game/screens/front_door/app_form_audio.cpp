/*
 * Changes sound and music directly in the audio manager, so a change counts at once and not when
 * the screen closes. load finds the manager and then replays the opened event, which takes a
 * snapshot of the settings and shows them. From there the gadgets write to the manager, and menu
 * item 101 writes the snapshot back.
 */
#include "game/screens/front_door/app_form_audio.h"

#include <new>

#include "framework/kvf_application.h"
#include "framework/kvf_audio_manager.h"
#include "game/ui/app_screen_support.h"

CAppAudioForm::CAppAudioForm() = default;
CAppAudioForm::~CAppAudioForm() = default;

// The default volume stands half way along a slider.
uint32_t CAppAudioForm::sliderOfVolume(uint32_t volume) { return volume * 100 / kSliderScale; }

// Both conversions drop the fraction, so a round trip can lose a step: slider 50 gives 256 and
// comes back as 50, but 33 gives 168 and comes back as 32.
uint16_t CAppAudioForm::volumeOfSlider(uint32_t slider) { return uint16_t(slider * kSliderScale / 100); }

KVStatus CAppAudioForm::load(uint16_t formId, uint32_t argument) {
  const KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return KVF_FAIL("app_form_audio", st);
  CKVFApplication* app = getApplication();
  if (!app || !app->graphics || !app->audioManager) return KVF_FAIL("app_form_audio", kKVErrMissingOwner);
  m_audio = app->audioManager;
  // The form's opened event came before the audio manager was known.
  FormEvent opened;
  opened.type = kFormEventOpened;
  // Must follow the assignment of m_audio: onFormEvent skips the opened event while it is null,
  // and without this call there would be no snapshot to restore.
  onFormEvent(opened);
  return kKVOk;
}

void CAppAudioForm::showState() {
  setGadgetValue(kSoundOn, m_audio->isSoundOff() ? 0 : 1);
  setGadgetValue(kMusicOn, m_audio->isMusicOff() ? 0 : 1);
  setGadgetValue(kSoundVolume, sliderOfVolume(m_audio->getSoundVolume()));
  setGadgetValue(kMusicVolume, sliderOfVolume(m_audio->getMusicVolume()));
}

int32_t CAppAudioForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened && m_audio) {
    m_musicVolume = m_audio->getMusicVolume();
    m_soundVolume = m_audio->getSoundVolume();
    m_musicOff = m_audio->isMusicOff();
    m_soundOff = m_audio->isSoundOff();
    showState();
  }
  return kKVHandled;
}

int32_t CAppAudioForm::onGadgetEvent(const GadgetEvent& event) {
  if (!m_audio) return kKVNotHandled;
  switch (event.gadgetId) {
    case 1:
      // The back button leaves the snapshot unused, so changes made here stay in force.
      markClosing();
      AppOpenScreen(this, kAppFormOptions, 0);
      return kKVHandled;
    case kSoundOn:
      if (event.checkboxValue != 0) m_audio->setSoundOff(m_audio->isSoundOff() ? 0 : 1);
      // Read back from the manager, so the box shows the real state even when the event carried
      // zero and nothing was toggled.
      setGadgetValue(kSoundOn, m_audio->isSoundOff() ? 0 : 1);
      return kKVHandled;
    case kMusicOn:
      if (event.checkboxValue != 0) m_audio->setMusicOff(m_audio->isMusicOff() ? 0 : 1);
      setGadgetValue(kMusicOn, m_audio->isMusicOff() ? 0 : 1);
      return kKVHandled;
    case kSoundVolume:
      m_audio->setSoundVolume(volumeOfSlider(event.sliderValue));
      return kKVHandled;
    case kMusicVolume:
      m_audio->setMusicVolume(volumeOfSlider(event.sliderValue));
      return kKVHandled;
    case kDefaults:
      // The snapshot is left alone, so item 101 still restores the settings from before the
      // defaults.
      m_audio->setSoundOff(0);
      m_audio->setMusicOff(0);
      m_audio->setSoundVolume(kDefaultVolume);
      m_audio->setMusicVolume(kDefaultVolume);
      showState();
      return kKVHandled;
    default:
      return kKVNotHandled;
  }
}

int32_t CAppAudioForm::onMenuEvent(const MenuEvent& event) {
  if (event.kind == kMenuEventItemChosen && m_audio) {
    if (event.itemId == 101) {
      m_audio->setSoundOff(m_soundOff);
      m_audio->setMusicOff(m_musicOff);
      m_audio->setSoundVolume(uint16_t(m_soundVolume));
      m_audio->setMusicVolume(uint16_t(m_musicVolume));
    }
    if (event.itemId == 100 || event.itemId == 101) markClosing();
  }
  return AppPassCommand(this, event);
}
