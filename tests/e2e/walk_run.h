// Runs the program headless on a walk script of tests/e2e/, with its save
// folder, frames and log under dir, on the build's content databases.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kvtest {

// The program's exit code, or -1 when it did not exit.
inline int runWalk(const std::filesystem::path& dir, const std::string& script, const std::string& display) {
  const std::string cmd = std::string(KV_BUILD_DIR) + "/game/maralto2 --headless --script " + KV_SOURCE_DIR +
                          "/tests/e2e/" + script + " --savedir " + (dir / "save").string() + " --frames " +
                          (dir / "frames").string() + " --installdir " KV_BUILD_DIR "/data" + " --display " +
                          display + " --seed 5 > " + (dir / "log.txt").string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kvtest
