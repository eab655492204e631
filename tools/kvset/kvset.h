// kvset: the game's fixed data sets (kSET) from the readable tables in
// resources/data, their validator and a dump of a compiled set.
//
// Every record kind of a fixed size is described once by a field table
// (key, type, width, range); the compiler, the validator and the dump walk
// the same table. Item records have a variable shape and are written and read
// by hand, next to each other, below the tables.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kvset {

// The sources as read from the data folder; tests change them in memory.
struct Sources {
  nlohmann::json captains;  // captains.json
  nlohmann::json goods;     // goods.json
  nlohmann::json ships;     // ships.json
  nlohmann::json ports;     // ports.json
  nlohmann::json items;     // items.json
  std::string map;          // map.txt
  std::string scenery;      // scenery.txt
  // tables/<type>.txt by table type (nT01, bT03, vT00 ...)
  std::map<std::string, std::string> tables;
};

// One resource of a text table or its index table.
struct TableResource {
  std::string type;
  uint16_t id;
  std::vector<uint8_t> bytes;
};

using DataSets = std::map<uint16_t, std::vector<uint8_t>>;

// Data-set ids and sizes of the delivered program.
constexpr uint16_t kCaptainSetFirst = 4100;
constexpr int kCaptainCount = 6;
constexpr uint16_t kPortSetBase = 4126;  // + port id
constexpr int kFirstPortId = 6, kLastPortId = 25;
constexpr uint16_t kMapSet = 4152, kGoodsSet = 4153, kShipSet = 4154, kItemSetLow = 4155, kItemSetHigh = 4156;
constexpr int kMapColumns = 100, kMapRows = 60;
constexpr uint16_t kFirstItemId = 624, kLastItemId = 741, kFirstHighItemId = 700;

// The size each data set must have; 0 for an id that is not a data set.
uint32_t expectedSize(uint16_t id);

bool loadSources(const std::string& folder, Sources& out, std::string& error);
// Validates everything and builds every data set; false with the file,
// record and field named in error.
bool compile(const Sources& sources, DataSets& out, std::string& error);
// The text tables: name parts nT01..nT04 (index nInn with culture, gender
// and title kind per text), building names bT01..bT07 and ship names vT00
// (index bInn, vI00 with the count only). Every name request the game makes
// must find a fitting name part.
bool compileTables(const Sources& sources, std::vector<TableResource>& out, std::string& error);
// The game texts sTnn (index sInn with captain and port codes per text),
// part of compileTables: codes in range, every captain the game asks a table
// for served in every port, placeholders only those filled in that table and
// no more often than they are filled, log entries and captions that fit.
bool isGameTextTable(const std::string& type);
// The lines of a table source that hold texts, with their line numbers
// (from 1): comments (#) and empty lines are left out, a closing CR dropped.
std::vector<std::pair<int, std::string>> tableLines(const std::string& source);
bool compileGameTexts(const Sources& sources, std::vector<TableResource>& out, std::string& error);
// A compiled sInn against its table of texts: count, size, numbers, codes.
bool checkGameTextIndex(const std::vector<uint8_t>& index, size_t texts, std::string& error);
// A compiled data set back as readable text; false when its bytes do not
// hold well-formed records of the set's kind.
bool dump(uint16_t id, const std::vector<uint8_t>& bytes, std::string& out, std::string& error);

}  // namespace kvset
