/*
 * Checks the decompressor against hand-built streams, damaged streams and the packer's own output.
 * The hand-built ones are a 28-byte header followed by commands, positions and literals, so a test
 * can state the exact bytes of one command form and the text it must give. Damaged streams must
 * return -1, and packed inputs must come back with their exact length and bytes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/kv_decompress.h"
#include "tools/kvpack/kv_pack.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (24 - 8 * i));
}

// The sizes go in big-endian at offsets 8, 12, 16 and 20: unpacked, commands, positions, literals.
// The three streams follow the header in that same order, and byte 1 repeats the header's length.
// The unpacked size is the caller's claim and is not checked here, which lets the damage tests
// declare a wrong one.
Bytes stream(uint32_t unpacked, const Bytes& commands, const Bytes& positions, const Bytes& literals) {
  Bytes s(28, 0);
  s[1] = 28;
  put32(s, 8, unpacked);
  put32(s, 12, uint32_t(commands.size()));
  put32(s, 16, uint32_t(positions.size()));
  put32(s, 20, uint32_t(literals.size()));
  s.insert(s.end(), commands.begin(), commands.end());
  s.insert(s.end(), positions.begin(), positions.end());
  s.insert(s.end(), literals.begin(), literals.end());
  return s;
}

// The buffer starts as '?', so a byte that is counted in the result but was not written shows up
// in the comparison.
std::string unpack(const Bytes& s, size_t capacity) {
  Bytes out(capacity, '?');
  int32_t n = decompress(s.data(), s.size(), out.data(), out.size());
  if (n < 0) return "<bad>";
  return std::string(out.begin(), out.begin() + n);
}

struct Case {
  const char* name;
  Bytes commands, positions;
  std::string literals, expected;
};

TEST(Decompress, CommandTable) {
  // The rows rest on these forms. Command 0 takes one literal; 1 n takes a block of n literals; 1
  // 0 n repeats one literal n times; 2 n copies n bytes from a two-byte absolute position. A
  // larger command c reads one position byte d: with c <= d it copies c bytes from d back,
  // otherwise d bytes from 511 - c back. So {3} with position {5} after "abcde" copies 3 bytes
  // from 5 back, "abc".
  const std::vector<Case> cases = {
      {"single literals", {0, 0, 0}, {}, "abc", "abc"},
      {"relative copy c<=d", {0, 0, 0, 3}, {3}, "abc", "abcabc"},
      {"absolute overlapping copy", {0, 0, 2, 3}, {0, 0}, "ab", "ababa"},
      {"literal block", {1, 4}, {}, "wxyz", "wxyz"},
      {"n 1 and 2 do nothing", {1, 1, 1, 2, 0}, {}, "q", "q"},
      {"run of five", {1, 0, 5}, {}, "x", "xxxxx"},
      {"short run does nothing, literal left", {1, 0, 3}, {}, "x", ""},
      {"long absolute form", {1, 4, 2, 0, 0, 6}, {0, 1}, "abcd", "abcdbcdbcd"},
      {"relative copy from further back", {1, 5, 3}, {5}, "abcde", "abcdeabc"},
      // d = 0 copies nothing, even when 511 - c points before the output.
      {"zero-length copy at the start", {3, 0}, {0}, "a", "a"},
      {"zero-length far copy", {0, 255, 0}, {0}, "ab", "ab"},
  };
  for (const Case& c : cases) {
    Bytes lit(c.literals.begin(), c.literals.end());
    EXPECT_EQ(unpack(stream(uint32_t(c.expected.size()), c.commands, c.positions, lit), 64), c.expected)
        << c.name;
  }
}

TEST(Decompress, Command255CopiesFrom256Behind) {
  // 300 distinct-ish literals, then command 255 with d = 4.
  Bytes literals(300);
  for (size_t i = 0; i < literals.size(); ++i) literals[i] = uint8_t(i * 7 + 1);
  // A block's length is one byte, so 300 literals need two blocks, 255 + 45. The last command has
  // c = 255 > d = 4, hence 4 bytes from 511 - 255 = 256 back, that is from offset 44.
  Bytes commands = {1, 255, 1, 45, 255};
  Bytes s = stream(304, commands, {4}, literals);
  Bytes out(304);
  ASSERT_EQ(decompress(s.data(), s.size(), out.data(), out.size()), 304);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[300 + i], out[300 - 256 + i]);
}

TEST(Decompress, DamagedStreamsGiveMinusOne) {
  struct Bad {
    const char* name;
    Bytes s;
    size_t capacity;
  };
  Bytes good = stream(3, {0, 0, 0}, {}, Bytes{'a', 'b', 'c'});
  Bytes truncated(good.begin(), good.end() - 1);
  Bytes lengthsTooLong = good;
  // Offset 20 is the literal length, so the header now promises far more than the three bytes that
  // follow.
  put32(lengthsTooLong, 20, 0x7FFFFFFF);
  const std::vector<Bad> bad = {
      {"stream lengths beyond the data", lengthsTooLong, 16},
      {"truncated literals", truncated, 16},
      {"unpacked size above capacity", good, 2},
      {"literal read past its stream", stream(4, {0, 0, 0, 0}, {}, Bytes{'a', 'b', 'c'}), 16},
      {"write past unpacked size", stream(2, {0, 0, 0}, {}, Bytes{'a', 'b', 'c'}), 16},
      {"short output", stream(5, {0, 0, 0}, {}, Bytes{'a', 'b', 'c'}), 16},
      {"relative copy before start", stream(6, {0, 3}, {5}, Bytes{'a'}), 16},
      {"far copy before start", stream(6, {0, 255}, {3}, Bytes{'a'}), 16},
      {"absolute copy of unwritten bytes", stream(4, {0, 2, 3}, {0, 1}, Bytes{'a'}), 16},
      {"missing position byte", stream(4, {0, 2, 3}, {0}, Bytes{'a'}), 16},
      {"command cut inside", stream(4, {0, 1}, {}, Bytes{'a'}), 16},
      {"run past unpacked size", stream(3, {1, 0, 9}, {}, Bytes{'a'}), 16},
      {"header cut", Bytes(10, 0), 16},
  };
  for (const Bad& b : bad) {
    Bytes out(b.capacity);
    EXPECT_EQ(decompress(b.s.data(), b.s.size(), out.data(), out.size()), -1) << b.name;
  }
}

TEST(Decompress, PackerRoundTrips) {
  std::mt19937 rng(1234);
  std::vector<Bytes> inputs;
  inputs.push_back({});
  inputs.push_back({42});
  inputs.push_back(Bytes(70000, 7));  // long runs
  Bytes text;
  for (int i = 0; i < 5000; ++i) text.push_back(uint8_t("the quick brown fox "[i % 20]));
  inputs.push_back(text);
  Bytes noise(20000);
  for (auto& b : noise) b = uint8_t(rng() & 3);
  inputs.push_back(noise);
  Bytes mixed(100000);
  for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = uint8_t((i / 300) % 5 == 0 ? rng() : (i % 17) * 3);
  inputs.push_back(mixed);
  Bytes periodic(1000);
  for (size_t i = 0; i < periodic.size(); ++i) periodic[i] = uint8_t(i % 2 ? 9 : (i % 400));  // far repeats
  inputs.push_back(periodic);
  for (const Bytes& in : inputs) {
    SCOPED_TRACE(testing::Message() << "row " << (&in - inputs.data()));
    Bytes packed = kvpack::packStream(in);
    // The spare byte gives the empty input a real buffer too, and it is dropped again before the
    // comparison.
    Bytes out(in.size() + 1);
    ASSERT_EQ(decompress(packed.data(), packed.size(), out.data(), out.size()), int32_t(in.size()));
    out.resize(in.size());
    EXPECT_EQ(out, in) << "input of " << in.size() << " bytes";
  }
  // Index 2 is the input of 70000 equal bytes, so the order of the pushes above matters here.
  EXPECT_LT(kvpack::packStream(inputs[2]).size(), 2000u);  // runs compress
}

}  // namespace
