// The stack of open forms. The top form gets the input; every form is
// updated each tick and drawn where it is not covered. Closing is deferred:
// forms are flagged and the next tick removes them, from the top down.
// Dirty parts of the screen that no open form paints whole are cleared to
// the screen's background before the forms draw, so a form that went away
// leaves no pixels behind where nothing else lies.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/kv_types.h"
#include "framework/kvf_object.h"

class CKVFForm;
class CKVFRsrcDatabase;
class CKVResourceDatabaseWin32;
class KVFFactoryMap;

class CKVFFormHandler : public CKVFObject {
 public:
  explicit CKVFFormHandler(CKVFObject* parent);
  // Flags every form and removes them all.
  ~CKVFFormHandler() override;

  // Adopts the form and loads it; on a failed load the form is deleted and
  // the stack is unchanged. -9 for no form.
  [[nodiscard]] KVStatus openForm(uint16_t formId, CKVFForm* form, uint32_t argument);
  // Flags the upper form with that id.
  void closeForm(uint16_t formId);
  // Flags that form when it is on the stack (the path CKVFForm::close takes).
  void closeForm(CKVFForm* form);
  // Flags every form above the first with that id (counted from the top), and
  // that one too when inclusive; every form when none has the id.
  void closeFormsAbove(uint16_t formId, uint8_t inclusive);
  void closeAllForms();
  CKVFForm* findForm(uint16_t formId) const;
  uint16_t getTopFormId() const;
  CKVFForm* getTopForm() const { return m_top ? m_top->form : nullptr; }
  uint16_t getFormCount() const;
  // The n-th form counted from the bottom, none past the top.
  CKVFForm* getFormFromBottom(uint16_t n) const;

  int32_t sendKey(uint32_t code, uint32_t argument, uint8_t isVirtual);
  int32_t sendPen(int32_t action, int32_t x, int32_t y);
  int32_t sendText(const char16_t* text);
  void setAllActive(int32_t flag);
  void tickForms();
  void drawForms();

  uint16_t getLanguage() const { return m_language; }

  // Form-stack persistence (kvf_form_stack.cpp). The open forms that have an
  // object name and are not closing are written, bottom up, as Kfrm records
  // 0, 1, ... of the user database of that name (type USER). The database is
  // rebuilt in memory and replaces the stored one only once every record was
  // written, so a failed save keeps the previous database and returns the
  // failure's status.
  [[nodiscard]] KVStatus saveForms(uint32_t creator, const KVChar* name);
  // Rebuilds the stack from those records. 0 when every record was restored
  // (or there were none); 4 when a record failed and a form with the keep id
  // is open (every other form is flagged for closing); negative otherwise
  // (the open's status, or -4 with every form flagged for closing). A
  // database whose records were not all read is kept before its next save.
  // A file that is there but cannot be read gives -19 and is never written
  // over by saveForms.
  // With holdAboveKeep, the records above the keep form's are not restored
  // but held, as a stack saved in another display mode is (below).
  [[nodiscard]] KVStatus restoreForms(uint32_t creator, const KVChar* name, bool deleteAfter, uint16_t keepFormId,
                                      bool holdAboveKeep = false);
  // The database of that name holds more than was read from it: its next
  // save first keeps the file as "<file>.damaged". restoreForms does this
  // itself for a failed record; a form that reads records of its own calls
  // it for a damaged one (while restoring, name may be none: the database
  // being restored).
  void keepBeforeNextSave(const KVChar* name = nullptr);
  bool isKeptBeforeSave(const std::u16string& name) const;

  // What the last restoreForms met. A stack saved in another display mode is
  // no damage: its forms that restore under any language are restored, and
  // the records above them are held and written back by each save of that
  // database, under their own mode, until a form with the id of the first
  // held one is open at a save (a stack of that kind made in this mode).
  struct RestoreReport {
    bool tableMended = false;  // the table was damaged; what it still held was read
    bool keysMended = false;   // a record's type or id was damaged; it was read where it stands
    bool headerMended = false; // the header named another database or kind; read all the same
    bool modeMended = false;   // the display-mode record named a mode no display has
    bool heldDamaged = false;  // records to be held were not whole; none is held
    uint16_t recordsLeft = 0;  // form records after a gap in the ids, not read
    uint32_t lostEntries = 0;  // entries of the table that pointed nowhere
    bool failed = false;       // a record could not be restored
    uint16_t failedRecord = 0;
    uint16_t heldMode = kKVNoId;        // the display mode of the held records, or none
    std::vector<uint16_t> heldFormIds;  // their form ids, bottom up
    // The form records from the failed one (or the gap) on, as the restore
    // found them in the mended table: what did not come back. A record
    // that is not whole may be anything: its id is as it reads.
    struct Unread {
      uint16_t formId = kKVNoId;
      bool whole = false;
    };
    std::vector<Unread> unread;
  };
  const RestoreReport& lastRestore() const { return m_lastRestore; }
  // The form ids of the records held now, bottom up (none when nothing is held).
  std::vector<uint16_t> heldFormIds() const;
  // The display mode of the held records; none when nothing is held.
  uint16_t heldMode() const { return m_held.records.empty() ? kKVNoId : m_held.mode; }
  // Forgets the held records: the next save writes the open stack alone.
  void dropHeldStack();
  // The form whose being open at a save shows that a stack of the held kind
  // was begun here, so the held records go: the game names its root, which
  // screens such as the title may sit below. Without it, or when no held
  // record is of that form, it is the first held record's form.
  void setHeldStackKey(uint16_t formId) { m_heldKey = formId; }

  // Puts right, in the database as opened, what restoreForms puts right
  // before it reads: damaged boundaries between records, records the table
  // lost behind the one before, damaged keys. Whoever reads records of the
  // database on their own reads them as the restore does. True when
  // anything was put right besides the table the open mended.
  static bool mendRecords(CKVFRsrcDatabase& db, const KVFFactoryMap& map);

  // A new, empty object of the class registered under that name (exact
  // match); none when the name is not registered or memory runs out.
  static CKVFObject* createObjectByName(const KVFFactoryMap& map, const char* name);

 private:
  struct Entry {
    CKVFForm* form = nullptr;
    Entry* above = nullptr;
    Entry* below = nullptr;
  };
  void removeEntry(Entry* entry);
  void holdRecords(CKVFRsrcDatabase& db, uint16_t from, uint16_t mode);
  static uint16_t heldFormId(const std::vector<uint8_t>& record);
  uint16_t heldKeyFormId() const;
  void noteUnread(CKVResourceDatabaseWin32& core, uint16_t from);
  bool quittingOrRestarting() const;
  void clearUnpaintedArea();

  uint16_t m_language = 0;
  std::vector<std::u16string> m_keepBeforeSave;
  std::u16string m_restoring;
  RestoreReport m_lastRestore;
  struct HeldStack {
    std::u16string name;  // the database they came from
    uint16_t mode = kKVNoId;
    uint16_t below = 0;  // records restored under them
    std::vector<std::vector<uint8_t>> records;
  } m_held;
  uint16_t m_heldKey = kKVNoId;
  Entry* m_top = nullptr;
  Entry* m_bottom = nullptr;
  // The parts left to clear, reserved once so that no frame allocates: the
  // redraw grid's dirty rectangles (one a row at most) split by every form's
  // painted rectangle, up to this many parts.
  static constexpr size_t kMaxUnpaintedParts = 64;
  std::vector<KVRect> m_unpainted, m_pieces;
};
