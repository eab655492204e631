// Writers of the packed stream, kPLN and kBST.
#include "tools/kvpack/kv_pack.h"

#include <zlib.h>

#include <algorithm>
#include <map>

#include "core/kv_bytes.h"

namespace kvpack {

namespace {

// Encodes RGBA pictures into two container formats: a single plane, and a set of sprites that
// share one palette and one compressed body. Both writers reduce pixels to 16-bit colours, except
// for JPEG planes, and may replace them with palette indexes before compressing with zlib or
// packStream. Header numbers are big-endian while 16-bit colours are little-endian. The parts are
// gathered in local buffers because the header stores their sizes, and the caller's out is
// replaced only after the last point of failure, so a failed call leaves it as it was.
bool zlibCompress(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  uLongf length = compressBound(uLong(in.size()));
  out.resize(length);
  if (compress2(out.data(), &length, in.data(), uLong(in.size()), 9) != Z_OK) return false;
  out.resize(length);
  return true;
}

// The colour's palette index, a new one for a colour not met before; false
// when that would need a 257th colour.
bool paletteIndex(std::vector<uint16_t>& colours, std::map<uint16_t, uint8_t>& indexOf, uint16_t c, uint8_t& index) {
  auto it = indexOf.find(c);
  if (it == indexOf.end()) {
    // The limit counts colours and not indexOf, because writePlane can reserve a transparent entry
    // that is absent from the map. That entry uses up one of the 256 places.
    if (colours.size() == 256) return false;
    it = indexOf.emplace(c, uint8_t(colours.size())).first;
    colours.push_back(c);
  }
  index = it->second;
  return true;
}

}  // namespace

// Channels are cut to their top bits without rounding: 255, 128, 0 gives 0xFC00.
uint16_t toRgb565(const uint8_t* p) { return uint16_t(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3)); }
uint16_t toRgba4444(const uint8_t* p) {
  return uint16_t(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) | (p[3] >> 4));
}

// Greedy packer: runs, copies from earlier output (relative or absolute) found
// through 3-byte hash chains, and literals for the rest.
std::vector<uint8_t> packStream(const uint8_t* data, size_t n) {
  std::vector<uint8_t> commands, positions, literals;
  constexpr int kHashBits = 15;
  constexpr int kChain = 48;
  std::vector<int32_t> head(1 << kHashBits, -1), prev(n, -1);
  auto hash = [&](size_t i) {
    return ((uint32_t(data[i]) << 10) ^ (uint32_t(data[i + 1]) << 5) ^ data[i + 2]) & ((1u << kHashBits) - 1);
  };
  size_t inserted = 0;
  auto insertUpTo = [&](size_t end) {
    for (; inserted < end; ++inserted) {
      // A hash needs three bytes, so the last two positions never enter a chain.
      if (inserted + 2 >= n) continue;
      uint32_t h = hash(inserted);
      prev[inserted] = head[h];
      head[h] = int32_t(inserted);
    }
  };
  size_t pendingStart = 0, pending = 0;
  auto flushLiterals = [&]() {
    size_t at = pendingStart;
    // Three or more literals share a two-byte command; one or two left over take a single 0
    // command each. 257 pending bytes become 1, 255 and then 0, 0. The count after a 1 is never 0
    // here, since 0 there marks a run.
    while (pending >= 3) {
      size_t chunk = std::min<size_t>(255, pending);
      commands.push_back(1);
      commands.push_back(uint8_t(chunk));
      literals.insert(literals.end(), data + at, data + at + chunk);
      at += chunk;
      pending -= chunk;
    }
    while (pending > 0) {
      commands.push_back(0);
      literals.push_back(data[at++]);
      --pending;
    }
  };

  size_t i = 0;
  while (i < n) {
    // Only positions before i are in the chains, so a copy always reads earlier output. This also
    // adds the positions that the last run or copy jumped over.
    insertUpTo(i);
    size_t run = 1;
    while (i + run < n && run < 255 && data[i + run] == data[i]) ++run;

    // Best copy: kind 1 relative near, 2 relative far, 3 absolute.
    size_t bestLength = 0, bestSource = 0;
    int bestKind = 0;
    if (i + 2 < n) {
      int chain = kChain;
      for (int32_t j = head[hash(i)]; j >= 0 && chain-- > 0; j = prev[j]) {
        size_t limit = std::min<size_t>(n - i, 65535);
        size_t length = 0;
        while (length < limit && data[j + length] == data[i + length]) ++length;
        // Different byte triples can share a hash slot, so a chain entry may not match at all.
        if (length < 3) continue;
        size_t back = i - size_t(j);
        auto consider = [&](size_t len, int kind) {
          // Chains run from newest to oldest and a tie keeps the earlier find, so equal lengths
          // prefer the nearest source and a relative copy over the longer absolute form.
          if (len >= 3 && len > bestLength) {
            bestLength = len;
            bestSource = size_t(j);
            bestKind = kind;
          }
        };
        if (back >= 3 && back <= 255) consider(std::min({length, back, size_t(255)}), 1);
        if (back >= 256 && back <= 508) consider(std::min(length, 510 - back), 2);
        // An absolute source has to fit two bytes. Its length is not limited by the distance, so
        // the copy may overlap its own output and has to be replayed forward, byte by byte.
        if (size_t(j) <= 65535) consider(length, 3);
      }
    }
    // A run wins ties against a copy. For 1000 equal bytes the first step is a run of 255, then an
    // absolute copy from 254 of length 745 beats the next run and is written as commands 2, 0, 2,
    // 233.
    if (run >= 4 && run >= bestLength) {
      flushLiterals();
      commands.push_back(1);
      commands.push_back(0);
      commands.push_back(uint8_t(run));
      literals.push_back(data[i]);
      i += run;
      pendingStart = i;
      continue;
    }
    if (bestLength >= 3) {
      flushLiterals();
      size_t back = i - bestSource;
      if (bestKind == 1) {
        commands.push_back(uint8_t(bestLength));
        positions.push_back(uint8_t(back));
      } else if (bestKind == 2) {
        // Near and far copies share the command values 3 to 255 and differ in how the two bytes
        // compare. A near copy has position >= command, as its length never exceeds its distance;
        // a far copy has position < command, as its length is at most 510 - back. For back 300 the
        // command is 211 and the length at most 210.
        commands.push_back(uint8_t(511 - back));
        positions.push_back(uint8_t(bestLength));
      } else if (bestLength <= 255) {
        commands.push_back(2);
        commands.push_back(uint8_t(bestLength));
        positions.push_back(uint8_t(bestSource >> 8));
        positions.push_back(uint8_t(bestSource));
      } else {
        commands.push_back(2);
        commands.push_back(0);
        commands.push_back(uint8_t(bestLength >> 8));
        positions.push_back(uint8_t(bestSource >> 8));
        commands.push_back(uint8_t(bestLength));
        positions.push_back(uint8_t(bestSource));
      }
      i += bestLength;
      pendingStart = i;
      continue;
    }
    if (pending == 0) pendingStart = i;
    ++pending;
    ++i;
  }
  flushLiterals();

  // The 28-byte header gives the unpacked size and the sizes of the three streams, which follow in
  // the order commands, positions, literals. Empty input gives the header alone.
  std::vector<uint8_t> out(28 + commands.size() + positions.size() + literals.size(), 0);
  out[1] = 28;
  KVWriteBE32(out.data() + 8, uint32_t(n));
  KVWriteBE32(out.data() + 12, uint32_t(commands.size()));
  KVWriteBE32(out.data() + 16, uint32_t(positions.size()));
  KVWriteBE32(out.data() + 20, uint32_t(literals.size()));
  auto at = out.begin() + 28;
  at = std::copy(commands.begin(), commands.end(), at);
  at = std::copy(positions.begin(), positions.end(), at);
  std::copy(literals.begin(), literals.end(), at);
  return out;
}

bool writePlane(const Image& image, const PlaneOptions& options, std::vector<uint8_t>& out,
                std::string& error) {
  if (image.width > 65535 || image.height > 65535 || image.rgba.size() != size_t(image.width) * image.height * 4) {
    error = "picture size does not fit a plane";
    return false;
  }
  const size_t count = size_t(image.width) * image.height;
  const bool palette = options.encoding == PlaneEncoding::Palette;
  const bool mask = palette && options.mask;
  std::vector<uint8_t> header, paletteBytes, payload;
  uint8_t transparentIndex = 0, paletteCount = 0;

  if (palette) {
    std::vector<uint16_t> colours;
    std::map<uint16_t, uint8_t> indexOf;
    // This entry is not put in indexOf, so an opaque black pixel, also 0 in RGB565, gets an index
    // of its own and does not turn transparent.
    if (mask) colours.push_back(0);  // index 0: transparent
    std::vector<uint8_t> indexes(count);
    for (size_t k = 0; k < count; ++k) {
      const uint8_t* p = &image.rgba[4 * k];
      // Alpha below 128 is transparent here, whereas writeBlobSet treats only alpha 0 as
      // transparent.
      if (mask && p[3] < 128) {
        indexes[k] = 0;
        continue;
      }
      if (!paletteIndex(colours, indexOf, toRgb565(p), indexes[k])) {
        error = "more than 256 colours for a palette plane";
        return false;
      }
    }
    if (colours.empty()) colours.push_back(0);
    for (uint16_t c : colours) {
      KVAppendLE16(paletteBytes, c);
    }
    // A full palette of 256 does not fit the byte and is stored as 0. The padding entry above
    // keeps an empty picture from producing the same value.
    paletteCount = uint8_t(colours.size() == 256 ? 0 : colours.size());
    payload = packStream(indexes);
  } else if (options.encoding == PlaneEncoding::Jpeg) {
    if (!writeJpegCoded(image, options.jpegQuality, payload, error)) return false;
  } else {
    std::vector<uint8_t> pixels(count * 2);
    for (size_t k = 0; k < count; ++k) {
      uint16_t c = toRgb565(&image.rgba[4 * k]);
      KVWriteLE16(&pixels[2 * k], c);
    }
    if (options.encoding == PlaneEncoding::Zlib) {
      if (!zlibCompress(pixels, payload)) {
        error = "zlib failed";
        return false;
      }
    } else {
      payload = std::move(pixels);
    }
  }

  out.clear();
  KVAppendBE16(out, 17);
  KVAppendBE32(out, 0);
  KVAppendBE32(out, uint32_t(payload.size()));
  KVAppendBE16(out, image.width);
  KVAppendBE16(out, image.height);
  out.push_back(uint8_t(int(options.encoding) | (mask ? 1 : 0)));
  out.push_back(transparentIndex);
  out.push_back(paletteCount);
  out.insert(out.end(), paletteBytes.begin(), paletteBytes.end());
  out.insert(out.end(), payload.begin(), payload.end());
  return true;
}

bool writeBlobSet(const std::vector<Sprite>& sprites, const BlobSetOptions& options, std::vector<uint8_t>& out,
                  std::string& error) {
  if (options.format != 17 && options.format != 19) {
    error = "pixel format must be 17 or 19";
    return false;
  }
  if (sprites.size() > 65535) {
    error = "too many sprites";
    return false;
  }
  // With zlib the blobs hold 16-bit pixels and no palette is built. The other modes store one-byte
  // indexes into a palette shared by all sprites.
  const bool raw = options.compression == BlobCompression::Zlib;
  std::vector<uint16_t> colours;
  std::map<uint16_t, uint8_t> indexOf;
  std::vector<uint8_t> entries, blobData;

  for (const Sprite& sprite : sprites) {
    const Image& im = sprite.image;
    if (im.width > 65535 || im.height > 65535 || im.rgba.size() != size_t(im.width) * im.height * 4) {
      error = "sprite " + std::to_string(sprite.id) + ": bad size";
      return false;
    }
    const size_t count = size_t(im.width) * im.height;
    bool anyTransparent = false;
    for (size_t k = 0; k < count; ++k) anyTransparent |= im.rgba[4 * k + 3] == 0;
    const bool mask = anyTransparent || options.forceMask;

    std::vector<uint8_t> runs;
    std::vector<uint16_t> pixels;
    bool drawnState = false;  // the alternation starts transparent and carries across rows
    for (uint32_t y = 0; y < im.height; ++y) {
      uint32_t x = 0;
      while (x < im.width) {
        bool drawn = !mask || im.rgba[4 * (size_t(y) * im.width + x) + 3] != 0;
        // Runs alternate between transparent and drawn, so a zero-length run is inserted whenever
        // the expected state is wrong, including after a run capped at 255. A masked sprite
        // starting with 300 drawn pixels in a row gives 0, 255, 0, 45.
        if (drawn != drawnState) {
          runs.push_back(0);
          drawnState = !drawnState;
        }
        uint32_t length = 0;
        while (x < im.width && length < 255 &&
               (!mask || (im.rgba[4 * (size_t(y) * im.width + x) + 3] != 0)) == drawn) {
          const uint8_t* p = &im.rgba[4 * (size_t(y) * im.width + x)];
          if (drawn) pixels.push_back(options.format == 19 ? toRgba4444(p) : toRgb565(p));
          ++x;
          ++length;
        }
        runs.push_back(uint8_t(length));
        drawnState = !drawnState;
      }
    }
    // Clearing has to come before the length check, or a large opaque sprite could be refused for
    // a mask it does not store.
    if (!mask) runs.clear();
    if (runs.size() > 65535) {
      error = "sprite " + std::to_string(sprite.id) + ": mask too long";
      return false;
    }
    // This is the byte size in both modes, so a raw sprite can have at most 32767 drawn pixels and
    // an indexed one 65535.
    const size_t pixelField = raw ? pixels.size() * 2 : pixels.size();
    if (pixelField > 65535) {
      error = "sprite " + std::to_string(sprite.id) + ": too many pixels for one blob";
      return false;
    }
    KVAppendBE16(entries, uint16_t(sprite.id));
    KVAppendBE16(entries, im.width);
    KVAppendBE16(entries, im.height);
    entries.push_back(mask ? 1 : 0);
    entries.push_back(0);
    KVAppendBE16(entries, uint32_t(runs.size()));
    KVAppendBE16(entries, uint32_t(pixelField));
    // Entries carry sizes but no offsets, so blobs must be appended in entry order, mask runs
    // before pixels; a reader finds each one by adding up the sizes before it.
    blobData.insert(blobData.end(), runs.begin(), runs.end());
    for (uint16_t c : pixels) {
      if (raw) {
        KVAppendLE16(blobData, c);
        continue;
      }
      uint8_t index;
      if (!paletteIndex(colours, indexOf, c, index)) {
        error = "more than 256 colours in a palette blob set";
        return false;
      }
      blobData.push_back(index);
    }
  }

  std::vector<uint8_t> stored;
  if (options.compression == BlobCompression::None) {
    stored = blobData;
  } else if (options.compression == BlobCompression::Zlib) {
    if (!zlibCompress(blobData, stored)) {
      error = "zlib failed";
      return false;
    }
  } else {
    stored = packStream(blobData);
  }
  // Palette count 0 means 256 entries (or none with zlib, where pixels are raw).
  if (!raw && colours.empty()) colours.push_back(0);
  out.clear();
  KVAppendBE16(out, 15);
  KVAppendBE32(out, uint32_t(blobData.size()));
  KVAppendBE32(out, uint32_t(stored.size()));
  KVAppendBE16(out, uint32_t(sprites.size()));
  out.push_back(options.format);
  out.push_back(uint8_t(options.compression));
  out.push_back(uint8_t(raw ? 0 : colours.size() == 256 ? 0 : colours.size()));
  for (uint16_t c : colours) {
    KVAppendLE16(out, c);
  }
  out.insert(out.end(), entries.begin(), entries.end());
  out.insert(out.end(), stored.begin(), stored.end());
  return true;
}

}  // namespace kvpack
