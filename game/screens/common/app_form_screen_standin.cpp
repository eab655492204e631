/*
 * Loads one shared layout for whichever screen is asked for, then gives it that screen's id,
 * title, line and name. The texts come from a fixed table by form id, while the name comes from
 * the running game's port list by building kind. All of it is set inside load(), after the base
 * class has loaded the layout.
 */
#include "game/screens/common/app_form_screen_standin.h"

#include "framework/kvf_form_handler.h"
#include "framework/kvf_resource_manager.h"
#include "game/model/app_form_game.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/common/app_screen_support.h"
#include "game/screens/port/app_port_buildings.h"

CAppScreenStandInForm::CAppScreenStandInForm(uint8_t kind) : CAppStandInForm(nullptr), m_kind(kind) {}
CAppScreenStandInForm::~CAppScreenStandInForm() = default;

CAppScreenStandInForm::Texts CAppScreenStandInForm::textsOf(uint16_t formId) {
  static const struct {
    uint16_t first, last;
    Texts texts;
  } kScreens[] = {
      {2000, 2000, {6510, 6520}}, {2500, 2500, {6511, 6521}}, {2200, 2200, {6512, 6522}}, {2221, 2224, {6512, 6522}},
      {2100, 2100, {6513, 6523}}, {2300, 2300, {6514, 6524}}, {2400, 2400, {6515, 6525}}, {2600, 2600, {6516, 6526}},
      {2625, 2628, {6516, 6526}}, {2601, 2601, {6516, 6527}}, {2604, 2604, {6516, 6528}}, {3650, 3650, {6530, 6540}},
      {3661, 3661, {6531, 6541}}, {2760, 2764, {6532, 6542}}, {3660, 3660, {6533, 6543}}, {2750, 2750, {6534, 6544}},
      {3656, 3656, {6535, 6545}}, {4070, 4070, {6536, 6546}},
  };
  // Both ends of a range count: 2223 falls in 2221 to 2224 and gives 6512 and 6522. The ranges do
  // not overlap, so their order does not matter; a new range must keep that or stand before the
  // one it narrows.
  for (const auto& s : kScreens)
    if (formId >= s.first && formId <= s.last) return s.texts;
  return {0, 0};
}

KVStatus CAppScreenStandInForm::load(uint16_t formId, uint32_t argument) {
  // The screen's id is taken before the opened event, which fills the texts.
  const KVStatus status = CKVFForm::load(kLayoutId, argument);
  if (status < 0) return status;
  // The base class was given kLayoutId, so the requested id has to be put in place afterwards. A
  // failed load returns before this.
  m_formId = formId;
  const Texts texts = textsOf(formId);
  // A title of 0 means the table has no entry, and the layout's own title stays; the line below is
  // treated alike.
  if (texts.title) setTitleFromResource(texts.title);
  CKVFResourceManager* resources = getResourceManager();
  if (texts.line && resources) {
    char16_t line[200] = {};
    resources->getString(texts.line, line, 200);
    setGadgetText(kText, line);
  }
  CKVFFormHandler* forms = AppFormsOf(this);
  auto* game = forms ? dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId)) : nullptr;
  const char16_t* name = nullptr;
  // Without a game or its port list the name stays null, even for the port's own name in the
  // default case.
  if (game && game->m_portList) {
    const int16_t here = game->getCurrentPort();
    const COBJPortList* list = game->m_portList;
    switch (m_kind) {
      case port::kBank: name = list->getBankName(here); break;
      case port::kGovernor: name = list->getGovernorName(here); break;
      case port::kMarket: name = list->getMarketName(here); break;
      case port::kLender: name = list->getLenderName(here); break;
      case port::kShipyard: name = list->getShipyardName(here); break;
      case port::kTavern: name = list->getTavernName(here); break;
      case port::kWarehouse: name = list->getWarehouseName(here); break;
      // Kind 0xFF, a screen that is no building, ends here and shows the port's name.
      default: name = game->getPortName(here); break;
    }
  }
  setGadgetText(kName, name ? name : u"");
  return kKVOk;
}

// Every form event is reported as handled with nothing done.
int32_t CAppScreenStandInForm::onFormEvent(const FormEvent&) { return kKVHandled; }
