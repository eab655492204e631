// The step sequences of one scenery item, read from the scenery records
// (kSET 4106): a run of variable-length records, each an item id, its
// sequences and their steps. Reading stays inside the data set: a record cut
// short ends the load with what was read so far.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CDataSceneryPosition;
class CRUToolsData;

class CDataSceneryItem : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4106;
  static constexpr uint16_t kRecordSet = 4106;
  static constexpr int kMaxSequences = 50;

  explicit CDataSceneryItem(CKVFObject* parent);
  ~CDataSceneryItem() override;

  // Creates the 50 sequences (-1 when one cannot be made: the item then has
  // fewer and loads nothing).
  virtual KVStatus createPositions();
  virtual KVStatus release();
  // Fills the item from its record in kSET 4106; an id without a record or
  // a missing data set leaves it without sequences. 0, or -18 when the
  // record is cut short (what was read stays), -1 without the data set, -5
  // without the record.
  virtual KVStatus load(uint16_t itemId);
  // The same from a data reader already open on records (tests, tools).
  KVStatus loadFrom(CRUToolsData& reader, uint16_t itemId);
  // Empties every sequence.
  void clear();

  bool hasPositions() const { return m_positionCount == kMaxSequences; }
  uint16_t itemId() const { return m_itemId; }
  uint8_t sequenceCount() const { return m_sequenceCount; }
  const CDataSceneryPosition* sequence(int i) const;

 private:
  KVStatus readRecord(CRUToolsData& reader);

  uint16_t m_itemId = 0;
  uint8_t m_sequenceCount = 0;
  int m_positionCount = 0;
  CDataSceneryPosition* m_positions[kMaxSequences] = {};
};
