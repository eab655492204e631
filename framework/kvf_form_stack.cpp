// CKVFFormHandler's form-stack persistence: the open forms as Kfrm records of
// a user database, and the stack rebuilt from them by class name.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/kv_bytes.h"
#include "core/kv_settings.h"
#include "framework/kvf_application.h"
#include "framework/kvf_events.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_rsrc_database.h"
#include "framework/kvf_stream.h"

namespace {

constexpr uint32_t kTypeKfrm = kKVFFormRecordType;
constexpr uint32_t kTypeUser = KV_FOURCC('U', 'S', 'E', 'R');
constexpr uint16_t kRecordVersion = 2;
// A record longer than 65,535 bytes (a running game with many tasks) carries
// this version instead: older readers, whose record sizes are 16-bit, refuse
// it rather than read it cut short. Every other record stays as it was.
constexpr uint16_t kLargeRecordVersion = 3;
constexpr uint32_t kHeadSize = 20;  // SavedFormHeader

uint16_t recordVersionFor(uint32_t recordSize) {
  return recordSize > 0xFFFF ? kLargeRecordVersion : kRecordVersion;
}
// The display mode the stack was saved in. Saved gadget geometry belongs to
// that mode's layout; on the desktop the display (and so the mode) can change
// between runs, so a stack from another mode is treated like one saved under
// another language. Databases without it are taken as saved in this mode.
constexpr uint32_t kTypeKmod = kKVFDisplayModeType;

uint16_t currentDisplayMode(CKVFObject* handler) {
  auto* app = static_cast<CKVFApplication*>(handler->findAncestor(kKVFTypeApplication));
  return (app && app->graphics) ? app->graphics->getDisplayMode() : CKVFGraphics::kNoDisplayMode;
}

// A form record whose own bytes are whole: its checksum and its version.
bool isWholeFormRecord(const uint8_t* record, uint32_t size) {
  return record && size >= kHeadSize && KVRecordChecksumHolds(record, size) &&
         KVReadBE16(record + 4) == recordVersionFor(size);
}

// A whole form record whose class name is registered.
bool isSoundFormRecord(const uint8_t* record, uint32_t size, const KVFFactoryMap& map) {
  if (!isWholeFormRecord(record, size)) return false;
  char className[kKVFObjectNameSize + 1] = {};
  std::memcpy(className, record + 8, kKVFObjectNameSize);
  return std::memchr(record + 8, 0, kKVFObjectNameSize) && map.find(className);
}

// The form records stand in the table in the order the save wrote them,
// bottom up, and their ids say the same. When the ids are not 0, 1, ... (one
// out of sequence or given twice), or a whole form record stands under a type
// no reader knows, the records are read in table order; and the one two-byte
// record is the display mode's when its own key was damaged. True when a key
// had to be put right.
bool putKeysInOrder(CKVResourceDatabaseWin32& core, const KVFFactoryMap& map, uint32_t found) {
  // Where the table lost an entry that was not found again, a gap in the
  // ids may be that record, not a damaged key: nothing is guessed.
  const bool lost = core.repaired().lost > found;
  std::vector<uint16_t> forms, twoBytes;
  std::vector<uint16_t> ids;
  bool keysRight = true, modeThere = false;
  for (uint16_t i = 0; i < core.getResourceCount(); ++i) {
    uint32_t type = 0, size = 0;
    uint16_t id = 0;
    if (core.getResourceInfo(i, type, id, size) != kKVOk) break;
    if (type == kTypeKmod && id == 0 && size == 2) modeThere = true;
    if (size == 2 && type != kTypeKfrm) twoBytes.push_back(i);
    if (type != kTypeKfrm && (type == kTypeKmod || !isSoundFormRecord(core.getResourceAt(i), size, map))) continue;
    if (type != kTypeKfrm) keysRight = false;
    ids.push_back(id);
    forms.push_back(i);
  }
  // Ids that are 0, 1, ... in any order are right as they are.
  std::sort(ids.begin(), ids.end());
  for (size_t j = 0; j < ids.size(); ++j)
    if (ids[j] != j) keysRight = false;
  bool mended = false;
  if (!keysRight && !lost) {
    for (size_t j = 0; j < forms.size(); ++j) (void)core.setResourceKey(forms[j], kTypeKfrm, uint16_t(j));
    mended = true;
  }
  if (!modeThere && twoBytes.size() == 1 && !lost) {
    (void)core.setResourceKey(twoBytes[0], kTypeKmod, 0);
    mended = true;
  }
  return mended;
}

// How many form records have an id of at least from.
uint16_t formRecordsFrom(const CKVResourceDatabaseWin32& core, uint16_t from) {
  uint16_t count = 0;
  for (uint16_t i = 0; i < core.getResourceCount(); ++i) {
    uint32_t type = 0, size = 0;
    uint16_t id = 0;
    if (core.getResourceInfo(i, type, id, size) == kKVOk && type == kTypeKfrm && id >= from) ++count;
  }
  return count;
}

// Whether the application has that display mode; an application that lists
// none cannot tell, and takes every mode for one of its own.
bool isDisplayModeOf(CKVFApplication& app, uint16_t mode) {
  const DisplayMode* modes = nullptr;
  const uint16_t count = app.getDisplayModes(&modes);
  if (!modes || count == 0) return true;
  for (uint16_t i = 0; i < count; ++i)
    if (uint16_t(modes[i].modeId) == mode) return true;
  return false;
}

// Whether entry index holds a whole record by its own checks: the display
// mode's two bytes, or any other record under the checksum in its first four.
bool holdsWholeRecord(CKVResourceDatabaseWin32& core, uint16_t index) {
  uint32_t type = 0, size = 0;
  uint16_t id = 0;
  if (core.getResourceInfo(index, type, id, size) != kKVOk) return false;
  if (type == kTypeKmod) return size == 2;
  return KVRecordChecksumHolds(core.getResourceAt(index), size);
}

// The records lie one after another in table order. Where one and the next
// both fail their checks and exactly one boundary between them lets both
// pass, the offset between them was damaged: the boundary is put there. An
// empty record is none of that: the save writes one for a record whose bytes
// were lost, and the record before it keeps what was found, as it was.
// True when one was put right.
bool putBoundsRight(CKVResourceDatabaseWin32& core) {
  bool mended = false;
  for (uint16_t k = 0; k + 1 < core.getResourceCount(); ++k) {
    if (holdsWholeRecord(core, k) || holdsWholeRecord(core, uint16_t(k + 1))) continue;
    uint32_t offset = 0, size = 0, nextOffset = 0, nextSize = 0, nextType = 0;
    uint16_t id = 0;
    const uint8_t* a = core.getResourceAt(k);
    const uint8_t* b = core.getResourceAt(uint16_t(k + 1));
    if (!a || !b || core.getResourceExtent(k, offset, size) != kKVOk ||
        core.getResourceExtent(uint16_t(k + 1), nextOffset, nextSize) != kKVOk ||
        core.getResourceInfo(uint16_t(k + 1), nextType, id, nextSize) != kKVOk || offset + size != nextOffset ||
        size < 4 || nextSize == 0)
      continue;
    std::vector<uint8_t> both;
    try {
      both.reserve(size_t(size) + nextSize);
    } catch (...) {
      continue;
    }
    both.insert(both.end(), a, a + size);
    both.insert(both.end(), b, b + nextSize);
    const uint32_t total = uint32_t(both.size());
    uint32_t boundary = 0;
    int found = 0;
    for (uint32_t n : KVRecordLengthsWithChecksum(both.data(), total, KVReadBE32(both.data()))) {
      if (n >= total) continue;
      const uint8_t* second = both.data() + n;
      const uint32_t rest = total - n;
      const bool whole = nextType == kTypeKmod ? rest == 2 : KVRecordChecksumHolds(second, rest);
      if (whole) {
        boundary = n;
        ++found;
      }
    }
    if (found != 1) continue;
    (void)core.setResourceExtent(k, offset, boundary);
    (void)core.setResourceExtent(uint16_t(k + 1), offset + boundary, total - boundary);
    mended = true;
  }
  return mended;
}

// Where the table lost an entry, the record before it holds that record's
// bytes behind its own. Where exactly one length of a failing record passes
// its checksum and the bytes after it are a whole record too (or the two
// bytes of the display mode at the end of the file), the record found gets
// an entry of its own, keyed kKVFRecoveredType: what it is, its readers
// tell from its bytes. Returns how many were found.
uint32_t findLostRecords(CKVResourceDatabaseWin32& core) {
  uint32_t found = 0;
  for (uint16_t k = 0; k < core.getResourceCount() && found < core.repaired().lost; ++k) {
    uint32_t type = 0, size = 0, offset = 0;
    uint16_t id = 0;
    if (core.getResourceInfo(k, type, id, size) != kKVOk || core.getResourceExtent(k, offset, size) != kKVOk) continue;
    if (type == kTypeKmod || holdsWholeRecord(core, k)) continue;
    const uint8_t* data = core.getResourceAt(k);
    if (!data || size < 8) continue;
    const bool last = k + 1 == core.getResourceCount();
    uint32_t boundary = 0;
    int matches = 0;
    for (uint32_t n : KVRecordLengthsWithChecksum(data, size, KVReadBE32(data))) {
      if (n >= size) continue;
      const uint32_t rest = size - n;
      if ((last && rest == 2) || KVRecordChecksumHolds(data + n, rest)) {
        boundary = n;
        ++matches;
      }
    }
    if (matches != 1) continue;
    if (core.setResourceExtent(k, offset, boundary) != kKVOk ||
        core.insertResourceAt(uint16_t(k + 1), kKVFRecoveredType, 0, offset + boundary, size - boundary) != kKVOk)
      continue;
    ++found;
  }
  return found;
}

}  // namespace

bool CKVFFormHandler::mendRecords(CKVFRsrcDatabase& db, const KVFFactoryMap& map) {
  if (!db.core()) return false;
  const bool boundsMended = putBoundsRight(*db.core());
  const uint32_t found = findLostRecords(*db.core());
  return putKeysInOrder(*db.core(), map, found) || boundsMended;
}

namespace {

void sendEvent(CKVFForm* form, uint32_t type) {
  FormEvent e;
  e.type = type;
  form->onFormEvent(e);
}

}  // namespace

KVStatus CKVFFormHandler::saveForms(uint32_t creator, const KVChar* name) {
  std::unique_ptr<CKVFRsrcDatabase> db(new (std::nothrow) CKVFRsrcDatabase());
  std::unique_ptr<CKVFRsrcDatabase> old(new (std::nothrow) CKVFRsrcDatabase());
  if (!db || !db->core() || !old || !old->core())
    return KVF_FAIL("kvf_form_handler", kKVErrNoMemory);
  // The previous database stays untouched until its replacement is complete.
  const KVStatus opened = old->open(name, creator, kTypeUser, kKVFDatabaseReadOnly);
  // A file that cannot be read at all is never replaced.
  if (opened == kKVErrUnreadable) return KVF_FAIL("kvf_form_handler", opened);
  const bool hadOld = opened == kKVOk;
  auto keep = std::find(m_keepBeforeSave.begin(), m_keepBeforeSave.end(), std::u16string(name ? name : u""));
  KVStatus st = db->openNew(name, creator, kTypeUser);
  if (st < 0) return KVF_FAIL("kvf_form_handler", st);
  // What is in the way of the new file and is not the healthy database just
  // read (a file that could not be read whole, or no user database at all)
  // is kept beside it. It stays in place until the new file replaces it, so
  // a write that fails leaves everything as it was.
  std::string kept;
  // A table that had to be mended is never the healthy database.
  const bool replacesOld = hadOld && !old->core()->repaired().damaged && old->core()->path() == db->core()->path();
  if (keep != m_keepBeforeSave.end() || !replacesOld) st = KVKeepDatabaseFileAside(name, kept);
  old->discard();
  if (st < 0) {
    db->discard();
    return KVF_FAIL("kvf_form_handler", st);
  }
  for (Entry* e = m_bottom; e; e = e->above) sendEvent(e->form, kFormEventAboutToSave);

  // Held records go back above the forms they were restored over, unless a
  // stack of their kind was begun here since.
  const bool holding = !m_held.records.empty() && m_held.name == std::u16string(name ? name : u"") &&
                       !findForm(heldKeyFormId());
  if (!m_held.records.empty() && !holding && m_held.name == std::u16string(name ? name : u"")) dropHeldStack();

  uint16_t recordId = 0;
  for (Entry* e = m_bottom; e && st >= 0; e = e->above) {
    CKVFForm* form = e->form;
    if (form->getName()[0] == 0 || form->isClosing()) continue;
    if (holding && recordId >= m_held.below) break;
    const uint32_t stateSize = form->serializedSize();
    if (stateSize == CKVFForm::kKVFStateTooLarge || stateSize > kKVFStreamLimit - kHeadSize) {
      st = kKVErrStreamOverrun;
      break;
    }
    const uint32_t size = stateSize + kHeadSize;
    const uint8_t zero = 0;
    st = db->newResource(kTypeKfrm, recordId, 1, &zero);
    if (st >= 0) st = db->resizeResource(kTypeKfrm, recordId, size);
    uint8_t* record = st >= 0 ? db->getResource(kTypeKfrm, recordId) : nullptr;
    if (st >= 0 && !record) st = kKVErrGeneral;
    if (st >= 0) {
      KVFStream out;
      out.mode = kKVFStreamWriteDatabase;
      out.buffer = record;
      out.size = size;
      out.database = db.get();
      uint32_t checksum = 0;
      uint16_t version = recordVersionFor(size);
      uint16_t formId = form->getFormId();
      uint8_t className[kKVFObjectNameSize] = {};
      std::memcpy(className, form->getName(), std::strlen(form->getName()));
      uint16_t language = m_language;
      st = KVFSerializeU32(out, &checksum, 1);
      if (st >= 0) st = KVFSerializeU16(out, &version, 1);
      if (st >= 0) st = KVFSerializeU16(out, &formId, 1);
      if (st >= 0) st = KVFSerializeBytes(out, kKVFObjectNameSize, className);
      if (st >= 0) st = KVFSerializeU16(out, &language, 1);
      if (st >= 0) st = form->saveState(out, db.get());
      if (st >= 0) st = db->writeU32(record, 0, KVComputeRecordChecksum(record, size));
      // The core keeps no lock count: its answer to a release means nothing.
      db->releaseResource(kTypeKfrm, recordId);
    }
    // However a record failed to be written, the save reports a failed save.
    if (st < 0) st = kKVErrStreamOverrun;
    ++recordId;
  }
  for (size_t i = 0; holding && st >= 0 && i < m_held.records.size(); ++i) {
    const std::vector<uint8_t>& r = m_held.records[i];
    st = db->newResource(kTypeKfrm, recordId++, uint32_t(r.size()), r.data());
  }
  if (st >= 0) {
    const uint16_t mode = holding ? m_held.mode : currentDisplayMode(this);
    const uint8_t bytes[2] = {uint8_t(mode >> 8), uint8_t(mode)};
    st = db->newResource(kTypeKmod, 0, 2, bytes);
  }
  if (st >= 0) st = db->close();  // writes the whole file, then renames it into place
  if (st < 0) {
    db->discard();
    if (!kept.empty()) std::remove(kept.c_str());  // the file it names is still in place
    return KVF_FAIL("kvf_form_handler", st);
  }
  if (keep != m_keepBeforeSave.end()) m_keepBeforeSave.erase(keep);
  // A previous database found in another folder (a search folder the player
  // keeps) is left alone: the new one in the save folder is found first.

  for (Entry* e = m_bottom; e; e = e->above) sendEvent(e->form, kFormEventSaved);
  return kKVOk;
}

KVStatus CKVFFormHandler::restoreForms(uint32_t creator, const KVChar* name, bool deleteAfter, uint16_t keepFormId,
                                       bool holdAboveKeep) {
  auto* app = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  if (!app) return KVF_FAIL("kvf_form_handler", kKVErrMissingOwner);
  std::unique_ptr<CKVFRsrcDatabase> db(new (std::nothrow) CKVFRsrcDatabase());
  if (!db || !db->core()) return KVF_FAIL("kvf_form_handler", kKVErrNoMemory);
  m_lastRestore = RestoreReport();
  KVStatus st = db->open(name, creator, kTypeUser, kKVFDatabaseReadOnly);
  if (st < 0) return st;
  m_restoring = name ? name : u"";
  dropHeldStack();
  // A table that was mended holds less than was written: the file is kept.
  if (db->core()->repaired().damaged) {
    m_lastRestore.tableMended = true;
    m_lastRestore.lostEntries = db->core()->repaired().lost;
    keepBeforeNextSave(name);
  }
  if (db->core()->repaired().header) {
    m_lastRestore.headerMended = true;
    keepBeforeNextSave(name);
  }
  if (mendRecords(*db, app->factoryMap)) {
    m_lastRestore.keysMended = true;
    keepBeforeNextSave(name);
  }

  bool otherMode = false;
  uint16_t savedMode = CKVFGraphics::kNoDisplayMode;
  if (db->getResourceSize(kTypeKmod, 0) == 2) {
    if (const uint8_t* m = db->getResource(kTypeKmod, 0)) {
      savedMode = uint16_t((m[0] << 8) | m[1]);
      otherMode = savedMode != currentDisplayMode(this);
      db->releaseResource(kTypeKmod, 0);
    }
  }
  if (otherMode && !isDisplayModeOf(*app, savedMode)) {
    // A mode no display has: the record is damaged, and the stack comes
    // back in this mode rather than being held for ever.
    m_lastRestore.modeMended = true;
    keepBeforeNextSave(name);
    otherMode = false;
    savedMode = CKVFGraphics::kNoDisplayMode;
  }

  bool failed = false;
  uint16_t firstUnread = 0;
  for (uint16_t recordId = 0;; ++recordId) {
    firstUnread = recordId;
    const uint32_t size = db->getResourceSize(kTypeKfrm, recordId);
    if (size == 0) {
      // Records after a gap in the ids are never read: that is not the end.
      m_lastRestore.recordsLeft = formRecordsFrom(*db->core(), recordId);
      if (m_lastRestore.recordsLeft) keepBeforeNextSave(name);
      break;
    }
    uint8_t* record = db->getResource(kTypeKfrm, recordId);
    bool ok = record && size >= kHeadSize;
    KVFStream in;
    in.mode = kKVFStreamReadDatabase;
    in.buffer = record;
    in.size = size;
    in.database = db.get();
    uint32_t stored = 0;
    uint16_t version = 0, formId = 0, language = 0;
    uint8_t className[kKVFObjectNameSize] = {};
    if (ok) {
      ok = KVFSerializeU32(in, &stored, 1) >= 0 && KVRecordChecksumMatches(record, size, stored);
      ok = ok && KVFSerializeU16(in, &version, 1) >= 0 && version == recordVersionFor(size);
      ok = ok && KVFSerializeU16(in, &formId, 1) >= 0;
      ok = ok && KVFSerializeBytes(in, kKVFObjectNameSize, className) >= 0;
      ok = ok && std::memchr(className, 0, kKVFObjectNameSize) != nullptr;
      ok = ok && KVFSerializeU16(in, &language, 1) >= 0;
    }
    CKVFForm* form = nullptr;
    if (ok) {
      CKVFObject* object = createObjectByName(app->factoryMap, reinterpret_cast<const char*>(className));
      form = dynamic_cast<CKVFForm*>(object);
      if (!form) delete object;
      ok = form != nullptr;
    }
    if (ok && otherMode && language == m_language && !form->restoresDespiteLanguage()) {
      // This record and those above it belong to the other mode's screens.
      delete form;
      if (record) db->releaseResource(kTypeKfrm, recordId);
      holdRecords(*db, recordId, savedMode);
      break;
    }
    if (ok && language != m_language && !form->restoresDespiteLanguage()) {
      delete form;
      ok = false;
    } else if (ok) {
      // The handler owns the form from here, whatever the outcome.
      ok = openForm(formId, form, 0) == kKVOk && getTopForm() == form && form->getFormId() == formId;
      if (ok) {
        sendEvent(form, kFormEventAboutToRestore);
        ok = form->restoreState(in, db.get()) == kKVOk;
        if (ok) sendEvent(form, kFormEventRestored);
      }
    }
    if (record) db->releaseResource(kTypeKfrm, recordId);
    if (ok && holdAboveKeep && formId == keepFormId) {
      // The screens above stay in the database, unread, until a stack of
      // their kind is begun here.
      holdRecords(*db, uint16_t(recordId + 1), savedMode == CKVFGraphics::kNoDisplayMode ? currentDisplayMode(this) : savedMode);
      break;
    }
    if (!ok) {
      failed = true;
      m_lastRestore.failed = true;
      m_lastRestore.failedRecord = recordId;
      break;
    }
  }

  if (failed || m_lastRestore.recordsLeft) noteUnread(*db->core(), firstUnread);
  const bool incomplete = failed || isKeptBeforeSave(m_restoring) || !m_held.records.empty();
  m_restoring.clear();
  if (failed) keepBeforeNextSave(name);
  if (!failed) {
    // A database that was not read whole is never deleted after reading.
    if (deleteAfter && !incomplete) (void)db->deleteDatabase();  // a file that cannot be deleted is only left behind
    return kKVOk;
  }
  bool keepOpen = false;
  if (keepFormId != kKVNoId) {
    for (Entry* e = m_bottom; e; e = e->above) {
      if (e->form->getFormId() == keepFormId) keepOpen = true;
      else e->form->markClosing();
    }
  }
  if (keepOpen) {
    db->discard();
    return 4;
  }
  db->discard();
  closeAllForms();
  return kKVErrNoStoredData;
}

void CKVFFormHandler::holdRecords(CKVFRsrcDatabase& db, uint16_t from, uint16_t mode) {
  m_held.name = m_restoring;
  m_held.mode = mode;
  m_held.below = from;
  for (uint16_t id = from;; ++id) {
    const uint32_t size = db.getResourceSize(kTypeKfrm, id);
    const uint8_t* record = size ? db.getResource(kTypeKfrm, id) : nullptr;
    if (!record) break;
    m_held.records.emplace_back(record, record + size);
    db.releaseResource(kTypeKfrm, id);
  }
  // Held records are written back as they are: one that is not whole (its
  // checksum, its version) would be cut for good. They are dropped instead;
  // the damaged file is kept whole beside the next one written.
  const bool whole = std::all_of(m_held.records.begin(), m_held.records.end(), [](const std::vector<uint8_t>& r) {
    return isWholeFormRecord(r.data(), uint32_t(r.size()));
  });
  if (!whole) {
    m_lastRestore.heldDamaged = true;
    keepBeforeNextSave(m_restoring.c_str());
    dropHeldStack();
  }
  for (const std::vector<uint8_t>& r : m_held.records) m_lastRestore.heldFormIds.push_back(heldFormId(r));
  m_lastRestore.heldMode = m_held.records.empty() ? CKVFGraphics::kNoDisplayMode : mode;
}

void CKVFFormHandler::noteUnread(CKVResourceDatabaseWin32& core, uint16_t from) {
  for (uint16_t i = 0; i < core.getResourceCount(); ++i) {
    uint32_t type = 0, size = 0;
    uint16_t id = 0;
    if (core.getResourceInfo(i, type, id, size) != kKVOk || type != kTypeKfrm || id < from) continue;
    const uint8_t* record = core.getResourceAt(i);
    RestoreReport::Unread unread;
    if (record && size >= 8) unread.formId = KVReadBE16(record + 6);
    unread.whole = isWholeFormRecord(record, size);
    m_lastRestore.unread.push_back(unread);
  }
}

void CKVFFormHandler::dropHeldStack() { m_held = HeldStack(); }

uint16_t CKVFFormHandler::heldKeyFormId() const {
  if (m_held.records.empty()) return kKVNoId;
  const std::vector<uint16_t> ids = heldFormIds();
  if (std::find(ids.begin(), ids.end(), m_heldKey) != ids.end()) return m_heldKey;
  return ids.front();
}

std::vector<uint16_t> CKVFFormHandler::heldFormIds() const {
  std::vector<uint16_t> ids;
  for (const std::vector<uint8_t>& r : m_held.records) ids.push_back(heldFormId(r));
  return ids;
}

uint16_t CKVFFormHandler::heldFormId(const std::vector<uint8_t>& record) {
  return record.size() >= kHeadSize ? uint16_t((record[6] << 8) | record[7]) : kKVNoId;
}

void CKVFFormHandler::keepBeforeNextSave(const KVChar* name) {
  const std::u16string which = name ? std::u16string(name) : m_restoring;
  if (which.empty() || isKeptBeforeSave(which)) return;
  m_keepBeforeSave.push_back(which);
}

bool CKVFFormHandler::isKeptBeforeSave(const std::u16string& name) const {
  return std::find(m_keepBeforeSave.begin(), m_keepBeforeSave.end(), name) != m_keepBeforeSave.end();
}
