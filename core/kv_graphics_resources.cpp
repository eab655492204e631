// Loading planes and blob sets by resource id through the resource manager,
// and the blob map sized by the start-up parameters.
#include <new>

#include "core/kv_blob.h"
#include "core/kv_core_state.h"
#include "core/kv_plane.h"
#include "core/kv_plane_resource.h"
#include "core/kv_resource.h"
#include "core/kv_startup.h"

KVStatus KVLoadPlaneFromPln(KVPlane* plane, int16_t resourceId, int32_t hookArgument, int32_t flag) {
  KVResourceHandle resource = KVGetResourceManager().getResource(kKVTypePLN, uint16_t(resourceId));
  if (!resource) return kKVErrResourceNotFound;
  // The handle stays in scope until the parse below returns, so the data is read while it is held.
  if (!resource->getData()) return kKVErrGeneral;
  return KVLoadPlaneFromPLNMemPtr(plane, resource->getData(), resource->getSize(), hookArgument, flag);
}

KVStatus KVBlobSet::load(int16_t id, int32_t checkArgument) {
  KVResourceHandle resource = KVGetResourceManager().getResource(kKVTypeBST, uint16_t(id));
  if (!resource) return kKVErrResourceNotFound;
  if (!resource->getData()) return kKVErrGeneral;
  return parse(resource->getData(), resource->getSize(), checkArgument);
}

KVStatus KVBlobSet::loadSet(int16_t id, int32_t checkArgument) {
  KVStatus status = load(id, checkArgument);
  // The id is given only after a successful load; a negative status is a failure.
  if (status >= 0) setId = id;
  return status;
}

KVStatus KVLoadBlobSet(int16_t setId, int32_t checkArgument) {
  // A set already listed is kept: a second call loads nothing and ignores checkArgument.
  if (KVGetBlobSet(setId)) return kKVOk;
  KVBlobSet* set = new (std::nothrow) KVBlobSet;
  if (!set) return kKVErrNoMemory;
  KVStatus status = set->loadSet(setId, checkArgument);
  if (status < 0) {
    delete set;
    return status;
  }
  // Added only after its load succeeded, so a failed set is never listed here. Until KVAddBlobSet
  // accepts it, the set belongs to this function, which deletes it on either failure.
  status = KVAddBlobSet(set);
  if (status < 0) delete set;
  return status;
}

KVStatus KVStartGraphicsBlob() {
  // The sizes are read at this call, so gKVStartup must be filled before it.
  return KVStartGraphicsBlobSized(gKVStartup.blobMapSize, gKVStartup.blobSetListSize);
}
