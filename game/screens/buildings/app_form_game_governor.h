// The governor's residence of a port (form 2500), where the story's tasks
// are offered and taken: a port in the story that offers a task shows the
// governor with its title and reward and an accept button; taking it starts
// the task and runs its first commands at once. Otherwise the governor's
// seal hangs where he would sit, and he only talks. The residence has the
// task button of every building for the task characters waiting here.
#pragma once
#include "framework/kvf_form.h"
#include "game/layout_ids/governor_ids.h"
#include "game/model/app_ids.h"
#include "game/model/economy/app_bank_deals.h"
#include "game/screens/buildings/app_building_support.h"

class COBJTasksManager;

class CAppGovernorForm : public CKVFForm {
 public:
  static constexpr uint16_t kFormId = kAppFormGovernor;
  static constexpr uint16_t kPictureSet = 2500;
  enum Gadget : uint16_t {
    kBack = layout_ids::governor::kBack,
    kAccept = layout_ids::governor::kAccept,
    // The offer's second button, where a layout carries one (ours do not, so
    // it has no generated name); it goes with the offer.
    kSecondButton = 2502,
    kTaskTitle = layout_ids::governor::kTaskTitle,
    kRewardLabel = layout_ids::governor::kRewardLabel,
    kReward = layout_ids::governor::kReward,
    kPortrait = layout_ids::governor::kPortrait,
    kTalk = layout_ids::governor::kTalk,
  };
  static constexpr uint16_t kPortraitGround = 2200;
  static constexpr uint16_t kSeal = 556;
  // Said when the captain's journal has no room for another task.
  static constexpr uint16_t kStringNoRoom = layout_ids::governor::kStringNoRoom;

  CAppGovernorForm();
  ~CAppGovernorForm() override;

  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  // The residence keeps nothing between visits.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  void onDraw() override;

  // Takes the port's offer: true when the task started; an offer that could
  // not start stays offered.
  bool accept();

  bool hasOffer() const { return m_hasOffer != 0; }
  bank::Talk talk() const { return m_talk; }

 private:
  void fill();

  uint8_t m_hasOffer = 0;
  bank::Talk m_talk = bank::kNoTalk;
  CAppHeldPictureSet m_interior;
};
