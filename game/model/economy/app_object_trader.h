// The travelling trader: three magic dolls on offer and a character of his
// own, whom the trader screens show and whom every port answers as its
// keeper of kind 5. He brings new stock every second voyage.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class COBJNpc;

class COBJTrader : public CKVFObject {
 public:
  static constexpr int kStockSize = 3;
  static constexpr uint16_t kEmpty = 0;  // a sold or unfilled place
  // Draws pick 708..726; 727 is a doll too but never drawn, yet a save may hold it.
  static constexpr uint16_t kFirstDoll = 708;
  static constexpr uint16_t kDrawnDolls = 19;
  static constexpr uint16_t kLastDoll = 727;
  static constexpr uint8_t kDollKind = 14;
  static constexpr int kMaxDraws = 250;
  // Three ids and the character's block.
  static constexpr uint32_t kSavedSize = 470;

  // The parent is the in-game root form.
  explicit COBJTrader(CKVFObject* parent);
  ~COBJTrader() override;

  // The three ids, then the character. A read is taken over only whole: ids
  // that are not 0 or a doll give -4, a damaged character its status, and
  // the trader stays as it was.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  // -50 (reported) without the application object: no stock, no character.
  virtual KVStatus init();
  virtual KVStatus release();

  // New stock: dolls the captain owns in none of his item slots and that are
  // neither on offer now nor already picked, drawn at random up to 250 times;
  // places the draws did not fill stay empty.
  void pickItems();

  uint16_t m_stock[kStockSize] = {};  // display order; the buy screen clears a sold one to 0
  CKVFObject* m_application = nullptr;
  COBJNpc* m_character = nullptr;  // owned

 private:
  // Whether a doll may fill a new place: not owned, not on offer now, not picked.
  bool isOfferable(uint16_t id, const uint16_t* picked, int count) const;
};
