#include "game/screens/front_door/app_form_user.h"

#include <cstring>
#include <new>
#include <string>

#include "core/kv_bytes.h"
#include "core/kv_database.h"
#include "core/kv_settings.h"
#include "core/kv_startup.h"
#include "framework/kvf_application.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_rsrc_database.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/model/app_preferences.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_date.h"

namespace {
constexpr uint32_t kTypeSlot = CAppUserForm::kTypeSlot;
constexpr uint32_t kTypeForm = kKVFFormRecordType;
constexpr uint32_t kTypeMode = kKVFDisplayModeType;

// How long the slot record at record claims to be by its own head; 0 when
// its head is not there.
uint32_t ownSlotLength(const uint8_t* record, uint32_t available) {
  if (!record || available < CAppUserForm::kSlotHeadSize) return 0;
  const uint16_t n = KVReadBE16(record + 4);
  if (n != CAppUserForm::kLargeSlotMark) return CAppUserForm::kSlotHeadSize + n;
  if (available < CAppUserForm::kLargeSlotHeadSize) return 0;
  const uint64_t large = uint64_t(CAppUserForm::kLargeSlotHeadSize) + KVReadBE32(record + 6);
  return large > UINT32_MAX ? 0 : uint32_t(large);
}

// A slot record whose own bytes are whole: as long as its head says, under
// its checksum.
bool isWholeSlotRecord(const uint8_t* record, uint32_t size) {
  return record && size >= CAppUserForm::kSlotHeadSize && ownSlotLength(record, size) == size &&
         KVRecordChecksumHolds(record, size);
}

// The slots stand in the table in their order, 0 to 9, as the save wrote
// them. When their keys are not ten different slot ids (one out of range or
// given twice, or a type no reader knows on a whole slot record), the ten
// records that are slots by their type or by their own bytes are read in
// table order. Nothing is put right unless exactly ten are there.
void putSlotKeysInOrder(CKVResourceDatabaseWin32& core) {
  std::vector<uint16_t> slots;
  bool seen[CAppUserForm::kSlotCount] = {};
  bool keysRight = true;
  for (uint16_t i = 0; i < core.getResourceCount(); ++i) {
    uint32_t type = 0, size = 0;
    uint16_t id = 0;
    if (core.getResourceInfo(i, type, id, size) != kKVOk) break;
    if (type == kTypeForm || type == kTypeMode) continue;
    // A record found where the table lost its entry has no id of its own.
    const bool idKnown = type != kKVFRecoveredType;
    if (type != kTypeSlot &&
        ((idKnown && id >= CAppUserForm::kSlotCount) || !isWholeSlotRecord(core.getResourceAt(i), size)))
      continue;
    if (type != kTypeSlot || id >= CAppUserForm::kSlotCount || seen[id]) keysRight = false;
    else seen[id] = true;
    slots.push_back(i);
  }
  if (keysRight || slots.size() != size_t(CAppUserForm::kSlotCount)) return;
  for (size_t j = 0; j < slots.size(); ++j) (void)core.setResourceKey(slots[j], kTypeSlot, uint16_t(j));
}

// A running game's label: the captain's name, " - ", the calendar's date.
void describeGame(const CKVFForm* rootForm, char16_t* out, size_t capacity) {
  out[0] = 0;
  const auto* game = dynamic_cast<const CAppGameForm*>(rootForm);
  if (!game) return;
  if (game->m_captain) KVFWStrCopy(out, capacity, game->m_captain->m_fullName);
  if (const COBJDate* date = game->m_calendar) {
    char16_t text[COBJDate::kTextCapacity] = {};
    date->formatDate(date->m_day, date->m_month, date->m_year, date->m_daySuffixId, text, COBJDate::kTextCapacity);
    KVFWStrCat(out, capacity, u" - ");
    KVFWStrCat(out, capacity, text);
  }
}
}  // namespace

CAppUserForm::CAppUserForm() {
  setName("frmuser");
  // Its record holds the user's slots: restored under any interface language.
  setRestoreDespiteLanguage(true);
}

CAppUserForm::~CAppUserForm() { clearSlots(); }

void CAppUserForm::clearSlots() {
  for (int i = 0; i < kSlotCount; ++i) clearSlot(i);
}

void CAppUserForm::clearSlot(int32_t index) {
  if (index < 0 || index >= kSlotCount) return;
  delete[] m_slots[index].buffer;
  m_slots[index] = SaveSlot();
}

void CAppUserForm::clearAllSlots() {
  m_bonus = 0;
  clearSlots();
}

CAppPreferences* CAppUserForm::preferences() const { return AppPreferencesOf(this); }

KVStatus CAppUserForm::serialize(KVFStream& stream) {
  KVStatus st = KVFSerializeU8(stream, &m_bonus, 1);
  if (st < 0) return KVF_FAIL("app_form_user", st);
  if (stream.database && (stream.mode == kKVFStreamReadDatabase || stream.mode == kKVFStreamWriteDatabase))
    return moveSlots(stream);
  return kKVOk;
}

uint32_t CAppUserForm::slotRecordSize(uint32_t gameSize) {
  const uint64_t shortRecord = uint64_t(kSlotHeadSize) + gameSize;
  return shortRecord > 0xFFFF ? kLargeSlotHeadSize + gameSize : uint32_t(shortRecord);
}

KVStatus CAppUserForm::serialiseSlot(int32_t index, KVFStream& stream) {
  if (index < 0 || index >= kSlotCount) return kKVErrGeneral;
  SaveSlot& s = m_slots[index];
  const bool large = slotRecordSize(s.size) > 0xFFFF;
  uint16_t shortSize = large ? kLargeSlotMark : uint16_t(s.size);
  uint32_t size = s.size;
  KVStatus st = KVFSerializeU16(stream, &shortSize, 1);
  if (st >= 0 && (KVFStreamReads(stream) ? shortSize == kLargeSlotMark : large))
    st = KVFSerializeU32(stream, &size, 1);
  else size = shortSize;
  if (st < 0) return KVF_FAIL("app_form_user", st);
  // A large size is only ever written for a game the short head cannot hold.
  if (KVFStreamReads(stream) && shortSize == kLargeSlotMark && slotRecordSize(size) <= 0xFFFF)
    return KVF_FAIL("app_form_user", kKVErrNoStoredData);
  st = KVFSerializeWChars(stream, kDescriptionSize, s.description);
  if (st < 0) return KVF_FAIL("app_form_user", st);
  s.description[kDescriptionSize - 1] = 0;
  if (KVFStreamReads(stream) && size != s.size) {
    // The stored size is checked against what the record holds before
    // anything is allocated for it.
    if (uint64_t(stream.position) + size > stream.size) return KVF_FAIL("app_form_user", kKVErrStreamOverrun);
    delete[] s.buffer;
    s.buffer = nullptr;
    s.size = 0;
    if (size) {
      s.buffer = new (std::nothrow) uint8_t[size];
      if (!s.buffer) return KVF_FAIL("app_form_user", kKVErrNoMemory);
      s.size = size;
    }
  }
  if (s.size) {
    st = KVFSerializeBytes(stream, s.size, s.buffer);
    if (st < 0) return KVF_FAIL("app_form_user", st);
  }
  return kKVOk;
}

KVStatus CAppUserForm::moveSlots(KVFStream& stream) {
  auto* db = dynamic_cast<CKVFRsrcDatabase*>(stream.database);
  if (!db) return kKVErrGeneral;
  if (stream.mode == kKVFStreamWriteDatabase) {
    for (uint16_t i = 0; i < kSlotCount; ++i) {
      const uint32_t size = slotRecordSize(m_slots[i].size);
      const uint8_t zero = 0;
      (void)db->removeResource(kTypeSlot, i);  // a slot that is not there needs no removing
      const std::vector<uint8_t>& unreadable = m_slots[i].unreadable;
      // A record that was lost is written as an empty one, which no save of
      // a game writes: the slot goes on showing that it could not be read,
      // and what was left of it stays in the copy of the log made then.
      if (!unreadable.empty() || m_slots[i].missing) {
        const KVStatus st = db->newResource(kTypeSlot, i, uint32_t(unreadable.size()), unreadable.data());
        if (st < 0) return KVF_FAIL("app_form_user", st);
        continue;
      }
      KVStatus st = db->newResource(kTypeSlot, i, 1, &zero);
      if (st >= 0) st = db->resizeResource(kTypeSlot, i, size);
      if (st < 0) return KVF_FAIL("app_form_user", st);
      uint8_t* record = db->getResource(kTypeSlot, i);
      if (!record) return KVF_FAIL("app_form_user", kKVErrGeneral);
      KVFStream out;
      out.mode = kKVFStreamWriteDatabase;
      out.buffer = record;
      out.size = size;
      out.database = db;
      uint32_t checksum = 0;
      st = KVFSerializeU32(out, &checksum, 1);
      if (st >= 0) st = serialiseSlot(i, out);
      if (st >= 0) st = db->writeU32(record, 0, KVComputeRecordChecksum(record, size));
      db->releaseResource(kTypeSlot, i);
      if (st < 0) return KVF_FAIL("app_form_user", st);
    }
    return kKVOk;
  }
  return readSlots(*db);
}

KVStatus CAppUserForm::readOneSlot(int32_t index, CKVFRsrcDatabase& db, uint8_t* record, uint32_t size,
                                   bool mended, uint32_t& own) {
  own = 0;
  if (!record || size < kSlotHeadSize) return kKVErrGeneral;
  KVFStream in;
  in.mode = kKVFStreamReadDatabase;
  in.buffer = record;
  in.size = size;
  in.position = 4;
  in.database = &db;
  bool ok = serialiseSlot(index, in) >= 0;
  // The record holds its slot and nothing more: a size that claims less
  // than is there is damage too, not a shorter game. Only where the table
  // was mended may the bytes of an entry it lost follow a slot whose own
  // bytes are whole.
  own = in.position;
  ok = ok && (own == size || mended) && KVRecordChecksumMatches(record, own, db.readU32(record, 0));
  if (!ok) clearSlot(index);
  return ok ? kKVOk : kKVErrGeneral;
}

KVStatus CAppUserForm::readSlots(CKVFRsrcDatabase& database) {
  CKVFRsrcDatabase* db = &database;
  bool damaged = false;
  const bool mended = db->core() && db->core()->repaired().damaged;
  if (db->core()) putSlotKeysInOrder(*db->core());
  // What follows a slot's own bytes in its entry, where the table lost the
  // entry of the next record.
  std::vector<uint8_t> after;
  for (uint16_t i = 0; i < kSlotCount; ++i) {
    clearSlot(i);
    const uint32_t size = db->getResourceSize(kTypeSlot, i);
    uint8_t* record = size > 0 ? db->getResource(kTypeSlot, i) : nullptr;
    const bool there = record || size > 0 || (db->core() && db->core()->hasResource(kTypeSlot, i));
    uint32_t own = 0;
    bool ok = readOneSlot(i, *db, record, size, mended, own) >= 0;
    if (!there && !after.empty() && isWholeSlotRecord(after.data(), uint32_t(after.size()))) {
      // The record whose entry the table lost, found whole behind the slot before it.
      uint32_t ownAfter = 0;
      ok = readOneSlot(i, *db, after.data(), uint32_t(after.size()), false, ownAfter) >= 0;
      if (!ok) m_slots[i].unreadable.swap(after);
      after.clear();
      continue;
    }
    if (!there && !after.empty()) {
      // What followed the slot before is all that is left of this one: it
      // is carried as this slot's record that could not be read.
      m_slots[i].unreadable.swap(after);
      KVF_FAIL("app_form_user", kKVErrGeneral);
      continue;
    }
    after.clear();
    if (ok && own < size) after.assign(record + own, record + size);
    // A damaged or missing slot is an empty slot; the others and the
    // profile are still read. A damaged record is carried over as it is;
    // one that cannot even be loaded is kept with the file. Either is named
    // as a game that could not be read.
    if (!ok) {
      clearSlot(i);
      if (record) m_slots[i].unreadable.assign(record, record + size);
      else damaged = damaged || size > 0;
      // Every slot has its record: one that is not there was lost with the table.
      if (!record) m_slots[i].missing = true;
      KVF_FAIL("app_form_user", kKVErrGeneral);
    }
    if (record) db->releaseResource(kTypeSlot, i);
  }
  if (damaged) {
    if (auto* handler = static_cast<CKVFFormHandler*>(findAncestor(kKVFTypeFormHandler))) handler->keepBeforeNextSave();
  }
  return kKVOk;
}

bool CAppUserForm::holdsRecords(const char16_t* databaseName) {
  CKVFRsrcDatabase db;
  if (db.open(databaseName, KVGetCreator(), kTypeUser, kKVFDatabaseReadOnly) < 0) return false;
  bool any = db.getResourceSize(kTypeForm, 0) > 0;
  for (uint16_t i = 0; i < kSlotCount && !any; ++i) any = db.getResourceSize(kTypeSlot, i) > 0;
  db.discard();
  return any;
}

KVStatus CAppUserForm::readSlotsFrom(const char16_t* databaseName) {
  clearAllSlots();
  CKVFRsrcDatabase db;
  KVStatus st = db.open(databaseName, KVGetCreator(), kTypeUser, kKVFDatabaseReadOnly);
  if (st < 0) return st;
  auto* handler = static_cast<CKVFFormHandler*>(findAncestor(kKVFTypeFormHandler));
  // The user form's own record was not read: its bonus flag is lost and the
  // database is kept before it is written again.
  if (handler) handler->keepBeforeNextSave(databaseName);
  // The slots are read through the table as the restore mended it, so that
  // they are what the restore found, and the log written next reads alike.
  if (auto* app = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication)))
    (void)CKVFFormHandler::mendRecords(db, app->factoryMap);
  st = readSlots(db);
  db.discard();
  return st;
}

KVStatus CAppUserForm::saveProfile(int32_t userIndex) {
  CAppPreferences* prefs = preferences();
  auto* handler = static_cast<CKVFFormHandler*>(findAncestor(kKVFTypeFormHandler));
  if (!prefs || !handler) return kKVErrMissingOwner;
  if (!prefs->isValidUser(userIndex)) return kKVErrGeneral;
  char16_t name[CAppPreferences::kFileNameSize] = {};
  char16_t user[CAppPreferences::kNameSize] = {};
  prefs->getUserName(userIndex, user);
  if (user[0] == 0) return kKVErrGeneral;
  prefs->getUserFileName(userIndex, name);
  return handler->saveForms(KVGetCreator(), name);
}

KVStatus CAppUserForm::renameProfile(int32_t userIndex, const char16_t* newName) {
  CAppPreferences* prefs = preferences();
  if (!prefs || !prefs->isValidUser(userIndex)) return kKVErrGeneral;
  if (!CAppPreferences::isStorableUserName(newName)) return kKVErrGeneral;
  char16_t oldName[CAppPreferences::kNameSize] = {};
  char16_t oldFile[CAppPreferences::kFileNameSize] = {};
  prefs->getUserName(userIndex, oldName);
  prefs->getUserFileName(userIndex, oldFile);
  if (std::u16string(oldName) != std::u16string(newName)) {
    // Another database of the new name (a user not in the list) is never written over.
    std::u16string newFile = std::u16string(newName) + CAppPreferences::kUserSuffix;
    CKVFRsrcDatabase existing;
    if (existing.open(newFile.c_str(), KVGetCreator(), kTypeUser, kKVFDatabaseReadOnly) != kKVErrDatabaseNotFound)
      return kKVErrGeneral;
  }
  prefs->setUserName(userIndex, newName);
  const KVStatus st = saveProfile(userIndex);
  if (st < 0) {
    prefs->setUserName(userIndex, oldName);  // the old database is still there
    return st;
  }
  char16_t newFile[CAppPreferences::kFileNameSize] = {};
  prefs->getUserFileName(userIndex, newFile);
  if (std::u16string(oldFile) != std::u16string(newFile)) {
    auto* handler = static_cast<CKVFFormHandler*>(findAncestor(kKVFTypeFormHandler));
    // What could not be read of the old database is kept, not deleted with it.
    if (handler && handler->isKeptBeforeSave(oldFile)) {
      (void)KVMoveDatabaseFileAside(oldFile);  // a file that cannot be moved is only left behind
    } else {
      CKVFRsrcDatabase old;
      std::string saveFolderFile;
      // Only the save folder's own file goes; one found in a search folder is
      // the player's and stays. A file that cannot be deleted is only left behind.
      if (old.open(oldFile, KVGetCreator(), kTypeUser, kKVFDatabaseReadOnly) == kKVOk &&
          KVNewDatabasePath(oldFile, saveFolderFile) == kKVOk && old.core()->path() == saveFolderFile)
        (void)old.deleteDatabase();
    }
  }
  return kKVOk;
}

KVStatus CAppUserForm::resetProfile(int32_t userIndex) {
  CAppPreferences* prefs = preferences();
  if (prefs && prefs->getCurrentUser() == userIndex) {
    clearAllSlots();
    return saveProfile(userIndex);
  }
  // Another user's fresh profile: the current user's slots stay in this form.
  SaveSlot kept[kSlotCount];
  const uint8_t keptBonus = m_bonus;
  for (int i = 0; i < kSlotCount; ++i) {
    kept[i] = m_slots[i];
    m_slots[i] = SaveSlot();
  }
  m_bonus = 0;
  const KVStatus st = saveProfile(userIndex);
  for (int i = 0; i < kSlotCount; ++i) m_slots[i] = kept[i];
  m_bonus = keptBonus;
  return st;
}

KVStatus CAppUserForm::saveGameToSlot(int32_t slot, CKVFForm* rootForm, const char16_t* description) {
  if (slot < 0 || slot >= kSlotCount || !rootForm) return kKVErrGeneral;
  const uint32_t size = rootForm->serializedSize();
  if (size == CKVFForm::kKVFStateTooLarge || size > kKVFStreamLimit - kLargeSlotHeadSize) return kKVErrStreamOverrun;
  uint8_t* buffer = new (std::nothrow) uint8_t[size ? size : 1]();
  if (!buffer) return kKVErrNoMemory;
  KVFStream out;
  out.mode = kKVFStreamWriteMemory;
  out.buffer = buffer;
  out.size = size;
  const KVStatus st = rootForm->saveState(out, nullptr);
  if (st < 0) {
    delete[] buffer;
    return st;
  }
  delete[] m_slots[slot].buffer;
  m_slots[slot].buffer = buffer;
  m_slots[slot].size = size;
  m_slots[slot].unreadable.clear();
  m_slots[slot].missing = false;
  if (description) KVFWStrCopy(m_slots[slot].description, kDescriptionSize, description);
  else describeGame(rootForm, m_slots[slot].description, kDescriptionSize);
  return kKVOk;
}

KVStatus CAppUserForm::loadGameFromSlot(int32_t slot, CKVFForm* rootForm, bool freeAfter) {
  if (slot < 0 || slot >= kSlotCount || !rootForm || !m_slots[slot].buffer) return kKVErrGeneral;
  KVFStream in;
  in.mode = kKVFStreamReadMemory;
  in.buffer = m_slots[slot].buffer;
  in.size = m_slots[slot].size;
  const KVStatus st = rootForm->restoreState(in, nullptr);
  if (st >= 0 && freeAfter) {
    delete[] m_slots[slot].buffer;
    m_slots[slot] = SaveSlot();
  }
  return st;
}
