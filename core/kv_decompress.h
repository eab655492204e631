// The packed-stream decompressor used by plane resources and blob sets.
#pragma once
#include <cstddef>
#include <cstdint>

// Header of a packed stream (big-endian fields).
constexpr size_t kKVPackedHeaderSize = 28;

// Unpacks stream (streamSize bytes) into output (outputCapacity bytes).
// Returns the unpacked size from the header, or -1 when the stream is damaged:
// a read past one of its three streams, a write past the unpacked size or the
// capacity, a copy from before the output's start or from bytes not yet
// written, or an output shorter than the unpacked size.
int32_t decompress(const uint8_t* stream, size_t streamSize, uint8_t* output, size_t outputCapacity);

// The header's unpacked size, or -1 when the stream is too short for a header.
int64_t KVPackedStreamUnpackedSize(const uint8_t* stream, size_t streamSize);
