/*
 * Composes a captain from three choices held in m_gender, m_race and m_age. The opened event sets
 * starting values, and each button changes one value, refreshes the labels and rolls a new face
 * that fits; a name is drawn again when the gender changes or on request. The results gather in
 * m_character, which the start button passes to CAppCharacterSelectForm::startGame together with
 * the game mode.
 */
#include "game/screens/front_door/app_form_character_composer.h"

#include <new>

#include "core/kv_system.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"
#include "game/model/world/app_names.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_portrait.h"
#include "game/screens/front_door/app_form_characterselect.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr int kTitleSize = 100;
}  // namespace

// May be null when memory runs out, which is why the methods that write to or draw the character
// test it first.
CAppDialABustForm::CAppDialABustForm() { m_character = new (std::nothrow) COBJNpc(this); }

CAppDialABustForm::~CAppDialABustForm() { delete m_character; }

uint16_t CAppDialABustForm::ageString(uint8_t age) {
  // Indexed by age: 1 gives 2959 and 3 gives 2958. The mask keeps any value inside the four
  // entries, so 5 reads entry 1.
  static constexpr uint16_t kStrings[4] = {2957, 2959, 2960, 2958};
  return kStrings[age & 3];
}

void CAppDialABustForm::updateLabels() {
  setGadgetValue(kGenderLabel, m_gender == 1 ? kGenderStrings : kGenderStrings + 1);
  // Race starts at 1, so the base is one below the first race string: race 4 shows 2955.
  setGadgetValue(kRaceLabel, uint32_t(kRaceStrings + m_race));
  setGadgetValue(kAgeLabel, ageString(m_age));
}

void CAppDialABustForm::newName() {
  if (!getApplication() || !m_character) return;
  // Goes in as the chosen gender and is stored after the call, so the character takes whatever
  // gender the generator leaves here; m_gender itself stays as chosen.
  int32_t used = m_gender;
  AppGenerateName(1, m_gender, 0, false, m_character->m_title, m_character->m_firstName, m_character->m_nickname,
                  m_character->m_surname, m_character->m_fullName, &used);
  m_character->m_gender = uint8_t(used);
  setGadgetText(kNameLabel, m_character->m_fullName);
}

void CAppDialABustForm::rollPortrait() {
  if (m_character && m_character->m_portrait) (void)m_character->m_portrait->randomise(m_race, m_gender, m_age);
}

int32_t CAppDialABustForm::onFormEvent(const FormEvent& event) {
  // The opened flag lets the setup run once; a second opened event would otherwise replace the
  // face and name already composed.
  if (event.type != kFormEventOpened || m_opened) return kKVHandled;
  m_opened = 1;
  char16_t title[kTitleSize + 1] = {};
  if (getResourceManager()) getResourceManager()->getString(kTitleString, title, kTitleSize);
  setTitle(title);
  setGadgetValue(kPortraitFrame, kFrameBlob);
  // Set before the labels, name and portrait below, since all three read it.
  m_gender = KVRandom(2) == 1 ? 1 : 2;
  m_race = 4;
  m_age = 0;
  updateLabels();
  newName();
  rollPortrait();
  return kKVHandled;
}

int32_t CAppDialABustForm::onGadgetEvent(const GadgetEvent& event) {
  CKVFGraphics* graphics = getGraphics();
  auto fullRedraw = [graphics] {
    if (graphics) graphics->setFullRedraw();
  };
  switch (event.gadgetId) {
    case kBack:
      markClosing();
      return kKVHandled;
    case kNewName:
      newName();
      return kKVHandled;
    case kGender:
      m_gender = m_gender == 1 ? 2 : 1;
      // The name depends on the gender, so it is drawn again here; a new race or age keeps it.
      newName();
      updateLabels();
      rollPortrait();
      fullRedraw();
      return kKVHandled;
    case kRace:
      // Steps through 1 to 5 and wraps, so 4 goes to 5 and 5 to 1; a value outside that range is
      // left as it is.
      if (m_race >= 1 && m_race <= 5) m_race = m_race == 5 ? 1 : uint8_t(m_race + 1);
      updateLabels();
      rollPortrait();
      fullRedraw();
      return kKVHandled;
    case kAge:
      m_age = uint8_t((m_age + 1) & 3);
      updateLabels();
      rollPortrait();
      fullRedraw();
      return kKVHandled;
    case kNewFace:
      rollPortrait();
      fullRedraw();
      return kKVHandled;
    case kStart: {
      // The mode was handed to the select beneath; without it the game
      // starts as free trade.
      CKVFFormHandler* forms = AppFormsOf(this);
      const auto* select =
          dynamic_cast<const CAppCharacterSelectForm*>(forms ? forms->findForm(kAppFormCharacterSelect) : nullptr);
      // Copied out before startGame, which closes the forms above the user form.
      const uint8_t mode = select ? select->gameMode() : 0;
      CAppCharacterSelectForm::startGame(this, mode, kCaptain, m_character);
      return kKVHandled;
    }
    default:
      return kKVNotHandled;
  }
}

int32_t CAppDialABustForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }

void CAppDialABustForm::onDraw() {
  CKVFGraphics* graphics = getGraphics();
  if (!graphics || !m_character || !m_character->m_portrait) return;
  KVRect r{};
  getGadgetBounds(kPortraitFrame, r);
  const KVRect& c = getContentRect();
  // The redraw test takes the frame's position with the content origin added, while draw gets the
  // position within the form and the form itself. With content at x 10 and the frame at x 5, the
  // test uses 15 and draw gets 5.
  if (graphics->needsRedraw(int16_t(c.x + r.x), int16_t(c.y + r.y), r.width, r.height))
    (void)m_character->m_portrait->draw(r.x, r.y, this);  // a face that cannot be drawn leaves the frame empty
  graphics->flushPipe();
}
