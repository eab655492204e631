// Writing a file so that the old one survives any failure: the bytes go to a
// temporary file in the same folder, which is flushed to the disk and then
// renamed over the old file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pf {

enum class ReadStatus { ok, cannotRead, tooLarge, noMemory };

// Reads a whole regular file of at most maxSize bytes into out (emptied on
// any failure).
ReadStatus readWholeFile(const std::string& path, size_t maxSize, std::vector<uint8_t>& out);

// true when the whole file was written and put in place; on false the old
// file (if any) is unchanged and no temporary file is left behind.
bool writeFileReplacing(const std::string& path, const void* data, size_t size);

// Renames a file aside (to "<path>.damaged", or "<path>.damaged-N" when that
// exists). true when it was moved.
bool moveFileAside(const std::string& path);

// Removes the temporary files "<name>.tmp-XXXXXX" that a write cut short by
// a crash left in the folder. Returns how many were removed.
int removeLeftoverTemporaries(const std::string& folder);

// Whether something is at the path (readable or not).
bool pathExists(const std::string& path);

// Tests: the next writes fail once this many bytes have been written
// (SIZE_MAX turns it off).
void setWriteFailureAfter(size_t bytes);

}  // namespace pf
