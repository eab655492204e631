// Reader of the LayoutTable sources (content/layout_tables): index.json names
// the indexes in use, and one file per display mode gives each name a value.
// The generated table, the game's index constants and the layouts' "@name"
// references all come from these files, so they cannot disagree.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvlt {

constexpr int kTableSize = 533;
constexpr const char* kModes = "CDEJK";

struct Entry {
  uint16_t index = 0;
  std::string name;
};

struct ModeTable {
  char mode = 0;
  int width = 0, height = 0;
  std::array<int16_t, kTableSize> values{};
};

struct LayoutTables {
  std::vector<Entry> entries;               // ordered by index
  std::map<std::string, uint16_t> byName;   // name -> index
  std::vector<ModeTable> modes;             // C, D, E, J, K
};

// Reads index.json and the five mode files of a folder. Errors name the file
// and the entry: a name used twice, an index outside the table, a mode file
// that misses a name or gives one that is not in the index, a value outside
// 16 bits, or screen entries that differ from the mode's size.
bool readLayoutTables(const std::string& folder, LayoutTables& out, std::string& error);

// Reads only the index names (for the layout compiler).
bool readLayoutIndexNames(const std::string& folder, std::map<std::string, uint16_t>& out,
                          std::string& error);

// The C++ identifier of a name: "loadscreen.barWidth" -> "kLayoutLoadscreenBarWidth".
std::string constantName(const std::string& name);

std::string generateHeader(const LayoutTables& tables);
std::string generateSource(const LayoutTables& tables);

// Writes a generated file only when its text changed, so what includes it is
// not rebuilt for nothing.
bool writeIfChanged(const std::string& path, const std::string& text);

}  // namespace kvlt
