#include "platform/pf_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace pf {
namespace {
std::atomic<size_t> gFailAfter{SIZE_MAX};

bool writeAll(int fd, const uint8_t* p, size_t size) {
  size_t limit = gFailAfter.load();
  size_t done = 0;
  while (done < size) {
    size_t chunk = size - done;
    if (chunk > (1u << 20)) chunk = 1u << 20;
    if (limit != SIZE_MAX && done + chunk > limit) {
      // Simulated failure part-way: write what the limit allows, then fail.
      if (limit > done) (void)!::write(fd, p + done, limit - done);
      return false;
    }
    ssize_t n = ::write(fd, p + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    done += size_t(n);
  }
  return true;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Whether the regular file at path holds exactly these bytes already.
bool holdsExactly(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st {};
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) == uint64_t(size);
  uint8_t buf[16384];
  size_t done = 0;
  while (same && done < size) {
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || std::memcmp(buf, data + done, size_t(n)) != 0) same = false;
    else done += size_t(n);
  }
  ::close(fd);
  return same;
}
}  // namespace

ReadStatus readWholeFile(const std::string& path, size_t maxSize, std::vector<uint8_t>& out) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ReadStatus::cannotRead;
  struct stat st {};
  ReadStatus status = ReadStatus::ok;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) status = ReadStatus::cannotRead;
  else if (uint64_t(st.st_size) > maxSize) status = ReadStatus::tooLarge;
  if (status == ReadStatus::ok) {
    try {
      out.resize(size_t(st.st_size));
    } catch (const std::bad_alloc&) {
      status = ReadStatus::noMemory;
    }
  }
  size_t done = 0;
  while (status == ReadStatus::ok && done < out.size()) {
    ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) status = ReadStatus::cannotRead;  // an error, or the file shrank
    else done += size_t(n);
  }
  ::close(fd);
  if (status != ReadStatus::ok) out.clear();
  return status;
}

void setWriteFailureAfter(size_t bytes) { gFailAfter.store(bytes); }

bool writeFileReplacing(const std::string& path, const void* data, size_t size) {
  if (path.empty()) return false;
  // A save that changes nothing (the settings and the user's database at
  // every exit, mostly) leaves the file as it is: no temporary file, no flush.
  if (holdsExactly(path, static_cast<const uint8_t*>(data), size)) return true;
  std::string tmp = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  bool ok = writeAll(fd, static_cast<const uint8_t*>(data), size);
  // Keep the permissions a plain create would give (mkstemp makes 0600).
  if (ok) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ok = ::fchmod(fd, 0666 & ~mask) == 0;
  }
  if (ok) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

namespace {
// Whether name is writeFileReplacing's temporary of a database file (or of a
// kept copy of one): "<name>.pdb", maybe ".damaged" or ".damaged-N", then
// ".tmp-" and the six characters mkstemp fills in.
// The database file such a temporary belongs to ("<name>.pdb"); empty for
// any other name.
std::string databaseOfTemporary(const std::string& name) {
  if (name.size() < 11 || name.compare(name.size() - 11, 5, ".tmp-") != 0) return {};
  std::string base = name.substr(0, name.size() - 11);
  const size_t damaged = base.rfind(".damaged");
  if (damaged != std::string::npos) {
    const std::string tail = base.substr(damaged + 8);
    bool numbered = tail.size() > 1 && tail[0] == '-';
    for (size_t i = 1; numbered && i < tail.size(); ++i) numbered = tail[i] >= '0' && tail[i] <= '9';
    if (tail.empty() || numbered) base.resize(damaged);
  }
  return base.size() > 4 && base.compare(base.size() - 4, 4, ".pdb") == 0 ? base : std::string();
}

// Whether the regular file at path begins with a database header of that creator.
bool holdsDatabaseOf(const std::string& path, uint32_t creator) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  uint8_t head[68];
  size_t done = 0;
  struct stat st {};
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  while (regular && done < sizeof head) {
    const ssize_t n = ::read(fd, head + done, sizeof head - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  ::close(fd);
  if (!regular || done < sizeof head) return false;
  const uint32_t found = (uint32_t(head[64]) << 24) | (uint32_t(head[65]) << 16) | (uint32_t(head[66]) << 8) | head[67];
  return found == creator;
}
}  // namespace

int removeLeftoverTemporaries(const std::string& folder, uint32_t creator) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // Only what this program writes: its databases' temporaries (which
    // begin with the database's header) and the start's write check. A
    // shared save folder holds other programs' files too.
    const std::string database = databaseOfTemporary(name);
    const bool temporary = !database.empty();
    const bool probe = name.size() == kProbePrefixLength + 6 && name.compare(0, kProbePrefixLength, kProbePrefix) == 0;
    if (!temporary && !probe) continue;
    const std::string path = folder + (folder.back() == '/' ? "" : "/") + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A write killed before its first byte leaves an empty temporary: it is
    // this program's when the database it was to replace is one of its own.
    const std::string beside = folder + (folder.back() == '/' ? "" : "/") + database;
    if (temporary && !holdsDatabaseOf(path, creator) && !(st.st_size == 0 && holdsDatabaseOf(beside, creator)))
      continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

bool pathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

namespace {
std::string freeAsideName(const std::string& path) {
  std::string target = path + ".damaged";
  for (int n = 1; pathExists(target) && n < 1000; ++n) target = path + ".damaged-" + std::to_string(n);
  return target;
}
}  // namespace

std::string asideName(const std::string& path) { return freeAsideName(path); }

bool moveFileAside(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return ::rename(path.c_str(), freeAsideName(path).c_str()) == 0;
}

bool keepFileAside(const std::string& path, std::string& kept) {
  kept.clear();
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const std::string target = freeAsideName(path);
  if (pathExists(target)) return false;
  if (::link(path.c_str(), target.c_str()) != 0) {
    // A folder without hard links gets a copy, written as safely as any save.
    std::vector<uint8_t> bytes;
    if (readWholeFile(path, SIZE_MAX, bytes) != ReadStatus::ok) return false;
    if (!writeFileReplacing(target, bytes.data(), bytes.size())) return false;
  }
  kept = target;
  return true;
}

ReadFile& ReadFile::operator=(ReadFile&& other) noexcept {
  if (this != &other) {
    close();
    file_ = other.file_;
    other.file_ = nullptr;
  }
  return *this;
}

bool ReadFile::open(const std::string& path) {
  close();
  // Only a regular file is read: a FIFO in its place would wait for a writer for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  file_ = ::fdopen(fd, "rb");
  if (!file_) ::close(fd);
  return file_ != nullptr;
}

void ReadFile::close() {
  if (file_) std::fclose(static_cast<std::FILE*>(file_));
  file_ = nullptr;
}

int64_t ReadFile::size() {
  std::FILE* f = static_cast<std::FILE*>(file_);
  if (!f || std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(f);
  return size < 0 ? -1 : int64_t(size);
}

bool ReadFile::readAt(uint64_t offset, void* data, size_t size) {
  std::FILE* f = static_cast<std::FILE*>(file_);
  if (!f || offset > uint64_t(INT64_MAX) || ::fseeko(f, off_t(offset), SEEK_SET) != 0) return false;
  return size == 0 || std::fread(data, 1, size, f) == size;
}

bool makeFolders(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path folder(path);
  // The folders along the way may be there already, or fail: the last step tells.
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
  return std::filesystem::create_directory(folder, ec);
}

bool listFiles(const std::string& folder, std::vector<std::string>& names, std::vector<std::string>* others) {
  names.clear();
  if (others) others->clear();
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return false;
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code fileEc;
    if (it->is_regular_file(fileEc)) names.push_back(it->path().filename().string());
    else if (others) others->push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  if (others) std::sort(others->begin(), others->end());
  return true;
}

}  // namespace pf
