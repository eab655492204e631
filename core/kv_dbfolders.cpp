/*
 * Turns database names into file paths and finds databases by creator and type over a numbered
 * list of folders. A name is checked, converted to UTF-8 and joined to the folder of a location.
 * The search goes through the locations in order: findDatabase takes one file name at a time from
 * findFile and reads that file's header. The current location and its listing stay in the object
 * between calls, so calling again without restart gives the next match until the last location is
 * done. The field functions at the end work on a caller's buffer, and the caller must keep offset
 * and count inside it.
 */
#include "core/kv_dbfolders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/kv_bytes.h"
#include "core/kv_database.h"
#include "core/kv_system.h"
#include "platform/pf_files.h"
#include "platform/pf_folders.h"
#include "platform/pf_utf8.h"

namespace {

// Joins surrogate pairs into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600. A lone surrogate becomes U+FFFD, so names that differ only there get the same file
// name. Looking at text[i + 1] stays in range because text[i] is not the terminator.
std::string utf8FromText(const KVChar* text) {
  std::string out;
  for (size_t i = 0; text[i]; ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    pf::appendUtf8(out, c);
  }
  return out;
}

// Decodes UTF-8 into at most capacity - 1 characters and a terminator;
// invalid bytes become U+FFFD.
void textFromUtf8(const std::string& s, KVChar* out, size_t capacity) {
  size_t n = 0;
  // Returns false when the character and a terminator no longer both fit. A pair is stored whole
  // or not at all.
  auto put = [&](uint32_t c) {
    if (c >= 0x10000) {
      if (n + 2 >= capacity) return false;
      c -= 0x10000;
      out[n++] = KVChar(0xD800 + (c >> 10));
      out[n++] = KVChar(0xDC00 + (c & 0x3FF));
      return true;
    }
    if (n + 1 >= capacity) return false;
    out[n++] = KVChar(c);
    return true;
  };
  // The loop has no step of its own: nextUtf8 moves i forward.
  for (size_t i = 0; i < s.size();) {
    const uint32_t c = pf::nextUtf8(s.data(), s.size(), &i);
    if (!put(c == pf::kUtf8Invalid ? 0xFFFD : c)) break;
  }
  if (capacity) out[n] = 0;
}

}  // namespace

size_t KVDatabaseNameLength(const KVChar* name) { return KVStrLen(name); }

// Separators and ".." are refused so that the name stays a single component inside its folder:
// "a.b" passes, "a..b" does not. The length is counted in KVChar units, so a surrogate pair counts
// as two.
bool KVIsSafeDatabaseName(const KVChar* name) {
  if (!name || !name[0]) return false;
  size_t n = KVDatabaseNameLength(name);
  if (n > kKVDatabaseNameMax) return false;
  for (size_t i = 0; i < n; ++i) {
    KVChar c = name[i];
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    if (c == '.' && i + 1 < n && name[i + 1] == '.') return false;
  }
  return true;
}

// An empty result means that the name was refused; KVBuildDatabasePath relies on this.
std::string KVDatabaseFileName(const KVChar* name, bool withExtension) {
  if (!KVIsSafeDatabaseName(name)) return {};
  std::string s = utf8FromText(name);
  if (withExtension) s += ".pdb";
  return s;
}

// Locations 2 to 11 are the settings SaveDir0 to SaveDir9, so location 7 reads SaveDir5. A number
// outside the list gives an empty string, which callers take as no folder.
std::string KVDatabaseLocationFolder(int location) {
  if (location == 0) return pf::folderSetting("SaveDir");
  if (location == 1) return pf::folderSetting("InstallDir");
  if (location >= 2 && location <= 11) return pf::folderSetting("SaveDir" + std::to_string(location - 2));
  if (location == kKVCurrentFolderLocation) return ".";
  return {};
}

// Paths of one character, such as "." or "/", are refused because there is nothing to create.
// KVBuildDatabasePath ignores that result, so the current folder still works.
KVStatus KVCreateDirectoryPath(const std::string& path) {
  if (path.size() < 2) return kKVErrGeneral;
  return pf::makeFolders(path) ? kKVOk : kKVErrGeneral;
}

// path is cleared first and filled only when both name and folder are known, so it is empty after
// a failure.
KVStatus KVBuildDatabasePath(std::string& path, const KVChar* name, bool withExtension, int location,
                             bool createFolder) {
  path.clear();
  std::string file = KVDatabaseFileName(name, withExtension);
  if (file.empty()) return kKVErrGeneral;
  std::string folder = KVDatabaseLocationFolder(location);
  if (folder.empty()) return kKVErrGeneral;
  if (createFolder) (void)KVCreateDirectoryPath(folder);  // a failure shows when the file is written
  path = folder;
  // A setting may or may not end in a slash; "/data" and "/data/" both give "/data/Foo.pdb".
  if (path.back() != '/') path += '/';
  path += file;
  return kKVOk;
}

// ---- search ----

// The listing of one location, sorted so that the search order (and with it
// which database wins) does not depend on the file system.
struct CKVCoreDatabaseWin32::Search {
  std::vector<std::string> names;
  // Index of the name to hand out next; equal to names.size() when the listing is used up.
  size_t next = 0;
};

CKVCoreDatabaseWin32::CKVCoreDatabaseWin32() = default;

// The destructor must stay in this file, below Search, because delete needs the complete type.
CKVCoreDatabaseWin32::~CKVCoreDatabaseWin32() { delete mSearch; }

namespace {
bool hasPdbExtension(const std::string& name) {
  // Five characters is ".pdb" and at least one before it, so cutting off the extension never
  // leaves an empty name. Case is folded for ASCII letters only.
  if (name.size() < 5) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = char((c >= 'A' && c <= 'Z') ? c + 32 : c);
  return ext == ".pdb";
}
}  // namespace

// Both lists are emptied first and stay so when the location has no folder or the folder cannot be
// listed.
void KVListDatabaseLocation(int location, std::vector<std::string>& databases, std::vector<std::string>& noFiles) {
  databases.clear();
  noFiles.clear();
  std::vector<std::string> files, others;
  const std::string folder = KVDatabaseLocationFolder(location);
  if (folder.empty() || !pf::listFiles(folder, files, &others)) return;
  for (std::string& n : files)
    if (hasPdbExtension(n)) databases.push_back(std::move(n));
  for (std::string& n : others)
    if (hasPdbExtension(n)) noFiles.push_back(std::move(n));
}

// location counts only when a new listing is made. While one is held, its names go on being handed
// out whatever location says, so moving to another location needs restart.
KVStatus CKVCoreDatabaseWin32::findFile(bool restart, int location, std::string& fileName) {
  fileName.clear();
  if (restart || !mSearch) {
    delete mSearch;
    mSearch = nullptr;
    std::string folder = KVDatabaseLocationFolder(location);
    if (folder.empty()) return kKVErrGeneral;
    std::vector<std::string> files;
    if (!pf::listFiles(folder, files)) return kKVErrGeneral;
    auto* search = new Search;
    for (std::string& n : files)
      if (hasPdbExtension(n)) search->names.push_back(std::move(n));
    mSearch = search;
  }
  if (mSearch->next < mSearch->names.size()) {
    fileName = mSearch->names[mSearch->next++];
    return kKVOk;
  }
  // Dropping the used-up listing makes the next call read the folder again, even without restart.
  delete mSearch;
  mSearch = nullptr;
  return kKVErrGeneral;
}

// Gives the next match after the previous one, or the first with restart. A failure means that all
// locations are done, and name is then empty.
KVStatus CKVCoreDatabaseWin32::findDatabase(uint32_t creator, uint32_t type, bool restart, KVChar* name,
                                            size_t nameCapacity) {
  if (name && nameCapacity) name[0] = 0;
  // Tells findFile to make a new listing. It stays false when a search goes on, so that the
  // position in the held listing is kept, and is set whenever mLocation changes.
  bool fresh = false;
  if (restart || mLocation >= kKVDatabaseLocations) {
    mLocation = 0;
    fresh = true;
  }
  for (;;) {
    std::string file;
    // A missing folder, one that cannot be listed and a used-up listing all end here, and all mean
    // going on to the next location.
    if (findFile(fresh, mLocation, file) != kKVOk) {
      fresh = true;
      if (++mLocation >= kKVDatabaseLocations) {
        // Past the last location: the next call starts over.
        mLocation = 14;
        delete mSearch;
        mSearch = nullptr;
        return kKVErrGeneral;
      }
      continue;
    }
    fresh = false;
    std::string folder = KVDatabaseLocationFolder(mLocation);
    std::string path = folder + (folder.back() == '/' ? "" : "/") + file;
    pf::ReadFile f;
    // A file that cannot be opened or is shorter than a header is passed over; findFile has
    // already moved on, so the loop does not meet it again in this listing.
    if (!f.open(path)) continue;
    uint8_t head[kKVPdbHeaderSize];
    if (!f.readAt(0, head, sizeof head)) continue;
    f.close();
    KVPdbHeader h;
    // Only the header is read, so a match can still have a damaged table and be refused when it is
    // opened.
    if (KVParsePdbHeader(head, sizeof head, h) != kKVOk) continue;
    if (h.creator != creator || h.type != type) continue;
    std::string base = file.substr(0, file.size() - 4);
    // The name given back comes from the file name, not from the header's name field, and is cut
    // to nameCapacity - 1 characters.
    if (name && nameCapacity) {
      KVChar tmp[kKVDatabaseNameMax + 1];
      textFromUtf8(base, tmp, kKVDatabaseNameMax + 1);
      size_t n = 0;
      for (; tmp[n] && n + 1 < nameCapacity; ++n) name[n] = tmp[n];
      name[n] = 0;
    }
    return kKVOk;
  }
}

// ---- field access ----

KVStatus CKVCoreDatabaseWin32::writeBytes(uint8_t* buffer, const void* source, uint32_t offset, uint32_t count) {
  // memcpy needs source and target not to overlap; putBlock and getBlock use memmove for when they
  // may.
  if (count) std::memcpy(buffer + offset, source, count);
  return kKVOk;
}

// Keeps the low byte of each character, so 0x0141 is stored as 0x41. Exactly count characters are
// read and no terminator is looked for or added.
KVStatus CKVCoreDatabaseWin32::writeNarrowString(uint8_t* buffer, const KVChar* text, uint32_t offset,
                                                 uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) buffer[offset + i] = uint8_t(text[i] & 0xFF);
  return kKVOk;
}

KVStatus CKVCoreDatabaseWin32::readBytes(void* destination, const uint8_t* buffer, uint32_t offset, uint32_t count) {
  if (count) std::memcpy(destination, buffer + offset, count);
  return kKVOk;
}

// Widens each byte to one character. The caller adds the terminator if it needs one.
KVStatus CKVCoreDatabaseWin32::readWideString(KVChar* destination, const uint8_t* buffer, uint32_t offset,
                                              uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) destination[i] = KVChar(buffer[offset + i]);
  return kKVOk;
}

KVStatus CKVCoreDatabaseWin32::putBlock(uint8_t* buffer, uint32_t offset, const void* source, uint32_t count) {
  if (count) std::memmove(buffer + offset, source, count);
  return kKVOk;
}

KVStatus CKVCoreDatabaseWin32::getBlock(void* destination, const uint8_t* buffer, uint32_t offset, uint32_t count) {
  if (count) std::memmove(destination, buffer + offset, count);
  return kKVOk;
}

KVStatus CKVCoreDatabaseWin32::writeU8(uint8_t* buffer, uint32_t offset, uint8_t value) {
  buffer[offset] = value;
  return kKVOk;
}

uint8_t CKVCoreDatabaseWin32::readU8(const uint8_t* buffer, uint32_t offset) { return buffer[offset]; }

KVStatus CKVCoreDatabaseWin32::writeU16(uint8_t* buffer, uint32_t offset, uint16_t value) {
  // Big-endian whatever the machine: 0x1234 is stored as 12 34.
  KVWriteBE16(buffer + offset, value);
  return kKVOk;
}

uint16_t CKVCoreDatabaseWin32::readU16(const uint8_t* buffer, uint32_t offset) {
  return KVReadBE16(buffer + offset);
}

KVStatus CKVCoreDatabaseWin32::writeU32(uint8_t* buffer, uint32_t offset, uint32_t value) {
  KVWriteBE32(buffer + offset, value);
  return kKVOk;
}

uint32_t CKVCoreDatabaseWin32::readU32(const uint8_t* buffer, uint32_t offset) {
  return KVReadBE32(buffer + offset);
}

// The high half goes first: 0x0102030405060708 puts 01020304 at offset and 05060708 at offset + 4.
KVStatus CKVCoreDatabaseWin32::writeU64(uint8_t* buffer, uint32_t offset, uint64_t value) {
  (void)writeU32(buffer, offset, uint32_t(value >> 32));
  return writeU32(buffer, offset + 4, uint32_t(value));
}

uint64_t CKVCoreDatabaseWin32::readU64(const uint8_t* buffer, uint32_t offset) {
  // The cast comes before the shift because shifting a 32-bit value by 32 is undefined.
  return (uint64_t(readU32(buffer, offset)) << 32) | readU32(buffer, offset + 4);
}
