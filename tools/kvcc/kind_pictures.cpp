// kinds "plane" and "sprites": PNG pictures made into plane (kPLN) and blob-set
// (kBST) resources.
//   {"kind": "plane", "id": 100, "source": "art/chart.png",
//    "encoding": "zlib" | "palette" | "raw" | "jpeg", "mask": false, "quality": 85}
//   {"kind": "sprites", "id": 300, "format": 17 | 19, "compression": "zlib" | "packed" | "none",
//    "sprites": [{"id": 5, "source": "art/ship.png"}, ...]}
// A plane's "mask" (palette encoding only) makes pixels with alpha below 128
// transparent; sprites leave out pixels with alpha 0 through their masks.
// Both are checked with the program's own readers.
#include <sstream>

#include "core/kv_plane.h"
#include "core/kv_plane_resource.h"
#include "tools/kvcc/kinds.h"
#include "tools/kvpack/kv_pack.h"

namespace kvcc {

namespace {

// Reads a required resource or sprite id. The value is tested as a signed 64-bit number before it
// is narrowed, so -1 and 65536 are refused instead of wrapping to 65535 and 0.
bool readId(const nlohmann::json& j, const std::string& where, uint16_t& id, std::string& error) {
  if (!j.contains("id") || !j["id"].is_number_integer() || j["id"].get<int64_t>() < 0 ||
      j["id"].get<int64_t>() >= 0xFFFF) {
    error = where + ": \"id\" must be 0 to 65534";
    return false;
  }
  id = uint16_t(j["id"].get<int64_t>());
  return true;
}

// Loads the PNG named by "source". origin is set before the file is read, while the path joins
// ctx.inputs only after the read succeeds.
bool readPicture(const nlohmann::json& j, Context& ctx, const std::string& where, kvpack::Image& image,
                 std::string& origin, std::string& error) {
  if (!j.contains("source") || !j["source"].is_string()) {
    error = where + ": \"source\" must name a PNG file";
    return false;
  }
  const std::filesystem::path path = ctx.resolve(j["source"]);
  origin = path.string();
  if (!kvpack::readPng(path.string(), image, error)) return false;
  ctx.inputs.push_back(path);
  return true;
}

}  // namespace

// Checks all options before the picture is opened, so a mistake in the entry is reported without
// decoding the file. Left-out options mean zlib, no mask and quality 85.
bool compilePlane(const nlohmann::json& entry, Context& ctx, std::vector<Resource>& out, std::string& error) {
  if (!checkKeys(entry, {"kind", "id", "source", "encoding", "mask", "quality", "comment"}, "plane", error))
    return false;
  Resource r;
  r.type = kKVTypePLN;
  if (!readId(entry, "plane", r.id, error)) return false;
  const std::string where = "plane " + std::to_string(r.id);
  kvpack::PlaneOptions options;
  const std::string encoding = entry.value("encoding", std::string("zlib"));
  if (encoding == "zlib") {
    options.encoding = kvpack::PlaneEncoding::Zlib;
  } else if (encoding == "palette") {
    options.encoding = kvpack::PlaneEncoding::Palette;
  } else if (encoding == "raw") {
    options.encoding = kvpack::PlaneEncoding::Raw;
  } else if (encoding == "jpeg") {
    options.encoding = kvpack::PlaneEncoding::Jpeg;
  } else {
    error = where + ": \"encoding\" must be zlib, palette, raw or jpeg";
    return false;
  }
  // The type is checked first because value() throws when the key exists with a type it cannot
  // convert to bool.
  if (entry.contains("mask") && !entry["mask"].is_boolean()) {
    error = where + ": \"mask\" must be true or false";
    return false;
  }
  options.mask = entry.value("mask", false);
  // Only a mask that is switched on conflicts with the other encodings; "mask": false passes with
  // each of them.
  if (options.mask && options.encoding != kvpack::PlaneEncoding::Palette) {
    error = where + ": \"mask\" needs the palette encoding";
    return false;
  }
  // The range is checked whatever the encoding, so a quality of 0 is an error even for a zlib
  // plane.
  if (entry.contains("quality") &&
      (!entry["quality"].is_number_integer() || entry["quality"].get<int64_t>() < 1 ||
       entry["quality"].get<int64_t>() > 100)) {
    error = where + ": \"quality\" must be 1 to 100";
    return false;
  }
  options.jpegQuality = int(entry.value("quality", int64_t(85)));
  kvpack::Image image;
  if (!readPicture(entry, ctx, where, image, r.origin, error)) return false;
  // The dimensions are known only once the picture is decoded, so this test cannot join the option
  // checks above. A side of exactly kKVMaxPlaneSide is allowed.
  if (image.width > kKVMaxPlaneSide || image.height > kKVMaxPlaneSide) {
    error = r.origin + ": larger than " + std::to_string(kKVMaxPlaneSide) + " pixels";
    return false;
  }
  if (!kvpack::writePlane(image, options, r.data, error)) {
    error = r.origin + ": " + error;
    return false;
  }
  out.push_back(std::move(r));
  return true;
}

// Packs all listed pictures into one blob set that shares a single format and compression. Sprites
// are handed to writeBlobSet in list order, and the first one that cannot be read stops the whole
// entry.
bool compileSprites(const nlohmann::json& entry, Context& ctx, std::vector<Resource>& out, std::string& error) {
  if (!checkKeys(entry, {"kind", "id", "format", "compression", "sprites", "comment"}, "sprites", error))
    return false;
  Resource r;
  r.type = kKVTypeBST;
  if (!readId(entry, "sprites", r.id, error)) return false;
  const std::string where = "sprites " + std::to_string(r.id);
  kvpack::BlobSetOptions options;
  if (entry.contains("format") && (!entry["format"].is_number_integer() ||
                                   (entry["format"].get<int64_t>() != 17 && entry["format"].get<int64_t>() != 19))) {
    error = where + ": \"format\" must be 17 (RGB565) or 19 (RGBA4444)";
    return false;
  }
  options.format = uint8_t(entry.value("format", int64_t(17)));
  const std::string compression = entry.value("compression", std::string("zlib"));
  if (compression == "zlib") {
    options.compression = kvpack::BlobCompression::Zlib;
  } else if (compression == "packed") {
    options.compression = kvpack::BlobCompression::Packed;
  } else if (compression == "none") {
    options.compression = kvpack::BlobCompression::None;
  } else {
    error = where + ": \"compression\" must be zlib, packed or none";
    return false;
  }
  if (!entry.contains("sprites") || !entry["sprites"].is_array() || entry["sprites"].empty()) {
    error = where + ": \"sprites\" must list at least one sprite";
    return false;
  }
  std::vector<kvpack::Sprite> sprites;
  for (size_t i = 0; i < entry["sprites"].size(); ++i) {
    const nlohmann::json& s = entry["sprites"][i];
    const std::string at = where + ", sprite " + std::to_string(i);
    if (!checkKeys(s, {"id", "source", "comment"}, at, error)) return false;
    uint16_t id;
    if (!readId(s, at, id, error)) return false;
    kvpack::Sprite sprite;
    // Sprite ids are signed 16-bit values here, while readId accepts up to 65534. The cast keeps
    // the same 16 bits, so 40000 is held as -25536.
    sprite.id = int16_t(id);
    std::string origin;
    if (!readPicture(s, ctx, at, sprite.image, origin, error)) return false;
    sprites.push_back(std::move(sprite));
  }
  // The set comes from several files, and the first one stands for it in messages. The lookup
  // needs no check: the list is not empty, and readPicture has already required "source" to be a
  // string.
  r.origin = ctx.resolve(entry["sprites"][0]["source"]).string();
  if (!kvpack::writeBlobSet(sprites, options, r.data, error)) {
    error = where + ": " + error;
    return false;
  }
  out.push_back(std::move(r));
  return true;
}

// Loads the plane as a trial and discards it. The status is kept in st so that the plane can be
// freed on both paths before the result is judged; a negative status is a failure.
bool validatePlane(const Resource& r, std::string& error) {
  KVPlane plane;
  const KVStatus st = KVLoadPlaneFromPLNMemPtr(&plane, r.data.data(), r.data.size(), 0, 0);
  KVFreePlane(&plane);
  if (st < 0) {
    error = r.origin + ": kPLN " + std::to_string(r.id) + " does not load (status " + std::to_string(st) + ")";
    return false;
  }
  return true;
}

std::string dumpPlane(const uint8_t* data, size_t size) {
  KVPlane plane;
  if (KVLoadPlaneFromPLNMemPtr(&plane, data, size, 0, 0) < 0) {
    KVFreePlane(&plane);  // a plane whose data failed may still hold its bitmaps
    return "kPLN: unreadable\n";
  }
  static const char* names[8] = {"raw", "palette", "jpeg", "raw", "zlib", "raw", "raw", "raw"};
  std::ostringstream out;
  // The encoding sits in bits 1 to 3 of byte 14. Masking with 14 and shifting right once gives 0
  // to 7, so the index stays within the eight names: a byte of 9 gives 8 >> 1 = 4, "zlib". The
  // byte is read after the load has succeeded, and the plane's fields are printed before it is
  // freed.
  out << "kPLN: " << plane.width << " x " << plane.height << ", " << names[(data[14] & 14) >> 1]
      << (plane.mask ? ", masked" : "") << ", " << size << " bytes\n";
  KVFreePlane(&plane);
  return out.str();
}

}  // namespace kvcc
