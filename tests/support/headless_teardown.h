// What every headless start leaves behind and the next start must not find:
// the shell's flags, the resource sources, the back end with its clock and
// queue, the folder overrides and the linked resources.
#pragma once
#include "core/kv_resource.h"
#include "core/kv_startup.h"
#include "platform/pf_backend.h"
#include "platform/pf_folders.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"

namespace kvsupport {

inline void resetHeadlessServices() {
  KVResetShell();
  KVGetResourceManager().reset();
  pf::stopBackend();
  pf::headless::reset();
  pf::clearFolderOverrides();
  pf::setLinkedResources(nullptr);
}

}  // namespace kvsupport
