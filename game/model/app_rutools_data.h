// Reader of one of the game's data sets: a kSET resource linked into the
// program. The data tables read their little-endian records through it; every
// read is checked against the resource's size, so a short or damaged data set
// gives a clear failure instead of reading past its end.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CRUToolsData : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4101;

  explicit CRUToolsData(CKVFObject* parent);
  ~CRUToolsData() override;

  [[nodiscard]] virtual KVStatus init() { return kKVOk; }
  // Teardown: nothing is left to undo when it fails; callers need not check.
  virtual KVStatus release() { return kKVOk; }

  // 0, or -1 when the program has no kSET of that id (the reader keeps what
  // it had).
  [[nodiscard]] KVStatus loadResource(uint16_t id);
  // The program's resources stay loaded for its whole life.
  void releaseResource() {}

  const uint8_t* data() const { return m_data; }
  uint32_t size() const { return m_size; }
  uint32_t position() const { return m_position; }
  uint32_t remaining() const { return m_size - m_position; }
  const uint8_t* cursor() const { return m_data ? m_data + m_position : nullptr; }

  // Moves the cursor to an offset of the data set; -18 past its end.
  [[nodiscard]] KVStatus seek(uint32_t offset);
  // Each read moves the cursor on; a read that does not fit in what remains
  // moves nothing, leaves the value as it was and gives -18.
  [[nodiscard]] KVStatus readU8(uint8_t& value);
  [[nodiscard]] KVStatus readU16(uint16_t& value);
  [[nodiscard]] KVStatus readI16(int16_t& value);
  [[nodiscard]] KVStatus readU32(uint32_t& value);
  // count 16-bit characters into a buffer of capacity characters; the text
  // is cut to capacity - 1 and always terminated, the cursor moves by count.
  [[nodiscard]] KVStatus readText(char16_t* buffer, uint32_t capacity, uint32_t count);
  [[nodiscard]] KVStatus skip(uint32_t count);

 private:
  bool fits(uint32_t count) const { return m_data && count <= m_size - m_position; }

  uint32_t m_position = 0;
  const uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
};
