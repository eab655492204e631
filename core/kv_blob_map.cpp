// The blob map: blob id -> loaded blob. Blob sets register their blobs here.
#include <new>

#include "core/kv_blob.h"
#include "core/kv_inflate_ahead.h"

namespace {

// Maps blob ids to records through a table of pointers it does not own; blob sets fill entries as
// they are parsed or copied and clear them on unload. Starting first stops the previous run, then
// allocates the table before the set list. Stopping deletes the sets while the table still stands,
// so their unloading can clear their entries.
constexpr int32_t kDefaultMapSize = 64;

int32_t gDefaultMapSize = kDefaultMapSize;
KVBlob** gMap = nullptr;
int32_t gMapSize = 0;

}  // namespace

KVStatus KVStartGraphicsBlobSized(int32_t mapSize, int32_t listSize) {
  KVStopGraphicsBlob();
  // A size of zero or less reuses the last positive one.
  if (mapSize > 0) gDefaultMapSize = mapSize;
  gMap = new (std::nothrow) KVBlob*[gDefaultMapSize]();
  if (!gMap) return kKVErrGeneral;
  gMapSize = gDefaultMapSize;
  if (KVStartBlobSetList(listSize) < 0) {
    KVStopGraphicsBlob();
    return kKVErrGeneral;
  }
  return kKVOk;
}

KVStatus KVStopGraphicsBlob() {
  KVFinishInflateAhead();  // a start that stopped before loading its pictures
  KVStopBlobSetList();
  delete[] gMap;
  gMap = nullptr;
  gMapSize = 0;
  return kKVOk;
}

KVBlob* KVGetBlob(int32_t id) {
  // High bits outside the mask are dropped, so an id carrying them finds the same record.
  int32_t index = id & kKVBlobIdMask;
  if (!gMap || index >= gMapSize) return nullptr;
  return gMap[index];
}

KVBlob* KVGetBlobSlot(int32_t index) {
  if (!gMap || index < 0 || index >= gMapSize) return nullptr;
  return gMap[index];
}

int32_t _FindInactiveBlob() {
  for (int32_t i = 0; i < gMapSize; ++i)
    if (!gMap[i] || !gMap[i]->active) return i;
  return -1;
}

int32_t KVGetBlobMapSize() { return gMapSize; }

void KVSetBlobMapEntry(int32_t index, KVBlob* blob) {
  if (gMap && index >= 0 && index < gMapSize) gMap[index] = blob;
}

void KVClearBlobMapEntry(int32_t index) {
  if (gMap && index >= 0 && index < gMapSize) gMap[index] = nullptr;
}
