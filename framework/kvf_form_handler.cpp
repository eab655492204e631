#include "framework/kvf_form_handler.h"

#include <new>

#include "framework/kvf_application.h"
#include "framework/kvf_factory.h"
#include "framework/kvf_form.h"
#include "framework/kvf_utilities.h"

CKVFFormHandler::CKVFFormHandler(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kKVFTypeFormHandler, this);
  m_language = uint16_t(KVFGetLanguage());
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

void CKVFFormHandler::closeAllForms() {
  for (Entry* e = m_top; e; e = e->below) e->form->markClosing();
}

CKVFForm* CKVFFormHandler::findForm(uint16_t formId) const {
  for (Entry* e = m_top; e; e = e->below)
    if (e->form->getFormId() == formId) return e->form;
  return nullptr;
}

uint16_t CKVFFormHandler::getTopFormId() const { return m_top ? m_top->form->getFormId() : 0xFFFF; }

uint16_t CKVFFormHandler::getFormCount() const {
  uint16_t n = 0;
  for (Entry* e = m_top; e; e = e->below) ++n;
  return n;
}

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
  if (!quiet) form->suspend();
  FormEvent removed;
  removed.type = kFormEventRemoved;
  form->onFormEvent(removed);
  if (entry->above) entry->above->below = entry->below;
  if (entry->below) entry->below->above = entry->above;
  if (m_top == entry) {
    m_top = entry->below;
    if (m_top && !quiet) m_top->form->resume();
  }
  if (m_bottom == entry) m_bottom = entry->above;
  delete form;
  delete entry;
}

void CKVFFormHandler::tickForms() {
  Entry* e = m_top;
  while (e) {
    Entry* below = e->below;
    if (e->form->isClosing()) {
      removeEntry(e);
    } else {
      e->form->update();
    }
    e = below;
  }
}

void CKVFFormHandler::drawForms() {
  for (Entry* e = m_top; e; e = e->below) e->form->claimCells();
  for (Entry* e = m_bottom; e; e = e->above) e->form->draw();
}

CKVFObject* CKVFFormHandler::createObjectByName(const KVFFactoryMap& map, const char* name) {
  return map.create(name);
}
