// What every headless start leaves behind and the next start must not find:
// the shell's flags, the settings database, the resource sources, the back
// end with its clock and queue, the folder overrides and the linked resources.
#pragma once
#include "core/kv_database.h"
#include "core/kv_resource.h"
#include "core/kv_settings.h"
#include "core/kv_startup.h"
#include "platform/pf_backend.h"
#include "platform/pf_folders.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"

namespace kvsupport {

// Empties the settings handle. What a run left open (a close that failed at
// shutdown keeps the database open with what it held) is dropped unwritten,
// as when the process ends: the next start would otherwise take it as it is
// instead of reading its own folder.
inline void dropSettings() {
  if (KVDatabaseHandle* settings = KVSettingsHandle(); settings->database) settings->database->discard();
  KVDatabaseHandleDelete(KVSettingsHandle());
  (void)KVDatabaseHandleInit(KVSettingsHandle());  // it only clears the handle
}

inline void resetHeadlessServices() {
  KVResetShell();
  dropSettings();
  KVGetResourceManager().reset();
  pf::stopBackend();
  pf::headless::reset();
  pf::clearFolderOverrides();
  pf::setLinkedResources(nullptr);
}

}  // namespace kvsupport
