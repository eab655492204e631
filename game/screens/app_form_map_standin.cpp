/*
 * Offers the open ports in a list and makes the voyage to the one chosen. The list's item ids are
 * indexes into m_ports, so both are filled together whenever the form is opened or restored.
 * Sailing sets the new port, lets the turn pass and then closes the forms above the game's root
 * form.
 */
#include "game/screens/app_form_map_standin.h"

#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget_list.h"
#include "game/model/app_form_game.h"
#include "game/screens/app_screen_support.h"

CAppMapStandInForm::CAppMapStandInForm() : CAppStandInForm(kObjectName) {}
CAppMapStandInForm::~CAppMapStandInForm() = default;

KVStatus CAppMapStandInForm::serialize(KVFStream&) { return kKVOk; }

void CAppMapStandInForm::fillPorts() {
  auto* list = dynamic_cast<CKVFGadgetList*>(getGadget(kPorts));
  CKVFFormHandler* forms = AppFormsOf(this);
  auto* game = forms ? dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId)) : nullptr;
  // Reset before the early return, so that after a failed filling no chosen id is below the count
  // and no voyage starts.
  m_portCount = 0;
  if (!list || !game) return;
  list->clear();
  for (int32_t slot = 0; slot < 10; ++slot) {
    const int16_t id = game->getPortIdAt(slot);
    // Skipped ports leave no gaps: with slots 0 to 2 open and the ship in slot 1, items 0 and 1
    // stand for slots 0 and 2.
    if (!game->isPortOpenAt(slot) || id == game->getCurrentPort()) continue;
    // Stops before the port is stored, which keeps the count equal to the items really in the
    // list.
    if (list->addLabelItem(uint16_t(m_portCount), 1, 0, game->getPortName(id)) < 0) break;
    m_ports[m_portCount++] = id;
  }
  list->selectIndex(0);
}

int32_t CAppMapStandInForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened || event.type == kFormEventRestored) fillPorts();
  return kKVHandled;
}

int32_t CAppMapStandInForm::onGadgetEvent(const GadgetEvent& event) {
  auto* list = dynamic_cast<CKVFGadgetList*>(getGadget(kPorts));
  if (event.kind == kGadgetEventList && event.gadgetId == kPorts) {
    if (list) list->selectIndex(event.listPosition);
    return kKVHandled;
  }
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  CKVFFormHandler* forms = AppFormsOf(this);
  if (event.gadgetId == kBack) {
    markClosing();  // the root form opens the port again
    return kKVHandled;
  }
  if (event.gadgetId != kSail || !forms) return kKVNotHandled;
  auto* game = dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId));
  // 0xFFFF stands for no choice and fails the range check below.
  const uint16_t chosen = list ? list->getChosenId() : 0xFFFF;
  if (!game || chosen >= m_portCount) return kKVHandled;
  // A voyage is a week; the root form opens the port of arrival.
  game->setCurrentPort(m_ports[chosen]);
  // The port is set before this call, so the turn is played with the ship already at its
  // destination.
  game->endTurn();
  forms->closeFormsAbove(CAppGameForm::kFormId, 0);
  return kKVHandled;
}
