// Loading planes and blob sets by resource id.
#include "core/kv_blob.h"
#include "core/kv_plane.h"

// Until the resource manager is linked in, no plane or blob-set resource exists.
KVStatus KVLoadPlaneFromPln(KVPlane*, int16_t, int32_t, int32_t) { return kKVErrResourceNotFound; }
KVStatus KVBlobSet::load(int16_t, int32_t) { return kKVErrResourceNotFound; }
