/*
 * Shows one item on the shared information layout and lets the player renew or discard it once its
 * timer has run out. Opening runs fill, which copies price, renewal value and timer length from
 * the record and looks up the captain's timer for the item; setTimerLine then picks the wording
 * and the buttons from these members. The button handler reads the same members later, so it
 * depends on fill having run. A renewal closes the form only when the deal is done.
 */
#include "game/screens/info/app_form_item_info.h"

#include <new>

#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/model/app_new_screen.h"
#include "game/model/data/app_data_items.h"
#include "game/model/economy/app_deals.h"
#include "game/model/world/app_object_character.h"
#include "game/screens/info/app_info_pictures.h"
#include "game/screens/tasks/app_form_game_ok.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr size_t kLineSize = 200;
constexpr size_t kNumberSize = 50;
}  // namespace

CAppItemInfoForm::CAppItemInfoForm() : CAppInfoScreen("app_form_item_info", false) {}
CAppItemInfoForm::~CAppItemInfoForm() = default;

int32_t CAppItemInfoForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) m_fillStatus = fill();
  return kKVHandled;
}

KVStatus CAppItemInfoForm::fill() {
  CDataItem record(this);
  if (const KVStatus st = record.load(m_argument); st < 0) return KVF_FAIL(sourceName(), st);
  // Reset first, so an item the captain does not carry keeps -1 and loses its timer line. If two
  // slots hold the same item, the first one's timer counts.
  m_timer = -1;
  const CAppGameForm* g = game();
  if (const COBJCharacter* captain = g ? g->m_captain : nullptr) {
    for (const ItemSlot& slot : captain->m_items)
      if (slot.itemId == m_argument) {
        m_timer = slot.timer;
        break;
      }
  }
  setTitle(record.name);
  if (const uint16_t set = AppItemPictureSet(record.kind); set != kAppPictureNone) {
    if (const KVStatus st = showPicture(set); st < 0) return KVF_FAIL(sourceName(), st);
  }
  setGadgetText(kText, record.description);
  m_renewal = record.renewal;
  // The price comes in two parts: 250 thousands and 2 millions make 250000 + 2000000 = 2250000.
  m_price = uint32_t(record.priceThousands) * 1000u + uint32_t(record.priceMillions) * 1000000u;
  m_timerLength = record.timer;
  // Has to follow the timer, renewal and price assignments, since the wording and the buttons
  // depend on them.
  setTimerLine();
  return kKVOk;
}

void CAppItemInfoForm::setTimerLine() {
  // Timer 0 with renewal 5 is an offer, timer 0 with renewal 0 is plain expiry, and timer 3 just
  // counts voyages.
  const bool offer = m_timer == 0 && m_renewal != 0;
  if (!offer) removeItemButtons();
  if (m_timer < 0) {
    removeGadget(kTimer);
    return;
  }
  uint16_t text = kVoyagesLeft;
  if (m_timer == 1) text = kOneVoyageLeft;
  else if (m_timer == 0) text = offer ? kRenewOffer : kExpired;
  char16_t line[kLineSize] = {};
  if (CKVFResourceManager* resources = getResourceManager()) resources->getString(text, line, kLineSize);
  // A line too long for the buffer keeps its placeholder rather than overrun.
  if (offer) {
    // The price must go in before the count below, which looks for the same #a placeholder; the
    // other way round an offer would show 0 as its price.
    char16_t price[kNumberSize] = {};
    if (CAppGameForm* g = game()) g->formatMoney(m_price, price, 0);
    (void)KVFWStrReplace(line, kLineSize, u"#a", price);
  }
  char16_t count[kNumberSize] = {};
  KVFIntToWStr(count, kNumberSize, m_timer);
  (void)KVFWStrReplace(line, kLineSize, u"#a", count);
  setGadgetText(kTimer, line);
}

void CAppItemInfoForm::showShortOfMoney() {
  auto* box = dynamic_cast<CAppGameOkForm*>(AppNewScreen(kAppFormGameOk, this));
  if (AppOpenScreen(this, kAppFormGameOk, box, 0) < 0) return;
  CKVFResourceManager* strings = getResourceManager();
  if (!strings) return;
  char16_t title[CAppGameOkForm::kTextSize] = {};
  char16_t text[CAppGameOkForm::kTextSize] = {};
  strings->getString(kShortTitle, title, CAppGameOkForm::kTextSize);
  strings->getString(kShortText, text, CAppGameOkForm::kTextSize);
  box->setMessage(title, text);
}

void CAppItemInfoForm::throwAway() {
  CAppGameForm* g = game();
  if (g && g->m_captain) g->m_captain->removeItem(m_argument);
  // An item list is filled only when it opens, so closing the forms above the port keeps one there
  // from still showing the removed item.
  if (CKVFFormHandler* forms = AppFormsOf(this)) forms->closeFormsAbove(kAppFormPort, 0);
}

int32_t CAppItemInfoForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  switch (event.gadgetId) {
    case kOk:
      // OK on an expired item that cannot be renewed also removes it; with timer 0 and renewal 5
      // it merely closes and the item stays.
      if (m_timer == 0 && m_renewal == 0) throwAway();
      else markClosing();
      return kKVHandled;
    case kRenew: {
      CAppGameForm* g = game();
      const deals::Answer renewed =
          g ? deals::renewItem(*g, uint16_t(m_argument), Money(m_price), int8_t(m_timerLength))
            : deals::Answer::kNothing;
      // Any answer but kDone keeps this form open, so the player can still discard the item or
      // leave with OK.
      if (renewed == deals::Answer::kShortOfMoney) showShortOfMoney();
      if (renewed != deals::Answer::kDone) return kKVHandled;
      markClosing();
      return kKVHandled;
    }
    case kDiscard: throwAway(); return kKVHandled;
    default: return kKVNotHandled;
  }
}
