/*
 * Links objects to their parents and walks those links to find services and to pass failures up to
 * the application.
 */
#include "framework/kvf_object.h"

#include "framework/kvf_application.h"

CKVFObject::CKVFObject() = default;

CKVFObject::CKVFObject(CKVFObject* parent) : m_parent(parent) {}

CKVFObject::~CKVFObject() = default;

KVStatus CKVFObject::serialize(KVFStream&) { return kKVOk; }

uint32_t CKVFObject::serializedSize() { return 0; }

// Goes through m_self, so the answer is null until the parent has called setTypeId.
CKVFObject* CKVFObject::getParent() const { return m_parent ? m_parent->m_self : nullptr; }

void CKVFObject::setTypeId(uint16_t typeId, CKVFObject* self) {
  m_typeId = typeId;
  m_self = self;
}

CKVFObject* CKVFObject::findAncestor(uint16_t typeId) const {
  for (const CKVFObject* o = m_parent; o; o = o->m_parent) {
    if (o->m_typeId == typeId) return o->m_self;
  }
  return nullptr;
}

void CKVFObject::setName(const char* text) {
  int i = 0;
  if (text) {
    // Stops one short of the array; the second loop then zeroes the rest, terminator included.
    for (; i < kKVFObjectNameSize - 1 && text[i]; ++i) m_name[i] = text[i];
  }
  for (; i < kKVFObjectNameSize; ++i) m_name[i] = 0;
}

KVStatus CKVFObject::reportFailure(const char* source, int line, KVStatus status) const {
  if (status >= 0) return status;
  CKVFObject* app = findAncestor(kKVFTypeApplication);
  // The search starts at the parent, so the application has to recognise itself.
  if (!app && m_typeId == kKVFTypeApplication) app = m_self;
  if (app) static_cast<CKVFApplication*>(app)->reportError(source, line, status);
  return status;
}
