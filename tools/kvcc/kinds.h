// The resource kinds of the content compiler and their shared helpers.
#pragma once
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/kv_bytes.h"
#include "core/kv_types.h"
#include "tools/kvcc/kvcc.h"

namespace kvcc {

// false with a message when the object has a key not in the list.
bool checkKeys(const nlohmann::json& j, std::initializer_list<const char*> allowed, const std::string& where,
               std::string& error);
// Reads the JSON file named by the entry's "source".
bool loadJson(const nlohmann::json& entry, Context& ctx, const std::string& kind, std::filesystem::path& path,
              nlohmann::json& out, std::string& error);

// Reads a source file as text and records it among the build's inputs.
bool readInputText(const std::filesystem::path& path, Context& ctx, std::string& text, std::string& error);
// Appends a kSTR resource for each gathered string, named after the source
// that first gave it.
void appendStringResources(const std::map<uint16_t, std::vector<uint8_t>>& strings,
                           const std::map<uint16_t, std::string>& origins, std::vector<Resource>& out);
// The files with the given extension in the folder named by the entry's
// "source", in name order.
bool listSourceFolder(const nlohmann::json& entry, Context& ctx, const std::string& kind, const char* extension,
                      std::vector<std::filesystem::path>& files, std::string& error);

// One line of a strings file: id, UTF-8 text with escapes resolved, "file:line".
struct StringLine {
  uint16_t id;
  std::string text;
  std::string where;
};
bool parseStringsFile(const std::filesystem::path& path, std::vector<StringLine>& out, std::string& error);

bool compileStrings(const nlohmann::json&, Context&, std::vector<Resource>&, std::string&);
bool validateString(const Resource&, std::string&);
std::string dumpString(const uint8_t*, size_t);

bool compileModes(const nlohmann::json&, Context&, std::vector<Resource>&, std::string&);
bool validateModes(const Resource&, std::string&);
std::string dumpModes(const uint8_t*, size_t);

bool compileRemap(const nlohmann::json&, Context&, std::vector<Resource>&, std::string&);
bool validateRemap(const Resource&, std::string&);
std::string dumpRemap(const uint8_t*, size_t);

bool validateBlobSet(const Resource&, std::string&);
std::string dumpBlobSet(const uint8_t*, size_t);

bool compileLayouts(const nlohmann::json&, Context&, std::vector<Resource>&, std::string&);
bool validateLayout(const Resource&, std::string&);
std::string dumpLayout(const uint8_t*, size_t);

bool compileMenus(const nlohmann::json&, Context&, std::vector<Resource>&, std::string&);
bool validateMenu(const Resource&, std::string&);
std::string dumpMenu(const uint8_t*, size_t);

bool compilePlane(const nlohmann::json&, Context&, std::vector<Resource>&, std::string&);
bool compileSprites(const nlohmann::json&, Context&, std::vector<Resource>&, std::string&);
bool validatePlane(const Resource&, std::string&);
std::string dumpPlane(const uint8_t*, size_t);

bool validateWave(const Resource&, std::string&);
std::string dumpWave(const uint8_t*, size_t);
bool validatePcm(const Resource&, std::string&);
std::string dumpPcm(const uint8_t*, size_t);
std::string dumpLibraryState(const uint8_t*, size_t);
std::string dumpLibrarySettings(const uint8_t*, size_t);

bool compileBinary(const nlohmann::json&, Context&, std::vector<Resource>&, std::string&);
bool compileBinaryDir(const nlohmann::json&, Context&, std::vector<Resource>&, std::string&);

}  // namespace kvcc
