/*
 * Holds a 64-bit amount and turns numbers into decimal text. The conversion is static and needs no
 * object, so other code can use it without calling init.
 */
#include "game/model/app_rutools_largenumber.h"

#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"

namespace {
constexpr const char* kSource = "app_rutools_largenumber";
}

CRUToolsLargeNumber::CRUToolsLargeNumber(CKVFObject* parent) : CKVFObject(parent) { setTypeId(kTypeId, this); }

CRUToolsLargeNumber::~CRUToolsLargeNumber() = default;

KVStatus CRUToolsLargeNumber::init() {
  m_application = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  if (!m_application) return KVF_FAIL(kSource, kKVErrMissingOwner);
  m_graphics = m_application->graphics;
  if (!m_graphics) return KVF_FAIL(kSource, kKVErrMissingOwner);
  return kKVOk;
}

KVStatus CRUToolsLargeNumber::release() {
  value = 0;
  return kKVOk;
}

void CRUToolsLargeNumber::set(int64_t v) {
  value = v;
  displayA = displayB = 0;
  // Before init has found the graphics, the width is 0.
  displayWidth = m_graphics ? uint16_t(m_graphics->screenWidth()) : 0;
  displayC = 0;
  displayD = 0;
  displayAlpha = 255;
}

void CRUToolsLargeNumber::makeLongNumberString(int64_t value, char16_t* out, bool commas) {
  if (!out) return;
  char16_t reversed[kMaxCharacters];
  int n = 0;
  // A negative value is written as 0.
  uint64_t v = value < 0 ? 0 : uint64_t(value);
  int digits = 0;
  // The body runs at least once, so 0 gives "0".
  do {
    // A comma goes in only when another digit follows: 1234567 is built as "765,432,1" and
    // reversed to "1,234,567". Twelve digits with three commas fill all 15 places.
    if (commas && digits > 0 && digits % 3 == 0) {
      reversed[n++] = u',';
      if (n == kMaxCharacters) break;
    }
    reversed[n++] = char16_t(u'0' + v % 10);
    v /= 10;
    ++digits;
  } while (v != 0 && n < kMaxCharacters);
  for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  out[n] = 0;
}
