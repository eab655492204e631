/*
 * Runs the KVFSerialize functions against small buffers and checks status, position, moved bytes
 * and database calls for the five stream modes. A KVFStream carries mode, buffer, size, position
 * and database pointer from call to call, so making the same calls in the same order on a
 * counting, a writing and a reading stream walks the same offsets. BlockDatabase stores values
 * high byte first, which lets a record written through it be compared byte for byte with one
 * written to memory. Refused elements still advance the position, and several tests depend on that
 * to tell how large the whole state would have been.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/kvf_database.h"
#include "framework/kvf_stream.h"

namespace {

// The field accessors over a plain byte block, as the database wrappers
// provide them over a record; counts the calls to prove what was touched.
class BlockDatabase final : public CKVFDatabase {
 public:
  // Goes up once per accessor call. The typed accessors count inside put and get, not in their own
  // bodies, so one element never counts twice.
  int calls = 0;
  KVStatus writeFailure = 0;  // answer of every write, to hand a failure through
  KVStatus writeBytes(uint8_t* b, const void* src, uint32_t o, uint32_t n) override { ++calls; std::memcpy(b + o, src, n); return 0; }
  // Keeps only the low byte of each character, so text survives a trip through here and
  // readWideString only while its characters are below 256.
  KVStatus writeNarrowString(uint8_t* b, const char16_t* t, uint32_t o, uint32_t n) override { ++calls; for (uint32_t i = 0; i < n; ++i) b[o + i] = uint8_t(t[i]); return 0; }
  KVStatus readBytes(void* d, const uint8_t* b, uint32_t o, uint32_t n) override { ++calls; std::memcpy(d, b + o, n); return 0; }
  KVStatus readWideString(char16_t* d, const uint8_t* b, uint32_t o, uint32_t n) override { ++calls; for (uint32_t i = 0; i < n; ++i) d[i] = b[o + i]; return 0; }
  KVStatus putBlock(uint8_t* b, uint32_t o, const void* src, uint32_t n) override { ++calls; std::memmove(b + o, src, n); return 0; }
  KVStatus getBlock(void* d, const uint8_t* b, uint32_t o, uint32_t n) override { ++calls; std::memmove(d, b + o, n); return 0; }
  KVStatus writeU8(uint8_t* b, uint32_t o, uint8_t v) override { return put(b, o, v, 1); }
  uint8_t readU8(const uint8_t* b, uint32_t o) override { return uint8_t(get(b, o, 1)); }
  KVStatus writeU16(uint8_t* b, uint32_t o, uint16_t v) override { return put(b, o, v, 2); }
  uint16_t readU16(const uint8_t* b, uint32_t o) override { return uint16_t(get(b, o, 2)); }
  KVStatus writeU32(uint8_t* b, uint32_t o, uint32_t v) override { return put(b, o, v, 4); }
  uint32_t readU32(const uint8_t* b, uint32_t o) override { return uint32_t(get(b, o, 4)); }
  KVStatus writeU64(uint8_t* b, uint32_t o, uint64_t v) override { return put(b, o, v, 8); }
  uint64_t readU64(const uint8_t* b, uint32_t o) override { return get(b, o, 8); }

 private:
  // Stores the low w bytes of v, filling from the last byte back so the highest ends up at offset
  // o. For v = 0xBEEF and w = 2, 0xEF goes to o + 1 and then 0xBE to o. With writeFailure set, the
  // call is still counted but the block stays as it was.
  KVStatus put(uint8_t* b, uint32_t o, uint64_t v, int w) {
    ++calls;
    if (writeFailure) return writeFailure;
    for (int i = w - 1; i >= 0; --i, v >>= 8) b[o + i] = uint8_t(v);
    return 0;
  }
  // The inverse of put: each step shifts the bytes gathered so far up by eight and adds the next.
  // 0xBE followed by 0xEF becomes (0xBE << 8) | 0xEF = 0xBEEF.
  uint64_t get(const uint8_t* b, uint32_t o, int w) {
    ++calls;
    uint64_t v = 0;
    for (int i = 0; i < w; ++i) v = (v << 8) | b[o + i];
    return v;
  }
};

// The order has to match the name list in nameOf, which is indexed by the enumerator's value.
enum class Kind { U8, U16, U32, U64, Bytes, WChars };
int widthOf(Kind k) {
  switch (k) {
    case Kind::U8: case Kind::Bytes: return 1;
    case Kind::U16: case Kind::WChars: return 2;
    case Kind::U32: return 4;
    // Only U64 gets here.
    default: return 8;
  }
}
const char* nameOf(Kind k) {
  static const char* names[] = {"U8", "U16", "U32", "U64", "Bytes", "WChars"};
  return names[int(k)];
}

// Runs one element operation over values widened to 64 bits.
KVStatus run(Kind k, KVFStream& s, std::vector<uint64_t>& values) {
  const uint32_t n = uint32_t(values.size());
  // Copies the values into a vector of the element type, runs the operation on that copy and
  // widens the result back. The copy back happens on failure too, because the boundary test must
  // see which elements a refused read did or did not change. The sample argument serves only to
  // name the type.
  auto through = [&](auto sample, auto op) {
    using T = decltype(sample);
    std::vector<T> v(values.begin(), values.end());
    KVStatus st = op(v.data());
    for (size_t i = 0; i < v.size(); ++i) values[i] = uint64_t(v[i]);
    return st;
  };
  switch (k) {
    case Kind::U8: return through(uint8_t(), [&](uint8_t* p) { return KVFSerializeU8(s, p, n); });
    case Kind::U16: return through(uint16_t(), [&](uint16_t* p) { return KVFSerializeU16(s, p, n); });
    case Kind::U32: return through(uint32_t(), [&](uint32_t* p) { return KVFSerializeU32(s, p, n); });
    case Kind::U64: return through(uint64_t(), [&](uint64_t* p) { return KVFSerializeU64(s, p, n); });
    // The byte and character functions take the count before the pointer, the reverse of the typed
    // ones above.
    case Kind::Bytes: return through(uint8_t(), [&](uint8_t* p) { return KVFSerializeBytes(s, n, p); });
    default: return through(char16_t(), [&](char16_t* p) { return KVFSerializeWChars(s, n, p); });
  }
}

// Reads the block directly, so checking stored bytes does not disturb the database's call count.
uint64_t bigEndianAt(const uint8_t* b, int w) {
  uint64_t v = 0;
  for (int i = 0; i < w; ++i) v = (v << 8) | b[i];
  return v;
}

// One table over every mode and element kind, at the end of the buffer:
// either the elements fill it exactly, or the last one lacks a byte.
TEST(KVFStream, ModesAndKindsAtTheBufferBoundary) {
  const Kind kinds[] = {Kind::U8, Kind::U16, Kind::U32, Kind::U64, Kind::Bytes, Kind::WChars};
  const uint32_t modes[] = {kKVFStreamCount, kKVFStreamReadDatabase, kKVFStreamWriteDatabase,
                            kKVFStreamReadMemory, kKVFStreamWriteMemory};
  // A start of 3 puts the wider elements at odd offsets and shows up any code that counts from the
  // buffer's start. With three elements, a refused last one still leaves two that must have moved.
  constexpr uint32_t kStart = 3, kCount = 3;
  for (Kind kind : kinds) {
    const int w = widthOf(kind);
    for (uint32_t mode : modes) {
      for (bool lastFits : {true, false}) {
        SCOPED_TRACE(testing::Message() << nameOf(kind) << " mode " << mode << (lastFits ? " fits" : " short"));
        // For U32 the elements start at 3, 7 and 11, so the size is 15 when they fit. At 14 the
        // last one would need byte 14, which is just outside.
        const uint32_t size = kStart + kCount * w - (lastFits ? 0 : 1);
        // The 16 bytes past the size are really allocated, so a small overrun changes a known byte
        // that the comparison below finds.
        std::vector<uint8_t> block(size + 16);
        // The block has at most 43 bytes, so no pattern value repeats and a read from the wrong
        // offset cannot match by chance.
        for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(0x40 + i);
        const std::vector<uint8_t> before = block;
        BlockDatabase db;
        KVFStream s{mode, block.data(), size, kStart, &db};
        std::vector<uint64_t> values(kCount);
        // Shifting a 64-bit value by 64 is undefined, so the eight-byte kinds take the full mask
        // directly. For w = 2 the shift gives 0xFFFF.
        const uint64_t mask = w == 8 ? ~0ull : (1ull << (8 * w)) - 1;
        // The multiples differ even when cut to one byte: 0x17, 0x2E, 0x45. For 64 bits the
        // product wraps, which is well defined for unsigned values.
        for (uint32_t i = 0; i < kCount; ++i) values[i] = (0x8171625344352617ull * (i + 1)) & mask;
        const std::vector<uint64_t> original = values;

        const KVStatus st = run(kind, s, values);
        // Counting has no buffer to overrun; the other modes refuse the short element.
        const bool refused = !lastFits && mode != kKVFStreamCount;
        EXPECT_EQ(st, refused ? kKVErrStreamOverrun : kKVOk);
        EXPECT_EQ(s.position, kStart + kCount * w);  // every mode, fitting or not
        // Nothing beyond the size is ever touched.
        for (size_t i = size; i < block.size(); ++i) ASSERT_EQ(block[i], before[i]) << "byte " << i;

        // Elements ahead of the refused one must already have moved, so a short buffer yields two
        // rather than none.
        const uint32_t moved = refused ? kCount - 1 : kCount;
        const int direction = KVFStreamDirection(s);
        for (uint32_t i = 0; i < kCount; ++i) {
          const uint8_t* at = block.data() + kStart + i * w;
          if (direction == kKVFStreamReading) {
            // Read: fitting elements take the stored big-endian bytes; the refused one is left alone.
            EXPECT_EQ(values[i], i < moved ? bigEndianAt(before.data() + kStart + i * w, w) : original[i]) << i;
          } else if (direction == kKVFStreamWriting && i < moved) {
            EXPECT_EQ(bigEndianAt(at, w), original[i]) << i;
          }
        }
        if (direction != 2) {
          EXPECT_EQ(block, before);
        }
        const bool database = mode == kKVFStreamReadDatabase || mode == kKVFStreamWriteDatabase;
        // One accessor call per moved element, also for Bytes and WChars: three bytes make three
        // calls, not one block call. The refused element must be turned away before the database
        // is asked.
        EXPECT_EQ(db.calls, database ? int(moved) : 0);
      }
    }
  }
}

TEST(KVFStream, CountingWritingAndReadingAgree) {
  // A small mixed state, moved the same way in every direction.
  struct State {
    uint8_t flag = 0;
    uint16_t id = 0;
    uint32_t money = 0;
    uint64_t debt = 0;
    char16_t name[5] = {};
    uint8_t blob[3] = {};
    // Compares field by field because the padding between fields has no defined content, so a
    // memcmp over the whole struct could differ for equal states.
    bool operator==(const State& o) const {
      return flag == o.flag && id == o.id && money == o.money && debt == o.debt &&
             std::memcmp(name, o.name, sizeof name) == 0 && std::memcmp(blob, o.blob, sizeof blob) == 0;
    }
  };
  // The order of these calls is the record's layout: flag at 0, id at 1, money at 3, debt at 7,
  // name at 15 and blob at 25, 28 bytes in total. The first failure stops the rest.
  auto move = [](KVFStream& s, State& v) {
    KVStatus st = KVFSerializeU8(s, &v.flag, 1);
    if (!st) st = KVFSerializeU16(s, &v.id, 1);
    if (!st) st = KVFSerializeU32(s, &v.money, 1);
    if (!st) st = KVFSerializeU64(s, &v.debt, 1);
    if (!st) st = KVFSerializeWChars(s, 5, v.name);
    if (!st) st = KVFSerializeBytes(s, 3, v.blob);
    return st;
  };
  // The wider numbers have their top bit set, so a sign extension or a lost high byte would break
  // the comparison. "Anne" and its terminator fill the five characters.
  State saved{7, 0xBEEF, 0xFFFFFFFEu, 0x8000000000000001ull, u"Anne", {1, 2, 3}};
  // Counting needs no buffer, size or database.
  KVFStream counter{kKVFStreamCount, nullptr, 0, 0, nullptr};
  ASSERT_EQ(move(counter, saved), kKVOk);
  EXPECT_EQ(counter.position, 1u + 2 + 4 + 8 + 10 + 3);

  // The count decides the buffer's size, so the writer below fits exactly and any disagreement
  // between the two runs shows as an overrun or a wrong position.
  std::vector<uint8_t> buffer(counter.position);
  KVFStream writer{kKVFStreamWriteMemory, buffer.data(), uint32_t(buffer.size()), 0, nullptr};
  ASSERT_EQ(move(writer, saved), kKVOk);
  EXPECT_EQ(writer.position, counter.position);
  EXPECT_EQ(buffer[1], 0xBE);  // high byte first
  EXPECT_EQ(buffer[2], 0xEF);

  State loaded;
  KVFStream reader{kKVFStreamReadMemory, buffer.data(), uint32_t(buffer.size()), 0, nullptr};
  ASSERT_EQ(move(reader, loaded), kKVOk);
  EXPECT_TRUE(saved == loaded);

  // The same record through a database's accessors.
  BlockDatabase db;
  std::vector<uint8_t> record(buffer.size());
  KVFStream dbWriter{kKVFStreamWriteDatabase, record.data(), uint32_t(record.size()), 0, &db};
  ASSERT_EQ(move(dbWriter, saved), kKVOk);
  // Both writing modes must produce the same bytes, so a record written by one can be read by the
  // other.
  EXPECT_EQ(record, buffer);
  State fromDb;
  KVFStream dbReader{kKVFStreamReadDatabase, record.data(), uint32_t(record.size()), 0, &db};
  ASSERT_EQ(move(dbReader, fromDb), kKVOk);
  EXPECT_TRUE(saved == fromDb);
}

TEST(KVFStream, PartialBlocksAndCharacters) {
  // A 10-byte block read at size - 4: four bytes arrive, -10, the position grows by 10.
  uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t into[10] = {};
  KVFStream s{kKVFStreamReadMemory, source, 8, 4, nullptr};
  EXPECT_EQ(KVFSerializeBytes(s, 10, into), kKVErrStreamOverrun);
  EXPECT_EQ(s.position, 14u);
  const uint8_t expected[10] = {5, 6, 7, 8, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(into, expected, 10), 0);

  // Three characters with room for two.
  uint8_t out[4] = {};
  char16_t text[3] = {u'a', u'b', u'c'};
  KVFStream w{kKVFStreamWriteMemory, out, 4, 0, nullptr};
  EXPECT_EQ(KVFSerializeWChars(w, 3, text), kKVErrStreamOverrun);
  // The position counts three characters of two bytes each, although only four bytes were stored.
  EXPECT_EQ(w.position, 6u);
  const uint8_t chars[4] = {0, 'a', 0, 'b'};
  EXPECT_EQ(std::memcmp(out, chars, 4), 0);

  // A zero count moves nothing and succeeds.
  KVFStream z{kKVFStreamWriteMemory, out, 0, 0, nullptr};
  // With a count of zero the null pointer is not followed, and a buffer of size zero is no
  // overrun.
  EXPECT_EQ(KVFSerializeU32(z, nullptr, 0), kKVOk);
  EXPECT_EQ(z.position, 0u);
}

TEST(KVFStream, DatabaseWriteFailureIsHandedBack) {
  BlockDatabase db;
  // The value only has to be nonzero and differ from the stream's own errors, so the test can tell
  // that it was handed back unchanged.
  db.writeFailure = -7;
  uint8_t record[8] = {};
  uint16_t values[2] = {1, 2};
  KVFStream s{kKVFStreamWriteDatabase, record, 8, 0, &db};
  EXPECT_EQ(KVFSerializeU16(s, values, 2), -7);
  // The four bytes fit in the record, so the failure comes from the database alone, and the
  // position advances past both elements all the same.
  EXPECT_EQ(s.position, 4u);
}

TEST(KVFStream, StateBeyondTheLimitFailsInsteadOfWrapping) {
  // Counting: the position keeps growing past the limit in 32 bits, and the
  // element that crosses the limit is refused, so the size run fails.
  KVFStream counter{kKVFStreamCount, nullptr, 0, kKVFStreamLimit - 4, nullptr};
  uint32_t value = 0;
  EXPECT_EQ(KVFSerializeU32(counter, &value, 1), kKVOk);  // ends exactly at the limit
  EXPECT_EQ(counter.position, kKVFStreamLimit);
  uint8_t bytes[8] = {};
  EXPECT_EQ(KVFSerializeBytes(counter, 3, bytes), kKVErrStreamOverrun);
  EXPECT_EQ(counter.position, kKVFStreamLimit + 3);
  EXPECT_EQ(KVFSerializeU8(counter, bytes, 1), kKVErrStreamOverrun);
  EXPECT_EQ(counter.position, kKVFStreamLimit + 4);
  // Near the top of 32 bits the position saturates instead of wrapping.
  counter.position = UINT32_MAX - 1;
  // Eight characters add 16 bytes, which in plain 32-bit arithmetic would wrap to position 14 and
  // look valid again. The null pointer is fine because counting reads no elements.
  EXPECT_EQ(KVFSerializeWChars(counter, 8, nullptr), kKVErrStreamOverrun);
  EXPECT_EQ(counter.position, UINT32_MAX);

  // A size above the limit is used only up to the limit: the buffer is never reached.
  uint8_t small[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  KVFStream writer{kKVFStreamWriteMemory, small, UINT32_MAX, kKVFStreamLimit - 1, nullptr};
  uint16_t two = 0x1234;
  // The two bytes would occupy limit - 1 and limit, and the second is already outside. The claimed
  // size is far larger than the real four-byte array, so only the limit prevents a store here.
  EXPECT_EQ(KVFSerializeU16(writer, &two, 1), kKVErrStreamOverrun);
  EXPECT_EQ(writer.position, kKVFStreamLimit + 1);
}

TEST(KVFStream, StateLargerThanSixteenBitsMovesWhole) {
  // 70,000 bytes: past what a 16-bit size or position could address.
  std::vector<uint8_t> source(70000), copy(70000, 0);
  // Mixing in i >> 9 keeps the pattern from repeating every 256 bytes. Byte 65536 is 0x80 while
  // byte 0 is 0, so a copy that wrapped at 16 bits would not compare equal.
  for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i ^ (i >> 9));
  std::vector<uint8_t> memory(70004, 0);
  KVFStream out{kKVFStreamWriteMemory, memory.data(), uint32_t(memory.size()), 0, nullptr};
  ASSERT_EQ(KVFSerializeBytes(out, 70000, source.data()), kKVOk);
  uint32_t tail = 0xC0FFEE11;
  // Written right after the large block, this lands at offset 70000 only if the position was kept
  // in full.
  ASSERT_EQ(KVFSerializeU32(out, &tail, 1), kKVOk);
  EXPECT_EQ(out.position, 70004u);
  EXPECT_EQ(memory[70000], 0xC0);
  KVFStream in{kKVFStreamReadMemory, memory.data(), uint32_t(memory.size()), 0, nullptr};
  uint32_t back = 0;
  ASSERT_EQ(KVFSerializeBytes(in, 70000, copy.data()), kKVOk);
  ASSERT_EQ(KVFSerializeU32(in, &back, 1), kKVOk);
  EXPECT_TRUE(copy == source);
  EXPECT_EQ(back, tail);
}

TEST(KVFStream, Direction) {
  const struct { uint32_t mode; int32_t direction; } cases[] = {
      {kKVFStreamCount, kKVFStreamCounting},        {kKVFStreamReadDatabase, kKVFStreamReading},
      {kKVFStreamWriteDatabase, kKVFStreamWriting}, {kKVFStreamReadMemory, kKVFStreamReading},
      {kKVFStreamWriteMemory, kKVFStreamWriting}};
  for (const auto& c : cases) {
    // The direction follows from the mode alone, so the stream needs no buffer or database.
    KVFStream s{c.mode, nullptr, 0, 0, nullptr};
    EXPECT_EQ(KVFStreamDirection(s), c.direction) << c.mode;
    EXPECT_EQ(KVFStreamReads(s), c.direction == kKVFStreamReading) << c.mode;
  }
}

}  // namespace
