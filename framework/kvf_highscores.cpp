/*
 * Keeps an array of core high-score tables in memory. init shuts down any earlier set, creates the
 * tables and reads each from its preferences block; one that cannot be read goes back to its
 * default text. The other methods reach a table through getTable, so a bad index gives a null
 * pointer or -1. Changes stay in memory until save or shutdown writes them.
 */
#include "framework/kvf_highscores.h"

#include <new>

#include "core/kv_startup.h"

CKVFHighscores::CKVFHighscores(CKVFObject* parent) : CKVFObject(parent) { setTypeId(kKVFTypeHighscores, this); }

CKVFHighscores::~CKVFHighscores() { shutdown(); }

// The index is added to both text ids: with a default id of 100, table 2 uses text 102. A second
// id of 0 means none and stays 0 for every table.
void CKVFHighscores::resetTable(uint16_t index) {
  const uint16_t second = m_secondDefaultId ? uint16_t(m_secondDefaultId + index) : 0;
  // A table that cannot be reset stays as it was.
  (void)KVResetHighscoreTable(m_tables[index], uint16_t(m_defaultTextId + index), second);
}

KVStatus CKVFHighscores::init(uint16_t tableCount, uint16_t entriesPerTable, uint16_t defaultTextId,
                              uint16_t secondDefaultId) {
  shutdown();
  // A count of 0 still allocates one slot, and every slot starts as a null pointer.
  m_tables = new (std::nothrow) KVHighscoreTable*[tableCount ? tableCount : 1]();
  if (!m_tables) return KVF_FAIL("kvf_highscores", kKVErrNoMemory);
  m_defaultTextId = defaultTextId;
  m_secondDefaultId = secondDefaultId;
  m_entriesPerTable = entriesPerTable;
  for (uint16_t i = 0; i < tableCount; ++i) {
    m_tables[i] = KVCreateHighscoreTable(entriesPerTable, 0);
    if (!m_tables[i]) return KVF_FAIL("kvf_highscores", kKVErrNoMemory);
    m_tableCount = uint16_t(i + 1);  // the tables made so far stay
  }
  for (uint16_t i = 0; i < m_tableCount; ++i) {
    if (KVReadHighscoreTable(m_tables[i], uint16_t(kKVFHighscorePrefsBase + i)) >= 0) continue;
    // A refused block may have left damaged header bytes: start from a fresh table.
    if (KVHighscoreTable* fresh = KVCreateHighscoreTable(entriesPerTable, 0)) {
      // The replacement exists before the old table is deleted; if it cannot be created, the old
      // table keeps its slot and is reset instead.
      KVDeleteHighscoreTable(m_tables[i]);
      m_tables[i] = fresh;
    }
    resetTable(i);
  }
  return kKVOk;
}

KVStatus CKVFHighscores::save() {
  if (!m_tables) return kKVOk;
  // Stops at the first failed write, so the tables after it are not written.
  for (uint16_t i = 0; i < m_tableCount; ++i) {
    const KVStatus st = KVWriteHighscoreTable(m_tables[i], uint16_t(kKVFHighscorePrefsBase + i));
    if (st < 0) return KVF_FAIL("kvf_highscores", st);
  }
  return kKVOk;
}

KVStatus CKVFHighscores::resetAll() {
  for (uint16_t i = 0; i < m_tableCount; ++i) resetTable(i);
  return kKVOk;
}

KVHighscoreEntry* CKVFHighscores::getEntry(uint16_t table, uint16_t entry) {
  KVHighscoreTable* t = getTable(table);
  if (!t || entry >= KVGetHighscoreCount(t)) return nullptr;
  return KVGetHighscoreEntries(t) + entry;
}

int32_t CKVFHighscores::getPosition(uint16_t table, uint32_t score) {
  KVHighscoreTable* t = getTable(table);
  return t ? KVGetHighscorePosition(t, score) : -1;
}

int32_t CKVFHighscores::insert(uint16_t table, uint32_t score, int32_t extra, const char16_t* name) {
  KVHighscoreTable* t = getTable(table);
  return t ? KVInsertHighscore(t, score, name, extra) : -1;
}

void CKVFHighscores::setLowerIsBetter(uint16_t table) {
  if (KVHighscoreTable* t = getTable(table)) t->header.order = 1;
}

const char16_t* CKVFHighscores::exportCode(uint16_t table, char16_t* out) {
  KVHighscoreTable* t = getTable(table);
  if (!t || !out || KVGetHighscoreCount(t) == 0) return nullptr;
  KVHighscoreTable* d = KVGetDefaultHighscoreTable(uint16_t(m_defaultTextId + table));
  if (!d) return nullptr;
  const uint32_t best = KVGetHighscoreEntries(t)[0].score;
  const uint32_t defaultBest = KVGetHighscoreCount(d) ? KVGetHighscoreEntries(d)[0].score : 0;
  // The default table was obtained for this call only and is deleted here, after its best score
  // has been copied out.
  KVDeleteHighscoreTable(d);
  // With order 0 a score of 500 beats a default of 400; with any other order 300 does. A tie does
  // not beat it.
  const bool beats = t->header.order == 0 ? best > defaultBest : best < defaultBest;
  if (!beats) return nullptr;
  if (KVEncodeHighscore(KVGetProductNumber(), t->header.version, table, best, 0,
                        uint16_t(KVGetHighscoreEntries(t)[0].extra), out) < 0)
    return nullptr;
  return out;
}

KVStatus CKVFHighscores::shutdown() {
  if (m_tables) {
    (void)save();  // scores that cannot be saved stay in memory
    for (uint16_t i = 0; i < m_tableCount; ++i) KVDeleteHighscoreTable(m_tables[i]);
    delete[] m_tables;
  }
  // Clearing the pointer and the count lets init and the destructor call this again without saving
  // or deleting twice.
  m_tables = nullptr;
  m_tableCount = 0;
  m_entriesPerTable = 0;
  return kKVOk;
}
