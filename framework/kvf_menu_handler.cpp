#include "framework/kvf_menu_handler.h"

CKVFMenuHandler::CKVFMenuHandler(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kKVFTypeMenuHandler, this);
}

CKVFMenuHandler::~CKVFMenuHandler() = default;

KVStatus CKVFMenuHandler::setMenu(uint16_t menuId) {
  m_menuId = menuId;
  m_open = 0;
  return kKVOk;
}

// Without menu contents there is nothing to open.
void CKVFMenuHandler::toggle() { m_open = 0; }
void CKVFMenuHandler::closeAll() { m_open = 0; }
void CKVFMenuHandler::clear() {
  m_menuId = 0xFFFF;
  m_open = 0;
}
void CKVFMenuHandler::setItemFlags(uint16_t, uint16_t) {}
int32_t CKVFMenuHandler::handleKey(uint32_t, uint32_t, uint8_t) { return kKVNotHandled; }
int32_t CKVFMenuHandler::handlePen(int32_t, int16_t, int16_t) { return kKVNotHandled; }
void CKVFMenuHandler::update() {}
void CKVFMenuHandler::drawAll() {}
void CKVFMenuHandler::invalidateAll() {}
