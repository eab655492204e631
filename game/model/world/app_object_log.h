// The captain's log: the last fifty events of the game, each a short text
// with the date on which it was written. The entries form a ring: the entry
// before the next index is the newest, and each new one past the fiftieth
// overwrites the oldest. Readers walk backwards from the newest, wrapping
// from entry 0 to entry 49 only when entry 49 was written, and skip entries
// whose year is 0.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class COBJLog : public CKVFObject {
 public:
  static constexpr uint16_t kEntryCount = 50;
  // 124 characters and the terminating 0.
  static constexpr uint16_t kTextLength = 125;

  struct Entry {
    char16_t text[kTextLength];
    uint8_t month;
    uint8_t day;
    uint16_t daySuffixId;
    uint16_t year;  // 0: never written
  };

  // The parent is the in-game root form.
  explicit COBJLog(CKVFObject* parent);
  ~COBJLog() override;

  KVStatus serialize(KVFStream& stream) override;
  virtual KVStatus init();
  virtual KVStatus release();

  // Writes the text with the calendar's date at the next index and returns
  // the stored text. A text longer than 125 characters is announced and cut
  // to the 124 that fit.
  const char16_t* addEntry(const char16_t* text);

  uint16_t m_nextIndex = 0;
  Entry m_entries[kEntryCount];

 private:
  // Ends within its field; a written entry holds a real date.
  static bool isValidEntry(const Entry& e);
};
