/*
 * Checks that planes and blob sets load by id from resources linked into the program, and that
 * inflating their streams ahead of time changes nothing in the result. The fixture packs small
 * pictures in memory, damages two of them, and publishes all of them through a resource table. The
 * tests then load by id, with and without the work done ahead, and compare pixels or failure
 * statuses. Streams inflated ahead are also taken directly, to fix who owns the bytes and when
 * they are gone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/kv_blob.h"
#include "core/kv_inflate_ahead.h"
#include "core/kv_plane.h"
#include "core/kv_plane_resource.h"
#include "core/kv_resource.h"
#include "platform/pf_resources.h"
#include "tools/kvpack/kv_pack.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The resource table holds raw pointers into these byte vectors and into resources, so none of
// them may be resized or reassigned once the table is linked.
struct ById : ::testing::Test {
  Bytes plane, badPlane, set, picture, damagedPicture, sprites;
  std::vector<pf::LinkedResource> resources;
  pf::LinkedResourceTable table;

  void SetUp() override {
    kvpack::Image im;
    im.width = 4;
    im.height = 3;
    im.rgba.assign(4 * 3 * 4, 200);
    std::string error;
    ASSERT_TRUE(kvpack::writePlane(im, {}, plane, error));
    // Three bytes are missing at the end, so the header is whole but its data is cut short.
    badPlane = Bytes(plane.begin(), plane.end() - 3);
    kvpack::Sprite s;
    s.id = 9;
    s.image = im;
    ASSERT_TRUE(kvpack::writeBlobSet({s}, {}, set, error));
    // Larger pictures with some detail, for the streams inflated ahead; the
    // damaged one keeps its header but not its stream.
    kvpack::Image big;
    big.width = 90;
    big.height = 70;
    for (uint32_t i = 0; i < big.width * big.height; ++i)
      for (uint8_t c : {uint8_t(i * 7), uint8_t(i / 90 * 3), uint8_t(i % 90), uint8_t(255)}) big.rgba.push_back(c);
    ASSERT_TRUE(kvpack::writePlane(big, {}, picture, error));
    damagedPicture = picture;
    // Flipping 40 bytes from the middle on leaves the length and the header as they were, so the
    // fault comes up during inflation.
    for (size_t i = damagedPicture.size() / 2; i < damagedPicture.size() / 2 + 40; ++i) damagedPicture[i] ^= 0x5A;
    kvpack::Sprite bigSprite;
    bigSprite.id = 11;
    bigSprite.image = big;
    ASSERT_TRUE(kvpack::writeBlobSet({bigSprite}, {}, sprites, error));
    resources = {{"kPLN", 5, plane.data(), uint32_t(plane.size())},
                 {"kPLN", 6, badPlane.data(), uint32_t(badPlane.size())},
                 {"kBST", 300, set.data(), uint32_t(set.size())},
                 {"kPLN", 8, picture.data(), uint32_t(picture.size())},
                 {"kPLN", 9, damagedPicture.data(), uint32_t(damagedPicture.size())},
                 {"kBST", 302, sprites.data(), uint32_t(sprites.size())}};
    table.resources = resources.data();
    table.resourceCount = resources.size();
    pf::setLinkedResources(&table);
    KVGetResourceManager().reset();
    KVGetResourceManager().addSource(std::make_unique<CKVResourceSourceEXE>());
    ASSERT_EQ(KVStartPlanes(), kKVOk);
    ASSERT_EQ(KVStartGraphicsBlob(), kKVOk);
  }
  // What was loaded goes first, then the resource manager, and the link to the table last, while
  // the fixture's bytes still exist.
  void TearDown() override {
    KVStopGraphicsBlob();
    KVDeleteAllPlanes();
    KVStopPlanes();
    KVGetResourceManager().reset();
    pf::setLinkedResources(nullptr);
  }
};

TEST_F(ById, PlanesLoadFromPlaneResources) {
  // 0x4000 | (2000 + id) also names a plane: 2005 ends up as plane 5, filled from kPLN 5.
  ASSERT_EQ(KVLoadPlane(0x4000 | 2005), kKVOk);
  KVPlane* p = KVGetPlane(5, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->width, 4);
  EXPECT_EQ(p->pixels[0], kvpack::toRgb565(Bytes(4, 200).data()));
  EXPECT_EQ(KVLoadPlane(7), kKVErrResourceNotFound);
  // A damaged resource fails, and a second try does not report success.
  EXPECT_LT(KVLoadPlane(6), 0);
  // The failed load leaves no plane behind; otherwise the second try could find it and report
  // success.
  EXPECT_EQ(KVGetPlane(6, 0), nullptr);
  EXPECT_LT(KVLoadPlane(6), 0);
}

TEST_F(ById, BlobSetsLoadAndUnload) {
  EXPECT_EQ(KVLoadBlobSet(301, 0), kKVErrResourceNotFound);
  ASSERT_EQ(KVLoadBlobSet(300, 1), kKVOk);
  KVBlobSet* s = KVGetBlobSet(300);
  ASSERT_NE(s, nullptr);
  // A blob is found by its own id, 9, and the pointer leads into the set, so it must not be used
  // after the set is unloaded.
  EXPECT_EQ(KVGetBlob(9), &s->blobs[0]);
  EXPECT_EQ(KVUnloadBlobSet(300), kKVOk);
  EXPECT_EQ(KVGetBlob(9), nullptr);
}

// What each load gives: the plane's pixels or the set's first blob's, or the
// status of a load that failed.
std::vector<std::vector<uint16_t>> loadPictures() {
  std::vector<std::vector<uint16_t>> got;
  for (int32_t id : {8, 9, 5}) {
    const KVStatus status = KVLoadPlane(0x4000 | (2000 + id));
    const KVPlane* p = KVGetPlane(id, 0);
    got.push_back(status < 0 || !p ? std::vector<uint16_t>{uint16_t(-status)}
                                   : std::vector<uint16_t>(p->pixels, p->pixels + p->width * p->height));
  }
  const KVStatus status = KVLoadBlobSet(302, 0);
  const KVBlobSet* s = KVGetBlobSet(302);
  got.push_back(status < 0 || !s
                    ? std::vector<uint16_t>{uint16_t(-status)}
                    : std::vector<uint16_t>(s->blobs[0].pixels, s->blobs[0].pixels + s->blobs[0].pixelByteCount / 2));
  // Everything is unloaded again, so that a second call really loads anew and does not meet the
  // planes of the first.
  KVDeleteAllPlanes();
  KVUnloadBlobSet(302);
  return got;
}

// Pictures inflated ahead load exactly as without, a damaged stream fails as
// it does without, and each stream is handed over once, only for its bytes.
TEST_F(ById, PicturesInflatedAheadLoadAsWithout) {
  // This must run before anything is inflated ahead, as it is the reference for the later load.
  const std::vector<std::vector<uint16_t>> without = loadPictures();
  ASSERT_EQ(without.size(), 4u);
  EXPECT_EQ(without[0].size(), 90u * 70u);
  EXPECT_EQ(without[1].size(), 1u);  // the damaged plane's status
  EXPECT_EQ(without[3].size(), 90u * 70u);

  // Plane 77 and set 999 do not exist; naming them must not disturb the others.
  const KVAheadResource named[] = {{kKVTypePLN, 8}, {kKVTypePLN, 9},  {kKVTypeBST, 302},
                                   {kKVTypePLN, 5}, {kKVTypePLN, 77}, {kKVTypeBST, 999}};
  KVInflateAhead(named, std::size(named));
  EXPECT_EQ(loadPictures(), without);
  KVFinishInflateAhead();

  // Handed over once, and only for the same bytes at the same place.
  KVInflateAhead(named, 1);
  KVZlibStream stream;
  KVResourceHandle r = KVGetResourceManager().getResource(kKVTypePLN, 8);
  ASSERT_TRUE(r && KVFindPlaneZlibStream(r->getData(), r->getSize(), &stream));
  uint8_t* bytes = nullptr;
  size_t length = 0;
  // Equal bytes at another address are refused: a stream is recognised by its place, not by its
  // content.
  const Bytes copy(stream.packed, stream.packed + stream.packedSize);
  EXPECT_FALSE(KVTakeInflated(copy.data(), copy.size(), stream.unpackedSize, &bytes, &length));
  // The expected unpacked size must match as well; two bytes more is refused.
  EXPECT_FALSE(KVTakeInflated(stream.packed, stream.packedSize, stream.unpackedSize + 2, &bytes, &length));
  ASSERT_TRUE(KVTakeInflated(stream.packed, stream.packedSize, stream.unpackedSize, &bytes, &length));
  // 90 * 70 pixels of two bytes each, 12600 bytes.
  EXPECT_EQ(length, 90u * 70u * 2u);
  EXPECT_EQ(std::vector<uint16_t>(reinterpret_cast<uint16_t*>(bytes), reinterpret_cast<uint16_t*>(bytes) + 90 * 70),
            without[0]);
  // Taking the result passes ownership to the caller, who releases it with free.
  std::free(bytes);
  EXPECT_FALSE(KVTakeInflated(stream.packed, stream.packedSize, stream.unpackedSize, &bytes, &length));
  // What no loader takes goes when the start is over.
  KVInflateAhead(named, std::size(named));
  KVFinishInflateAhead();
  // The packed bytes are still linked, so this fails because the inflated copy was dropped, not
  // because the stream has moved.
  EXPECT_FALSE(KVTakeInflated(stream.packed, stream.packedSize, stream.unpackedSize, &bytes, &length));
}

}  // namespace
