/*
 * Keeps the open forms in a doubly linked list: openForm pushes an entry, the close calls only
 * flag forms, and tickForms unlinks and deletes the flagged ones through removeEntry. Between
 * calls, m_top and m_bottom are both null or both set. Suspend and resume follow the top as
 * entries come and go. drawForms has the forms claim cells, clears the dirty area that none of
 * them paints, then draws from the bottom up.
 */
#include "framework/kvf_form_handler.h"

#include <algorithm>
#include <new>

#include "core/kv_draw.h"
#include "core/kv_startup.h"
#include "framework/kvf_application.h"
#include "framework/kvf_factory.h"
#include "framework/kvf_form.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_utilities.h"

CKVFFormHandler::CKVFFormHandler(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kKVFTypeFormHandler, this);
  // Read once here. saveForms writes this value into each record and restoreForms compares it with
  // the record's own.
  m_language = uint16_t(KVFGetLanguage());
  m_unpainted.reserve(kMaxUnpaintedParts);
  m_pieces.reserve(kMaxUnpaintedParts);
}

CKVFFormHandler::~CKVFFormHandler() {
  closeAllForms();
  tickForms();
  // Nothing can be left but forms flagged again while being removed.
  while (m_top) removeEntry(m_top);
}

KVStatus CKVFFormHandler::openForm(uint16_t formId, CKVFForm* form, uint32_t argument) {
  if (!form) return kKVErrNoMemory;
  Entry* entry = new (std::nothrow) Entry;
  if (!entry) {
    // The form is not adopted: its creator still owns it.
    return kKVErrNoMemory;
  }
  form->setParent(this);
  // Loading comes before linking, so findForm and getTopForm do not see the form yet, and a
  // failure leaves the old top unsuspended with just these two objects to delete.
  const KVStatus st = form->load(formId, argument);
  if (st != kKVOk) {
    delete entry;
    delete form;
    return st;
  }
  entry->form = form;
  entry->below = m_top;
  if (m_top) {
    m_top->form->suspend();
    m_top->above = entry;
  } else {
    m_bottom = entry;
  }
  m_top = entry;
  form->resume();
  return kKVOk;
}

void CKVFFormHandler::closeForm(uint16_t formId) {
  if (CKVFForm* f = findForm(formId)) f->markClosing();
}

void CKVFFormHandler::closeForm(CKVFForm* form) {
  // Compares pointers only, so a form that is not on the stack, or null, is never dereferenced.
  for (Entry* e = m_top; e; e = e->below)
    if (e->form == form) {
      form->markClosing();
      return;
    }
}

void CKVFFormHandler::closeFormsAbove(uint16_t formId, uint8_t inclusive) {
  for (Entry* e = m_top; e; e = e->below) {
    if (e->form->getFormId() == formId) {
      if (inclusive) e->form->markClosing();
      return;
    }
    e->form->markClosing();
  }
}

// The entries stay linked until tickForms runs, so getFormCount and findForm still see the flagged
// forms.
void CKVFFormHandler::closeAllForms() {
  for (Entry* e = m_top; e; e = e->below) e->form->markClosing();
}

CKVFForm* CKVFFormHandler::findForm(uint16_t formId) const {
  for (Entry* e = m_top; e; e = e->below)
    if (e->form->getFormId() == formId) return e->form;
  return nullptr;
}

uint16_t CKVFFormHandler::getTopFormId() const { return m_top ? m_top->form->getFormId() : kKVNoId; }

uint16_t CKVFFormHandler::getFormCount() const {
  uint16_t n = 0;
  for (Entry* e = m_top; e; e = e->below) ++n;
  return n;
}

// With n = 0 the loop does not step and the bottom form is returned.
CKVFForm* CKVFFormHandler::getFormFromBottom(uint16_t n) const {
  Entry* e = m_bottom;
  while (e && n--) e = e->above;
  return e ? e->form : nullptr;
}

int32_t CKVFFormHandler::sendKey(uint32_t code, uint32_t argument, uint8_t isVirtual) {
  return m_top ? m_top->form->handleKey(code, argument, isVirtual) : kKVNotHandled;
}

int32_t CKVFFormHandler::sendPen(int32_t action, int32_t x, int32_t y) {
  return m_top ? m_top->form->handlePen(action, x, y) : kKVNotHandled;
}

int32_t CKVFFormHandler::sendText(const char16_t* text) {
  return m_top ? m_top->form->handleText(text) : kKVNotHandled;
}

void CKVFFormHandler::setAllActive(int32_t flag) {
  for (Entry* e = m_top; e; e = e->below) e->form->setActive(flag);
}

bool CKVFFormHandler::quittingOrRestarting() const {
  auto* app = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  return app && (app->isQuitting() || app->restartRequested);
}

void CKVFFormHandler::removeEntry(Entry* entry) {
  const bool quiet = quittingOrRestarting();
  CKVFForm* form = entry->form;
  // Suspend and the removed event come before unlinking, so the form can still be found on the
  // stack while it handles them.
  if (!quiet) form->suspend();
  FormEvent removed;
  removed.type = kFormEventRemoved;
  form->onFormEvent(removed);
  if (entry->above) entry->above->below = entry->below;
  if (entry->below) entry->below->above = entry->above;
  if (m_top == entry) {
    m_top = entry->below;
    // The uncovered form is resumed even when it is flagged itself. With forms 1, 2, 3 bottom up
    // and 2 and 3 flagged, a tick removes 3, resumes 2, suspends and removes 2, then resumes 1.
    if (m_top && !quiet) m_top->form->resume();
  }
  if (m_bottom == entry) m_bottom = entry->above;
  delete form;
  delete entry;
}

void CKVFFormHandler::tickForms() {
  Entry* e = m_top;
  while (e) {
    // Read first, because removeEntry deletes e. A form opened by an update goes on top, behind
    // this walk, and gets its first update next tick.
    Entry* below = e->below;
    if (e->form->isClosing()) {
      removeEntry(e);
    } else {
      (void)e->form->update();
    }
    e = below;
  }
}

void CKVFFormHandler::drawForms() {
  for (Entry* e = m_top; e; e = e->below) e->form->claimCells();
  clearUnpaintedArea();
  for (Entry* e = m_bottom; e; e = e->above) e->form->draw();
}

void CKVFFormHandler::clearUnpaintedArea() {
  // With no form at all the screen belongs to whoever draws without forms
  // (the load screen).
  auto* app = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  CKVFGraphics* graphics = app ? app->graphics : nullptr;
  if (!m_bottom || !graphics) return;
  m_unpainted.clear();
  if (graphics->isFullRedraw())
    m_unpainted.push_back(KVRect{0, 0, graphics->screenWidth(), graphics->screenHeight()});
  else
    m_unpainted.assign(graphics->grid().dirtyRects().begin(), graphics->grid().dirtyRects().end());
  for (Entry* e = m_bottom; e && !m_unpainted.empty(); e = e->above) {
    const KVRect o = e->form->getPaintedRect();
    // A form with an empty painted rectangle covers nothing, so the list stays as it is.
    if (o.width <= 0 || o.height <= 0) continue;
    m_pieces.clear();
    for (size_t i = 0; i < m_unpainted.size(); ++i) {
      const KVRect& r = m_unpainted[i];
      // Right and bottom are exclusive: rectangles that merely touch give left == right and do not
      // overlap.
      const int32_t left = std::max<int32_t>(r.x, o.x), right = std::min<int32_t>(r.x + r.width, o.x + o.width);
      const int32_t top = std::max<int32_t>(r.y, o.y), bottom = std::min<int32_t>(r.y + r.height, o.y + o.height);
      // A part is kept whole when its four pieces and one for each part
      // still to come would not fit the list: it is cleared with what the
      // form paints over it afterwards, which leaves the same picture.
      const size_t after = m_unpainted.size() - i - 1;
      // With 60 pieces stored and one part to come, 60 + 4 + 1 exceeds 64 and the part stays
      // whole; with none to come it is split.
      if (left >= right || top >= bottom || m_pieces.size() + 4 + after > kMaxUnpaintedParts) {
        m_pieces.push_back(r);
        continue;
      }
      // What lies above, below, left and right of the painted part.
      const int32_t rr = r.x + r.width, rb = r.y + r.height;
      // Part 0,0,100,100 under painted 20,30,50,40 leaves 0,0,100,30 above, 0,70,100,30 below,
      // 0,30,20,40 left and 70,30,30,40 right. The pieces never overlap.
      if (top > r.y) m_pieces.push_back(KVRect{r.x, r.y, r.width, int16_t(top - r.y)});
      if (bottom < rb) m_pieces.push_back(KVRect{r.x, int16_t(bottom), r.width, int16_t(rb - bottom)});
      if (left > r.x) m_pieces.push_back(KVRect{r.x, int16_t(top), int16_t(left - r.x), int16_t(bottom - top)});
      if (right < rr) m_pieces.push_back(KVRect{int16_t(right), int16_t(top), int16_t(rr - right), int16_t(bottom - top)});
    }
    // Swapping exchanges the buffers, so both lists keep their reserved capacity for the next form
    // and frame.
    m_unpainted.swap(m_pieces);
  }
  if (m_unpainted.empty()) return;
  const uint16_t background = KVGetColourTable565(uint8_t(KVGetStartupRecord().borderColour));
  for (const KVRect& r : m_unpainted) graphics->fillRect(r, 0, 255, background);
  // Done at once, before any form draws over it.
  graphics->flushPipe();
}

// The caller owns the result: restoreForms deletes it when it turns out not to be a form.
CKVFObject* CKVFFormHandler::createObjectByName(const KVFFactoryMap& map, const char* name) {
  return map.create(name);
}
