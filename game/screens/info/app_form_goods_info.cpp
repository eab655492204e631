/*
 * Fills the shared information layout for one good when the form opens. The record gives title and
 * text and the picture follows last, so a failed picture still leaves the words on screen.
 */
#include "game/screens/info/app_form_goods_info.h"

#include "framework/kvf_events.h"
#include "game/model/data/app_data_goods_item.h"
#include "game/screens/info/app_info_pictures.h"

CAppGoodsInfoForm::CAppGoodsInfoForm() : CAppInfoScreen("app_form_goods_info", true) {}
CAppGoodsInfoForm::~CAppGoodsInfoForm() = default;

int32_t CAppGoodsInfoForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventOpened) return kKVHandled;
  CDataGoodsItem record(this);
  // A failed record leaves title, text and picture untouched, yet the event counts as handled.
  if (const KVStatus st = record.load(m_argument); st < 0) {
    KVF_FAIL(sourceName(), st);
    return kKVHandled;
  }
  setTitle(record.name);
  setGadgetText(kText, record.description);
  // A picture that does not load is simply not shown.
  (void)showPicture(AppGoodsPictureSet(m_argument));
  return kKVHandled;
}
