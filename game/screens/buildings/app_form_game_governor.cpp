/*
 * Shows the port's offered task, or the seal when there is none, and starts the task when the
 * player accepts it. fill() runs on opening and decides through governorTalk() which of the two
 * layouts applies, and m_hasOffer carries that decision to onDraw(). accept() reads the offer from
 * the port list again instead of keeping a copy, and clears it there once the task is running.
 */
#include "game/screens/buildings/app_form_game_governor.h"

#include "framework/kvf_events.h"
#include "framework/kvf_resource_manager.h"
#include "game/model/app_form_game.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/tasks/app_task_screens.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr const char* kSource = "app_form_game_governor";
constexpr uint8_t kBuilding = 1;
constexpr int32_t kGovernor = 1;
constexpr size_t kTextSize = COBJTasksManager::kTextCapacity;
}  // namespace

CAppGovernorForm::CAppGovernorForm() = default;
CAppGovernorForm::~CAppGovernorForm() = default;

KVStatus CAppGovernorForm::load(uint16_t formId, uint32_t argument) {
  // The picture set is held before the form loads, and a failure here ends the load early.
  KVStatus st = m_interior.hold(this, kPictureSet);
  if (st < 0) return KVF_FAIL(kSource, st);
  st = CKVFForm::load(formId, argument);
  return st < 0 ? KVF_FAIL(kSource, st) : kKVOk;
}

KVStatus CAppGovernorForm::serialize(KVFStream&) { return kKVOk; }

int32_t CAppGovernorForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) fill();
  return kKVHandled;
}

void CAppGovernorForm::fill() {
  m_hasOffer = 0;
  CAppGameForm* g = AppGameOf(this);
  COBJTasksManager* tasks = AppStoryTasksOf(this);
  const COBJPortList* ports = g ? g->m_portList : nullptr;
  const int16_t here = g ? g->getCurrentPort() : 0;
  if (ports) AppSetBuildingTitle(this, ports->getGovernorName(here));
  const bool story = tasks != nullptr && ports != nullptr;
  // Without a story the offer is -1, the same value accept() writes to mark a port with no offer.
  const int16_t offered = story ? ports->getOfferedTask(here) : -1;
  m_talk = bank::governorTalk(story, story && ports->isTaskMarked(here), offered);
  // This branch uses tasks unchecked, so governorTalk() must give kGovernorOffer only when story
  // is true.
  if (m_talk == bank::kGovernorOffer) {
    m_hasOffer = 1;
    char16_t text[kTextSize] = {};
    tasks->getTaskTitle(offered, text, kTextSize);
    setGadgetText(kTaskTitle, text);
    // The buffer still holds the title; emptying it keeps that title out of the reward line if the
    // lookup writes nothing.
    text[0] = 0;
    tasks->getTaskReward(offered, text, kTextSize);
    setGadgetText(kReward, text);
    setGadgetValue(kPortrait, kPortraitGround);
  } else {
    setGadgetValue(kPortrait, kSeal);
    // With kAccept gone, the player has no button that could take a task that is not there.
    for (uint16_t id : {kAccept, kSecondButton, kTaskTitle, kRewardLabel, kReward}) removeGadget(id);
  }
  setGadgetText(kTalk, AppKeeperTalk(g, m_talk));
  if (!AppHasTaskConversation(this, kBuilding)) removeGadget(kAppGadgetTaskButton);
}

bool CAppGovernorForm::accept() {
  CAppGameForm* g = AppGameOf(this);
  COBJTasksManager* tasks = AppStoryTasksOf(this);
  COBJPortList* ports = g ? g->m_portList : nullptr;
  if (!tasks || !ports) return false;
  const int16_t here = g->getCurrentPort();
  const int16_t task = ports->getOfferedTask(here);
  // A negative number means that nothing is offered, so the journal is left alone.
  if (task < 0) return false;
  // A task that did not start (every slot of the journal taken, or its
  // script unreadable) stays on offer, to be taken when there is room.
  if (tasks->startTask(task) < 0 || !tasks->runningTask(task)) return false;
  // The offer goes before the first commands run: a task that completes at
  // once chooses the port's next offer, which must stay.
  ports->setOfferedTask(here, -1);
  // Runs only after startTask() has succeeded and runningTask() has found the task.
  tasks->runTask(task);
  return true;
}

int32_t CAppGovernorForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  switch (event.gadgetId) {
    case kAccept:
      if (!accept()) {
        // The governor says why, and the offer waits on the table.
        char16_t text[kTextSize] = {};
        // Without a resource manager the text stays empty, and the talk line is cleared instead of
        // keeping the offer's words.
        if (CKVFResourceManager* resources = getResourceManager()) resources->getString(kStringNoRoom, text, kTextSize);
        setGadgetText(kTalk, text);
        // Returns without markClosing(), so the form stays open with the offer still shown.
        return kKVHandled;
      }
      markClosing();
      return kKVHandled;
    case kAppGadgetTaskButton:
      AppOpenTaskOffer(this, kBuilding);
      return kKVHandled;
    case kBack:
      markClosing();
      return kKVHandled;
    default:
      return kKVNotHandled;
  }
}

int32_t CAppGovernorForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }

void CAppGovernorForm::onDraw() {
  // Without an offer the keeper is not drawn, which leaves the seal set by fill() visible.
  if (m_hasOffer) AppDrawKeeper(this, kGovernor, kPortrait);
}
