// Registry-style folder values of the program's key ("InstallDir", "SaveDir",
// "SaveDir0" .. "SaveDir9"), mapped to Linux folders. Paths are UTF-8.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// The folder named by a value, or "" when the value is not set (the location
// is then empty and skipped).
//  InstallDir: the data folder beside the program (or where it is installed);
//  SaveDir:    $XDG_DATA_HOME/maralto2 (~/.local/share/maralto2);
//  SaveDirN:   unset unless overridden.
// Each can be overridden by the environment (MARALTO2_INSTALLDIR,
// MARALTO2_SAVEDIR, MARALTO2_SAVEDIR0..9) or by setFolderOverride.
std::string folderSetting(std::string_view name);

// The folders "InstallDir" was looked for in, in order, the last the one it
// names: the value alone when set by an option or the environment.
std::vector<std::string> installDirSearch();

// Command-line options and tests set values here; "" clears the value.
void setFolderOverride(std::string_view name, std::string_view path);
void clearFolderOverrides();

// The current folder (location 12 of the database search).
std::string currentFolder();

// true when files can be made in the folder (made first when missing): a
// small probe file is written, flushed and removed. On false, why says what
// stood in the way (a file in the folder's place, no permission, a full disk).
bool canWriteInFolder(const std::string& folder, std::string* why);

}  // namespace pf
