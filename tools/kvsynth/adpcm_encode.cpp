/*
 * Turns float samples into 4-bit codes, two per byte, by tracking the predictor and step a decoder
 * would hold and picking, for each sample, the code that brings the predictor closest to the
 * input.
 */
#include <algorithm>
#include <cmath>

#include "tools/kvsynth/synth.h"

namespace kvsynth {

std::vector<uint8_t> adpcmEncode(const std::vector<float>& in) {
  static const int kScale[8] = {230, 230, 230, 230, 307, 409, 512, 614};
  int step = 127, predictor = 0;
  std::vector<uint8_t> out((in.size() + 1) / 2, 0);
  for (size_t i = 0; i < in.size(); ++i) {
    const int target = int(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32000.0f));
    // Choose the nibble whose decoded value lands nearest the target.
    int best = 0, bestError = 1 << 30, bestPredictor = 0;
    for (int n = 0; n < 16; ++n) {
      int d = step / 2 + ((n & 1) ? step : 0) + ((n & 2) ? 2 * step : 0) + ((n & 4) ? 4 * step : 0);
      int p = (n & 8) ? std::max(predictor - d / 4, -32768) : std::min(predictor + d / 4, 32767);
      int e = std::abs(p - target);
      if (e < bestError) {
        bestError = e;
        best = n;
        bestPredictor = p;
      }
    }
    predictor = bestPredictor;
    // Codes 0 to 3 shrink the step and 4 to 7 grow it: from 127, code 7 gives 127 * 614 >> 8 =
    // 304, while code 0 gives 114, which is held at 127.
    step = std::clamp((step * kScale[best & 7]) >> 8, 127, 24576);
    out[i / 2] |= uint8_t(i % 2 ? best << 4 : best);
  }
  return out;
}

}  // namespace kvsynth
