// Reader of the id names (content/layout_ids): one file per screen names the
// gadgets of its forms and the strings its code sets. Every name is checked
// against what defines the id, the form layouts (content/layouts) and the
// string files, so a renumbered gadget or a string that is gone stops the
// build instead of leaving the code pointing at nothing.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kvli {

struct Name {
  std::string name;  // the C++ constant, "kBack"
  uint16_t id = 0;
};

struct Screen {
  std::string file;  // the names file, for messages
  std::string name;  // the file's stem: the header's and the namespace's name
  std::string comment;
  std::vector<uint16_t> forms;  // the layouts its gadgets are in
  std::vector<Name> gadgets;
  std::vector<Name> strings;
};

// What the layouts and string files define.
struct Defined {
  std::map<uint16_t, std::set<uint16_t>> gadgets;  // form id -> gadget ids
  std::set<uint16_t> strings;
};

// Reads the form layouts of a folder (form_*.json): each form's gadget ids
// and the strings the layouts define ({"id": N, "text": ...}).
bool readLayouts(const std::string& folder, Defined& out, std::string& error);
// Adds the ids of a string file (lines "ID TEXT", '#' comments).
bool readStringFile(const std::string& path, Defined& out, std::string& error);

// Reads one names file and checks it against what is defined: the forms exist,
// each gadget is in every form listed, each string is defined, no name is used
// twice and no id has two names of one kind.
bool readScreen(const std::string& path, const Defined& defined, Screen& out, std::string& error);
// The same on a text (for tests); `path` only names it in messages.
bool parseScreen(const std::string& text, const std::string& path, const Defined& defined, Screen& out,
                 std::string& error);

std::string generateHeader(const Screen& screen);

}  // namespace kvli
