// Debian's openmpt123 (libopenmpt) as an independent reference for our
// players: renders of a module, and the measures the comparisons use.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace autest {

constexpr int kOpenmptRate = 22050;

inline bool haveOpenmpt() { return std::system("openmpt123 --short-version >/dev/null 2>&1") == 0; }

inline std::vector<float> readWavMono(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<float> out;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    uint32_t size = uint32_t(b[at + 4] | (b[at + 5] << 8) | (b[at + 6] << 16) | (uint32_t(b[at + 7]) << 24));
    if (std::memcmp(&b[at], "data", 4) == 0) {
      for (size_t i = at + 8; i + 1 < b.size() && i < at + 8 + size; i += 2)
        out.push_back(float(int16_t(b[i] | (b[i + 1] << 8))));
      break;
    }
    at += 8 + size + (size & 1);
  }
  return out;
}

// Renders the module (of the file extension ext) to mono 16-bit PCM at
// 22050 Hz, without interpolation, ramping or dither; extra: more options.
inline std::vector<float> renderOpenmpt(const std::vector<uint8_t>& module, const char* ext, const std::string& extra = "") {
  // Tests of this file may run at once (ctest -j): each has its own file.
  std::string path = ::testing::TempDir() + "/kv_cmp_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                     "_" + std::to_string(::getpid()) + "." + ext;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(module.data(), 1, module.size(), f);
  std::fclose(f);
  std::string cmd = "openmpt123 --quiet --render --force --no-float --channels 1 --samplerate " + std::to_string(kOpenmptRate) + " "
                    "--filter 1 --ramping 0 --dither 0 " + extra + " " + path + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::vector<float> pcm = readWavMono(path + ".wav");
  std::remove(path.c_str());
  std::remove((path + ".wav").c_str());
  return pcm;
}

// Frequency from rising zero crossings in [from, to).
inline double frequency(const std::vector<float>& s, size_t from, size_t to) {
  size_t first = 0, last = 0, n = 0;
  for (size_t i = from + 1; i < to && i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (n == 0) first = i;
      last = i;
      ++n;
    }
  return n > 1 ? double(n - 1) * kOpenmptRate / double(last - first) : 0;
}

// Loudness of each window of `frames`, over the loudest window.
inline std::vector<double> loudness(const std::vector<float>& s, size_t frames, size_t windows) {
  std::vector<double> r;
  for (size_t i = 0; i < windows; ++i) {
    double sum = 0;
    size_t a = std::min(s.size(), i * frames), b = std::min(s.size(), a + frames);
    for (size_t k = a; k < b; ++k) sum += double(s[k]) * s[k];
    r.push_back(b > a ? std::sqrt(sum / double(b - a)) : 0);
  }
  const double peak = r.empty() ? 0 : *std::max_element(r.begin(), r.end());
  for (double& v : r) v = peak > 0 ? v / peak : 0;
  return r;
}

// Pearson correlation of two loudness curves: 1 for the same rhythm and
// phrasing whatever the mix's level, near 0 for noise, NaN for silence.
inline double correlation(const std::vector<double>& x, const std::vector<double>& y) {
  const size_t n = std::min(x.size(), y.size());
  double mx = 0, my = 0;
  for (size_t i = 0; i < n; ++i) {
    mx += x[i] / double(n);
    my += y[i] / double(n);
  }
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < n; ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return sxy / std::sqrt(sxx * syy);
}

}  // namespace autest
