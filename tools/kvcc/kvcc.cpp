/*
 * Turns a JSON manifest into resource database files, and checks or lists such files. For each
 * database, buildManifest finds the compile function of each entry in kinds(), gathers the
 * resources, runs the validators from types() and lets KVBuildPdb lay out the image. That image
 * goes through checkDatabase before it is written. checkDatabase and dumpDatabase both start from
 * the raw bytes of a file, parse them with KVParsePdb and pick the validator or dumper by resource
 * type from the same table. One Context serves all databases of a manifest and collects the source
 * paths that the compile functions record.
 */
#include "tools/kvcc/kvcc.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "core/kv_codepage.h"
#include "core/kv_database.h"
#include "platform/pf_files.h"
#include "platform/pf_utf8.h"
#include "tools/tool_files.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace kvcc {

namespace {

// A database name must be a plain file name the program accepts.
bool safeName(const std::string& name) {
  // buildManifest copies the name into the header by index with no length test of its own, so this
  // bound must hold before that.
  if (name.empty() || name.size() > kKVDatabaseNameMax) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = uint8_t(name[i]);
    // The name also becomes the file name in outDir, so path separators are refused. So are
    // control characters and all bytes outside ASCII.
    if (c < 0x20 || c >= 0x7F || c == '/' || c == '\\') return false;
    // Two dots in a row are refused, while single ones pass: "a.b" is accepted, "a..b" is not.
    if (c == '.' && i + 1 < name.size() && name[i + 1] == '.') return false;
  }
  return true;
}

// digits is a minimum width, not a limit: hex(0xA, 4) gives "000A", while hex(0x1F600, 4) gives
// "1F600".
std::string hex(uint32_t v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

// Shows at most the first 16 bytes, and "..." when there are more; empty data gives an empty
// string.
std::string hexPreview(const uint8_t* d, size_t size) {
  std::string s;
  for (size_t i = 0; i < size && i < 16; ++i) s += (i ? " " : "") + hex(d[i], 2);
  if (size > 16) s += " ...";
  return s;
}

}  // namespace

// rfind from position 0 can match only at the very start, so "gen:" further along in a path has no
// effect. "gen:a/b.bin" becomes a/b.bin under genDir.
fs::path Context::resolve(const std::string& path) const {
  if (path.rfind("gen:", 0) == 0) return genDir / path.substr(4);
  return contentDir / path;
}

// Takes the highest byte first, so 0x6B535452 reads "kSTR". Bytes that are not printable ASCII
// show as '?', so such a code cannot be turned back by parseType.
std::string typeName(uint32_t type) {
  std::string s;
  for (int i = 3; i >= 0; --i) {
    char c = char(type >> (8 * i));
    s += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return s;
}

// Shifts each character in from the right, so the first one ends up in the highest byte, matching
// typeName. The length counts bytes. On failure type may hold a partial value, so use it only
// after true.
bool parseType(const std::string& text, uint32_t& type) {
  if (text.size() != 4) return false;
  type = 0;
  for (char c : text) {
    if (uint8_t(c) < 0x20 || uint8_t(c) >= 0x7F) return false;
    type = (type << 8) | uint8_t(c);
  }
  return true;
}

// Replaces out instead of appending, and adds no terminator; that is left to the caller. After a
// failure out holds the characters converted so far.
bool toCp1252(const std::string& s, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    // nextUtf8 moves i forward and the loop has no step of its own, so the start is kept here for
    // the error message.
    const size_t at = i;
    const uint32_t c = pf::nextUtf8(s.data(), s.size(), &i);
    if (c == pf::kUtf8Invalid) {
      error = "invalid UTF-8 at byte " + std::to_string(at);
      return false;
    }
    if (c == 0) {
      error = "a zero character inside a string";
      return false;
    }
    // The C1 controls have bytes of their own but no place in a string.
    const int32_t b = (c >= 0x80 && c < 0xA0) ? -1 : KVWideToCp1252(c);
    if (b < 0) {
      error = "character U+" + hex(c, 4) + " has no 8-bit form";
      return false;
    }
    out.push_back(uint8_t(b));
  }
  return true;
}

// Does not stop at a zero byte, so callers cut off a terminator themselves. The result can be
// longer than size: byte 0x80, the euro sign, takes three bytes in UTF-8.
std::string fromCp1252(const uint8_t* d, size_t size) {
  std::string s;
  for (size_t i = 0; i < size; ++i) {
    uint8_t b = d[i];
    pf::appendUtf8(s, KVCp1252ToWide(b));
  }
  return s;
}

// Databases are built and written one after another, so when a later one fails, the earlier files
// stay on disk and are listed in written. Both written and inputs are appended to, not cleared.
bool buildManifest(const fs::path& manifest, const fs::path& outDir, const fs::path& genDir,
                   std::vector<std::string>& written, std::vector<fs::path>& inputs, std::string& error) {
  std::string text;
  if (!toolfiles::readFile(manifest, text)) {
    error = manifest.string() + ": cannot read";
    return false;
  }
  inputs.push_back(manifest);
  json m;
  try {
    m = json::parse(text);
  } catch (const json::exception& e) {
    error = manifest.string() + ": " + e.what();
    return false;
  }
  const std::string where = manifest.string();
  // Always returns false, so a check can set the message and leave in one statement. Errors from
  // compile functions and validators do not pass through it, as they name their own source.
  auto fail = [&](const std::string& msg) {
    error = where + ": " + msg;
    return false;
  };
  if (!m.is_object()) return fail("the manifest is not an object");
  for (auto it = m.begin(); it != m.end(); ++it)
    if (it.key() != "creator" && it.key() != "type" && it.key() != "databases" && it.key() != "comment")
      return fail("unknown key \"" + it.key() + "\"");
  uint32_t creator = 0, dbType = 0;
  if (!m.contains("creator") || !m["creator"].is_string() || !parseType(m["creator"], creator))
    return fail("\"creator\" must be four characters");
  if (!m.contains("type") || !m["type"].is_string() || !parseType(m["type"], dbType))
    return fail("\"type\" must be four characters");
  if (!m.contains("databases") || !m["databases"].is_array()) return fail("\"databases\" must be a list");

  Context ctx;
  ctx.contentDir = manifest.parent_path();
  ctx.genDir = genDir;
  std::set<std::string> names;
  std::error_code ec;
  // The error_code form does not throw, and ec is not read here; the write below reports its own
  // failure.
  fs::create_directories(outDir, ec);
  for (const json& db : m["databases"]) {
    if (!db.is_object() || !db.contains("name") || !db["name"].is_string())
      return fail("every database needs a \"name\"");
    const std::string name = db["name"];
    for (auto it = db.begin(); it != db.end(); ++it)
      if (it.key() != "name" && it.key() != "resources" && it.key() != "comment")
        return fail("database \"" + name + "\": unknown key \"" + it.key() + "\"");
    if (!safeName(name)) return fail("database \"" + name + "\": not a plain name of 1 to 31 characters");
    if (!names.insert(name).second) return fail("database \"" + name + "\" named twice");
    if (!db.contains("resources") || !db["resources"].is_array())
      return fail("database \"" + name + "\": \"resources\" must be a list");

    std::vector<Resource> all;
    for (const json& entry : db["resources"]) {
      if (!entry.is_object() || !entry.contains("kind") || !entry["kind"].is_string())
        return fail("database \"" + name + "\": every resource entry needs a \"kind\"");
      const std::string kindName = entry["kind"];
      const Kind* kind = nullptr;
      for (const Kind& k : kinds())
        if (kindName == k.name) kind = &k;
      if (!kind) return fail("database \"" + name + "\": unknown kind \"" + kindName + "\"");
      std::vector<Resource> out;
      if (!kind->compile(entry, ctx, out, error)) return false;
      for (Resource& r : out) all.push_back(std::move(r));
    }
    // A resource is identified by type and id together, so a kSTR and a kFRM may share a number.
    // The map keeps the first origin, which lets the message name both sources. It is made anew
    // for each database, so two databases may hold the same resource.
    std::map<std::pair<uint32_t, uint16_t>, std::string> seen;
    for (const Resource& r : all) {
      auto key = std::make_pair(r.type, r.id);
      auto [it, fresh] = seen.emplace(key, r.origin);
      if (!fresh) {
        error = r.origin + ": " + typeName(r.type) + " " + std::to_string(r.id) + " also comes from " + it->second;
        return false;
      }
      for (const TypeInfo& t : types()) {
        // A type without a line in types(), or with a null validator, passes with whatever bytes
        // it has. The validator leaves its message in error, and the next line puts the origin,
        // type and id in front.
        if (t.type == r.type && t.validate && !t.validate(r, error)) {
          error = r.origin + ": " + typeName(r.type) + " " + std::to_string(r.id) + ": " + error;
          return false;
        }
      }
    }

    KVPdbHeader h;
    for (size_t i = 0; i < name.size(); ++i) h.name[i] = uint8_t(name[i]);
    h.attributes = kKVResourceDatabaseAttributes;
    h.version = 1;
    h.type = dbType;
    h.creator = creator;
    // The entries point into the data vectors of all, so all must stay unchanged until KVBuildPdb
    // has made the image.
    std::vector<KVPdbWriteEntry> entries;
    for (const Resource& r : all)
      entries.push_back(KVPdbWriteEntry{r.type, r.id, 0, r.data.data(), uint32_t(r.data.size())});
    std::vector<uint8_t> image;
    if (KVBuildPdb(h, true, entries, image) != kKVOk) return fail("database \"" + name + "\" is too large");
    // Reads the finished image back as a file would be read, so a layout that does not parse stops
    // the build before anything is written under this name.
    if (!checkDatabase(image, error)) return fail("database \"" + name + "\": " + error);
    const fs::path file = outDir / (name + ".pdb");
    if (!pf::writeFileReplacing(file.string(), image.data(), image.size()))
      return fail("cannot write " + file.string());
    written.push_back(file.string());
  }
  // Reached only when each database succeeded; after an earlier failure this call has added just
  // the manifest's own path to inputs.
  for (const fs::path& p : ctx.inputs) inputs.push_back(p);
  return true;
}

// Works from the bytes alone, so messages give type and id but no source line. Record databases
// are not accepted, since the parser is told to expect resources.
bool checkDatabase(const std::vector<uint8_t>& file, std::string& error) {
  KVPdbHeader h;
  std::vector<KVPdbEntryInfo> entries;
  if (KVParsePdb(file.data(), file.size(), file.size(), true, h, entries) != kKVOk) {
    error = "not a readable resource database";
    return false;
  }
  std::set<std::pair<uint32_t, uint16_t>> seen;
  for (const KVPdbEntryInfo& e : entries) {
    if (!seen.insert({e.type, e.id}).second) {
      error = typeName(e.type) + " " + std::to_string(e.id) + " appears twice";
      return false;
    }
    Resource r;
    r.type = e.type;
    r.id = e.id;
    r.data.assign(file.begin() + e.offset, file.begin() + e.offset + e.size);
    for (const TypeInfo& t : types()) {
      if (t.type == r.type && t.validate && !t.validate(r, error)) {
        error = typeName(e.type) + " " + std::to_string(e.id) + ": " + error;
        return false;
      }
    }
  }
  return true;
}

bool dumpDatabase(const std::vector<uint8_t>& file, std::string& out) {
  KVPdbHeader h;
  std::vector<KVPdbEntryInfo> entries;
  // KVParsePdb has to be told the database kind, so the flag is taken from the raw header first.
  // The size test keeps the index in range; a shorter file counts as a record database.
  bool resource = file.size() >= 34 && (file[33] & 1);
  if (KVParsePdb(file.data(), file.size(), file.size(), resource, h, entries) != kKVOk) {
    out = "not a readable database (" + std::to_string(file.size()) + " bytes)\n";
    return false;
  }
  std::ostringstream s;
  std::string name;
  // The name ends at its first zero byte; converting it to UTF-8 keeps accented letters readable.
  for (uint8_t c : h.name) {
    if (!c) break;
    name += fromCp1252(&c, 1);
  }
  s << "name        \"" << name << "\"\n"
    << "kind        " << (resource ? "resource database" : "record database") << "\n"
    << "attributes  0x" << hex(h.attributes, 4) << "\n"
    << "version     " << h.version << "\n"
    << "type        " << typeName(h.type) << "\n"
    << "creator     " << typeName(h.creator) << "\n"
    << "dates       " << h.creationDate << " " << h.modificationDate << " " << h.backupDate << "\n"
    << "entries     " << h.count << "\n"
    << "file size   " << file.size() << "\n\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    const KVPdbEntryInfo& e = entries[i];
    const uint8_t* d = file.data() + e.offset;
    if (resource)
      s << "[" << i << "] " << typeName(e.type) << " " << e.id;
    else
      s << "[" << i << "] record attributes 0x" << hex(e.attributes, 2);
    s << "  offset " << e.offset << "  size " << e.size << "\n";
    // Stays null for records and for types without a dumper, and the hex preview is used instead.
    DumpFn dump = nullptr;
    if (resource)
      for (const TypeInfo& t : types())
        if (t.type == e.type) dump = t.dump;
    std::string body = dump ? dump(d, e.size) : hexPreview(d, e.size);
    // Splits the dump so that each line gets the indent. A final line break adds no blank line,
    // and an empty body prints nothing.
    std::istringstream lines(body);
    for (std::string line; std::getline(lines, line);) s << "    " << line << "\n";
  }
  out = s.str();
  return true;
}

}  // namespace kvcc
