// The framework's resource service: planes and blob sets shared by use
// count, strings, and the one-at-a-time resource lock.
#include "framework/kvf_resource_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kv_blob.h"
#include "core/kv_plane.h"
#include "framework/kvf_resource_lock.h"
#include "tests/framework/memory_source.h"
#include "tools/kvpack/kv_pack.h"

namespace {

constexpr uint32_t kPLN = KV_FOURCC('k', 'P', 'L', 'N');
constexpr uint32_t kBST = KV_FOURCC('k', 'B', 'S', 'T');

// Every byte is 0xFF, which makes the picture opaque white.
kvpack::Image picture(uint32_t w, uint32_t h) {
  kvpack::Image img;
  img.width = w;
  img.height = h;
  img.rgba.assign(size_t(w) * h * 4, 0xFF);
  return img;
}

std::vector<uint8_t> planeResource() {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(kvpack::writePlane(picture(4, 3), {}, out, error)) << error;
  return out;
}

// Packs two sprites with the ids firstId and firstId + 1. Sets that are loaded together need first
// ids at least two apart to keep their blobs distinct.
std::vector<uint8_t> blobSetResource(int16_t firstId) {
  std::vector<kvpack::Sprite> sprites(2);
  sprites[0] = {firstId, picture(2, 2)};
  sprites[1] = {int16_t(firstId + 1), picture(3, 1)};
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(kvpack::writeBlobSet(sprites, {}, out, error)) << error;
  return out;
}

class ResourceService : public ::testing::Test {
 protected:
  void SetUp() override {
    // These small limits matter to the tests: plane id 40 lies outside a table of 16, and a fifth
    // blob set finds the list of four full.
    ASSERT_EQ(KVStartPlanes(16), kKVOk);
    ASSERT_EQ(KVStartGraphicsBlobSized(64, 4), kKVOk);
  }
  void TearDown() override {
    KVDeleteAllPlanes();
    KVStopGraphicsBlob();
    // The size given at the start became the default: put the usual one back.
    EXPECT_GE(KVStartPlanes(32), 0);
    KVStopPlanes();
  }

  // users, loaded, whether the core holds it
  struct State {
    // -1 for users and loaded means the manager has no entry, which differs from an entry whose
    // count has dropped to 0.
    int users;
    int loaded;
    bool present;
  };
  State plane(uint16_t id) const {
    const auto* e = rm.findEntry(kPLN, id);
    // Presence is asked of the core and not of the manager, so a wrong loaded flag cannot hide a
    // plane that was kept or lost.
    return {e ? e->users : -1, e ? e->loaded : -1, KVGetPlane(id, 0) != nullptr};
  }
  State set(uint16_t id) const {
    const auto* e = rm.findEntry(kBST, id);
    return {e ? e->users : -1, e ? e->loaded : -1, KVGetBlobSet(int16_t(id)) != nullptr};
  }

  // Declared before the manager, so the source is built first and destroyed last.
  kvtest::MemoryResources resources;
  CKVFResourceManager rm;
};

// A macro, so that a failure is reported at the line of the calling test. The argument is
// evaluated once, and the do-while makes the whole a single statement.
#define EXPECT_STATE(actual, u, l, p)                                   \
  do {                                                                  \
    const auto s_ = (actual);                                           \
    EXPECT_EQ(s_.users, (u));                                           \
    EXPECT_EQ(s_.loaded, (l));                                          \
    EXPECT_EQ(s_.present, (p));                                         \
  } while (0)

TEST_F(ResourceService, PlanesAreSharedByUseCount) {
  resources.source->put(kPLN, 1, planeResource());
  EXPECT_EQ(rm.getTypeId(), kKVFTypeResourceManager);

  rm.releasePlane(9);  // never loaded: nothing happens, no entry appears
  EXPECT_EQ(rm.findEntry(kPLN, 9), nullptr);

  struct Step {
    bool load;
    int users, loaded;
    bool present;
  };
  // Only the first load fetches the plane and only the release that brings users to 0 deletes it.
  // The steps between change the count alone.
  const Step steps[] = {
      {true, 1, 1, true}, {true, 2, 1, true}, {false, 1, 1, true}, {false, 0, 0, false},
      {false, 0, 0, false},  // a further release finds nothing to delete
      {true, 1, 1, true},    // loaded again by a new first user
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "row " << (&s - steps));
    if (s.load) EXPECT_EQ(rm.loadPlane(1), kKVOk);
    else rm.releasePlane(1);
    EXPECT_STATE(plane(1), s.users, s.loaded, s.present);
  }
  // The entry outlives its plane: it stayed at users 0 and was used again, and the release of id 9
  // added none.
  EXPECT_EQ(rm.entryCount(), 1u);
}

TEST_F(ResourceService, PlaneThatFailsToLoadStillCountsItsUser) {
  EXPECT_EQ(rm.loadPlane(2), kKVOk);  // missing: still 0
  EXPECT_STATE(plane(2), 1, 0, false);
  resources.source->put(kPLN, 2, planeResource());
  // The entry is not loaded yet, so a second request tries again. The failed one still counts,
  // which makes two users and calls for two releases.
  EXPECT_EQ(rm.loadPlane(2), kKVOk);
  EXPECT_STATE(plane(2), 2, 1, true);
  rm.releasePlane(2);
  EXPECT_STATE(plane(2), 1, 1, true);
  rm.releasePlane(2);
  EXPECT_STATE(plane(2), 0, 0, false);
  // Outside the plane table: the load fails quietly, nothing is kept.
  EXPECT_EQ(rm.loadPlane(40), kKVOk);
  EXPECT_STATE(plane(40), 1, 0, false);
}

TEST_F(ResourceService, BlobSetsAreSharedByUseCount) {
  resources.source->put(kBST, 7, blobSetResource(10));
  EXPECT_EQ(rm.loadBlobSet(7, 0), kKVOk);
  EXPECT_EQ(rm.loadBlobSet(7, 0), kKVOk);
  EXPECT_STATE(set(7), 2, 1, true);
  EXPECT_NE(KVGetBlob(10), nullptr);
  rm.releaseBlobSet(7);
  EXPECT_STATE(set(7), 1, 1, true);
  rm.releaseBlobSet(7);
  EXPECT_STATE(set(7), 0, 0, false);
  EXPECT_EQ(KVGetBlob(10), nullptr);
}

TEST_F(ResourceService, BlobSetThatFailedOnceNeedsTwoReleases) {
  EXPECT_EQ(rm.loadBlobSet(5, 0), kKVOk);  // missing
  EXPECT_STATE(set(5), 1, 0, false);
  rm.releaseBlobSet(5);  // not loaded: the count stays
  EXPECT_STATE(set(5), 1, 0, false);
  resources.source->put(kBST, 5, blobSetResource(20));
  EXPECT_EQ(rm.loadBlobSet(5, 0), kKVOk);
  EXPECT_STATE(set(5), 2, 1, true);
  // The user from the failed load is still counted, since the release made while nothing was
  // loaded did not lower the count. The set therefore survives this release and goes with the
  // next.
  rm.releaseBlobSet(5);
  EXPECT_STATE(set(5), 1, 1, true);
  rm.releaseBlobSet(5);
  EXPECT_STATE(set(5), 0, 0, false);
}

TEST_F(ResourceService, FullBlobSetListLoadsNothingAndAnswersZero) {
  // Doubling the id gives the sets the blob ids 2 and 3, 4 and 5, up to 10 and 11, so none
  // overlap.
  for (uint16_t id = 1; id <= 5; ++id) resources.source->put(kBST, id, blobSetResource(int16_t(id * 2)));
  for (uint16_t id = 1; id <= 4; ++id) EXPECT_EQ(rm.loadBlobSet(id, 0), kKVOk);
  // The answer is still kKVOk. A caller can tell that nothing was loaded only from the entry or
  // from the core.
  EXPECT_EQ(rm.loadBlobSet(5, 0), kKVOk);  // the list of four is full
  EXPECT_STATE(set(5), 1, 0, false);
  rm.releaseBlobSet(1);
  // The released set made room, so this retry succeeds. The failed try is counted as well, hence
  // two users.
  EXPECT_EQ(rm.loadBlobSet(5, 0), kKVOk);
  EXPECT_STATE(set(5), 2, 1, true);
}

TEST_F(ResourceService, CopiedBlobSetReportsAFailedCopy) {
  // Unlike loadBlobSet, this call hands the error back, but it counts the user all the same.
  EXPECT_EQ(rm.loadBlobSetInto(3, 8, 30), kKVErrResourceNotFound);  // no source set
  EXPECT_STATE(set(8), 1, 0, false);
  resources.source->put(kBST, 3, blobSetResource(12));
  ASSERT_EQ(rm.loadBlobSet(3, 0), kKVOk);
  EXPECT_EQ(rm.loadBlobSetInto(3, 8, 30), kKVOk);
  EXPECT_STATE(set(8), 2, 1, true);
  // The copy is numbered from 30: sprites 12 and 13 of the source become 30 and 31.
  EXPECT_NE(KVGetBlob(31), nullptr);
}

TEST_F(ResourceService, StringsCopyWithinTheCapacity) {
  resources.source->putString(100, "Twelve chars");
  EXPECT_EQ(rm.getStringLength(100), 12);
  EXPECT_EQ(rm.getStringLength(101), 0);

  KVChar buffer[16];
  // The filler shows any write past the capacity.
  std::fill(std::begin(buffer), std::end(buffer), KVChar('#'));
  // Read just before the call, so that releases from the length queries above do not count.
  const int released = resources.source->releases();
  // The capacity includes the terminator: 5 leaves room for four characters, with the zero at
  // index 4 and index 5 untouched.
  rm.getString(100, buffer, 5);
  EXPECT_EQ(resources.source->releases(), released + 1);  // given back at once
  EXPECT_EQ(std::u16string(buffer), u"Twel");
  EXPECT_EQ(buffer[5], KVChar('#'));  // nothing past the capacity

  // A missing string leaves what the buffer held, terminator and all.
  rm.getString(101, buffer, 16);
  EXPECT_EQ(std::u16string(buffer), u"Twel");
  EXPECT_EQ(buffer[5], KVChar('#'));
}

TEST_F(ResourceService, LockHoldsOneResourceAtATime) {
  resources.source->put(kPLN, 1, {1, 2, 3});
  resources.source->put(kPLN, 2, {4, 5});
  resources.source->putString(7, "Ahoy");
  {
    CKVFResourceLock lock;
    const uint8_t* a = lock.lock(kPLN, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(lock.size(), 3u);
    EXPECT_EQ(a[2], 3);
    EXPECT_EQ(resources.source->releases(), 0);
    const uint8_t* b = lock.lock(kPLN, 2);  // gives the first back
    EXPECT_EQ(resources.source->releases(), 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b[0], 4);
    // A failed lock also gives back what was held, so the size is 0 and the count of releases
    // rises to 2.
    EXPECT_EQ(lock.lock(kPLN, 3), nullptr);
    EXPECT_EQ(lock.size(), 0u);
    EXPECT_EQ(resources.source->releases(), 2);

    EXPECT_EQ(lock.lockStringLength(7), 4);
    KVChar text[8] = {'x', 'x', 0};
    EXPECT_TRUE(lock.lockString(7, text, 8));
    EXPECT_EQ(std::u16string(text), u"Ahoy");
    EXPECT_FALSE(lock.lockString(8, text, 8));
    EXPECT_EQ(std::u16string(text), u"Ahoy") << "a missing string leaves the buffer as it was";
    lock.lock(kPLN, 1);
    lock.release();
    lock.release();  // holding nothing is allowed
  }
  // Five locks succeeded and each was given back once: planes 1 and 2, the string for its length,
  // the string for its text, and plane 1 again. Failed locks and the empty release add nothing.
  EXPECT_EQ(resources.source->releases(), 5);
}

}  // namespace
