// Packed stream: a command stream drives copies of literal bytes, runs, and
// copies from earlier output (relative or absolute positions taken from a
// separate position stream).
#include "core/kv_decompress.h"

#include "core/kv_bytes.h"

namespace {

// A cursor over one section of the packed stream. At the end, next returns false and leaves out
// untouched, which the decoder turns into -1.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool next(uint8_t& out) {
    if (pos >= size) return false;
    out = data[pos++];
    return true;
  }
};

}  // namespace

int64_t KVPackedStreamUnpackedSize(const uint8_t* stream, size_t streamSize) {
  if (!stream || streamSize < 24) return -1;
  return KVReadBE32(stream + 8);
}

int32_t decompress(const uint8_t* stream, size_t streamSize, uint8_t* output, size_t outputCapacity) {
  if (!stream || streamSize < 24) return -1;
  const uint64_t headerLength = stream[1];
  const uint64_t unpacked = KVReadBE32(stream + 8);
  const uint64_t commandLength = KVReadBE32(stream + 12);
  const uint64_t positionLength = KVReadBE32(stream + 16);
  const uint64_t literalLength = KVReadBE32(stream + 20);
  // The result is an int32_t with -1 for failure, so sizes above 0x7FFFFFFF are refused.
  if (unpacked > outputCapacity || unpacked > 0x7FFFFFFF) return -1;
  // The lengths are added as 64-bit values, so four large fields cannot wrap round to a small sum.
  if (headerLength + commandLength + positionLength + literalLength > streamSize) return -1;
  if (unpacked && !output) return -1;

  Reader commands{stream + headerLength, size_t(commandLength)};
  Reader positions{stream + headerLength + commandLength, size_t(positionLength)};
  Reader literals{stream + headerLength + commandLength + positionLength, size_t(literalLength)};
  const size_t end = size_t(unpacked);
  size_t out = 0;

  auto copyLiterals = [&](size_t n) {
    // out never passes end and pos never passes size, so these subtractions cannot wrap.
    if (n > end - out || n > literals.size - literals.pos) return false;
    for (size_t i = 0; i < n; ++i) output[out++] = literals.data[literals.pos++];
    return true;
  };
  // Byte by byte in increasing order: an overlapping source repeats the bytes
  // just written. The source must lie in what has been written already.
  auto copyFrom = [&](size_t source, size_t n) {
    // Checking the start is enough: with out = 5, source = 4 and n = 3, byte 4 is repeated into 5,
    // 6 and 7.
    if (source >= out && n > 0) return false;
    if (n > end - out) return false;
    for (size_t i = 0; i < n; ++i) output[out + i] = output[source + i];
    out += n;
    return true;
  };

  uint8_t c;
  while (commands.next(c)) {
    if (c == 0) {
      if (!copyLiterals(1)) return -1;
    } else if (c == 1) {
      uint8_t n;
      if (!commands.next(n)) return -1;
      if (n >= 3) {
        if (!copyLiterals(n)) return -1;
      } else if (n == 0) {
        uint8_t m;
        if (!commands.next(m)) return -1;
        // Runs shorter than 4 write nothing and take no literal byte.
        if (m >= 4) {
          uint8_t value;
          if (!literals.next(value) || m > end - out) return -1;
          for (uint8_t i = 0; i < m; ++i) output[out++] = value;
        }
      }
    } else if (c == 2) {
      uint8_t k;
      if (!commands.next(k)) return -1;
      size_t length, offset;
      // k of 0 to 2 marks the long form, whose length comes from two more command bytes: a = 1, b
      // = 4 gives 260. The offset counts from the start of the output.
      if (k <= 2) {
        uint8_t a, p, b, q;
        if (!commands.next(a) || !positions.next(p) || !commands.next(b) || !positions.next(q)) return -1;
        length = size_t(a) * 256 + b;
        offset = size_t(p) * 256 + q;
      } else {
        uint8_t p, q;
        if (!positions.next(p) || !positions.next(q)) return -1;
        length = k;
        offset = size_t(p) * 256 + q;
      }
      if (!copyFrom(offset, length)) return -1;
    } else {
      uint8_t d;
      if (!positions.next(d)) return -1;
      // With c = 5, d = 9 this copies 5 bytes from 9 back; with c = 200, d = 10 it copies 10 bytes
      // from 311 back. Near distances end at 255, far ones run from 256 to 508.
      size_t back = c <= d ? d : size_t(511 - c);
      size_t length = c <= d ? c : d;
      if (length == 0) continue;  // d = 0 copies nothing, from wherever it points
      // Tested before the subtraction below, which would otherwise wrap.
      if (back > out) return -1;
      if (!copyFrom(out - back, length)) return -1;
    }
  }
  if (out != end) return -1;
  return int32_t(unpacked);
}
