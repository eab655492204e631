// A 64-bit counter with a text form (digits grouped by commas).
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CKVFApplication;
class CKVFGraphics;

class CRUToolsLargeNumber : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4100;
  static constexpr int kMaxCharacters = 15;

  explicit CRUToolsLargeNumber(CKVFObject* parent);
  ~CRUToolsLargeNumber() override;

  [[nodiscard]] virtual KVStatus init();
  // Teardown: nothing is left to undo when it fails; callers need not check.
  virtual KVStatus release();
  virtual void set(int64_t v);
  virtual void add(int64_t v) { value += v; }
  virtual void subtract(int64_t v) { value -= v; }
  // out holds at least kMaxCharacters + 1 characters.
  virtual void toText(char16_t* out) const { makeLongNumberString(value, out, true); }

  // The digits of a value of 0 or more, produced from the right, at most 15
  // characters with the commas; a longer number loses its leading digits.
  static void makeLongNumberString(int64_t value, char16_t* out, bool commas);

  int64_t value = 0;
  // Display values that set fills and nothing reads.
  uint16_t displayA = 0, displayB = 0, displayWidth = 0;
  uint32_t displayC = 0;
  uint16_t displayD = 0;
  uint8_t displayAlpha = 255;

 private:
  CKVFApplication* m_application = nullptr;
  CKVFGraphics* m_graphics = nullptr;
};
