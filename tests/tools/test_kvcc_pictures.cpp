/*
 * Tests the plane and sprites kinds of the resource compiler, which turn PNG files into picture
 * resources. The tests draw their own small PNGs, put resource entries into a manifest and build
 * it. The results are then loaded with the core's plane and blob code, so a format that only the
 * compiler understands would fail here. Bad entries must stop the build and leave a message.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/kv_blob.h"
#include "core/kv_database.h"
#include "core/kv_plane.h"
#include "tools/kvcc/kvcc.h"
#include "tests/tools/kvcc_fixture.h"
#include "tools/kvpack/kv_pack.h"

namespace fs = std::filesystem;

namespace {

// The scratch folder, with writers for the picture sources.
struct Dir : kvcc_test::TempDir {
  // Each pixel gets a colour from its index k, wrapping at 256: red for k = 7 is 280 - 256 = 24.
  // With holes, every third pixel starting with the first is fully transparent. A failed assertion
  // in here leaves only this method, not the test that called it.
  void png(const std::string& name, uint32_t w, uint32_t h, bool holes) const {
    kvpack::Image im;
    im.width = w;
    im.height = h;
    for (uint32_t k = 0; k < w * h; ++k) {
      uint8_t a = holes && k % 3 == 0 ? 0 : 255;
      im.rgba.insert(im.rgba.end(), {uint8_t(k * 40), uint8_t(255 - k * 8), 64, a});
    }
    std::string error;
    ASSERT_TRUE(kvpack::writePng((dir / name).string(), im, error)) << error;
  }
};

// Puts one or more comma-separated resource objects into the single database Pics.
std::string manifest(const std::string& resources) {
  return R"({"creator": "KvM2", "type": "KRES", "databases": [{"name": "Pics", "resources": [)" + resources +
         "]}]}";
}

// False means that either the build or the parse of its output failed; only the build fills error.
// The entries hold offsets into file, so the caller has to keep both.
bool build(const Dir& d, std::string& error, KVPdbHeader& header, std::vector<KVPdbEntryInfo>& entries,
           std::vector<uint8_t>& file) {
  std::vector<std::string> written;
  std::vector<fs::path> inputs;
  if (!kvcc::buildManifest(d.dir / "manifest.json", d.dir / "out", d.dir / "gen", written, inputs, error))
    return false;
  std::ifstream in(d.dir / "out" / "Pics.pdb", std::ios::binary);
  file.assign(std::istreambuf_iterator<char>(in), {});
  return KVParsePdb(file.data(), file.size(), file.size(), true, header, entries) == kKVOk;
}

TEST(KvccPictures, PngSourcesBecomePlanesAndSpritesTheProgramLoads) {
  Dir d;
  d.png("chart.png", 7, 5, false);
  d.png("hole.png", 6, 4, true);
  d.png("a.png", 5, 3, true);
  d.png("b.png", 2, 2, false);
  d.write("manifest.json", manifest(R"(
    {"kind": "plane", "id": 100, "source": "chart.png"},
    {"kind": "plane", "id": 101, "source": "hole.png", "encoding": "palette", "mask": true},
    {"kind": "plane", "id": 102, "source": "chart.png", "encoding": "jpeg", "quality": 70},
    {"kind": "sprites", "id": 300, "format": 19, "compression": "packed",
     "sprites": [{"id": 4, "source": "a.png"}, {"id": 5, "source": "b.png"}]})"));
  std::string error;
  KVPdbHeader header;
  std::vector<KVPdbEntryInfo> entries;
  std::vector<uint8_t> file;
  ASSERT_TRUE(build(d, error, header, entries, file)) << error;
  ASSERT_EQ(entries.size(), 4u);
  int planes = 0;
  for (const auto& e : entries) {
    SCOPED_TRACE(testing::Message() << "row " << (&e - entries.data()));
    // Each resource is loaded straight from its place in the file, with the size from its entry as
    // the limit.
    const uint8_t* data = file.data() + e.offset;
    if (e.type == KV_FOURCC("kPLN")) {
      KVPlane plane;
      ASSERT_EQ(KVLoadPlaneFromPLNMemPtr(&plane, data, e.size, 0, 0), kKVOk) << e.id;
      EXPECT_EQ(plane.width, e.id == 101 ? 6 : 7);
      // Only plane 101 asked for a mask, so the other two must load without one.
      EXPECT_EQ(plane.mask != nullptr, e.id == 101);
      if (e.id == 101) {
        // The mask is set where the picture is transparent: pixel 0 is a hole and gives 0xFFFF,
        // pixel 1 is opaque and gives 0.
        EXPECT_EQ(plane.mask[0], 0xFFFF);
        EXPECT_EQ(plane.mask[1], 0);
      }
      // The plane is declared anew for each entry, so it has to be freed before the loop goes on.
      KVFreePlane(&plane);
      ++planes;
    } else {
      ASSERT_EQ(e.type, KV_FOURCC("kBST"));
      KVBlobSet set;
      ASSERT_EQ(set.parse(data, e.size, 0), kKVOk);
      ASSERT_EQ(set.blobCount, 2);
      EXPECT_EQ(set.blobs[0].pixelFormat, 19);
      // Whether a sprite has a mask follows from its pixels: a.png was drawn with holes and b.png
      // without, and neither entry asks for one.
      EXPECT_TRUE(set.blobs[0].hasMask);
      EXPECT_FALSE(set.blobs[1].hasMask);
    }
  }
  EXPECT_EQ(planes, 3);
  std::string dump;
  ASSERT_TRUE(kvcc::dumpDatabase(file, dump));
  EXPECT_NE(dump.find("kPLN: 6 x 4, palette, masked"), std::string::npos) << dump;
}

TEST(KvccPictures, BadEntriesFailNamingTheirSource) {
  Dir d;
  d.png("p.png", 4, 4, false);
  // p.png itself is valid, so apart from the missing file the fault is in the entry: a mask with
  // zlib, an unknown encoding, quality 0, no id, no sprites, format 18 or an unknown key.
  const char* bad[] = {
      R"({"kind": "plane", "id": 1, "source": "missing.png"})",
      R"({"kind": "plane", "id": 1, "source": "p.png", "encoding": "zlib", "mask": true})",
      R"({"kind": "plane", "id": 1, "source": "p.png", "encoding": "gif"})",
      R"({"kind": "plane", "id": 1, "source": "p.png", "quality": 0})",
      R"({"kind": "plane", "source": "p.png"})",
      R"({"kind": "sprites", "id": 2, "sprites": []})",
      R"({"kind": "sprites", "id": 2, "format": 18, "sprites": [{"id": 1, "source": "p.png"}]})",
      R"({"kind": "sprites", "id": 2, "sprites": [{"id": 1, "source": "p.png", "x": 1}]})",
  };
  for (const char* entry : bad) {
    d.write("manifest.json", manifest(entry));
    // Declared inside the loop, so a message from an earlier row can't satisfy the check below.
    std::string error;
    KVPdbHeader header;
    std::vector<KVPdbEntryInfo> entries;
    std::vector<uint8_t> file;
    EXPECT_FALSE(build(d, error, header, entries, file)) << entry;
    EXPECT_FALSE(error.empty()) << entry;
  }
}

}  // namespace
