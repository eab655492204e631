// kvcc, the content compiler: builds the KRES resource databases that ship
// beside the program from the readable sources in content/, and dumps any
// .pdb back readably.
//
// Adding a resource kind (see README.md): write one kind_<name>.cpp with a
// compile function (and, for a new resource type, a validator and a dumper),
// then add one line to the table in kinds.cpp.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kvcc {

struct Resource {
  uint32_t type = 0;
  uint16_t id = 0;
  std::vector<uint8_t> data;
  std::string origin;  // "file:line" or "file" for messages
};

// What a kind's compile function can use.
struct Context {
  std::filesystem::path contentDir;  // folder of the manifest
  std::filesystem::path genDir;      // files generated earlier in the build ("gen:" paths)
  // A source path of the manifest: relative to the content folder, or "gen:..." to genDir.
  std::filesystem::path resolve(const std::string& path) const;
  std::vector<std::filesystem::path> inputs;  // every file read (for the build's dependencies)
};

// A compile function turns one manifest entry into resources. On failure it
// returns false with a message naming the file, line and field.
using CompileFn = bool (*)(const nlohmann::json& entry, Context& ctx, std::vector<Resource>& out,
                           std::string& error);
// A validator checks one compiled resource; false with a message when invalid.
using ValidateFn = bool (*)(const Resource& r, std::string& error);
// A dumper prints one resource readably.
using DumpFn = std::string (*)(const uint8_t* data, size_t size);

struct Kind {
  const char* name;  // the manifest's "kind"
  CompileFn compile;
};
struct TypeInfo {
  uint32_t type;
  ValidateFn validate;  // may be none: any bytes
  DumpFn dump;          // may be none: a hex preview
};

const std::vector<Kind>& kinds();
const std::vector<TypeInfo>& types();

// Four-character codes as text and back.
std::string typeName(uint32_t type);
bool parseType(const std::string& text, uint32_t& type);

// UTF-8 to 8-bit Windows-1252 text; false (with the offending character) when
// a character has no 8-bit form.
bool toCp1252(const std::string& utf8, std::vector<uint8_t>& out, std::string& error);
std::string fromCp1252(const uint8_t* data, size_t size);

// Builds every database of the manifest into outDir. false with a message.
bool buildManifest(const std::filesystem::path& manifest, const std::filesystem::path& outDir,
                   const std::filesystem::path& genDir, std::vector<std::string>& written,
                   std::vector<std::filesystem::path>& inputs, std::string& error);

// The readable listing of a database file; false when it cannot be parsed.
bool dumpDatabase(const std::vector<uint8_t>& file, std::string& out);
// Checks a database file and every resource in it with its validator.
bool checkDatabase(const std::vector<uint8_t>& file, std::string& error);

}  // namespace kvcc
