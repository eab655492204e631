/*
 * Keeps a single handle from the core's resource manager; the lock methods empty it before they
 * fetch, so after a failed fetch nothing is held and size() answers 0.
 */
#include "framework/kvf_resource_lock.h"

CKVFResourceLock::CKVFResourceLock() : m_core(&KVGetResourceManager()) {}

CKVFResourceLock::~CKVFResourceLock() { release(); }

void CKVFResourceLock::release() {
  if (m_held) m_held->release();
  m_held.reset();
}

const uint8_t* CKVFResourceLock::lock(uint32_t type, uint16_t id) {
  release();
  m_held = m_core->getResource(type, id);
  return m_held ? m_held->getData() : nullptr;
}

uint32_t CKVFResourceLock::size() const { return m_held ? m_held->getSize() : 0; }

uint16_t CKVFResourceLock::lockStringLength(uint16_t id) {
  release();
  m_held = m_core->getString(id);
  return m_held ? m_held->getTextLength() : 0;
}

bool CKVFResourceLock::lockString(uint16_t id, KVChar* buffer, uint16_t capacity) {
  release();
  // Checked after release(), so even a call refused here ends the earlier borrowing.
  if (!buffer || capacity < 1) return false;
  m_held = m_core->getString(id);
  if (!m_held) return false;  // the buffer is left as it was
  return m_held->copyText(capacity, buffer) > 0;
}
