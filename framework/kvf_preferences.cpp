/*
 * Loads and saves one preferences block through a temporary buffer, either as raw bytes or field
 * by field through a stream. In both forms four checksum bytes come first, and expectedSize gives
 * the total that loading compares with the stored size and saving allocates.
 */
#include "framework/kvf_preferences.h"

#include <new>

#include "core/kv_preferences.h"
#include "core/kv_settings.h"
#include "framework/kvf_stream.h"

CKVFPreferences::CKVFPreferences(CKVFObject* parent, uint16_t prefsId, uint8_t saved)
    : CKVFObject(parent), m_saved(saved), m_prefsId(prefsId) {
  setTypeId(kKVFTypePreferences, this);
}

CKVFPreferences::~CKVFPreferences() = default;

void CKVFPreferences::setDefaults() {}
KVStatus CKVFPreferences::serializeFields(KVFStream&) { return kKVOk; }
uint16_t CKVFPreferences::rawSize() { return 0; }
KVStatus CKVFPreferences::writeRaw(uint8_t*) { return kKVOk; }
KVStatus CKVFPreferences::readRaw(uint16_t, const uint8_t*) { return kKVOk; }

int32_t CKVFPreferences::expectedSize() {
  // A raw form of 20 bytes makes a block of 24.
  if (const uint16_t raw = rawSize()) return int32_t(raw) + 4;
  KVFStream counter;
  uint32_t placeholder = 0;
  (void)KVFSerializeU32(counter, &placeholder, 1);  // only the size is counted here
  const KVStatus st = serializeFields(counter);
  if (st < 0) return st;
  return int32_t(counter.position);
}

KVStatus CKVFPreferences::load() {
  const uint32_t stored = KVGetPreferencesSize(m_prefsId, m_saved != 0);
  // Set before anything can fail, so each early return below leaves the defaults in place.
  setDefaults();
  const int32_t expected = expectedSize();
  if (expected < 0) return KVF_FAIL("kvf_preferences", expected);
  // Nothing stored yet is no damage, so it is not noted as such.
  if (stored == 0) return kKVErrNoStoredData;
  if (stored != uint32_t(expected) || expected > int32_t(kKVFStreamLimit)) {
    KVNoteSettingsDamage(u"the preferences");
    return kKVErrNoStoredData;
  }
  uint8_t* buffer = new (std::nothrow) uint8_t[size_t(expected)];
  if (!buffer) return KVF_FAIL("kvf_preferences", kKVErrNoMemory);
  KVStatus result = kKVErrNoStoredData;
  if (KVReadCheckedPreferences(m_prefsId, m_saved != 0, buffer, uint32_t(expected), true) == kKVOk) {
    if (rawSize()) {
      if (readRaw(uint16_t(expected - 4), buffer + 4) >= 0) {
        result = kKVOk;
      } else {
        // readRaw may have changed some fields before it failed.
        setDefaults();
      }
    } else {
      KVFStream in;
      in.mode = kKVFStreamReadMemory;
      in.buffer = buffer;
      in.size = uint32_t(expected);
      uint32_t checksum = 0;
      // Read only to move the stream past the checksum to the first field.
      KVStatus st = KVFSerializeU32(in, &checksum, 1);
      if (st >= 0) st = serializeFields(in);
      if (st >= 0) {
        result = kKVOk;
      } else {
        // A block that passed its checks but cannot be read must not leave half its fields.
        setDefaults();
      }
    }
  }
  delete[] buffer;
  if (result != kKVOk) KVNoteSettingsDamage(u"the preferences");
  return result;
}

KVStatus CKVFPreferences::save() {
  const int32_t size = expectedSize();
  if (size < 0) return KVF_FAIL("kvf_preferences", size);
  // Four bytes are the checksum alone, so below five there is nothing to save.
  if (size < 5) return kKVErrNoStoredData;
  if (size > int32_t(kKVFStreamLimit)) return KVF_FAIL("kvf_preferences", kKVErrStreamOverrun);
  // Zeroed, because writeRaw starts after the checksum word and leaves it untouched.
  uint8_t* buffer = new (std::nothrow) uint8_t[size_t(size)]();
  if (!buffer) return KVF_FAIL("kvf_preferences", kKVErrNoMemory);
  KVStatus st;
  if (rawSize()) {
    st = writeRaw(buffer + 4);
  } else {
    KVFStream out;
    out.mode = kKVFStreamWriteMemory;
    out.buffer = buffer;
    out.size = uint32_t(size);
    uint32_t placeholder = 0;
    st = KVFSerializeU32(out, &placeholder, 1);
    if (st >= 0) st = serializeFields(out);
  }
  // Reached only when all fields were written, so a failed serialisation does not replace the
  // stored block.
  if (st >= 0) st = KVWriteCheckedPreferences(m_prefsId, m_saved != 0, buffer, uint32_t(size), true);
  delete[] buffer;
  return st;
}
