// The invisible user form (1190, "frmuser"): the bottom of the stack while a
// user is chosen. It holds the user's bonus flag and ten save slots, and
// writes the user's profile (the saved form stack with the slots) into the
// user's database "<name>-ML2User".
#pragma once
#include <cstdint>
#include <vector>
#include "framework/kvf_form.h"

class CAppPreferences;
class CKVFRsrcDatabase;

class CAppUserForm : public CKVFForm {
 public:
  static constexpr int kSlotCount = 10;
  static constexpr uint32_t kTypeSlot = KV_FOURCC('k', 'p', 'S', 'V');
  // The type of a user's database ("<name>-ML2User.pdb").
  static constexpr uint32_t kTypeUser = KV_FOURCC('U', 'S', 'E', 'R');

  static constexpr int kDescriptionSize = 100;  // 99 characters and the terminator
  // A kpSV record: checksum (4), game size n (2), description (200), game (n).
  static constexpr uint32_t kSlotHeadSize = 206;
  // A game too large for that record's 16-bit sizes: the size field holds
  // kLargeSlotMark and the real size follows as 32 bits, so the head grows to
  // 210 bytes. Smaller games keep the short head.
  static constexpr uint16_t kLargeSlotMark = 0xFFFF;
  static constexpr uint32_t kLargeSlotHeadSize = kSlotHeadSize + 4;
  // The record size for a game of that many bytes.
  static uint32_t slotRecordSize(uint32_t gameSize);

  struct SaveSlot {
    uint8_t* buffer = nullptr;  // the root form's saved state, none when empty
    uint32_t size = 0;
    char16_t description[kDescriptionSize] = {};
    // A record that was there but could not be read: written back as it was
    // at every save until a game is saved into the slot, so that it stays
    // the player's over any number of starts.
    std::vector<uint8_t> unreadable;
    // The slot's record was not in the database at all, or held no bytes:
    // written back as an empty record until a game is saved into the slot.
    bool missing = false;
  };

  CAppUserForm();
  ~CAppUserForm() override;

  // The bonus flag; with a database in the stream also the ten slots as
  // records kpSV 0..9 of it (checksum first). A missing or damaged slot
  // record is read as an empty slot: one bad slot never costs the user the
  // others or the profile.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;

  // Writes the whole form stack into the user's database. -1 and nothing
  // written for an invalid user index or an empty name.
  [[nodiscard]] KVStatus saveProfile(int32_t userIndex);
  // Stores the new name and writes the profile under it; only then is the
  // database of the old name removed. A refused name or a failed save keeps
  // the old name and its database. -1 for a name that cannot be stored.
  [[nodiscard]] KVStatus renameProfile(int32_t userIndex, const char16_t* newName);
  // Writes an empty profile (no bonus flag, ten empty slots) for that user;
  // for a user other than the current one this form keeps its slots.
  [[nodiscard]] KVStatus resetProfile(int32_t userIndex);
  // The slots read from their own records of that database, whatever became
  // of the forms' records; the database is then kept before its next write.
  [[nodiscard]] KVStatus readSlotsFrom(const char16_t* databaseName);
  // Whether that database holds a form record or a slot record.
  static bool holdsRecords(const char16_t* databaseName);

  // Keeps the form's saved state in the slot with its description (given,
  // or for the in-game root form the captain's name and the date; cut to 99
  // characters); -9 without memory. On any failure the slot keeps its
  // previous game.
  [[nodiscard]] KVStatus saveGameToSlot(int32_t slot, CKVFForm* rootForm, const char16_t* description = nullptr);
  // -1 for an empty or invalid slot.
  [[nodiscard]] KVStatus loadGameFromSlot(int32_t slot, CKVFForm* rootForm, bool freeAfter);

  uint8_t bonusCharacters() const { return m_bonus; }
  void setBonusCharacters(uint8_t flag) { m_bonus = flag ? 1 : 0; }
  const SaveSlot& slot(int32_t index) const { return m_slots[index]; }
  // Whether the slot's record is there but could not be read.
  bool slotUnreadable(int32_t index) const { return !m_slots[index].unreadable.empty() || m_slots[index].missing; }
  void clearSlots();
  void clearSlot(int32_t index);
  // No bonus flag and all ten slots empty.
  void clearAllSlots();
  // Moves one slot: its size (32 bits after the mark when large), its
  // description, then its game.
  [[nodiscard]] KVStatus serialiseSlot(int32_t index, KVFStream& stream);

 private:
  CAppPreferences* preferences() const;
  [[nodiscard]] KVStatus moveSlots(KVFStream& stream);
  [[nodiscard]] KVStatus readSlots(CKVFRsrcDatabase& database);
  // One slot from a record of size bytes; own is how far its own bytes go.
  [[nodiscard]] KVStatus readOneSlot(int32_t index, CKVFRsrcDatabase& db, uint8_t* record, uint32_t size, bool mended,
                                     uint32_t& own);

  uint8_t m_bonus = 0;
  SaveSlot m_slots[kSlotCount];
};
