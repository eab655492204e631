// The one save stream: every object's serialize lists its fields once and the
// stream's mode decides whether they are counted, written or read, in memory
// or in a database record. Multi-byte values are stored big-endian.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

class CKVFDatabase;

enum KVFStreamMode : uint32_t {
  kKVFStreamCount = 0,
  kKVFStreamReadDatabase = 1,
  kKVFStreamWriteDatabase = 2,
  kKVFStreamReadMemory = 3,
  kKVFStreamWriteMemory = 4,
};

// One stream carries at most this many bytes. Positions are kept in 32 bits
// and checked against it, so an oversized state fails instead of wrapping.
// Records longer than 65,535 bytes say so in their own head (the form
// records' version, the save slots' size field).
constexpr uint32_t kKVFStreamLimit = 0x7FFFFFFF;

// A plain record the caller sets up; the stream owns neither buffer nor database.
struct KVFStream {
  uint32_t mode = kKVFStreamCount;
  void* buffer = nullptr;            // memory block, or the locked record's data
  uint32_t size = 0;                 // bytes of the block; capped at kKVFStreamLimit
  uint32_t position = 0;             // offset of the next element
  CKVFDatabase* database = nullptr;  // field accessors of modes 1 and 2
};

// 1 reading (modes 1, 3), 2 writing (modes 2, 4), 0 counting.
enum : int32_t { kKVFStreamCounting = 0, kKVFStreamReading = 1, kKVFStreamWriting = 2 };
int32_t KVFStreamDirection(const KVFStream& stream);
// True while the stream reads: a serialize then checks and takes over what it read.
inline bool KVFStreamReads(const KVFStream& stream) { return KVFStreamDirection(stream) == kKVFStreamReading; }

// An element that does not fit is not moved and yields -10; the position
// advances by its width anyway, so counting and failed runs end alike.
[[nodiscard]] KVStatus KVFSerializeU8(KVFStream& stream, uint8_t* values, uint32_t count);
[[nodiscard]] KVStatus KVFSerializeU16(KVFStream& stream, uint16_t* values, uint32_t count);
[[nodiscard]] KVStatus KVFSerializeU32(KVFStream& stream, uint32_t* values, uint32_t count);
[[nodiscard]] KVStatus KVFSerializeU64(KVFStream& stream, uint64_t* values, uint32_t count);
// Note the count-first order of the block and character operations.
[[nodiscard]] KVStatus KVFSerializeBytes(KVFStream& stream, uint32_t count, uint8_t* bytes);
[[nodiscard]] KVStatus KVFSerializeWChars(KVFStream& stream, uint32_t count, char16_t* characters);
