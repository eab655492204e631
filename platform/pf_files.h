// Writing a file so that the old one survives any failure: the bytes go to a
// temporary file in the same folder, which is flushed to the disk and then
// renamed over the old file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pf {

// A file open for reading at offsets. A database read lazily keeps its file
// open, so that a file renamed over it meanwhile cannot mix into the reads.
class ReadFile {
 public:
  ReadFile() = default;
  ReadFile(ReadFile&& other) noexcept : file_(other.file_) { other.file_ = nullptr; }
  ReadFile& operator=(ReadFile&& other) noexcept;
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;
  ~ReadFile() { close(); }

  bool open(const std::string& path);  // false when it cannot be opened
  void close();
  bool isOpen() const { return file_ != nullptr; }
  int64_t size();  // -1 when unknown
  // true when all size bytes at offset were read.
  bool readAt(uint64_t offset, void* data, size_t size);

 private:
  void* file_ = nullptr;
};

// Makes the folders along the path, then the path's own folder; true only
// when this call made that last one (false when it was there already).
bool makeFolders(const std::string& path);
// The names of the regular files in a folder, sorted; false when the folder
// cannot be read. others: the names of what else is there (folders, FIFOs,
// links to nothing).
bool listFiles(const std::string& folder, std::vector<std::string>& names, std::vector<std::string>* others = nullptr);

enum class ReadStatus { ok, cannotRead, tooLarge, noMemory };

// Reads a whole regular file of at most maxSize bytes into out (emptied on
// any failure).
ReadStatus readWholeFile(const std::string& path, size_t maxSize, std::vector<uint8_t>& out);

// true when the whole file was written and put in place; on false the old
// file (if any) is unchanged and no temporary file is left behind. A regular
// file that already holds exactly these bytes is left untouched.
bool writeFileReplacing(const std::string& path, const void* data, size_t size);

// Renames a file aside (to "<path>.damaged", or "<path>.damaged-N" when that
// exists). true when it was moved.
bool moveFileAside(const std::string& path);

// The name moveFileAside and keepFileAside would give the file at path now.
std::string asideName(const std::string& path);

// Keeps what is at path under "<path>.damaged" (or "-N") as well: a second
// name of the same file where the folder allows it, else a copy. The file at
// path stays where it is, so a write that then fails loses nothing. The name
// made goes to kept; false when nothing could be kept.
bool keepFileAside(const std::string& path, std::string& kept);

// The start-up write check's file: this and six characters of mkstemp.
inline constexpr const char kProbePrefix[] = ".maralto2-probe-";
inline constexpr size_t kProbePrefixLength = sizeof kProbePrefix - 1;

// Removes the temporary files "<name>.pdb.tmp-XXXXXX" (also of a kept
// "<name>.pdb.damaged" copy) that a write cut short by a crash left in the
// folder, when they begin with a database header of that creator or are
// empty beside a "<name>.pdb" that does, and the write check's files.
// Returns how many were removed.
int removeLeftoverTemporaries(const std::string& folder, uint32_t creator);

// Whether something is at the path (readable or not).
bool pathExists(const std::string& path);

// Tests: the next writes fail once this many bytes have been written
// (SIZE_MAX turns it off).
void setWriteFailureAfter(size_t bytes);

}  // namespace pf
