/*
 * Reads little-endian values in sequence from a resource in memory, with a cursor that
 * loadResource sets to the start. The reads check the bytes left before touching the data, and
 * fail while nothing is loaded.
 */
#include "game/model/app_rutools_data.h"

#include "core/kv_resource.h"

CRUToolsData::CRUToolsData(CKVFObject* parent) : CKVFObject(parent) { setTypeId(kTypeId, this); }

CRUToolsData::~CRUToolsData() = default;

KVStatus CRUToolsData::loadResource(uint16_t id) {
  KVProgramResource r;
  if (!KVFindProgramResource(KV_FOURCC("kSET"), id, r)) return kKVErrGeneral;
  // Only the pointer is kept, not a copy, so the resource must outlive the reader's use of it.
  m_data = r.data;
  m_size = r.size;
  m_position = 0;
  return kKVOk;
}

KVStatus CRUToolsData::seek(uint32_t offset) {
  // An offset equal to the size is accepted; it leaves nothing to read.
  if (!m_data || offset > m_size) return kKVErrFormatRefused;
  m_position = offset;
  return kKVOk;
}

KVStatus CRUToolsData::skip(uint32_t count) {
  if (!fits(count)) return kKVErrFormatRefused;
  m_position += count;
  return kKVOk;
}

KVStatus CRUToolsData::readU8(uint8_t& value) {
  if (!fits(1)) return kKVErrFormatRefused;
  value = m_data[m_position++];
  return kKVOk;
}

KVStatus CRUToolsData::readU16(uint16_t& value) {
  if (!fits(2)) return kKVErrFormatRefused;
  // The low byte comes first: 0x34 0x12 reads as 0x1234.
  value = uint16_t(m_data[m_position] | m_data[m_position + 1] << 8);
  m_position += 2;
  return kKVOk;
}

KVStatus CRUToolsData::readI16(int16_t& value) {
  uint16_t v = 0;
  const KVStatus status = readU16(v);
  if (status == kKVOk) value = int16_t(v);
  return status;
}

KVStatus CRUToolsData::readU32(uint32_t& value) {
  if (!fits(4)) return kKVErrFormatRefused;
  const uint8_t* p = m_data + m_position;
  value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  m_position += 4;
  return kKVOk;
}

KVStatus CRUToolsData::readText(char16_t* buffer, uint32_t capacity, uint32_t count) {
  // The first test keeps count * 2 from wrapping round to a small number that would pass the size
  // check.
  if (count > 0x7FFFFFFF || !fits(count * 2)) return kKVErrFormatRefused;
  const uint8_t* p = m_data + m_position;
  uint32_t n = 0;
  if (buffer && capacity > 0) {
    for (; n < count && n + 1 < capacity; ++n) {
      const char16_t c = char16_t(p[2 * n] | p[2 * n + 1] << 8);
      if (c == 0) break;
      buffer[n] = c;
    }
    buffer[n] = 0;
  }
  // The field has a fixed width, so the cursor passes all of it even when the text ended early or
  // was cut.
  m_position += count * 2;
  return kKVOk;
}
