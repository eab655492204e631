// Where database files live and how their fields are read and written.
//
// A database is looked for in thirteen locations, in this order:
//   0 "SaveDir", 1 "InstallDir", 2..11 "SaveDir0".."SaveDir9", 12 the current
// folder. A location whose folder setting is empty is skipped. New databases
// are created in location 0 (its folder made when missing), else in 12.
//
// Database names come from outside text (user names), so every name is
// checked before it becomes part of a path: see KVIsSafeDatabaseName.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "core/kv_byte_fields.h"
#include "core/kv_types.h"

constexpr int kKVDatabaseLocations = 13;
constexpr int kKVCurrentFolderLocation = 12;
// The header's name field holds 32 bytes; a name keeps one for the zero.
constexpr size_t kKVDatabaseNameMax = 31;

// 1 when the name may name a database file: 1 to 31 characters, no path
// separator, no control character, no "..".
bool KVIsSafeDatabaseName(const KVChar* name);

// The folder of a location, "" when it has none.
std::string KVDatabaseLocationFolder(int location);
// One listing of that location's folder: the files with a database's file
// name ("*.pdb"), and what has such a name but is no file (a folder, a FIFO,
// a link to nothing); both sorted, both empty when it cannot be listed.
void KVListDatabaseLocation(int location, std::vector<std::string>& databases, std::vector<std::string>& noFiles);

// The file name for a database name: UTF-8, with ".pdb" when asked.
// "" when the name is not safe.
std::string KVDatabaseFileName(const KVChar* name, bool withExtension);

// Builds "<folder>/<name>[.pdb]" for a location. Returns 0, or -1 when the
// location has no folder or the name is not safe. With createFolder set the
// folder is made first.
[[nodiscard]] KVStatus KVBuildDatabasePath(std::string& path, const KVChar* name, bool withExtension, int location,
                             bool createFolder);

// Makes every folder along the path, then the path itself: 0 when that last
// one was made here, -1 when it could not be or was there already (and for a
// path of fewer than two characters). Callers ignore the result: whether the
// folder holds a file shows when the file is written.
KVStatus KVCreateDirectoryPath(const std::string& path);

// Length of a zero-terminated 16-bit text.
size_t KVDatabaseNameLength(const KVChar* name);

// The search over the locations, and the big-endian field access
// (CKVByteFields) that every database header, table and record goes through.
class CKVCoreDatabase : public CKVByteFields {
 public:
  virtual ~CKVCoreDatabase() = default;

  // The next database file, over all locations in order, whose header has
  // this creator and type. Its name without ".pdb" (at most 31 characters)
  // goes into name, which holds nameCapacity characters (at least 32 is
  // enough). -1 when there is none left; the next call then starts again
  // from location 0. restart starts from location 0 at once.
  [[nodiscard]] virtual KVStatus findDatabase(uint32_t creator, uint32_t type, bool restart, KVChar* name,
                                size_t nameCapacity) = 0;
};

class CKVCoreDatabaseWin32 : public CKVCoreDatabase {
 public:
  CKVCoreDatabaseWin32();
  ~CKVCoreDatabaseWin32() override;

  // The next file "*.pdb" of a location; restart (or no open search) starts
  // a fresh listing. -1 when the location has no folder or no further file.
  [[nodiscard]] KVStatus findFile(bool restart, int location, std::string& fileName);

  [[nodiscard]] KVStatus findDatabase(uint32_t creator, uint32_t type, bool restart, KVChar* name,
                        size_t nameCapacity) override;

  [[nodiscard]] KVStatus writeBytes(uint8_t* buffer, const void* source, uint32_t offset, uint32_t count) override;
  [[nodiscard]] KVStatus writeNarrowString(uint8_t* buffer, const KVChar* text, uint32_t offset, uint32_t count) override;
  [[nodiscard]] KVStatus readBytes(void* destination, const uint8_t* buffer, uint32_t offset, uint32_t count) override;
  [[nodiscard]] KVStatus readWideString(KVChar* destination, const uint8_t* buffer, uint32_t offset, uint32_t count) override;
  [[nodiscard]] KVStatus putBlock(uint8_t* buffer, uint32_t offset, const void* source, uint32_t count) override;
  [[nodiscard]] KVStatus getBlock(void* destination, const uint8_t* buffer, uint32_t offset, uint32_t count) override;
  [[nodiscard]] KVStatus writeU8(uint8_t* buffer, uint32_t offset, uint8_t value) override;
  uint8_t readU8(const uint8_t* buffer, uint32_t offset) override;
  [[nodiscard]] KVStatus writeU16(uint8_t* buffer, uint32_t offset, uint16_t value) override;
  uint16_t readU16(const uint8_t* buffer, uint32_t offset) override;
  [[nodiscard]] KVStatus writeU32(uint8_t* buffer, uint32_t offset, uint32_t value) override;
  uint32_t readU32(const uint8_t* buffer, uint32_t offset) override;
  [[nodiscard]] KVStatus writeU64(uint8_t* buffer, uint32_t offset, uint64_t value) override;
  uint64_t readU64(const uint8_t* buffer, uint32_t offset) override;

 private:
  struct Search;
  Search* mSearch = nullptr;   // the open directory listing, none when closed
  int mLocation = 14;          // 14 or more: the next search starts at location 0
};
