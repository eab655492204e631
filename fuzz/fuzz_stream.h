// The save stream over a byte buffer for the fuzz targets: an object's
// serialize in one of the stream's modes, the buffer cut to the stream's
// limit.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/kvf_object.h"
#include "framework/kvf_stream.h"

namespace fuzzstream {

inline KVStatus move(CKVFObject& object, uint32_t mode, uint8_t* data, size_t size) {
  KVFStream s;
  s.mode = mode;
  s.buffer = data;
  s.size = uint32_t(size > kKVFStreamLimit ? kKVFStreamLimit : size);
  return object.serialize(s);
}

}  // namespace fuzzstream
