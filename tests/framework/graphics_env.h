// The least a graphics service needs to start: the headless display, the
// core's graphics, and a graphics-mode list offering every mode of the game,
// as the program's own resources. For tests of the application object that
// do not run the whole start-up.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/kv_resource.h"
#include "core/kv_screen.h"
#include "platform/pf_backend.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"

namespace kvtest {

// kGML 0: ten bytes per mode (id, depth, width, height, 0), big-endian.
inline const uint8_t kAllModes[] = {
    0, 'C', 0, 16, 0x00, 0xF0, 0x00, 0xF0, 0, 0,  //
    0, 'D', 0, 16, 0x00, 0xF0, 0x01, 0x40, 0, 0,  //
    0, 'E', 0, 16, 0x01, 0x40, 0x00, 0xF0, 0, 0,  //
    0, 'J', 0, 16, 0x01, 0xE0, 0x02, 0x80, 0, 0,  //
    0, 'K', 0, 16, 0x02, 0x80, 0x01, 0xE0, 0, 0,
};
inline const pf::LinkedResource kModeResources[] = {{"kGML", 0, kAllModes, sizeof kAllModes}};

class GraphicsEnvironment {
 public:
  explicit GraphicsEnvironment(const pf::LinkedString* strings = nullptr, size_t stringCount = 0) {
    table_ = {strings, stringCount, kModeResources, 1};
    pf::headless::reset();
    std::string error;
    pf::startBackend(pf::BackendKind::Headless, pf::BackendOptions(), &error);
    pf::setLinkedResources(&table_);
    KVGetResourceManager().reset();
    KVGetResourceManager().addSource(std::make_unique<CKVResourceSourceEXE>());
    EXPECT_GE(KVStartGraphics(), 0);
  }
  ~GraphicsEnvironment() {
    KVStopGraphics();
    KVGetResourceManager().reset();
    pf::setLinkedResources(nullptr);
    pf::stopBackend();
    pf::headless::reset();
  }
  // The resources the linked table offers, for a program start that reads them.
  const pf::LinkedResourceTable* table() const { return &table_; }

 private:
  pf::LinkedResourceTable table_;
};

}  // namespace kvtest
