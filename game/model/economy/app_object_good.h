// One good at one port: its price limits and grid from the goods record, the
// price of this month, and the two months of the year in which it is dear
// and cheap there. The port's good list owns it.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CKVFApplication;
class CKVFGraphics;

class COBJGood : public CKVFObject {
 public:
  explicit COBJGood(CKVFObject* parent);
  ~COBJGood() override;

  // 17 bytes. A failure is reported (app_object_good) and returned. A read is
  // taken over only whole: a month outside 1..12, equal dear and cheap
  // months or a step of 0 refuse it with -4 and leave the good as it was.
  KVStatus serialize(KVFStream& stream) override;
  // -50 without the application or its graphics service.
  virtual KVStatus init();
  virtual KVStatus release();
  // Sets the good up from its record with new dear and cheap months and a
  // January price; -50 without an application object, the record's load
  // status when the goods data do not hold the id.
  [[nodiscard]] KVStatus create(int16_t goodId);
  // The price roll of month 1..12.
  void updatePrice(uint8_t month);

  int16_t m_goodId = 0;
  uint8_t m_dearMonth = 1;
  uint8_t m_cheapMonth = 1;
  // Saved with the good; nothing sets or reads them.
  uint8_t m_spare1 = 0;
  uint8_t m_spare2 = 0;
  uint16_t m_price = 0;
  uint16_t m_minimumPrice = 0;
  uint16_t m_maximumPrice = 0;
  uint16_t m_step = 0;
  uint16_t m_range = 0;
  uint8_t m_contraband = 0;

 private:
  CKVFGraphics* m_graphics = nullptr;
  CKVFApplication* m_application = nullptr;
};
