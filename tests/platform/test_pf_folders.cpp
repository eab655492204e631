// Where the save folder is by default: the XDG data home, else the home
// folder's .local/share, the home folder taken from the password database
// when HOME is unset.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/pf_folders.h"

namespace {

// Sets (or, with nullopt, unsets) a variable for one test and puts it back after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SaveFolder, FollowsTheXdgConventions) {
  const struct passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  const std::string passwdHome = entry->pw_dir;
  struct Case {
    const char* what;
    std::optional<std::string> xdg, home;
    std::string folder;
  };
  const Case cases[] = {
      {"the XDG data home", "/srv/data", "/home/anne", "/srv/data/maralto2"},
      {"the home folder without an XDG data home", std::nullopt, "/home/anne", "/home/anne/.local/share/maralto2"},
      {"a relative XDG data home is ignored", "data", "/home/anne", "/home/anne/.local/share/maralto2"},
      {"an empty XDG data home is ignored", "", "/home/anne", "/home/anne/.local/share/maralto2"},
      {"HOME unset: the password database's home", std::nullopt, std::nullopt, passwdHome + "/.local/share/maralto2"},
      {"HOME empty: the password database's home", "relative", "", passwdHome + "/.local/share/maralto2"},
  };
  ScopedEnv noSaveDir("MARALTO2_SAVEDIR", std::nullopt);
  pf::clearFolderOverrides();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(pf::folderSetting("SaveDir"), c.folder);
  }
}

}  // namespace
