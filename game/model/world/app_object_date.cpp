/*
 * Keeps the current day, month and year, moves them on by a week at a time and writes a date as
 * text. advanceWeek is the driver: when the day passes the end of the month it calls
 * startNewMonth, which moves the month and then has the owning world do its monthly work. The id
 * of the day's suffix text is stored beside the day, so a change of m_day must be followed by
 * updateDaySuffix; serialize refuses a stored date in which the two disagree.
 */
#include "game/model/world/app_object_date.h"

#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_world_ids.h"
#include "game/model/world/app_world_owner.h"

COBJDate::COBJDate(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kAppTypeDate, this);
  m_graphics = nullptr;
  init();
  // The starting year hangs on the owner's game mode at this moment; without an owner it is 1705.
  const CAppWorldOwner* owner = CAppWorldOwner::of(this);
  m_year = owner && owner->getGameMode() == kAppGameModeStory ? 1700 : 1705;
  m_month = 1;
  m_day = 1;
  updateDaySuffix();
}

COBJDate::~COBJDate() { release(); }

KVStatus COBJDate::init() {
  m_application = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  m_graphics = m_application ? m_application->graphics : nullptr;
  m_resourceManager = m_application ? m_application->resourceManager : nullptr;
  if (!m_application || !m_graphics || !m_resourceManager)
    return KVF_FAIL("app_object_date", kKVErrMissingOwner);
  return kKVOk;
}

KVStatus COBJDate::release() {
  m_graphics = nullptr;
  return kKVOk;
}

// Centuries count only when divisible by 400: 1700 is a common year, 1704 a leap year.
bool COBJDate::isLeapYear(uint16_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

uint8_t COBJDate::isLeapYear() const { return isLeapYear(m_year) ? 1 : 0; }

uint8_t COBJDate::monthLength(uint8_t m, uint16_t y) {
  static constexpr uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

// 29 January + 7 = 36, which is past 31, so the date becomes 5 February. The shortest month has 28
// days, so one week crosses at most one month end. The length is read before startNewMonth changes
// the month.
void COBJDate::advanceWeek() {
  m_day = uint8_t(m_day + 7);
  const uint8_t length = monthLength(m_month, m_year);
  if (length && m_day > length) {
    m_day = uint8_t(m_day - length);
    startNewMonth();
  }
  updateDaySuffix();
}

void COBJDate::startNewMonth() {
  if (m_month == 12) {
    m_month = 1;
    ++m_year;
  } else {
    ++m_month;
  }
  // The month and year have already moved, so updatePrices gets the new month.
  CAppWorldOwner* owner = CAppWorldOwner::of(this);
  if (!owner) return;
  owner->applyInterest();
  owner->updatePrices(m_month);
  owner->rerollContrabandPorts();
  owner->renewShipsForSale();
}

// 11, 12 and 13 fall to the default and take the same suffix as 4.
uint16_t COBJDate::daySuffixTextId(uint8_t d) {
  switch (d) {
    case 1:
    case 21:
    case 31: return kAppStringSuffixSt;
    case 2:
    case 22: return kAppStringSuffixNd;
    case 3:
    case 23: return kAppStringSuffixRd;
    default: return kAppStringSuffixTh;
  }
}

void COBJDate::updateDaySuffix() { m_daySuffixId = daySuffixTextId(m_day); }

uint16_t COBJDate::getMonthShortNameTextId(uint8_t m) {
  return m >= 1 && m <= 11 ? uint16_t(kAppStringMonthShortFirst + m - 1) : uint16_t(kAppStringMonthShortDecember);
}

void COBJDate::formatDate(uint8_t d, uint8_t m, uint16_t y, uint16_t suffixId, char16_t* out, size_t capacity) const {
  if (!out || capacity == 0) return;
  // A missing string reads as empty, which leaves its part out.
  char16_t name[4] = {}, suffix[10] = {}, separator[10] = {};
  if (m_resourceManager) {
    m_resourceManager->getString(getMonthShortNameTextId(m), name, 4);
    m_resourceManager->getString(suffixId, suffix, 10);
    m_resourceManager->getString(kAppStringDateSeparator, separator, 10);
  }
  // One number buffer serves day and year, so the day must be appended before the year is
  // converted.
  char16_t number[8];
  KVFWStrCopy(out, capacity, name);
  KVFWStrCat(out, capacity, separator);
  KVFWStrCat(out, capacity, KVFIntToWStr(number, 8, d));
  KVFWStrCat(out, capacity, suffix);
  KVFWStrCat(out, capacity, separator);
  KVFWStrCat(out, capacity, KVFIntToWStr(number, 8, y));
}

KVStatus COBJDate::serialize(KVFStream& stream) {
  // Moved through copies, so that a read is taken over only whole and valid.
  uint8_t m = m_month, d = m_day;
  uint16_t suffix = m_daySuffixId, y = m_year;
  KVStatus st = KVFSerializeU8(stream, &m, 1);
  if (st < 0) return KVF_FAIL("app_object_date", st);
  st = KVFSerializeU8(stream, &d, 1);
  if (st < 0) return KVF_FAIL("app_object_date", st);
  st = KVFSerializeU16(stream, &suffix, 1);
  if (st < 0) return KVF_FAIL("app_object_date", st);
  st = KVFSerializeU16(stream, &y, 1);
  if (st < 0) return KVF_FAIL("app_object_date", st);
  if (!KVFStreamReads(stream)) return kKVOk;
  // The calendar only ever holds a real day of its month, with that day's suffix.
  const uint8_t length = monthLength(m, y);
  // 29 February 1704 passes, 29 February 1700 does not; the members stay untouched on a refusal.
  if (length == 0 || d < 1 || d > length || suffix != daySuffixTextId(d))
    return KVF_FAIL("app_object_date", kKVErrNoStoredData);
  m_month = m;
  m_day = d;
  m_daySuffixId = suffix;
  m_year = y;
  return kKVOk;
}
