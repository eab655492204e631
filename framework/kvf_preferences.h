// One preferences block of the settings database kept in step with an
// object's fields. A derived class lists its fields once (serializeFields) or
// handles its bytes itself (rawSize, writeRaw, readRaw); the block starts
// with a checksum word, and a stored block of another size or with a wrong
// checksum is refused, leaving the defaults.
#pragma once
#include <cstdint>
#include "core/kv_types.h"
#include "framework/kvf_object.h"

class CKVFPreferences : public CKVFObject {
 public:
  CKVFPreferences(CKVFObject* parent, uint16_t prefsId, uint8_t saved);
  ~CKVFPreferences() override;

  virtual void setDefaults();
  [[nodiscard]] virtual KVStatus serializeFields(KVFStream& stream);
  // Bytes of the raw form; 0 selects the stream form.
  virtual uint16_t rawSize();
  [[nodiscard]] virtual KVStatus writeRaw(uint8_t* bytes);
  [[nodiscard]] virtual KVStatus readRaw(uint16_t size, const uint8_t* bytes);

  // 0 taken over; -4 no usable block (the defaults stay); -9 no memory.
  [[nodiscard]] KVStatus load();
  [[nodiscard]] KVStatus save();

  uint16_t getPrefsId() const { return m_prefsId; }
  uint8_t isSaved() const { return m_saved; }
  // Bytes of the stored block; a negative status when the fields cannot be counted.
  int32_t expectedSize();

 private:
  uint8_t m_saved = 1;
  uint16_t m_prefsId = 0;
};
