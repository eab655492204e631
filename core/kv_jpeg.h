// Decoder of JPEG-coded planes: a 6-byte header (width, height, quality, all
// little-endian) and one baseline Huffman-coded 4:2:0 scan without markers,
// tables or byte stuffing, coded with the standard example tables.
#pragma once
#include <cstddef>
#include <cstdint>

class KVJpegDecoder {
 public:
  KVJpegDecoder() = default;
  ~KVJpegDecoder() = default;

  // Reads the header from data (length bytes). 0 when the data is shorter than
  // the header or the width or height is 0; else 1 with the tables built.
  int32_t readHeader(const uint8_t* data, size_t length, uint16_t* widthOut, uint16_t* heightOut,
                     uint32_t* headerSizeOut);
  // Decodes the entropy-coded data (right after the header) into pixels,
  // width x height RGB565 words. 0 when an argument is none, else 1. Damaged
  // data decodes to some picture without reading past the data.
  int32_t decode(const uint8_t* codedData, uint16_t* pixels);

  struct HuffmanTable {
    uint8_t lookLength[256];
    uint8_t lookSymbol[256];
    int32_t maxCode[18];
    int32_t minCode[17];
    int32_t firstSymbol[17];
    uint8_t symbols[256];
  };

  // For tests: the quantisation values after quality scaling and prescaling.
  const uint16_t* quantTable(int32_t chroma) const { return chroma ? mQuantChroma : mQuantLuma; }

 private:
  void reset();
  void initTables();
  void initColourTables();
  void setQuality(uint32_t quality);
  void scaleQuantTable(const uint8_t* base, uint16_t* out);
  void buildHuffmanTables();
  static void buildHuffmanTable(const uint8_t* bits, const uint8_t* symbols, HuffmanTable& table);
  void fillBits();
  uint32_t getBits(int32_t count);
  int32_t decodeSymbol(const HuffmanTable& table);
  int32_t decodeSlow(const HuffmanTable& table, int32_t length);
  void decodeBlock(int32_t block, int16_t* coefficients);
  void idctBlock(const int16_t* coefficients, const uint16_t* quant, uint8_t* out);
  void decodeMCU();
  void colourConvert(uint16_t* macroblock);

  uint16_t mWidth = 0, mHeight = 0;
  uint32_t mQuality = 0;
  uint32_t mFactor = 0;
  uint16_t mQuantLuma[64] = {};
  uint16_t mQuantChroma[64] = {};
  HuffmanTable mDcLuma{}, mAcLuma{}, mDcChroma{}, mAcChroma{};
  int32_t mCrToRed[256] = {}, mCbToBlue[256] = {}, mCrToGreen[256] = {}, mCbToGreen[256] = {};
  uint8_t mRangeLimit[1024] = {};
  uint64_t mBitBuffer = 0;
  int32_t mBitCount = 0;
  const uint8_t* mData = nullptr;
  size_t mBytesLeft = 0;
  int32_t mPredictor[3] = {};
  uint8_t mSamples[6][64] = {};
};
