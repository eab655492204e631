// Loading planes and blob sets by resource id through the resource manager.
#include "core/kv_blob.h"
#include "core/kv_plane.h"
#include "core/kv_plane_resource.h"
#include "core/kv_resource.h"

KVStatus KVLoadPlaneFromPln(KVPlane* plane, int16_t resourceId, int32_t hookArgument, int32_t flag) {
  KVResourceHandle resource = KVGetResourceManager().getResource(kKVTypePLN, uint16_t(resourceId));
  if (!resource) return kKVErrResourceNotFound;
  if (!resource->getData()) return kKVErrGeneral;
  return KVLoadPlaneFromPLNMemPtr(plane, resource->getData(), resource->getSize(), hookArgument, flag);
}

KVStatus KVBlobSet::load(int16_t id, int32_t checkArgument) {
  KVResourceHandle resource = KVGetResourceManager().getResource(kKVTypeBST, uint16_t(id));
  if (!resource) return kKVErrResourceNotFound;
  if (!resource->getData()) return kKVErrGeneral;
  return parse(resource->getData(), resource->getSize(), checkArgument);
}
