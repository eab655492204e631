// Headless scripts over arbitrary text: parsing never crashes, and a script
// that parses steps to its end without a window behind it.
#include <cstdint>
#include <string>

#include "platform/pf_backend.h"
#include "platform/pf_headless.h"
#include "platform/pf_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    std::string error;
    return pf::startBackend(pf::BackendKind::Headless, pf::BackendOptions(), &error);
  }();
  if (!started) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  pf::ScriptRunner runner;
  std::string error;
  if (!runner.loadText(text, "fuzz", &error)) return 0;
  // Stepping writes screenshots; the parser is what matters for those.
  if (text.find("screenshot") != std::string::npos) return 0;
  for (int i = 0; i < 2000 && runner.step(); ++i) {
  }
  pf::headless::clearBoxes();
  return 0;
}
