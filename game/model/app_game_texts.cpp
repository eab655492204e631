// Random texts and money formatting: until the text tables are read, the
// text is empty and amounts are written as plain digits.
#include "game/model/app_form_game.h"

const char16_t* CAppGameForm::getRandomText(uint32_t, uint32_t, int16_t) {
  m_textBuffer[0] = 0;
  return m_textBuffer;
}

void CAppGameForm::formatMoney(int64_t amount, char16_t* out, uint8_t) {
  char16_t digits[24];
  int n = 0;
  const bool negative = amount < 0;
  uint64_t v = negative ? 0 - uint64_t(amount) : uint64_t(amount);
  do {
    digits[n++] = char16_t(u'0' + v % 10);
    v /= 10;
  } while (v != 0);
  int o = 0;
  if (negative) out[o++] = u'-';
  while (n > 0) out[o++] = digits[--n];
  out[o] = 0;
}
