#include "game/model/world/app_object_log.h"

#include "core/kv_alert.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_world_ids.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_world_owner.h"

COBJLog::COBJLog(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kAppTypeLog, this);
  init();
}

COBJLog::~COBJLog() { release(); }

KVStatus COBJLog::init() {
  KVFMemSet(m_entries, sizeof m_entries, 0);
  m_nextIndex = 0;
  return kKVOk;
}

KVStatus COBJLog::release() { return kKVOk; }

const char16_t* COBJLog::addEntry(const char16_t* text) {
  if (m_nextIndex >= kEntryCount) m_nextIndex = 0;
  Entry& e = m_entries[m_nextIndex];
  const CAppWorldOwner* owner = CAppWorldOwner::of(this);
  const COBJDate* date = owner ? owner->getCalendar() : nullptr;
  e.month = date ? date->m_month : 0;
  e.day = date ? date->m_day : 0;
  e.daySuffixId = date ? date->m_daySuffixId : 0;
  e.year = date ? date->m_year : 0;
  if (text && KVFWStrLen(text) > kTextLength) KVShowApplicationMessage(u"Error: Log string too long");
  // The whole field is rewritten, so nothing of an older entry follows the terminator.
  KVFMemSet(e.text, sizeof e.text, 0);
  KVFWStrNCopy(e.text, kTextLength, text ? text : u"", kTextLength - 1);
  if (++m_nextIndex >= kEntryCount) m_nextIndex = 0;
  return e.text;
}

bool COBJLog::isValidEntry(const Entry& e) {
  bool terminated = false;
  for (uint16_t c = 0; c < kTextLength && !terminated; ++c) terminated = e.text[c] == 0;
  if (!terminated) return false;
  if (e.year == 0) return true;  // never written: readers skip it
  const uint8_t length = COBJDate::monthLength(e.month, e.year);
  return length != 0 && e.day >= 1 && e.day <= length && e.daySuffixId == COBJDate::daySuffixTextId(e.day);
}

KVStatus COBJLog::serialize(KVFStream& stream) {
  // Moved through a copy, so that a read is taken over only whole and valid.
  // The text travels as the low 8 bits of each character. Reading clears the
  // upper 8 bits, so that a saved 0 always ends the text.
  const bool reading = KVFStreamReads(stream);
  uint16_t next = m_nextIndex;
  KVStatus st = KVFSerializeU16(stream, &next, 1);
  if (st < 0) return KVF_FAIL("app_object_log", st);
  Entry copy[kEntryCount];
  KVFMemMove(copy, m_entries, sizeof m_entries);
  for (Entry& e : copy) {
    uint8_t bytes[kTextLength];
    for (uint16_t c = 0; c < kTextLength; ++c) bytes[c] = uint8_t(e.text[c]);
    st = KVFSerializeU8(stream, bytes, kTextLength);
    if (st >= 0 && reading)
      for (uint16_t c = 0; c < kTextLength; ++c) e.text[c] = char16_t(bytes[c]);
    if (st >= 0) st = KVFSerializeU8(stream, &e.month, 1);
    if (st >= 0) st = KVFSerializeU8(stream, &e.day, 1);
    if (st >= 0) st = KVFSerializeU16(stream, &e.daySuffixId, 1);
    if (st >= 0) st = KVFSerializeU16(stream, &e.year, 1);
    if (st < 0) return KVF_FAIL("app_object_log", st);
  }
  if (!reading) return kKVOk;
  bool valid = next < kEntryCount;
  for (uint16_t i = 0; i < kEntryCount && valid; ++i) valid = isValidEntry(copy[i]);
  if (!valid) return KVF_FAIL("app_object_log", kKVErrNoStoredData);
  m_nextIndex = next;
  KVFMemMove(m_entries, copy, sizeof m_entries);
  return kKVOk;
}
