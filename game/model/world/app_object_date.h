// The game calendar: one week passes per voyage, and the first week that
// crosses into a new month runs the monthly update of the world through the
// owning in-game root form. It also turns a date into its short text.
#pragma once
#include <cstddef>
#include <cstdint>
#include "framework/kvf_object.h"

class CKVFApplication;
class CKVFGraphics;
class CKVFResourceManager;

class COBJDate : public CKVFObject {
 public:
  // The text of a date: 3 + separator + day + suffix + separator + year.
  static constexpr int kTextCapacity = 40;

  // The parent is the in-game root form, which already holds the game mode:
  // 1 January 1700 in story mode, 1705 in any other.
  explicit COBJDate(CKVFObject* parent);
  ~COBJDate() override;

  KVStatus serialize(KVFStream& stream) override;
  // -50 without the application, its graphics service or its resource manager.
  virtual KVStatus init();
  virtual KVStatus release();

  void advanceWeek();
  // 1 for a Gregorian leap year.
  uint8_t isLeapYear() const;
  void updateDaySuffix();
  static bool isLeapYear(uint16_t y);
  // Days of month m of year y; 0 for a month outside 1..12.
  static uint8_t monthLength(uint8_t m, uint16_t y);
  static uint16_t getMonthShortNameTextId(uint8_t m);
  static uint16_t daySuffixTextId(uint8_t d);
  // Writes the month's name, the day and its suffix, and the year, apart by
  // the separator ("Jan 1 1700" with the delivered strings) into out, at most
  // capacity characters with the terminating 0; a missing string leaves its part out. The date need
  // not be today's: the log formats its stored dates with it.
  void formatDate(uint8_t d, uint8_t m, uint16_t y, uint16_t suffixId, char16_t* out, size_t capacity) const;

  uint8_t m_month = 1;
  uint8_t m_day = 1;
  uint16_t m_daySuffixId = 0;
  uint16_t m_year = 1700;

 private:
  void startNewMonth();

  CKVFGraphics* m_graphics = nullptr;
  CKVFApplication* m_application = nullptr;
  CKVFResourceManager* m_resourceManager = nullptr;
};
