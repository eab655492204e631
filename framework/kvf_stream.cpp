/*
 * Moves integers, bytes and 16-bit characters between the caller's arrays and a block, with the
 * same calls for reading, writing and counting. The stream's mode picks the route in
 * moveElement(): big-endian bytes in memory, the database's field accessors, or no transfer at
 * all. The serializers advance the position by the full requested size even on failure, so a
 * counting pass measures the same layout that a later read or write follows.
 */
#include "framework/kvf_stream.h"

#include <algorithm>
#include <type_traits>

#include "framework/kvf_database.h"

namespace {

uint32_t limitOf(const KVFStream& s) {
  // Counting has no block to fit into, so size is ignored and only the general limit holds.
  if (s.mode == kKVFStreamCount) return kKVFStreamLimit;
  return std::min(s.size, kKVFStreamLimit);
}

void advance(KVFStream& s, uint64_t bytes) {
  uint64_t p = uint64_t(s.position) + bytes;
  // Stops at the top instead of wrapping to a low offset; from there moveElement() refuses any
  // element width.
  s.position = p > UINT32_MAX ? UINT32_MAX : uint32_t(p);
}

template <class T>
void storeBigEndian(uint8_t* at, T value) {
  // Fills from the last byte backwards: 0x01020304 is stored as 01 02 03 04.
  for (int i = int(sizeof(T)) - 1; i >= 0; --i) {
    at[i] = uint8_t(value);
    if constexpr (sizeof(T) > 1) value = T(value >> 8);
  }
}

template <class T>
T loadBigEndian(const uint8_t* at) {
  T value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) {
    // Makes room for the next byte: 12 34 gives 0x12, then 0x1234.
    if constexpr (sizeof(T) > 1) value = T(value << 8);
    value = T(value | at[i]);
  }
  return value;
}

template <class T>
KVStatus readField(CKVFDatabase& db, const uint8_t* block, uint32_t offset, T& value) {
  if constexpr (sizeof(T) == 1) value = db.readU8(block, offset);
  else if constexpr (sizeof(T) == 2) value = T(db.readU16(block, offset));
  else if constexpr (sizeof(T) == 4) value = db.readU32(block, offset);
  else value = db.readU64(block, offset);
  // The read accessors return the value itself and no status, so there is no failure to pass on;
  // writeField() does hand back the accessor's status.
  return kKVOk;
}

template <class T>
KVStatus writeField(CKVFDatabase& db, uint8_t* block, uint32_t offset, T value) {
  if constexpr (sizeof(T) == 1) return db.writeU8(block, offset, value);
  else if constexpr (sizeof(T) == 2) return db.writeU16(block, offset, uint16_t(value));
  else if constexpr (sizeof(T) == 4) return db.writeU32(block, offset, value);
  else return db.writeU64(block, offset, value);
}

// Moves one element at the current position without advancing it.
template <class T>
KVStatus moveElement(KVFStream& s, T& value) {
  constexpr uint32_t w = sizeof(T);
  // Summed in 64 bits so that a position near the top cannot wrap past the test. With a limit of
  // 10 and a position of 8, two bytes still fit and four do not.
  if (uint64_t(s.position) + w > limitOf(s)) return kKVErrStreamOverrun;
  const bool database = s.mode == kKVFStreamReadDatabase || s.mode == kKVFStreamWriteDatabase;
  const bool memory = s.mode == kKVFStreamReadMemory || s.mode == kKVFStreamWriteMemory;
  // Reached after the limit test, so counting too reports an overrun. A mode value outside the
  // four transfer modes also ends here, which agrees with KVFStreamDirection().
  if (!database && !memory) return kKVOk;  // counting touches nothing
  if (!s.buffer || (database && !s.database)) return kKVErrGeneral;
  auto* block = static_cast<uint8_t*>(s.buffer);
  const uint32_t p = s.position;
  switch (s.mode) {
    case kKVFStreamReadMemory: value = loadBigEndian<T>(block + p); return kKVOk;
    case kKVFStreamWriteMemory: storeBigEndian<T>(block + p, value); return kKVOk;
    case kKVFStreamReadDatabase: return readField(*s.database, block, p, value);
    default: return writeField(*s.database, block, p, value);
  }
}

template <class T>
KVStatus serializeValues(KVFStream& s, T* values, uint32_t count) {
  if (count == 0) return kKVOk;
  KVStatus result = kKVOk;
  T scratch = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // A missing array only makes sense when counting; never touch it otherwise.
    T& v = values ? values[i] : scratch;
    KVStatus st = (values || s.mode == kKVFStreamCount) ? moveElement(s, v) : kKVErrGeneral;
    // Keeps the first error but goes on, so later elements are still attempted and the position
    // covers them all.
    if (st < 0 && result == kKVOk) result = st;
    advance(s, sizeof(T));
  }
  return result;
}

}  // namespace

int32_t KVFStreamDirection(const KVFStream& stream) {
  switch (stream.mode) {
    case kKVFStreamReadDatabase:
    case kKVFStreamReadMemory: return kKVFStreamReading;
    case kKVFStreamWriteDatabase:
    case kKVFStreamWriteMemory: return kKVFStreamWriting;
    default: return kKVFStreamCounting;
  }
}

KVStatus KVFSerializeU8(KVFStream& s, uint8_t* values, uint32_t count) { return serializeValues(s, values, count); }
KVStatus KVFSerializeU16(KVFStream& s, uint16_t* values, uint32_t count) { return serializeValues(s, values, count); }
KVStatus KVFSerializeU32(KVFStream& s, uint32_t* values, uint32_t count) { return serializeValues(s, values, count); }
KVStatus KVFSerializeU64(KVFStream& s, uint64_t* values, uint32_t count) { return serializeValues(s, values, count); }

KVStatus KVFSerializeBytes(KVFStream& s, uint32_t count, uint8_t* bytes) {
  if (count == 0) return kKVOk;
  const uint32_t start = s.position;
  KVStatus result = kKVOk;
  uint8_t scratch = 0;
  // Stops at the first error, unlike serializeValues(), so the elements after it are not touched.
  for (uint32_t i = 0; i < count && result == kKVOk; ++i) {
    if (!bytes && s.mode != kKVFStreamCount) { result = kKVErrGeneral; break; }
    result = moveElement(s, bytes ? bytes[i] : scratch);
    advance(s, 1);
  }
  // The loop may have ended early, so the position is rebuilt from the start: 8 bytes from 100 end
  // at 108 even when the third one fails.
  s.position = start;
  advance(s, count);
  return result;
}

KVStatus KVFSerializeWChars(KVFStream& s, uint32_t count, char16_t* characters) {
  if (count == 0) return kKVOk;
  const uint32_t start = s.position;
  KVStatus result = kKVOk;
  uint16_t scratch = 0;
  for (uint32_t i = 0; i < count && result == kKVOk; ++i) {
    if (!characters && s.mode != kKVFStreamCount) { result = kKVErrGeneral; break; }
    // Goes through a 16-bit copy, which is stored back only after a successful read, so writing
    // and counting leave the caller's characters alone.
    uint16_t unit = characters ? uint16_t(characters[i]) : scratch;
    result = moveElement(s, unit);
    if (result == kKVOk && characters && KVFStreamReads(s)) characters[i] = char16_t(unit);
    advance(s, 2);
  }
  s.position = start;
  // Widened before doubling, since a count of 2^31 would give 0 in 32 bits and leave the position
  // at the start.
  advance(s, uint64_t(count) * 2);
  return result;
}
