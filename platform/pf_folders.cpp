#include "platform/pf_folders.h"
#include "platform/pf_files.h"

#include <fcntl.h>
#include <pwd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>
#include <unistd.h>

namespace pf {
namespace {

std::mutex gMutex;
std::map<std::string, std::string, std::less<>> gOverrides;

std::string envFor(std::string_view name) {
  // "InstallDir" -> MARALTO2_INSTALLDIR, "SaveDir3" -> MARALTO2_SAVEDIR3
  std::string key = "MARALTO2_";
  for (char c : name) key += char((c >= 'a' && c <= 'z') ? c - 32 : c);
  const char* v = std::getenv(key.c_str());
  return v ? std::string(v) : std::string();
}

std::string executableFolder() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return p.parent_path().string();
}

// The folders a default "InstallDir" is looked for in, up to the one taken
// (the last): the built tree's <build>/data beside game/maralto2, the
// install layout's data folder as seen from the program's (../share/maralto2
// from <prefix>/bin by default), else the program's own.
std::vector<std::string> defaultInstallDirSearch() {
  const std::string exe = executableFolder();
  if (exe.empty()) return {};
  std::vector<std::string> tried;
  std::error_code ec;
  for (const char* rel : {"data", "../data", KV_DATA_FROM_PROGRAM}) {
    std::filesystem::path p = std::filesystem::path(exe) / rel;
    if (std::filesystem::is_directory(p, ec)) {
      tried.push_back(std::filesystem::weakly_canonical(p, ec).string());
      return tried;
    }
    tried.push_back(p.lexically_normal().string());
  }
  tried.push_back(exe);
  return tried;
}

std::string defaultInstallDir() {
  const std::vector<std::string> tried = defaultInstallDirSearch();
  return tried.empty() ? std::string() : tried.back();
}

// The home folder: HOME, else (HOME unset, as under some service managers)
// the password database's entry, as the XDG conventions and SDL take it.
std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size_t(size > 0 ? size : 16384));
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

std::string defaultSaveDir() {
  // A relative XDG_DATA_HOME is invalid by the XDG conventions and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/maralto2";
  const std::string home = homeFolder();
  if (!home.empty()) return home + "/.local/share/maralto2";
  return {};
}

}  // namespace

std::string folderSetting(std::string_view name) {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    auto it = gOverrides.find(name);
    if (it != gOverrides.end()) return it->second;
  }
  std::string env = envFor(name);
  if (!env.empty()) return env;
  if (name == "InstallDir") return defaultInstallDir();
  if (name == "SaveDir") return defaultSaveDir();
  return {};
}

std::vector<std::string> installDirSearch() {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    auto it = gOverrides.find(std::string_view("InstallDir"));
    if (it != gOverrides.end()) return it->second.empty() ? std::vector<std::string>{} : std::vector{it->second};
  }
  std::string env = envFor("InstallDir");
  if (!env.empty()) return {env};
  return defaultInstallDirSearch();
}

void setFolderOverride(std::string_view name, std::string_view path) {
  std::lock_guard<std::mutex> lock(gMutex);
  gOverrides[std::string(name)] = std::string(path);
}

void clearFolderOverrides() {
  std::lock_guard<std::mutex> lock(gMutex);
  gOverrides.clear();
}

std::string currentFolder() {
  std::error_code ec;
  auto p = std::filesystem::current_path(ec);
  return ec ? std::string(".") : p.string();
}

bool canWriteInFolder(const std::string& folder, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (folder.empty()) return fail("no folder is set");
  std::error_code made, ec;
  std::filesystem::create_directories(folder, made);
  if (!std::filesystem::is_directory(folder, ec)) {
    // The system's own reason: a read-only file system, no permission, a
    // file where a parent folder should be.
    if (std::filesystem::exists(folder, ec)) return fail("it is not a folder");
    return fail(made ? made.message() : std::string("it cannot be made"));
  }
  std::string probe = folder + "/" + kProbePrefix + "XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return fail(std::strerror(errno));
  // A full disk may take the name but not the bytes. Reserving a block asks
  // the file system for the room at once; one that cannot reserve gets a byte
  // written and flushed instead.
  int error = 0;
  if (::fallocate(fd, 0, 0, 1) != 0) {
    const char byte = 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS) error = errno;
    else if (::write(fd, &byte, 1) != 1 || ::fsync(fd) != 0) error = errno ? errno : EIO;
  }
  if (::close(fd) != 0 && !error) error = errno;
  ::unlink(probe.c_str());
  return error ? fail(std::strerror(error)) : true;
}

}  // namespace pf
