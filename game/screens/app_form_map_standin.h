// Stands in for the sailing map (2800, "frmmap") until it is built: a list
// of the open ports to sail to and a button that makes the voyage, which
// takes a week and ends in the chosen port, or back to the port.
#pragma once
#include "game/screens/app_form_standin.h"

class CAppMapStandInForm : public CAppStandInForm {
 public:
  static constexpr const char* kObjectName = "frmmap";
  enum Gadget : uint16_t { kPorts = 2801, kSail = 2802, kBack = 3508 };

  CAppMapStandInForm();
  ~CAppMapStandInForm() override;

  // Nothing of its own is saved: the list is made again from the world.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;

 private:
  void fillPorts();
  int16_t m_ports[10] = {};
  int m_portCount = 0;
};
