// CKVFForm's saved state: one walk over the same fields for counting,
// writing and reading.
#include "framework/kvf_database.h"
#include "framework/kvf_form.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_menu_handler.h"
#include "framework/kvf_stream.h"

// Menu id and argument, and two bytes no saved state uses.
constexpr uint32_t kStateTail = 8;

uint16_t CKVFForm::customStateSize() { return 0; }
KVStatus CKVFForm::saveCustomState(uint32_t, uint32_t, CKVFDatabase*, void*) { return kKVOk; }
KVStatus CKVFForm::restoreCustomState(uint32_t, uint32_t, CKVFDatabase*, void*) { return kKVOk; }

// Counting follows the same branch as saving: a form with custom state leaves its own serialize()
// out, as saveState() and restoreState() do. The stream serves only for the position it reaches.
uint32_t CKVFForm::serializedSize() {
  KVFStream counter;
  if (m_gadgets) (void)m_gadgets->serialize(counter);
  uint64_t total;
  if (const uint16_t custom = customStateSize()) {
    total = uint64_t(counter.position) + custom + kStateTail;
  } else {
    (void)serialize(counter);
    total = uint64_t(counter.position) + kStateTail;
  }
  // The sum is kept in 64 bits so that it cannot wrap before this test; a walk ending at 20 gives
  // 20 + 8 = 28.
  return total > kKVFStreamLimit ? kKVFStateTooLarge : uint32_t(total);
}

KVStatus CKVFForm::saveState(KVFStream& stream, CKVFDatabase* database) {
  uint16_t menuId = m_menus ? m_menus->getMenuId() : kKVNoId;
  KVStatus st = m_gadgets ? m_gadgets->serialize(stream) : kKVOk;
  if (st >= 0) st = KVFSerializeU16(stream, &menuId, 1);
  if (st >= 0) st = KVFSerializeU32(stream, &m_argument, 1);
  if (st >= 0) {
    // The hook gets the raw buffer and the position reached, not the stream, so it has to start at
    // that position and keep within the size itself.
    if (customStateSize()) st = saveCustomState(stream.size, stream.position, database, stream.buffer);
    else st = serialize(stream);
  }
  return st < 0 ? KVF_FAIL("kvf_form", st) : kKVOk;
}

KVStatus CKVFForm::restoreState(KVFStream& stream, CKVFDatabase* database) {
  KVStatus st = m_gadgets ? m_gadgets->serialize(stream) : kKVOk;
  uint16_t menuId = kKVNoId;
  uint32_t argument = 0;
  if (st >= 0) st = KVFSerializeU16(stream, &menuId, 1);
  if (st >= 0) {
    // The menu is only noted here, not opened. The argument goes through a local, so a failed read
    // leaves m_argument as it was.
    m_pendingMenuId = menuId;
    st = KVFSerializeU32(stream, &argument, 1);
  }
  if (st >= 0) {
    m_argument = argument;
    if (customStateSize()) st = restoreCustomState(stream.size, stream.position, database, stream.buffer);
    else st = serialize(stream);
  }
  if (st >= 0 && m_fitHeight) fitToGadgets();
  return st < 0 ? KVF_FAIL("kvf_form", st) : kKVOk;
}
