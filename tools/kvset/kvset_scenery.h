// The scenery of the port scenes: the scenery records (kSET 4106), each an
// item with named step sequences, and the 25 scene lists (kSET 4107..4131),
// each the items one scene shows with the sequence each starts with. The
// readable source (scenery.txt), the compiled bytes and the dump share one
// model, and the validator runs over that model.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/kvset/kvset.h"

namespace kvset {

constexpr uint16_t kSceneryRecordSet = 4106;
constexpr uint16_t kFirstSceneList = 4107, kLastSceneList = 4131;
constexpr uint32_t kSceneryRecordBytes = 17827;
constexpr size_t kSceneryRecordCount = 334;
// The game keeps at most this many sequences, steps and list entries.
constexpr size_t kMaxSequences = 50, kMaxSteps = 50, kMaxSceneEntries = 34;

struct SceneryStep {
  uint8_t op = 0;  // 1 move, 2 graphic, 3 jump, 4 wait
  int16_t a = 0, b = 0, c = 0;
  uint8_t d = 0;
  int line = 0;  // in the source; 0 when read from bytes
};

struct ScenerySequence {
  int16_t id = 0;
  std::vector<SceneryStep> steps;
  int line = 0;
};

struct SceneryItem {
  uint16_t id = 0;
  std::string name;
  std::vector<ScenerySequence> sequences;
  int line = 0;
};

struct SceneEntry {
  uint16_t item = 0;
  uint16_t sequence = 0;
  int line = 0;
};

struct SceneList {
  uint16_t id = 0;
  std::string name;
  std::vector<SceneEntry> entries;
  int line = 0;
};

struct Scenery {
  std::vector<SceneryItem> items;
  std::vector<SceneList> lists;
};

// scenery.txt into the model; false with "scenery.txt:LINE: why".
bool parseScenery(const std::string& text, Scenery& out, std::string& error);
// Everything the scene relies on: ids ascending and unique, sequences and
// steps within the game's limits and the fields' ranges, every jump target
// and every listed item and start sequence there, every cycle of jumps
// passing a wait or a timed move, every start placing its item at once, the
// program's record count, byte size and lists.
bool checkScenery(const Scenery& scenery, std::string& error);
// The records as one data set, and each list as its own.
void encodeScenery(const Scenery& scenery, DataSets& out);
// The compiled bytes back into the model; false when a record or list is cut
// short or holds an op the records do not use.
bool decodeSceneryRecords(const std::vector<uint8_t>& bytes, Scenery& out, std::string& error);
bool decodeSceneList(uint16_t id, const std::vector<uint8_t>& bytes, Scenery& out, std::string& error);
// parse + check + encode.
bool compileScenery(const std::string& text, DataSets& out, std::string& error);
// A model as source text (the dump; parseScenery reads it back).
std::string formatScenery(const Scenery& scenery);

}  // namespace kvset
