// The high-score service: a fixed number of the core's high-score tables,
// each kept in its own saved preferences block ('h0', 'h1' ...), replaced by
// its default text when the stored one is missing or damaged.
#pragma once
#include <cstdint>
#include "core/kv_highscore.h"
#include "framework/kvf_object.h"

// Table i lives in the block of prefs id kKVFHighscorePrefsBase + i.
constexpr uint16_t kKVFHighscorePrefsBase = 0x6830;  // 'h0'

class CKVFHighscores : public CKVFObject {
 public:
  explicit CKVFHighscores(CKVFObject* parent = nullptr);
  ~CKVFHighscores() override;

  [[nodiscard]] KVStatus init(uint16_t tableCount, uint16_t entriesPerTable, uint16_t defaultTextId, uint16_t secondDefaultId);
  [[nodiscard]] KVStatus save();
  [[nodiscard]] KVStatus resetAll();
  // None for a table or entry index out of range.
  KVHighscoreEntry* getEntry(uint16_t table, uint16_t entry);
  int32_t getPosition(uint16_t table, uint32_t score);
  int32_t insert(uint16_t table, uint32_t score, int32_t extra, const char16_t* name);
  void setLowerIsBetter(uint16_t table);
  // out holds kKVHighscoreCodeLength + 1 characters; none when the best
  // score does not beat the default table's best.
  const char16_t* exportCode(uint16_t table, char16_t* out);
  // Teardown: nothing is left to undo when it fails; callers need not check.
  KVStatus shutdown();

  uint16_t getTableCount() const { return m_tableCount; }
  KVHighscoreTable* getTable(uint16_t table) const { return table < m_tableCount && m_tables ? m_tables[table] : nullptr; }

 private:
  void resetTable(uint16_t index);

  uint16_t m_defaultTextId = 0;
  uint16_t m_secondDefaultId = 0;
  uint16_t m_tableCount = 0;
  uint16_t m_entriesPerTable = 0;
  KVHighscoreTable** m_tables = nullptr;
};
