// The ship a ship screen shows in its picture gadget: the screen holds the
// picture's blob set while it is open and gives it back when it goes.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

class CKVFForm;
class CKVFGraphics;

class CAppShipPicture {
 public:
  static constexpr uint16_t kNoSet = kKVNoId;

  CAppShipPicture() = default;
  CAppShipPicture(const CAppShipPicture&) = delete;
  CAppShipPicture& operator=(const CAppShipPicture&) = delete;
  ~CAppShipPicture();

  // Loads the type's set and gives the gadget its first picture: the load's
  // status (the set is held only when it loaded), -5 when the set holds no
  // picture; a type without a drawing shows none and is no failure.
  KVStatus show(CKVFForm* form, uint16_t gadgetId, uint16_t shipType);
  uint16_t set() const { return m_set; }

 private:
  void release();

  CKVFGraphics* m_graphics = nullptr;
  uint16_t m_set = kNoSet;
};
