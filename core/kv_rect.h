// The rectangle record of every drawing call: four signed 16-bit values.
#pragma once
#include <cstdint>

struct KVRect {
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
};
