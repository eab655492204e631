/*
 * Turns the weapon id into the title, text and picture of its information screen, without reading
 * a data record.
 */
#include "game/screens/info/app_form_weapon_info.h"

#include "framework/kvf_events.h"
#include "framework/kvf_resource_manager.h"
#include "game/screens/info/app_info_pictures.h"

CAppWeaponInfoForm::CAppWeaponInfoForm() : CAppInfoScreen("app_form_weapon_info", true) {}
CAppWeaponInfoForm::~CAppWeaponInfoForm() = default;

int32_t CAppWeaponInfoForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventOpened) return kKVHandled;
  // Weapon 770 gives offset 2, hence title 2752 and text 2782; the id has to lie in 768..771 for
  // the strings to match.
  const uint16_t n = uint16_t(m_argument - kFirstWeapon);
  setTitleFromResource(uint16_t(kFirstTitle + n));
  setGadgetValue(kText, uint16_t(kFirstText + n));
  (void)showPicture(AppWeaponPictureSet(m_argument));
  return kKVHandled;
}
