// JPEG-coded planes: fixed standard tables, the fast integer (AAN) inverse DCT
// and JFIF colour conversion, decoded one 16 x 16 macroblock at a time.
#include "core/kv_jpeg.h"

#include <cstring>

#include "core/kv_bytes.h"

namespace {

// Luminance and chrominance quantisation tables (natural order).
constexpr uint8_t kQuantLuma[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr uint8_t kQuantChroma[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Prescale factors of the AAN inverse DCT, 16384 x s(row) x s(col) rounded,
// s(0) = 1, s(k) = sqrt(2) cos(k pi / 16).
constexpr uint16_t kAanScales[64] = {
    16384, 22725, 21407, 19266, 16384, 12873, 8867,  4520,  22725, 31521, 29692, 26722, 22725,
    17855, 12299, 6270,  21407, 29692, 27969, 25172, 21407, 16819, 11585, 5906,  19266, 26722,
    25172, 22654, 19266, 15137, 10426, 5315,  16384, 22725, 21407, 19266, 16384, 12873, 8867,
    4520,  12873, 17855, 16819, 15137, 12873, 10114, 6967,  3552,  8867,  12299, 11585, 10426,
    8867,  6967,  4799,  2446,  4520,  6270,  5906,  5315,  4520,  3552,  2446,  1247};

// Zig-zag position -> natural position.
constexpr uint8_t kZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Standard Huffman tables: code counts per length 1..16, then the symbols.
constexpr uint8_t kDcLumaBits[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kDcChromaBits[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
// Shared by both DC tables, so the counts in each of their rows must add up to 12.
constexpr uint8_t kDcSymbols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr uint8_t kAcLumaBits[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr uint8_t kAcLumaSymbols[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22,
    0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33,
    0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34,
    0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55,
    0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76,
    0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5,
    0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4,
    0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1,
    0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
constexpr uint8_t kAcChromaBits[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr uint8_t kAcChromaSymbols[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13,
    0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62,
    0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29,
    0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54,
    0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75,
    0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94,
    0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3,
    0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2,
    0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea,
    0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

}  // namespace

// Reads width, height and quality as little-endian 16-bit words: 40 01 F0 00 4B 00 means 320 x 240
// at quality 75. It also sets the byte limit and clears the bit state that decode uses up, so call
// it before each decode. It returns 0 for short data or a zero dimension.
int32_t KVJpegDecoder::readHeader(const uint8_t* data, size_t length, uint16_t* widthOut,
                                  uint16_t* heightOut, uint32_t* headerSizeOut) {
  if (!data || length < 6) return 0;
  uint16_t width = KVReadLE16(data), height = KVReadLE16(data + 2);
  mQuality = KVReadLE16(data + 4);
  mBytesLeft = length - 6;
  if (headerSizeOut) *headerSizeOut = 6;
  if (width == 0 || height == 0) return 0;
  mWidth = width;
  mHeight = height;
  if (widthOut) *widthOut = width;
  if (heightOut) *heightOut = height;
  // Must follow the reading of mQuality, from which reset scales the quantisation tables.
  reset();
  return 1;
}

void KVJpegDecoder::reset() {
  mBitBuffer = 0;
  mBitCount = 0;
  // The first DC value of each component is coded as a difference from 0.
  mPredictor[0] = mPredictor[1] = mPredictor[2] = 0;
  initTables();
  initColourTables();
  setQuality(mQuality);
  buildHuffmanTables();
}

// Range limit of the inverse DCT, indexed by (sample + 128) AND 1023: samples
// 128..511 above the centre saturate to 255, anything that wrapped below the
// centre to 0.
void KVJpegDecoder::initTables() {
  // A sample of 200 looks up index 328 and gives 255; one of -200 wraps to index 952 and gives 0.
  for (int32_t i = 0; i < 1024; ++i) mRangeLimit[i] = uint8_t(i < 256 ? i : i < 640 ? 255 : 0);
}

// Contributions in 16.16 fixed point, so that colourConvert needs no multiplications. Red and blue
// are rounded and shifted here: a Cr of 228 adds 140 to red. The green parts stay scaled until
// they have been summed, and so the rounding half is in just one of them.
void KVJpegDecoder::initColourTables() {
  for (int32_t x = 0; x < 256; ++x) {
    int32_t d = x - 128;
    mCrToRed[x] = (91881 * d + 32768) >> 16;
    mCbToBlue[x] = (116130 * d + 32768) >> 16;
    mCrToGreen[x] = -46802 * d;
    mCbToGreen[x] = -22554 * d + 32768;
  }
}

// Turns quality into a percentage for the base tables: 25 gives 200, 50 gives 100, 75 gives 50. At
// 100 it is 0, and the lower limit in scaleQuantTable makes each step 1. Quality 0 counts as 1,
// which avoids a division by zero.
void KVJpegDecoder::setQuality(uint32_t quality) {
  uint32_t q = quality == 0 ? 1 : quality > 100 ? 100 : quality;
  mFactor = q < 50 ? 5000 / q : 200 - 2 * q;
  scaleQuantTable(kQuantLuma, mQuantLuma);
  scaleQuantTable(kQuantChroma, mQuantChroma);
}

// Rounds and limits each step to 1..255, then folds in the inverse DCT's prescale factor, leaving
// two fraction bits. A base of 16 at quality 75 becomes 8 and is stored as 32. The largest result
// is below 2000, well within 16 bits.
void KVJpegDecoder::scaleQuantTable(const uint8_t* base, uint16_t* out) {
  for (int32_t i = 0; i < 64; ++i) {
    uint32_t t = (base[i] * mFactor + 50) / 100;
    if (t < 1) t = 1;
    if (t > 255) t = 255;
    out[i] = uint16_t((t * kAanScales[i] + 2048) >> 12);
  }
}

void KVJpegDecoder::buildHuffmanTables() {
  buildHuffmanTable(kDcLumaBits, kDcSymbols, mDcLuma);
  buildHuffmanTable(kAcLumaBits, kAcLumaSymbols, mAcLuma);
  buildHuffmanTable(kDcChromaBits, kDcSymbols, mDcChroma);
  buildHuffmanTable(kAcChromaBits, kAcChromaSymbols, mAcChroma);
}

// Canonical codes: per length the first code, the largest code and the index
// of its first symbol; codes up to 8 bits also fill the look-ahead table.
void KVJpegDecoder::buildHuffmanTable(const uint8_t* bits, const uint8_t* symbols, HuffmanTable& table) {
  std::memset(&table, 0, sizeof(table));
  int32_t code = 0, index = 0;
  for (int32_t length = 1; length <= 16; ++length) {
    int32_t count = bits[length - 1];
    table.firstSymbol[length] = index;
    table.minCode[length] = code;
    for (int32_t i = 0; i < count; ++i) {
      table.symbols[index] = symbols[index];
      if (length <= 8) {
        // A short code fills each 8-bit pattern that begins with it: the two-bit code 00 takes
        // entries 0 to 63. Entries left at length 0 mean a code longer than 8 bits.
        int32_t shift = 8 - length;
        for (int32_t fill = 0; fill < (1 << shift); ++fill) {
          table.lookLength[(code << shift) | fill] = uint8_t(length);
          table.lookSymbol[(code << shift) | fill] = symbols[index];
        }
      }
      ++code;
      ++index;
    }
    // With no codes of this length, -1 makes decodeSlow go on to the next length, since a code is
    // never negative.
    table.maxCode[length] = count ? code - 1 : -1;
    // The next length continues from the last code plus one, with a 0 appended. For kDcLumaBits,
    // length 2 has code 0, length 3 has 2 to 6 and length 4 has 14.
    code <<= 1;
  }
  table.maxCode[17] = 0x7FFFFFFF;
}

// Adds whole bytes until at least 25 bits are ready, which covers the longest single request here,
// or the data ends. Each byte is taken as plain code data; 0xFF has no special meaning.
void KVJpegDecoder::fillBits() {
  while (mBitCount < 25 && mBytesLeft > 0) {
    mBitBuffer = (mBitBuffer << 8) | *mData++;
    --mBytesLeft;
    mBitCount += 8;
  }
}

// Bits past the end of the data read as 0.
uint32_t KVJpegDecoder::getBits(int32_t count) {
  if (count == 0) return 0;
  fillBits();
  if (mBitCount < count) {
    // Appends the missing bits as zeros, so damaged or short data still decodes to an end instead
    // of reading on.
    mBitBuffer <<= (count - mBitCount);
    mBitCount = count;
  }
  mBitCount -= count;
  uint32_t value = uint32_t(mBitBuffer >> mBitCount) & ((1u << count) - 1);
  // Clears the bits just used; the buffer holds nothing above its low mBitCount bits.
  mBitBuffer &= (uint64_t(1) << mBitCount) - 1;
  return value;
}

// Takes length bits at once, then one more at a time until the code is within the range of its
// length. decodeSymbol starts it at 9 when the look-ahead has ruled out shorter codes.
int32_t KVJpegDecoder::decodeSlow(const HuffmanTable& table, int32_t length) {
  int32_t code = int32_t(getBits(length));
  while (length <= 16 && code > table.maxCode[length]) {
    code = (code << 1) | int32_t(getBits(1));
    ++length;
  }
  // No code matched within 16 bits. The 0 returned means no difference for a DC symbol and end of
  // block for an AC symbol.
  if (length > 16) return 0;
  return table.symbols[(table.firstSymbol[length] + code - table.minCode[length]) & 0xFF];
}

int32_t KVJpegDecoder::decodeSymbol(const HuffmanTable& table) {
  fillBits();
  if (mBitCount >= 8) {
    // Looks at eight bits without using them; only the length of the code found is then removed.
    uint32_t peek = uint32_t(mBitBuffer >> (mBitCount - 8)) & 0xFF;
    int32_t length = table.lookLength[peek];
    if (length) {
      mBitCount -= length;
      mBitBuffer &= (uint64_t(1) << mBitCount) - 1;
      return table.lookSymbol[peek];
    }
    return decodeSlow(table, 9);
  }
  // Fewer than eight bits remain, which happens only at the end of the data, so the code is read
  // from its first bit.
  return decodeSlow(table, 1);
}

namespace {
int32_t extend(uint32_t value, int32_t size) {
  return value < (1u << (size - 1)) ? int32_t(value) - (1 << size) + 1 : int32_t(value);
}
}  // namespace

// Fills one block in natural order, still unscaled; idctBlock applies the quantisation. Blocks 0
// to 3 are luminance and share a predictor, while 4 and 5 have one each. Since each DC value
// builds on the previous one, blocks must be decoded in stream order.
void KVJpegDecoder::decodeBlock(int32_t block, int16_t* coefficients) {
  const HuffmanTable& dc = block < 4 ? mDcLuma : mDcChroma;
  const HuffmanTable& ac = block < 4 ? mAcLuma : mAcChroma;
  int32_t& predictor = mPredictor[block < 4 ? 0 : block - 3];
  std::memset(coefficients, 0, 64 * sizeof(int16_t));
  int32_t size = decodeSymbol(dc) & 15;
  int32_t diff = size ? extend(getBits(size), size) : 0;
  // Added as unsigned so that damaged data wraps around instead of causing signed overflow.
  predictor = int32_t(uint32_t(predictor) + uint32_t(diff));
  coefficients[0] = int16_t(predictor);
  for (int32_t k = 1; k < 64;) {
    int32_t rs = decodeSymbol(ac);
    // The high half counts zeros to skip and the low half gives the bit size: 0x23 skips two
    // coefficients and reads a three-bit value.
    int32_t run = rs >> 4, s = rs & 15;
    if (s) {
      k += run;
      if (k > 63) break;  // damaged data: never past the last coefficient
      coefficients[kZigZag[k]] = int16_t(extend(getBits(s), s));
      ++k;
    } else {
      // A size of 0 with run 15 skips 16 zeros; with another run it ends the block, whose
      // remaining coefficients are already 0.
      if (run != 15) break;
      k += 16;
    }
  }
}

// The fast integer inverse DCT (8-bit fixed-point constants). Intermediates
// are 64-bit so damaged coefficients cannot overflow.
void KVJpegDecoder::idctBlock(const int16_t* in, const uint16_t* quant, uint8_t* out) {
  constexpr int64_t k1_082 = 277, k1_414 = 362, k1_847 = 473, k2_613 = 669;
  auto mul = [](int64_t v, int64_t c) { return (v * c) >> 8; };
  int32_t ws[64];
  for (int32_t c = 0; c < 8; ++c) {
    const int16_t* col = in + c;
    const uint16_t* q = quant + c;
    int32_t* w = ws + c;
    // With nothing but the first coefficient set, the column is constant, so the full calculation
    // can be skipped.
    if (!col[8] && !col[16] && !col[24] && !col[32] && !col[40] && !col[48] && !col[56]) {
      int32_t dc = int32_t(col[0]) * q[0];
      for (int32_t r = 0; r < 8; ++r) w[8 * r] = dc;
      continue;
    }
    int64_t t0 = int64_t(col[0]) * q[0], t1 = int64_t(col[16]) * q[16];
    int64_t t2 = int64_t(col[32]) * q[32], t3 = int64_t(col[48]) * q[48];
    int64_t t10 = t0 + t2, t11 = t0 - t2, t13 = t1 + t3;
    int64_t t12 = mul(t1 - t3, k1_414) - t13;
    t0 = t10 + t13;
    t3 = t10 - t13;
    t1 = t11 + t12;
    t2 = t11 - t12;
    int64_t t4 = int64_t(col[8]) * q[8], t5 = int64_t(col[24]) * q[24];
    int64_t t6 = int64_t(col[40]) * q[40], t7 = int64_t(col[56]) * q[56];
    int64_t z13 = t6 + t5, z10 = t6 - t5, z11 = t4 + t7, z12 = t4 - t7;
    t7 = z11 + z13;
    t11 = mul(z11 - z13, k1_414);
    int64_t z5 = mul(z10 + z12, k1_847);
    t10 = mul(z12, k1_082) - z5;
    t12 = mul(z10, -k2_613) + z5;
    t6 = t12 - t7;
    t5 = t11 - t6;
    t4 = t10 + t5;
    w[0] = int32_t(t0 + t7);
    w[56] = int32_t(t0 - t7);
    w[8] = int32_t(t1 + t6);
    w[48] = int32_t(t1 - t6);
    w[16] = int32_t(t2 + t5);
    w[40] = int32_t(t2 - t5);
    // Here the sum goes to row 4 and the difference to row 3, the other way round from the pairs
    // above; the row pass does the same.
    w[32] = int32_t(t3 + t4);
    w[24] = int32_t(t3 - t4);
  }
  // Shifting by 5 removes the transform's factor of 8 and the two fraction bits of quant. A lone
  // DC of 10 with a step stored as 32 gives 320, then 10, then sample 138. The mask keeps the
  // index inside the table.
  auto limit = [this](int64_t v) { return mRangeLimit[((v >> 5) + 128) & 1023]; };
  for (int32_t r = 0; r < 8; ++r) {
    const int32_t* w = ws + 8 * r;
    uint8_t* o = out + 8 * r;
    int64_t t10 = int64_t(w[0]) + w[4], t11 = int64_t(w[0]) - w[4];
    int64_t t13 = int64_t(w[2]) + w[6];
    int64_t t12 = mul(int64_t(w[2]) - w[6], k1_414) - t13;
    int64_t t0 = t10 + t13, t3 = t10 - t13, t1 = t11 + t12, t2 = t11 - t12;
    int64_t z13 = int64_t(w[5]) + w[3], z10 = int64_t(w[5]) - w[3];
    int64_t z11 = int64_t(w[1]) + w[7], z12 = int64_t(w[1]) - w[7];
    int64_t t7 = z11 + z13;
    t11 = mul(z11 - z13, k1_414);
    int64_t z5 = mul(z10 + z12, k1_847);
    t10 = mul(z12, k1_082) - z5;
    t12 = mul(z10, -k2_613) + z5;
    int64_t t6 = t12 - t7, t5 = t11 - t6, t4 = t10 + t5;
    o[0] = limit(t0 + t7);
    o[7] = limit(t0 - t7);
    o[1] = limit(t1 + t6);
    o[6] = limit(t1 - t6);
    o[2] = limit(t2 + t5);
    o[5] = limit(t2 - t5);
    o[4] = limit(t3 + t4);
    o[3] = limit(t3 - t4);
  }
}

// Decodes six blocks in their stored order: four of luminance, then Cb, then Cr, each into its own
// sample array for colourConvert.
void KVJpegDecoder::decodeMCU() {
  int16_t coefficients[64];
  for (int32_t b = 0; b < 6; ++b) {
    decodeBlock(b, coefficients);
    idctBlock(coefficients, b < 4 ? mQuantLuma : mQuantChroma, mSamples[b]);
  }
}

void KVJpegDecoder::colourConvert(uint16_t* macroblock) {
  auto clamp = [](int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  for (int32_t r = 0; r < 16; ++r) {
    for (int32_t c = 0; c < 16; ++c) {
      // Picks one of the four 8 x 8 blocks, then the sample in it: row 9, column 3 is sample 11 of
      // block 2. Each chroma sample serves 2 x 2 pixels.
      int32_t y = mSamples[(r / 8) * 2 + c / 8][(r % 8) * 8 + c % 8];
      int32_t cb = mSamples[4][(r / 2) * 8 + c / 2];
      int32_t cr = mSamples[5][(r / 2) * 8 + c / 2];
      int32_t red = clamp(y + mCrToRed[cr]);
      int32_t green = clamp(y + ((mCbToGreen[cb] + mCrToGreen[cr]) >> 16));
      int32_t blue = clamp(y + mCbToBlue[cb]);
      // Packs 5 bits of red, 6 of green and 5 of blue: 255, 128, 0 becomes 0xFC00.
      macroblock[r * 16 + c] = uint16_t(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
    }
  }
}

// Expects codedData just past the header that readHeader measured, and room for mWidth x mHeight
// pixels without row padding. Data that ends early still returns 1, as missing bits read as 0; a
// null pointer gives 0.
int32_t KVJpegDecoder::decode(const uint8_t* codedData, uint16_t* pixels) {
  if (!codedData || !pixels) return 0;
  if (mWidth == 0 || mHeight == 0) return 1;
  mData = codedData;
  uint16_t macroblock[256];
  // Rounds up to whole macroblocks: a width of 20 needs two columns, the second supplying 4
  // pixels.
  const int32_t columns = (mWidth + 15) / 16, rows = (mHeight + 15) / 16;
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t column = 0; column < columns; ++column) {
      decodeMCU();
      colourConvert(macroblock);
      // Edge macroblocks are decoded in full to keep the bit position right, but just the part
      // inside the picture is copied.
      int32_t h = mHeight - 16 * row < 16 ? mHeight - 16 * row : 16;
      int32_t w = mWidth - 16 * column < 16 ? mWidth - 16 * column : 16;
      for (int32_t r = 0; r < h; ++r)
        std::memcpy(pixels + size_t(16 * row + r) * mWidth + 16 * column, macroblock + 16 * r,
                    size_t(w) * sizeof(uint16_t));
    }
  }
  return 1;
}
