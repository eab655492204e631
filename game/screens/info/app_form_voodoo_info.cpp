/*
 * Shows a doll's name, the doll picture and the record's offer text when the form opens, keeping
 * the outcome in m_fillStatus. The steps stop at the first failure, so a failed record leaves out
 * all three.
 */
#include "game/screens/info/app_form_voodoo_info.h"

#include "framework/kvf_events.h"
#include "game/model/data/app_data_items.h"
#include "game/screens/info/app_info_pictures.h"

CAppVoodooInfoForm::CAppVoodooInfoForm() : CAppInfoScreen("app_form_voodoo_info", false) {}
CAppVoodooInfoForm::~CAppVoodooInfoForm() = default;

int32_t CAppVoodooInfoForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventOpened) return kKVHandled;
  // Done before the record is read, so the buttons are gone even when it fails.
  removeItemButtons();
  CDataItem record(this);
  m_fillStatus = record.load(m_argument);
  if (m_fillStatus < 0) {
    KVF_FAIL(sourceName(), m_fillStatus);
    return kKVHandled;
  }
  setTitle(record.name);
  m_fillStatus = showPicture(kAppPictureSetDoll);
  if (m_fillStatus < 0) {
    KVF_FAIL(sourceName(), m_fillStatus);
    return kKVHandled;
  }
  setGadgetText(kText, record.offerText);
  return kKVHandled;
}
