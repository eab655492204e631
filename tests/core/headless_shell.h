// The headless back end with its virtual clock, a fresh save folder named
// after the test, a linked string table and a fixed random seed: the ground
// of the tests that run the core's or the framework's loop in-process.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/kv_resource.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "platform/pf_backend.h"
#include "platform/pf_folders.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"
#include "tests/support/headless_teardown.h"

namespace kvtest {

// The startup record of the test programs: the title and window class
// strings 7420 and 7421, the creator KvM2.
inline int32_t fillTestStartupParameters(KVStartupParameters* r) {
  r->titleStringId = 7420;
  r->windowClassStringId = 7421;
  r->creator = KV_FOURCC('K', 'v', 'M', '2');
  return 1;
}

// The headless back end alone around each test, for its virtual clock and
// its message boxes.
class HeadlessBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::headless::reset();
    std::string error;
    ASSERT_TRUE(pf::startBackend(pf::BackendKind::Headless, pf::BackendOptions(), &error)) << error;
  }
  void TearDown() override {
    pf::stopBackend();
    pf::headless::reset();
  }
};

struct HeadlessShell {
  std::filesystem::path folder;

  // Call through ASSERT_NO_FATAL_FAILURE; folderPrefix names the save folder.
  void start(const std::string& folderPrefix, const pf::LinkedResourceTable* resources) {
    folder = std::filesystem::temp_directory_path() /
             (folderPrefix + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    pf::setFolderOverride("SaveDir", folder.string());
    pf::setLinkedResources(resources);
    pf::headless::reset();
    std::string error;
    ASSERT_TRUE(pf::startBackend(pf::BackendKind::Headless, pf::BackendOptions(), &error)) << error;
    KVFixRandomSeed(1);
  }
  // Leaves no shell state or resource sources behind either: a stopped
  // program's flags would end the next test's program at its first tick.
  void stop() {
    pf::headless::setIdleHandler(nullptr);
    kvsupport::resetHeadlessServices();
    KVClearFixedRandomSeed();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

}  // namespace kvtest
