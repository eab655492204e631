/*
 * The enclosing form's id sets which screen the panel serves, and drawOn picks its pieces by that
 * screen and the display mode. Positions come from the layout tables, and the fills and pictures
 * are painted only where the canvas reports that a redraw is needed. createGadgets adds the
 * port-menu button to the form, after which drawing renders it and handleGadget answers it. The
 * money panel is drawn by a call of its own. The free functions at the end pick the newest log
 * entries and bring the list gadget in line with them, changing as little as they can.
 */
#include "game/ui/app_object_hud.h"

#include <new>

#include "framework/kvf_application.h"
#include "framework/kvf_events.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget_button.h"
#include "framework/kvf_gadget_list.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_layout_tables.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_portrait.h"
#include "game/ui/app_screen_support.h"

namespace {

constexpr const char* kSource = "app_object_hud";

int16_t L(uint16_t index) { return AppLayoutValue(index); }

// Only E and K take the landscape branches of drawOn; any other letter, C included, takes the
// upright ones.
bool isLandscape(uint16_t mode) { return mode == 'E' || mode == 'K'; }

// The game form's graphics, fonts and captain behind the canvas.
class FormCanvas : public AppHudCanvas {
 public:
  FormCanvas(CKVFForm* form, CKVFGraphics* graphics, CKVFGadgetButton* button)
      : form_(form), graphics_(graphics), button_(button) {}
  bool needsRedraw(int16_t x, int16_t y, int16_t w, int16_t h) override { return graphics_->needsRedraw(x, y, w, h); }
  uint16_t blobWidth(uint16_t id) override { return graphics_->blobWidth(id); }
  uint16_t blobHeight(uint16_t id) override { return graphics_->blobHeight(id); }
  void fill(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour) override {
    graphics_->fillRectXY(x, y, w, h, 0, 255, colour);
  }
  void blob(uint16_t id, int16_t x, int16_t y) override { graphics_->drawBlob(id, x, y, 0, 255); }
  // The portrait hangs on the captain of the game form, so each link of that chain is checked and
  // a missing one leaves the frame empty.
  void portrait(int16_t x, int16_t y) override {
    CKVFFormHandler* forms = AppFormsOf(form_);
    auto* game = forms ? dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId)) : nullptr;
    if (!game || !game->m_captain || !game->m_captain->m_portrait) return;
    // The canvas is given screen coordinates, but the portrait is drawn relative to the form's
    // content: with a content that starts at x 100, a portrait at 110 is passed as 10.
    const KVRect& content = form_->getContentRect();
    (void)game->m_captain->m_portrait->draw(int16_t(x - content.x), int16_t(y - content.y), form_);
  }
  void text(const char16_t* text, int16_t x, int16_t y, int16_t width, uint8_t alignment) override {
    if (CKVFFontManager* fonts = form_->getFontManager()) fonts->drawText(text, x, y, width, alignment, 0, 255);
  }
  // The id is ignored because the canvas holds a single button, which is null where none was made.
  // The button's own dirty state decides whether it renders, not needsRedraw.
  void button(uint16_t) override {
    if (button_ && button_->isDirty()) button_->render(255);
  }

 private:
  CKVFForm* form_;
  CKVFGraphics* graphics_;
  CKVFGadgetButton* button_;
};

// Null without a form handler, without an open game form or when that form is of another class, so
// callers must test the result.
CAppGameForm* gameOf(const CKVFForm* form) {
  CKVFFormHandler* forms = AppFormsOf(form);
  return forms ? dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId)) : nullptr;
}

}  // namespace

// init searches the ancestors at once, so the parent must already lie beneath the form and the
// application. Being called from a constructor, it runs this class's init, not an override in a
// derived class.
COBJHUD::COBJHUD(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kTypeId, this);
  (void)init();  // without its services the panel draws nothing
}

COBJHUD::~COBJHUD() { (void)release(); }

// A form that is not listed gets None. That does not silence the panel: drawOn rules out
// particular screens by name, so None still gets the parchment in upright modes and the portrait
// in landscape.
COBJHUD::Screen COBJHUD::screenOfForm(uint16_t formId) {
  switch (formId) {
    case kAppFormTitle:
    case kAppFormCharacterSelect: return Screen::Title;
    case kAppFormPort: return Screen::Port;
    case kAppFormMap: return Screen::Map;
    case kAppFormCombat: return Screen::Battle;
    default: return Screen::None;
  }
}

KVStatus COBJHUD::init() {
  m_application = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  if (!m_application) return KVF_FAIL(kSource, kKVErrMissingOwner);
  m_graphics = m_application->graphics;
  if (!m_graphics) return KVF_FAIL(kSource, kKVErrMissingOwner);
  m_form = static_cast<CKVFForm*>(findAncestor(kKVFTypeForm));
  if (!m_form) return KVF_FAIL(kSource, kKVErrMissingOwner);
  m_resources = m_application->resourceManager;
  if (!m_resources) return KVF_FAIL(kSource, kKVErrMissingOwner);
  // Taken last, so a failed lookup above leaves the screen as it was, which is None in a new
  // panel.
  m_screen = screenOfForm(m_form->getFormId());
  return kKVOk;
}

// Without m_graphics both draw and drawMoneyPanel return at once. The button is not deleted here
// because the form owns it.
KVStatus COBJHUD::release() {
  m_graphics = nullptr;
  return kKVOk;
}

uint16_t COBJHUD::portMenuUpNeighbour(int16_t portId) {
  // Indexed by port id - 6 over the twenty ports only: an id outside them
  // has no building above the button.
  static const uint16_t kUp[20] = {34, 34, 35, 34, 34, 34, 34, 34, 34, 32,
                                   33, 34, 35, 35, 34, 32, 32, 32, 33, 33};
  // The range is tested before the subtraction, so the index stays within 0 to 19. Port 6 reads
  // the first entry, 34; port 15 reads entry 9, which is 32; port 0, passed when no game is open,
  // gets no link.
  if (portId < 6 || portId > 25) return kKVNoId;
  return kUp[portId - 6];
}

GadgetDefinition& COBJHUD::makeGadgetDef(GadgetDefinition& out, uint16_t id, int16_t x, int16_t y,
                                         uint32_t alignment, const uint16_t neighbours[4], uint16_t labelId,
                                         char16_t* label, CKVFResourceManager* resources) {
  out = GadgetDefinition{};
  out.id = id;
  out.kind = 1;
  out.x.value = x;
  out.y.value = y;
  out.alignment = alignment;
  // A null array means that none of the four directions has a link.
  for (int i = 0; i < 4; ++i) out.neighbours[i] = neighbours ? neighbours[i] : kKVNoId;
  if (label) {
    // Emptied first, so that a skipped lookup leaves an empty text and not whatever the caller's
    // buffer held. The caption is then set only if a text was read, while the label id is stored
    // in either case.
    label[0] = 0;
    if (labelId != kKVNoId && resources) resources->getString(labelId, label, kLabelSize);
    if (label[0]) out.texts[kBtnCaption] = label;
  }
  out.fields[kBtnCaption] = labelId;
  static const uint16_t kImages[9] = {300, 306, 301, 302, 307, 303, 304, 308, 305};
  for (int state = 0; state < 3; ++state) {
    // The image table has three entries a state, but the fields of one state begin four after
    // those of the last. State 1, piece 2 therefore reads kImages[5], which is 303, and stores it
    // at kBtnNormalLeft + 6.
    for (int piece = 0; piece < 3; ++piece) out.fields[kBtnNormalLeft + state * 4 + piece] = kImages[state * 3 + piece];
    out.fields[kBtnNormalAlpha + state * 4] = 255;
  }
  out.fields[kBtnFont] = 0;
  out.fields[kBtnFixedWidth] = kKVNoId;
  return out;
}

KVStatus COBJHUD::createGadgets(uint16_t) {
  // Set before anything can fail, and on screens that get no button too: the flag records that
  // this call was made, not that a button exists.
  m_gadgetsMade = 1;
  if (m_screen != Screen::Port || !m_form) return kKVOk;
  CAppGameForm* game = gameOf(m_form);
  // No right link: a player on the keys sets sail by the port's menu (Sail).
  const uint16_t neighbours[4] = {portMenuUpNeighbour(game ? game->getCurrentPort() : 0), kKVNoId, 30, kKVNoId};
  GadgetDefinition definition;
  char16_t label[kLabelSize] = {};
  makeGadgetDef(definition, kPortMenuButton, int16_t(L(kLayoutScreenWidth) / 2), L(kLayoutHudMenuButtonY), 1,
                neighbours, kPortMenuLabel, label, m_resources);
  m_button = new (std::nothrow) CKVFGadgetButton(m_form);
  if (!m_button) return KVF_FAIL(kSource, kKVErrNoMemory);
  m_form->addGadget(definition, m_button);
  // The form is asked for the gadget again because a refused button no longer exists, and m_button
  // would be left pointing at freed memory.
  if (!m_form->getGadget(kPortMenuButton)) m_button = nullptr;  // refused and deleted by the handler
  return kKVOk;
}

KVStatus COBJHUD::handleGadget(const GadgetEvent& event) {
  if (event.gadgetId != kPortMenuButton || !m_form) return kKVOk;
  (void)AppOpenScreen(m_form, kPortMenuForm, 0);
  return kKVOk;
}

// Later pieces are painted over earlier ones, so the three steps must keep their order: parchment,
// frame with portrait, button.
void COBJHUD::drawOn(AppHudCanvas& c, uint16_t mode) const {
  const bool landscape = isLandscape(mode);
  const int16_t bottom = L(kLayoutScreenHeight);
  const int16_t width = L(kLayoutScreenWidth);
  const int16_t top = L(kLayoutHudParchmentTop);
  const int16_t height = L(kLayoutHudParchmentHeight);
  auto atBottom = [&](uint16_t id, int16_t x) {
    // Stands the picture on the lower edge of the screen: on a screen 320 high, a picture 40 high
    // is drawn at y 280.
    const int16_t y = int16_t(bottom - c.blobHeight(id));
    if (c.needsRedraw(x, y, int16_t(c.blobWidth(id)), int16_t(c.blobHeight(id)))) c.blob(id, x, y);
  };
  auto fill = [&](int16_t x, int16_t y, int16_t w, int16_t h) {
    if (c.needsRedraw(x, y, w, h)) c.fill(x, y, w, h, CKVFGraphics::makeColour(232, 217, 144));
  };

  // 1. The parchment and the top of its frame.
  if ((!landscape || m_screen == Screen::Map) && !(m_screen == Screen::Battle && mode == 'C') &&
      m_screen != Screen::Title) {
    // In landscape, which only the map reaches here, and in mode C, the parchment is the band the
    // table gives. Otherwise it covers what lies below that band: with top 20, height 100 and
    // bottom 320 it starts at 120 and is 200 high.
    if (landscape || mode == 'C') fill(0, top, width, height);
    else fill(0, int16_t(height + top), width, int16_t(bottom - height - top));
    const int16_t x = int16_t(L(kLayoutScreenLandscapeOffsetX) + L(kLayoutHudFrameTopX));
    const int16_t y = L(kLayoutHudFrameTopY);
    if (c.needsRedraw(x, y, int16_t(c.blobWidth(kFrameTop)), int16_t(c.blobHeight(kFrameTop)))) c.blob(kFrameTop, x, y);
  }
  // 2. The bottom of the frame, and in landscape the portrait beside it.
  if (!landscape) {
    atBottom(kFrameBottom, L(kLayoutScreenLandscapeOffsetX));
  } else if (m_screen == Screen::Battle || m_screen == Screen::Title) {
    // These two screens show the landscape frame alone, without side pieces or portrait.
    atBottom(kLandscapeFrame, 0);
  } else {
    atBottom(kLandscapeLeft, 0);
    // The right piece starts where the left one ends, so its place follows the width of the left
    // picture and not a table entry.
    atBottom(kLandscapeRight, int16_t(c.blobWidth(kLandscapeLeft)));
    atBottom(kLandscapeFrame, 0);
    const int16_t x = L(kLayoutHudPortraitX), y = L(kLayoutHudPortraitY);
    // One test covers both frame and portrait. The frame is painted over the portrait's place, so
    // the portrait has to follow whenever the frame is drawn again.
    if (c.needsRedraw(x, y, int16_t(c.blobWidth(kPortraitFrame)), int16_t(c.blobHeight(kPortraitFrame)))) {
      c.blob(kPortraitFrame, x, y);
      c.portrait(x, y);
    }
  }
  // 3. The port-menu button.
  if (m_screen == Screen::Port && m_gadgetsMade) c.button(kPortMenuButton);
}

KVStatus COBJHUD::draw() {
  if (!m_graphics || !m_form) return kKVOk;
  FormCanvas canvas(m_form, m_graphics, m_button);
  drawOn(canvas, m_graphics->getDisplayMode());
  return kKVOk;
}

// Draws the three backs first, then the texts on them. formX and formY are added to the text
// positions only; the backs stand where the table puts them.
void COBJHUD::drawMoneyPanelOn(AppHudCanvas& c, int16_t formX, int16_t formY) const {
  const uint16_t backs[3][2] = {{kLayoutHudMoneyBackX, kLayoutHudMoneyBackY},
                                {kLayoutHudSavingsBackX, kLayoutHudSavingsBackY},
                                {kLayoutHudDebtBackX, kLayoutHudDebtBackY}};
  // A row's label and amount lie on its back, so they are drawn whenever the
  // back is: a back drawn again under a text's lower edge alone (its commas'
  // tails) would otherwise cover what the text's own box did not ask for.
  bool drawn[3] = {};
  for (int i = 0; i < 3; ++i) {
    const int16_t x = L(backs[i][0]), y = L(backs[i][1]);
    drawn[i] = c.needsRedraw(x, y, int16_t(c.blobWidth(kMoneyBack)), int16_t(c.blobHeight(kMoneyBack)));
    if (drawn[i]) c.blob(kMoneyBack, x, y);
  }
  CAppGameForm* game = gameOf(m_form);
  // Without a captain the three amounts are 0. Without a game form there is nothing to format them
  // with, and the amount texts stay empty.
  const COBJCharacter* captain = game ? game->m_captain : nullptr;
  struct Row {
    uint16_t label, labelX, labelY, amountX, amountY;
    Money amount;
  };
  // The rows must keep the order of backs above, because drawn[i] links each row to its back.
  const Row rows[3] = {
      {kMoneyLabel, kLayoutHudMoneyLabelX, kLayoutHudMoneyLabelY, kLayoutHudMoneyAmountX, kLayoutHudMoneyAmountY,
       captain ? captain->m_money : 0},
      {kSavingsLabel, kLayoutHudSavingsLabelX, kLayoutHudSavingsLabelY, kLayoutHudSavingsAmountX,
       kLayoutHudSavingsAmountY, captain ? captain->m_savings : 0},
      {kDebtLabel, kLayoutHudDebtLabelX, kLayoutHudDebtLabelY, kLayoutHudDebtAmountX, kLayoutHudDebtAmountY,
       captain ? captain->m_debt : 0},
  };
  const int16_t w = L(kLayoutHudMoneyTextWidth);
  // Texts are read only where they are drawn: a frame that redraws nothing
  // here asks nothing of the resources.
  for (int i = 0; i < 3; ++i) {
    if (!drawn[i]) continue;
    const Row& r = rows[i];
    char16_t label[kLabelSize] = {};
    if (m_resources) m_resources->getString(r.label, label, kLabelSize);
    c.text(label, int16_t(formX + L(r.labelX)), int16_t(formY + L(r.labelY)), w, 0);
    char16_t amount[64] = {};
    if (game) game->formatMoney(r.amount, amount, 1);
    c.text(amount, int16_t(formX + L(r.amountX)), int16_t(formY + L(r.amountY)), w, 2);
  }
}

KVStatus COBJHUD::drawMoneyPanel() {
  if (!m_graphics || !m_form) return kKVOk;
  FormCanvas canvas(m_form, m_graphics, m_button);
  const KVRect& content = m_form->getContentRect();
  drawMoneyPanelOn(canvas, content.x, content.y);
  return kKVOk;
}

// The same code saves and loads: the flags are filled from the panel, handed to the stream and
// then read back into the panel, which changes nothing when saving.
KVStatus COBJHUD::serialize(KVFStream& stream) {
  uint8_t flags[5] = {m_gadgetsMade, uint8_t(m_screen == Screen::Title), uint8_t(m_screen == Screen::Port),
                      uint8_t(m_screen == Screen::Map), uint8_t(m_screen == Screen::Battle)};
  KVStatus status = KVFSerializeU8(stream, flags, 5);
  if (status < 0) return KVF_FAIL(kSource, status);
  m_gadgetsMade = flags[0] ? 1 : 0;
  // At most one screen is ever set; a saved panel naming several keeps the first.
  m_screen = flags[1] ? Screen::Title : flags[2] ? Screen::Port : flags[3] ? Screen::Map : flags[4] ? Screen::Battle
                                                                                               : Screen::None;
  // The button's state follows the flags only when there is a button. A panel saved with one must
  // be loaded into a panel whose button is already made, or the stream would be read out of step.
  if (m_gadgetsMade && m_screen == Screen::Port && m_button) {
    status = m_button->serialize(stream);
    if (status < 0) return KVF_FAIL(kSource, status);
  }
  return kKVOk;
}

// Walks the log's ring backwards from the entry written last and collects indexes until eleven are
// found, the ring has been round once or the oldest entry is passed. Slots with year 0 are empty
// and are skipped.
int AppRecentLogEntries(const COBJLog& log, uint16_t out[COBJHUD::kRecentLogItems]) {
  constexpr int n = COBJLog::kEntryCount;
  // A filled last slot shows that writing has reached the end of the ring, so the slots above the
  // write position hold older entries. If it is empty, nothing older lies beyond index 0 and the
  // walk ends there.
  const bool wrapped = log.m_entries[n - 1].year != 0;
  // A write position beyond the ring (never written so) starts at the end.
  int index = log.m_nextIndex == 0 || log.m_nextIndex > n ? n - 1 : log.m_nextIndex - 1;
  const int first = index;
  int count = 0;
  for (int visited = 0; visited < n && count < COBJHUD::kRecentLogItems; ++visited) {
    if (log.m_entries[index].year != 0) out[count++] = uint16_t(index);
    if (index == 0) {
      if (!wrapped) break;
      index = n - 1;
    } else {
      --index;
    }
    if (index == first) break;
  }
  return count;
}

// Tries the cheapest change first: leave the list alone, then move its rows down by one, then
// rebuild it. A null log counts as an empty one and clears the list.
void AppFillRecentLogList(CKVFForm* form, const COBJLog* log) {
  if (!form) return;
  auto* list = dynamic_cast<CKVFGadgetList*>(form->getGadget(COBJHUD::kRecentLogList));
  if (!list) return;
  uint16_t entries[COBJHUD::kRecentLogItems] = {};
  const int count = log ? AppRecentLogEntries(*log, entries) : 0;
  // The port asks every tick: a list that already shows these lines is left
  // alone, so nothing is made anew and a scrolled list stays where it is.
  bool same = list->itemCount() == count;
  for (int i = 0; i < count && same; ++i) {
    const char16_t* shown = list->getItemTextAt(uint16_t(i));
    same = shown && KVFWStrCompare(shown, log->m_entries[entries[i]].text) == 0;
  }
  if (same) return;
  // A new entry on top of the shown ones (the battle's every lost gun): the
  // rows move down one instead of being made anew.
  const int rows = list->itemCount();
  // A shift fits a list one row short, or one of equal length whose last line drops out. If the
  // list shows B, A and the log now gives C, B, A, then rows is 2, count is 3, and entries 1 and 2
  // must match rows 0 and 1.
  bool below = count > 0 && (rows == count || rows == count - 1);
  for (int i = 1; i < count && below; ++i) {
    const char16_t* text = list->getItemTextAt(uint16_t(i - 1));
    below = text && KVFWStrCompare(text, log->m_entries[entries[i]].text) == 0;
  }
  if (below) {
    const char16_t* newest = log->m_entries[entries[0]].text;
    // A list one row short first gets another row at its end. Its text is only a filler, since the
    // shift then moves each text down and puts the newest on top.
    if (rows < count && list->addLabelItem(uint16_t(rows), 0, 0, newest) < 0) return;
    // If the shift is refused, control falls through to the full rebuild below.
    if (list->shiftInLabelText(newest)) return;
  }
  list->clear();
  // The first row that cannot be added ends the filling, and the rows before it stay.
  for (int i = 0; i < count; ++i)
    if (list->addLabelItem(uint16_t(i), 0, 0, log->m_entries[entries[i]].text) < 0) return;
}
