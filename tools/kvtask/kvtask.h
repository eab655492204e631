// kvtask: the story's task scripts (tTnn), the task index (tI00) and the
// task texts (sT71..sT75) from readable sources in resources/tasks, with a
// disassembler and a validator. The byte format is the game's own
// (game/model/tasks/app_task_format.h); the language is described in
// tools/kvtask/README.md.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvtask {

// One text table: entry n is text number n (resource id n + 1).
struct TextTable {
  std::vector<std::string> names;
  std::vector<std::string> texts;
  int find(const std::string& name) const;
};

// What the sources refer to: the five text tables (titles, rewards, name
// parts, dialogue, log texts), the ports with their buildings, and the
// items by name.
struct Context {
  TextTable tables[5];
  struct Port {
    int id;
    bool tavern, bank, governor, lender, warehouse, shipyard;
  };
  std::vector<Port> ports;
  std::map<std::string, int> itemsByName;  // slug -> item id
  std::map<int, std::string> itemNames;    // item id -> slug
};

// A compiled task: its index record and its script.
struct Task {
  int index = -1;
  uint8_t captainCode = 0, level = 0, isMain = 0, title = 0, reward = 0;
  std::vector<uint8_t> script;
};

struct Resource {
  std::string type;
  uint16_t id;
  std::vector<uint8_t> bytes;
};

// "name: text" lines; '#' starts a comment line. Errors name the line.
bool parseTexts(const std::string& source, TextTable& out, std::string& error);
// The ports and item names of resources/data (ports.json, items.json).
bool loadWorld(const std::string& dataFolder, Context& out, std::string& error);
// Texts from folder/texts, tasks from folder/*.task (one task a file).
bool loadTexts(const std::string& folder, Context& out, std::string& error);
bool assemble(const std::string& source, const Context& context, Task& out, std::string& error);
// Any script back as source; what has no name is written as a number, an
// unknown opcode as "opcode N". A script that is not well-formed is
// refused (false, error).
bool disassemble(const Task& task, const Context& context, std::string& out, std::string& error);
// The checks that make a script able to run to its end: definitions first,
// variable 21 defined by the first command, port requirements that some port
// can meet, variables defined before use, amounts that fit the fields they
// go into, every text and name part present.
bool validate(const Task& task, const Context& context, std::string& error);
// The index (110 records; a task without source is never offered), every
// script and every text as resources.
bool build(const std::vector<Task>& tasks, const Context& context, std::vector<Resource>& out, std::string& error);

}  // namespace kvtask
