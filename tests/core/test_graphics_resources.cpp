#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/kv_blob.h"
#include "core/kv_plane.h"
#include "core/kv_resource.h"
#include "platform/pf_resources.h"
#include "tools/kvpack/kv_pack.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct ById : ::testing::Test {
  Bytes plane, badPlane, set;
  std::vector<pf::LinkedResource> resources;
  pf::LinkedResourceTable table;

  void SetUp() override {
    kvpack::Image im;
    im.width = 4;
    im.height = 3;
    im.rgba.assign(4 * 3 * 4, 200);
    std::string error;
    ASSERT_TRUE(kvpack::writePlane(im, {}, plane, error));
    badPlane = Bytes(plane.begin(), plane.end() - 3);
    kvpack::Sprite s;
    s.id = 9;
    s.image = im;
    ASSERT_TRUE(kvpack::writeBlobSet({s}, {}, set, error));
    resources = {{"kPLN", 5, plane.data(), uint32_t(plane.size())},
                 {"kPLN", 6, badPlane.data(), uint32_t(badPlane.size())},
                 {"kBST", 300, set.data(), uint32_t(set.size())}};
    table.resources = resources.data();
    table.resourceCount = resources.size();
    pf::setLinkedResources(&table);
    KVGetResourceManager().reset();
    KVGetResourceManager().addSource(std::make_unique<CKVResourceSourceEXE>());
    ASSERT_EQ(KVStartPlanes(), kKVOk);
    ASSERT_EQ(KVStartGraphicsBlob(), kKVOk);
  }
  void TearDown() override {
    KVStopGraphicsBlob();
    KVDeleteAllPlanes();
    KVStopPlanes();
    KVGetResourceManager().reset();
    pf::setLinkedResources(nullptr);
  }
};

TEST_F(ById, PlanesLoadFromPlaneResources) {
  ASSERT_EQ(KVLoadPlane(0x4000 | 2005), kKVOk);
  KVPlane* p = KVGetPlane(5, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->width, 4);
  EXPECT_EQ(p->pixels[0], kvpack::toRgb565(Bytes(4, 200).data()));
  EXPECT_EQ(KVLoadPlane(7), kKVErrResourceNotFound);
  // A damaged resource fails, and a second try does not report success.
  EXPECT_LT(KVLoadPlane(6), 0);
  EXPECT_EQ(KVGetPlane(6, 0), nullptr);
  EXPECT_LT(KVLoadPlane(6), 0);
}

TEST_F(ById, BlobSetsLoadAndUnload) {
  EXPECT_EQ(KVLoadBlobSet(301, 0), kKVErrResourceNotFound);
  ASSERT_EQ(KVLoadBlobSet(300, 1), kKVOk);
  KVBlobSet* s = KVGetBlobSet(300);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(KVGetBlob(9), &s->blobs[0]);
  EXPECT_EQ(KVUnloadBlobSet(300), kKVOk);
  EXPECT_EQ(KVGetBlob(9), nullptr);
}

}  // namespace
