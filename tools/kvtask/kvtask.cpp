/*
 * Converts a task between its line-based source and the binary script, checks a script against the
 * known texts and ports, and packs tasks and text tables into resources. The Context has to be
 * filled by loadWorld and loadTexts first, because parsing, printing and checking all look names
 * up in it. assemble cuts the source into lines of words and lets command encode them one by one,
 * while disassemble walks the same byte layout and writes lines that assemble can read. Single
 * operands are checked while parsing, but rules that span several commands are left to validate,
 * which build runs on each task before packing it. The bool functions that take an error string
 * report failure by returning false with a message there, and callers often put more context in
 * front of it.
 */
#include "tools/kvtask/kvtask.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/model/tasks/app_task_format.h"
#include "core/kv_bytes.h"
#include "tools/tool_files.h"

namespace tf = taskformat;

namespace kvtask {

namespace {

// The values come from taskformat and index context.tables, kTableFiles and kTableLimits, so those
// arrays have to stay in the same order.
enum Table { kTitles = tf::kTitles, kRewards = tf::kRewards, kNames = tf::kNameParts, kDialogue = tf::kDialogue,
             kLog = tf::kLogTexts };
// Indexed by Table; loadTexts reads the files in this order and error messages take the file name
// from here.
const char* const kTableFiles[5] = {"titles.txt", "rewards.txt", "names.txt", "dialogue.txt", "log.txt"};
// Longest text of each table: the task's title and reward fields, a name
// part field, a screen's text buffer, a log entry.
const size_t kTableLimits[5] = {40, 40, 39, 624, 124};

// Character variables by name, as the texts name them.
const tf::NamedVariable kCharacterVariables[] = {
    {6, "guv"},        {8, "bart"},     {9, "shippy"},   {11, "guv3"},    {12, "crew"},        {23, "pirate"},
    {24, "pirate2"},   {25, "lender"},  {26, "brother1"}, {27, "brother2"}, {28, "brother3"},  {31, "banker"},
    {34, "guvportrait"}, {37, "merchant"}, {39, "wife"}, {40, "boy"},     {41, "andrew"},      {43, "brother"},
    {44, "amulet"},    {45, "snitch"},  {47, "husband"}, {48, "drunk"},   {51, "dirtybob"},    {54, "other"},
    {57, "HollisGrange"}, {58, "newguv"},
};
// The position is the goods index, shared with tf::kGoodsCodes and tf::goodsIndexOfCode. The four
// goods that validate accepts for "unlock" are positions 5 to 8, arms to wine.
const char* const kGoodsNames[9] = {"fish", "cotton", "timber", "cocoa", "sugar", "arms", "textiles", "tobacco", "wine"};
// The position is the location code stored in the script. Code 0 has no name, so lookups run over
// 1..8.
const char* const kLocations[9] = {"", "tavern", "bank", "governor", "market", "lender", "shipyard", "warehouse", "trader"};
// Printed by captain index; the digits are the ones assemble takes back as 0..5.
const char* const kCaptainNames[6] = {"0", "1", "2", "3", "4", "5"};

// One bit of a port definition with the word that sets it in the source.
struct Flag {
  uint16_t bit;
  const char* name;
};
// disassemble writes the words in this order. The two bank bits have separate words so that a
// script read and written again keeps the bit it had.
const Flag kFlags[] = {{tf::kPortGiven, "given"},       {tf::kPortNew, "new"},         {tf::kPortOpen, "open"},
                       {tf::kPortShipyard, "shipyard"}, {tf::kPortMarked, "marked"},   {tf::kPortTavern, "tavern"},
                       {tf::kPortGovernor, "governor"}, {tf::kPortBank, "bank"},       {tf::kPortHome, "home"},
                       {tf::kPortLender, "lender"},     {tf::kPortUnmarked, "unmarked"}, {tf::kPortClosed, "closed"},
                       {tf::kPortBankToo, "bank2"}};

// The bytes of a character definition by field name; first, nickname, last
// and title take name parts.
struct Field {
  const char* name;
  // Offset within the operands of the "character" command. Bytes 0 and 1 are the variable and the
  // placement key, which have their own place in the syntax.
  int byte;
};
// Bytes 2 to 23 are covered without a gap, so disassemble can write out any of them that is set.
const Field kFields[] = {{"face", 2},     {"race", 3},      {"layer9", 4},   {"byte5", 5},   {"layer6", 6},
                         {"layer13", 7},  {"layer4", 8},    {"first", 9},    {"variant2", 10}, {"layer2", 11},
                         {"variant1", 12}, {"layer3", 13},  {"layer5", 14},  {"byte15", 15}, {"layer8", 16},
                         {"nickname", 17}, {"layer10", 18}, {"layer7", 19},  {"age", 20},    {"gender", 21},
                         {"last", 22},    {"title", 23}};
bool isNameField(int byte) { return byte == 9 || byte == 17 || byte == 22 || byte == 23; }

// The position is the opcode, so "port" is 1 and "repay" is 25. A new opcode needs its word here
// as well: a slot left out would be a null pointer, and command compares every slot from 1 up with
// the word it looks for.
const char* const kOpNames[tf::kOpcodeCount + 1] = {
    "",        "port",    "character", "place", "say",   "journal",  "unlock-ships", "hostile", "talk",
    "log",     "drop-journal", "give", "take",  "battle", "chapter", "arrive",       "deposit", "buy",
    "hold",    "open",    "mark",      "win",   "unlock", "withdraw", "debt",        "repay"};

// Makes a name usable as a single word in a script: letters and digits are lowered, and each run
// of other characters becomes one hyphen, with none at either end. "Big Map (old)" becomes
// "big-map-old". A name without letters or digits gives an empty string, which loadWorld skips.
std::string slug(const std::string& name) {
  std::string s;
  for (char c : name) {
    // The casts matter because the character functions are undefined for negative values, which a
    // plain char can hold.
    if (std::isalnum(static_cast<unsigned char>(c))) s += char(std::tolower(static_cast<unsigned char>(c)));
    else if (!s.empty() && s.back() != '-') s += '-';
  }
  while (!s.empty() && s.back() == '-') s.pop_back();
  return s;
}

// Accepts a word only if all of it is an unsigned number, decimal or hexadecimal with 0x. Signs
// are refused, and a leading zero does not mean octal: "010" is 10.
bool number(const std::string& word, uint64_t max, uint64_t& out) {
  // The length limit keeps strtoull from overflowing: twelve decimal digits, or 0x with ten
  // hexadecimal ones, fit easily in 64 bits.
  if (word.empty() || word.size() > 12) return false;
  char* end = nullptr;
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  for (size_t i = hex ? 2 : 0; i < word.size(); ++i)
    if (!(hex ? std::isxdigit(static_cast<unsigned char>(word[i])) : std::isdigit(static_cast<unsigned char>(word[i])))) return false;
  out = std::strtoull(word.c_str(), &end, hex ? 16 : 10);
  // The value is already in out even when it is above max, so the result has to be tested before
  // out is used.
  return out <= max;
}


// One line of source as words, the comment cut off.
struct Line {
  // Counted from 1 over all source lines, blank ones included, so messages point at the line the
  // user sees.
  int number;
  // Has at least one entry for lines made by splitLines; the first is the command word.
  std::vector<std::string> words;
};

// A cursor over the words of one line. Each reader takes the words it needs and returns false
// after setting the error, so calls can be chained with || and the first failure keeps its
// message. It holds references only, so the context, the line and the error string must outlive
// it.
class Parser {
 public:
  Parser(const Context& c, const Line& l, std::string& e) : context(c), line(l), error(e) {}

  // The result is false in every case, which lets callers write "return test || fail(...)".
  bool fail(const std::string& what) {
    error = "line " + std::to_string(line.number) + ": " + what;
    return false;
  }
  bool more() const { return at < line.words.size(); }
  // The word is consumed even if the caller then rejects it, which does no harm since a rejected
  // word ends the parse.
  bool word(std::string& out, const char* what) {
    if (!more()) return fail(std::string("missing ") + what);
    out = line.words[at++];
    return true;
  }
  bool expect(const char* keyword) {
    std::string w;
    if (!word(w, keyword)) return false;
    return w == keyword || fail(std::string("expected '") + keyword + "', found '" + w + "'");
  }
  bool value(uint64_t max, uint64_t& out, const char* what) {
    std::string w;
    if (!word(w, what)) return false;
    return number(w, max, out) || fail(std::string("bad ") + what + " '" + w + "' (0.." + std::to_string(max) + ")");
  }
  // out changes only on success, so a field keeps its former value after an error.
  bool u8(uint8_t& out, const char* what) {
    uint64_t v = 0;
    if (!value(255, v, what)) return false;
    out = uint8_t(v);
    return true;
  }
  // Tries the names first and then a plain number up to 255, so variables without a name can still
  // be written. For characters, "pirate" gives 23 and "99" gives 99.
  bool variable(const tf::NamedVariable* names, size_t count, uint8_t& out, const char* what) {
    std::string w;
    if (!word(w, what)) return false;
    for (size_t i = 0; i < count; ++i)
      if (w == names[i].name) return out = names[i].variable, true;
    uint64_t v = 0;
    if (!number(w, 255, v)) return fail(std::string("unknown ") + what + " '" + w + "'");
    out = uint8_t(v);
    return true;
  }
  bool portVar(uint8_t& out) {
    return variable(tf::kPortVariables, std::size(tf::kPortVariables), out, "port variable");
  }
  bool npcVar(uint8_t& out) {
    return variable(kCharacterVariables, std::size(kCharacterVariables), out, "character variable");
  }
  // Takes a text by name or as #N. A name must exist in the table, but a number is only held to 16
  // bits here; validate checks that such a text exists.
  bool text(Table table, uint16_t& out) {
    std::string w;
    if (!word(w, "text")) return false;
    uint64_t v = 0;
    if (w.size() > 1 && w[0] == '#' && number(w.substr(1), 65535, v)) return out = uint16_t(v), true;
    const int n = context.tables[table].find(w);
    if (n < 0) return fail("no text named '" + w + "' in " + kTableFiles[table]);
    out = uint16_t(n);
    return true;
  }
  // A goods name, "money", an item name or "code:N".
  bool code(uint8_t& out, bool goodsOnly) {
    std::string w;
    if (!word(w, "goods or item")) return false;
    // Goods are tried first, so an item whose name equals a good's name can be reached only
    // through "item:N" or "code:N".
    for (int i = 0; i < 9; ++i)
      if (w == kGoodsNames[i]) return out = tf::kGoodsCodes[i], true;
    uint64_t v = 0;
    // Handled before the goodsOnly test, so a raw code passes here even where a good is required.
    // validate refuses codes that are no good for "buy", "hold" and "unlock".
    if (w.rfind("code:", 0) == 0 && number(w.substr(5), 255, v)) return out = uint8_t(v), true;
    if (goodsOnly) return fail("not a good: '" + w + "'");
    if (w == "money") return out = tf::kMoneyCode, true;
    const auto item = context.itemsByName.find(w);
    if (item != context.itemsByName.end()) {
      // A script stores one byte for an item, not its id, so the id must appear in tf::kItemCodes.
      // An item that exists without a code gets its own message instead of ending as unknown.
      for (const tf::ItemCode& c : tf::kItemCodes)
        if (c.item == item->second) return out = c.code, true;
      return fail("item '" + w + "' has no code a script can name");
    }
    // The form codeName writes for an item that has a code but no name in the context.
    if (w.rfind("item:", 0) == 0 && number(w.substr(5), 65535, v)) {
      for (const tf::ItemCode& c : tf::kItemCodes)
        if (c.item == v) return out = c.code, true;
      return fail("item " + w.substr(5) + " has no code a script can name");
    }
    return fail("unknown goods or item '" + w + "'");
  }
  // Called at the end of a line so that surplus words are an error and not silently dropped.
  bool done() { return !more() || fail("unexpected '" + line.words[at] + "'"); }

  const Context& context;
  const Line& line;
  std::string& error;
  // Starts at 1 because word 0 is the command, which the caller has already read.
  size_t at = 1;
};

// Encodes one command line. The operands are collected in o and reach b only after the whole line
// has been accepted, so a failed line adds nothing. "chapter 3" becomes opcode 14, the length
// tf::kCommandHeader + 1 and the single byte 3.
bool command(Parser& p, const std::string& op, std::vector<uint8_t>& b) {
  uint8_t v8 = 0, v8b = 0, v8c = 0;
  uint16_t t1 = 0, t2 = 0;
  uint64_t amount = 0;
  auto amount32 = [&]() { return p.value(0xFFFFFFFF, amount, "amount"); };
  int opcode = -1;
  // Starts at 1 so that the empty name of slot 0 takes no part in the search.
  for (int i = 1; i <= tf::kOpcodeCount; ++i)
    if (op == kOpNames[i]) opcode = i;
  std::vector<uint8_t> o;
  if (op == "opcode") {
    uint64_t n = 0;
    if (!p.value(65535, n, "opcode")) return false;
    // A known opcode has to be written by name, since this raw form reads no operands and yields a
    // bare header.
    if (n >= 1 && n <= tf::kOpcodeCount) return p.fail("opcode " + std::to_string(n) + " has a name: " + kOpNames[n]);
    opcode = int(n);
  }
  switch (opcode) {
    case tf::kOpDefinePort: {
      if (!p.portVar(v8)) return false;
      // The words after the variable may come in any order; their bits are combined, so repeating
      // one changes nothing.
      uint16_t flags = 0;
      while (p.more()) {
        const std::string w = p.line.words[p.at++];
        bool known = false;
        for (const Flag& f : kFlags)
          if (w == f.name) flags |= f.bit, known = true;
        uint64_t raw = 0;
        // number also takes decimals, so the prefix is tested separately: raw bits have to be
        // written with a lower-case 0x, the way disassemble writes bits that have no word.
        if (!known && number(w, 0xFFFF, raw) && w.rfind("0x", 0) == 0) flags |= uint16_t(raw), known = true;
        if (!known) return p.fail("unknown port requirement '" + w + "'");
      }
      o = {v8};
      KVAppendBE16(o, flags);
      break;
    }
    case tf::kOpDefineNpc: {
      // 255 stands for a field that is not given. disassemble leaves such bytes out, so only the
      // fields set on the line come back.
      o.assign(tf::kNpcDefinitionSize, 255);
      if (!p.npcVar(o[0]) || !p.expect("key") || !p.u8(o[1], "placement key")) return false;
      while (p.more()) {
        const std::string name = p.line.words[p.at++];
        const Field* field = nullptr;
        for (const Field& f : kFields)
          if (name == f.name) field = &f;
        if (!field) return p.fail("unknown character field '" + name + "'");
        // Name fields hold a number from names.txt and need the lookup by name; the other fields
        // are plain bytes.
        if (isNameField(field->byte)) {
          std::string w;
          if (!p.word(w, "name part")) return false;
          uint64_t n = 0;
          int part = p.context.tables[kNames].find(w);
          if (part < 0 && w.size() > 1 && w[0] == '#' && number(w.substr(1), 255, n)) part = int(n);
          // Same byte as leaving the field out. It cannot hide a name part, because parseTexts
          // refuses "none" as a text name.
          if (w == "none") part = 255;
          if (part < 0 || part > 255) return p.fail("no name part '" + w + "' in names.txt");
          // Code 0 of a nickname or last name means none; name part 0 cannot be one.
          if (part == 0 && w[0] != '#' && (field->byte == 17 || field->byte == 22))
            return p.fail("name part '" + w + "' is the first one, which cannot be a " + name);
          // A field given twice keeps its last value.
          o[size_t(field->byte)] = uint8_t(part);
        } else if (field->byte == 21 && p.more() && (p.line.words[p.at] == "male" || p.line.words[p.at] == "female")) {
          // Stored as 1 and 2. Any other gender value can be given as a number through the next
          // branch.
          o[21] = p.line.words[p.at++] == "male" ? 1 : 2;
        } else if (!p.u8(o[size_t(field->byte)], name.c_str())) {
          return false;
        }
      }
      break;
    }
    case tf::kOpPlaceNpc: {
      // The first operand is a placement key and not a character variable: it reaches the
      // characters that were defined with that key.
      if (!p.u8(v8, "placement key") || !p.expect("at") || !p.portVar(v8b) || !p.expect("in")) return false;
      std::string w;
      if (!p.word(w, "location")) return false;
      v8c = 0;
      bool known = false;
      for (int i = 1; i <= 8; ++i)
        if (w == kLocations[i]) v8c = uint8_t(i), known = true;
      uint64_t n = 0;
      // A number up to 255 is taken here although only 1 to 8 have names; validate narrows the
      // range.
      if (!known && !number(w, 255, n)) return p.fail("unknown location '" + w + "'");
      if (!known) v8c = uint8_t(n);
      o = {v8, v8b, v8c};
      break;
    }
    case tf::kOpDialogue:
      if (!p.npcVar(v8) || !p.text(kDialogue, t1) || !p.text(kDialogue, t2)) return false;
      o = {v8};
      KVAppendBE16(o, t1), KVAppendBE16(o, t2);
      break;
    case tf::kOpJournal:
      if (!p.text(kDialogue, t1)) return false;
      KVAppendBE16(o, t1);
      break;
    case tf::kOpLog:
      if (!p.text(kLog, t1)) return false;
      KVAppendBE16(o, t1);
      break;
    case tf::kOpTalk:
      if (!p.npcVar(v8) || !p.text(kDialogue, t1)) return false;
      // The bytes hold the text before the character, the reverse of the word order on the line.
      // disassemble and validate therefore read the character at offset 2.
      KVAppendBE16(o, t1);
      o.push_back(v8);
      break;
    case tf::kOpHostile:
    case tf::kOpArrive:
    case tf::kOpOpenPort:
    case tf::kOpMarkPort:
      if (!p.portVar(v8)) return false;
      o = {v8};
      break;
    case tf::kOpDropJournal:
    case tf::kOpChapter:
    case tf::kOpWinBattles:
      if (!p.u8(v8, "number")) return false;
      o = {v8};
      break;
    case tf::kOpGive:
    case tf::kOpTake:
      if (!p.code(v8, false) || !amount32()) return false;
      o = {v8};
      KVAppendBE32(o, uint32_t(amount));
      break;
    // "here", "none" for the second port and "none" for the second text are all stored as 0.
    // "battle pirate here none 5 a b" gives the bytes 23, 0, 0, 5 followed by the two text
    // numbers. A second text number of 0 is read as no text by disassemble and validate.
    case tf::kOpBattle: {
      if (!p.npcVar(v8)) return false;
      std::string w;
      if (p.more() && p.line.words[p.at] == "here") ++p.at, v8b = 0;
      else if (!p.portVar(v8b)) return false;
      if (p.more() && p.line.words[p.at] == "none") ++p.at, v8c = 0;
      else if (!p.portVar(v8c)) return false;
      uint8_t strength = 0;
      if (!p.u8(strength, "strength") || !p.text(kDialogue, t1)) return false;
      if (p.more() && p.line.words[p.at] == "none") ++p.at, t2 = 0;
      else if (!p.text(kDialogue, t2)) return false;
      o = {v8, v8b, v8c, strength};
      KVAppendBE16(o, t1), KVAppendBE16(o, t2);
      break;
    }
    case tf::kOpDeposit:
    case tf::kOpWithdraw:
      if (!p.portVar(v8) || !amount32()) return false;
      o = {v8};
      KVAppendBE32(o, uint32_t(amount));
      break;
    case tf::kOpBuy:
      if (!p.portVar(v8) || !p.code(v8b, true) || !amount32()) return false;
      o = {v8, v8b};
      KVAppendBE32(o, uint32_t(amount));
      break;
    case tf::kOpHold:
      if (!p.code(v8, true) || !amount32()) return false;
      o = {v8};
      KVAppendBE32(o, uint32_t(amount));
      break;
    case tf::kOpUnlockGood:
      if (!p.code(v8, true)) return false;
      o = {v8};
      break;
    case tf::kOpDebt:
    case tf::kOpRepay:
      if (!amount32()) return false;
      KVAppendBE32(o, uint32_t(amount));
      break;
    // Has no operands, so only the header is written.
    case tf::kOpUnlockShips:
      break;
    default:
      // Still negative only if neither a name nor the "opcode" form matched. Raw opcodes leave the
      // switch here with o empty.
      if (opcode < 0) return p.fail("unknown command '" + op + "'");
      break;
  }
  // Must come before the first append, so that a line with surplus words leaves b as it was.
  if (!p.done()) return false;
  KVAppendBE16(b, uint32_t(opcode));
  // The length counts the header as well as the operands.
  KVAppendBE16(b, uint32_t(tf::kCommandHeader + o.size()));
  b.insert(b.end(), o.begin(), o.end());
  return true;
}

// Drops lines without words and keeps the source numbers of the rest. Since every returned line
// has a word, assemble may read words[0] without a test.
std::vector<Line> splitLines(const std::string& source) {
  std::vector<Line> lines;
  std::istringstream in(source);
  std::string text;
  for (int n = 1; std::getline(in, text); ++n) {
    const size_t hash = text.find('#');
    // '#' starts a comment unless it begins a word that is a text number.
    size_t cut = std::string::npos;
    // In "say bart #12 #13 # note" the first two marks begin a word and are followed by a digit,
    // so the search moves on; the third is followed by a space and cuts the line there. A comment
    // therefore cannot start with a digit right after its '#', while a '#' inside a word does
    // start one.
    for (size_t i = hash; i != std::string::npos; i = text.find('#', i + 1)) {
      const bool wordStart = i == 0 || std::isspace(static_cast<unsigned char>(text[i - 1]));
      const bool numbered = i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
      if (!(wordStart && numbered)) {
        cut = i;
        break;
      }
    }
    if (cut != std::string::npos) text.resize(cut);
    Line line{n, {}};
    std::istringstream words(text);
    // Extraction skips all white space, including the carriage return of a Windows line ending.
    for (std::string w; words >> w;) line.words.push_back(w);
    if (!line.words.empty()) lines.push_back(line);
  }
  return lines;
}

// Falls back to the bare number, which Parser::variable reads back to the same value.
std::string nameOf(const tf::NamedVariable* names, size_t count, uint8_t v) {
  for (size_t i = 0; i < count; ++i)
    if (names[i].variable == v) return names[i].name;
  return std::to_string(v);
}
std::string portName(uint8_t v) { return nameOf(tf::kPortVariables, std::size(tf::kPortVariables), v); }
std::string npcName(uint8_t v) { return nameOf(kCharacterVariables, std::size(kCharacterVariables), v); }
// Both forms can be read by Parser::text. The number is used when the table has no such text or
// the text has no name.
std::string textName(const Context& c, Table table, uint16_t n) {
  const TextTable& t = c.tables[table];
  if (n < t.names.size() && !t.names[n].empty()) return t.names[n];
  return "#" + std::to_string(n);
}
// The reverse of Parser::code. With goodsOnly set, money and items are written as "code:N",
// because the parser refuses their names in that place.
std::string codeName(const Context& c, uint8_t code, bool goodsOnly) {
  const int goods = tf::goodsIndexOfCode(code);
  if (goods >= 0) return kGoodsNames[goods];
  if (!goodsOnly && code == tf::kMoneyCode) return "money";
  const int item = tf::itemForCode(code);
  if (!goodsOnly && item >= 0) {
    const auto n = c.itemNames.find(item);
    return n != c.itemNames.end() ? n->second : "item:" + std::to_string(item);
  }
  return "code:" + std::to_string(code);
}

}  // namespace

// The position found is the text's number in scripts, so reordering the lines of a text file
// renumbers its texts.
int TextTable::find(const std::string& name) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return int(i);
  return -1;
}

// Reads lines of the form "name: text". The order of the accepted lines gives the text numbers
// from 0; blank lines and lines starting with '#' take no number.
bool parseTexts(const std::string& source, TextTable& out, std::string& error) {
  out = {};
  std::istringstream in(source);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    // getline leaves the carriage return of a Windows line ending, which the test for printable
    // characters below would refuse.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    // The first colon ends the name, so the text may hold more of them: "greet: Hello: you" names
    // "Hello: you".
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return error = "line " + std::to_string(n) + ": expected 'name: text'", false;
    std::string name = line.substr(first, colon - first);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // These characters keep a name a single word that cannot be mistaken for "#N" or cut off as a
    // comment.
    for (char c : name)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
        return error = "line " + std::to_string(n) + ": bad text name '" + name + "'", false;
    if (name.empty()) return error = "line " + std::to_string(n) + ": empty text name", false;
    // Words the commands use in place of a text.
    if (name == "none" || name == "here")
      return error = "line " + std::to_string(n) + ": '" + name + "' cannot name a text", false;
    // Names have to be unique because find returns the first match, so a second text of that name
    // could not be reached by it.
    if (out.find(name) >= 0) return error = "line " + std::to_string(n) + ": text '" + name + "' twice", false;
    std::string text = line.substr(colon + 1);
    // Spaces after the colon are dropped, those at the end are kept. A line without text is valid:
    // it adds an empty text that still takes a number.
    const size_t start = text.find_first_not_of(' ');
    text = start == std::string::npos ? "" : text.substr(start);
    // Bytes above 126 fail whether char is signed or not: as signed values those from 128 up are
    // negative and so below 32. Tabs inside the text are refused too.
    for (char c : text)
      if (c < 32 || c > 126) return error = "line " + std::to_string(n) + ": texts are printable ASCII", false;
    // Both vectors grow together, so one number indexes the name and its text.
    out.names.push_back(name);
    out.texts.push_back(text);
  }
  return true;
}

// Fills the ports and item names of the context. The ports replace those already there, while
// items are added to the two name maps.
bool loadWorld(const std::string& dataFolder, Context& out, std::string& error) {
  const std::filesystem::path folder = dataFolder;
  std::string ports, items;
  if (!toolfiles::readFile(folder / "ports.json", ports) || !toolfiles::readFile(folder / "items.json", items))
    return error = dataFolder + ": cannot read ports.json or items.json", false;
  // With exceptions switched off, bad JSON gives a discarded value, which is tested below.
  const nlohmann::json p = nlohmann::json::parse(ports, nullptr, false);
  const nlohmann::json i = nlohmann::json::parse(items, nullptr, false);
  if (p.is_discarded() || i.is_discarded() || !p.contains("ports") || !i.contains("items"))
    return error = dataFolder + ": ports.json or items.json is not readable", false;
  out.ports.clear();
  for (const auto& r : p["ports"]) {
    // The buildings are numbers in the file; a missing key counts as 0 and so as no building.
    auto flag = [&](const char* k) { return r.value(k, 0) != 0; };
    // The values are matched by position, so their order has to follow the members of
    // Context::Port.
    out.ports.push_back({r.value("id", 0), flag("tavern"), flag("bank"), flag("governor"), flag("lender"),
                         flag("warehouse"), flag("shipyard")});
  }
  for (const auto& r : i["items"]) {
    // The slug is what scripts write. When two items share one, the first keeps it and the later
    // id gets no entry, so codeName prints that one as "item:N".
    const std::string s = slug(r.value("name", ""));
    const int id = r.value("id", 0);
    if (s.empty() || out.itemsByName.count(s)) continue;  // a name given twice is named by id
    out.itemsByName[s] = id;
    out.itemNames[id] = s;
  }
  return true;
}

// Needs all five files below "texts" and stops at the first that cannot be read or parsed; tables
// loaded before that stay replaced.
bool loadTexts(const std::string& folder, Context& out, std::string& error) {
  for (int t = 0; t < 5; ++t) {
    std::string source;
    const std::filesystem::path path = std::filesystem::path(folder) / "texts" / kTableFiles[t];
    if (!toolfiles::readFile(path, source)) return error = path.string() + ": cannot read", false;
    // parseTexts has already put its line message into error; the path is set in front of it.
    if (!parseTexts(source, out.tables[t], error)) return error = path.string() + ": " + error, false;
  }
  return true;
}

// Builds a task from source. The index lines may stand anywhere among the commands, but the
// commands keep their order. Index fields without a line keep the defaults of Task, and only
// "task" is required and refused when repeated. Success means the lines could be encoded, not that
// the task makes sense as a whole; that is for validate.
bool assemble(const std::string& source, const Context& context, Task& out, std::string& error) {
  out = Task{};
  // Collected apart from out.script because the script begins with the command count, known only
  // after the last line.
  std::vector<uint8_t> commands;
  int count = 0;
  bool haveTask = false;
  for (const Line& line : splitLines(source)) {
    Parser p(context, line, error);
    const std::string& op = line.words[0];
    uint64_t v = 0;
    if (op == "task") {
      if (haveTask) return p.fail("a second 'task'");
      if (!p.value(tf::kTaskCount - 1, v, "task index") || !p.done()) return false;
      out.index = int(v), haveTask = true;
    } else if (op == "captain") {
      std::string w;
      if (!p.word(w, "captain")) return false;
      // A digit from 0 to 5 is a captain's index and is stored as the code tf::kCaptainCodes gives
      // for it, while "code:N" stores N itself. "any" is stored as 0.
      uint64_t n = 0;
      if (w == "any") out.captainCode = 0;
      else if (w.rfind("code:", 0) == 0 && number(w.substr(5), 255, n)) out.captainCode = uint8_t(n);
      else if (number(w, 5, n)) out.captainCode = tf::kCaptainCodes[n];
      else return p.fail("captain is any, 0..5 or code:N");
      if (!p.done()) return false;
    } else if (op == "level") {
      if (!p.u8(out.level, "level") || !p.done()) return false;
    } else if (op == "main") {
      std::string w;
      if (!p.word(w, "yes or no")) return false;
      uint64_t n = 0;
      // Stored as 1 or 0; a number keeps other byte values that disassemble may have printed.
      if (w == "yes" || w == "no") out.isMain = w == "yes";
      else if (number(w, 255, n)) out.isMain = uint8_t(n);
      else return p.fail("main is yes or no");
      if (!p.done()) return false;
    } else if (op == "title" || op == "reward") {
      uint16_t n = 0;
      if (!p.text(op == "title" ? kTitles : kRewards, n) || !p.done()) return false;
      // A text number may have 16 bits, but the index record has one byte each for title and
      // reward.
      if (n > 255) return p.fail("text numbers of the index go up to 255");
      (op == "title" ? out.title : out.reward) = uint8_t(n);
    } else {
      if (!command(p, op, commands)) return false;
      // The count in front of the commands has 16 bits.
      if (++count > 0xFFFF) return p.fail("too many commands");
    }
  }
  if (!haveTask) return error = "no 'task' line", false;
  KVAppendBE16(out.script, uint32_t(count));
  out.script.insert(out.script.end(), commands.begin(), commands.end());
  if (out.script.size() > 0xFFFF) return error = "the script is longer than its positions can count", false;
  return true;
}

// Writes a task as source that assemble can read. Values without a name are printed as numbers, so
// unfamiliar bytes do not stop it. out is set only on success.
bool disassemble(const Task& task, const Context& c, std::string& out, std::string& error) {
  // The walk below reads operands without bounds tests and relies on this check having accepted
  // every command.
  const tf::ScriptCheck check = tf::checkScript(task.script.data(), task.script.size());
  if (!check.ok)
    return error = check.failedCommand < 0 ? std::string("bad command count")
                                           : "command " + std::to_string(check.failedCommand) + " is malformed",
           false;
  std::ostringstream s;
  s << "task " << task.index << "\n";
  // Negative when the code belongs to no captain; then 0 is written as "any" and the rest as
  // "code:N".
  const int captain = tf::captainOfCode(task.captainCode);
  if (captain >= 0) s << "captain " << kCaptainNames[captain] << "\n";
  else if (task.captainCode == 0) s << "captain any\n";
  else s << "captain code:" << int(task.captainCode) << "\n";
  s << "level " << int(task.level) << "\n";
  s << "main " << (task.isMain == 0 ? "no" : task.isMain == 1 ? "yes" : std::to_string(task.isMain)) << "\n";
  s << "title " << textName(c, kTitles, task.title) << "\n";
  s << "reward " << textName(c, kRewards, task.reward) << "\n\n";
  const uint8_t* b = task.script.data();
  size_t at = tf::kScriptHeader;
  for (int i = 0; i < check.count; ++i) {
    const uint16_t opcode = tf::readU16(b + at);
    const uint8_t* o = b + at + tf::kCommandHeader;
    // Moved on before the operands are printed, so the early continue below also steps to the next
    // command.
    at += tf::kCommandHeader + tf::operandSize(opcode);
    // kOpNames has no word for these opcodes, so they must be caught before it is indexed.
    if (opcode == 0 || opcode > tf::kOpcodeCount) {
      s << "opcode " << opcode << "\n";
      continue;
    }
    s << kOpNames[opcode];
    const auto u16at = [&](int k) { return tf::readU16(o + k); };
    switch (opcode) {
      case tf::kOpDefinePort: {
        s << " " << portName(o[0]);
        uint16_t flags = u16at(1);
        // Each printed bit is cleared, so what is left in flags are the bits without a word. They
        // are written as one hexadecimal number and not lost.
        for (const Flag& f : kFlags)
          if (flags & f.bit) s << " " << f.name, flags = uint16_t(flags & ~f.bit);
        if (flags) {
          // Room for "0x", four digits and the closing zero.
          char hex[8];
          std::snprintf(hex, sizeof hex, "0x%04X", flags);
          s << " " << hex;
        }
        break;
      }
      case tf::kOpDefineNpc:
        s << " " << npcName(o[0]) << " key " << int(o[1]);
        for (const Field& f : kFields) {
          const uint8_t v = o[f.byte];
          // Unset fields are left out; command fills them with 255 again.
          if (v == 255) continue;
          s << " " << f.name << " ";
          // Code 0 of a nickname or last name is written by number: by name it would be refused.
          if (isNameField(f.byte)) s << ((v == 0 && (f.byte == 17 || f.byte == 22)) ? "#0" : textName(c, kNames, v));
          else if (f.byte == 21 && (v == 1 || v == 2)) s << (v == 1 ? "male" : "female");
          else s << int(v);
        }
        break;
      case tf::kOpPlaceNpc:
        s << " " << int(o[0]) << " at " << portName(o[1]) << " in "
          << (o[2] >= 1 && o[2] <= 8 ? std::string(kLocations[o[2]]) : std::to_string(o[2]));
        break;
      case tf::kOpDialogue:
        s << " " << npcName(o[0]) << " " << textName(c, kDialogue, u16at(1)) << " " << textName(c, kDialogue, u16at(3));
        break;
      case tf::kOpJournal: s << " " << textName(c, kDialogue, u16at(0)); break;
      case tf::kOpLog: s << " " << textName(c, kLog, u16at(0)); break;
      // The character lies behind the text in the bytes but comes first on the line.
      case tf::kOpTalk: s << " " << npcName(o[2]) << " " << textName(c, kDialogue, u16at(0)); break;
      case tf::kOpHostile:
      case tf::kOpArrive:
      case tf::kOpOpenPort:
      case tf::kOpMarkPort: s << " " << portName(o[0]); break;
      case tf::kOpDropJournal:
      case tf::kOpChapter:
      case tf::kOpWinBattles: s << " " << int(o[0]); break;
      case tf::kOpGive:
      case tf::kOpTake: s << " " << codeName(c, o[0], false) << " " << tf::readU32(o + 1); break;
      case tf::kOpBattle:
        s << " " << npcName(o[0]) << " " << (o[1] ? portName(o[1]) : "here") << " "
          << (o[2] ? portName(o[2]) : "none") << " " << int(o[3]) << " " << textName(c, kDialogue, u16at(4)) << " "
          << (u16at(6) ? textName(c, kDialogue, u16at(6)) : "none");
        break;
      case tf::kOpDeposit:
      case tf::kOpWithdraw: s << " " << portName(o[0]) << " " << tf::readU32(o + 1); break;
      // Two single bytes, the port and the good, precede the amount, hence offset 2 where the
      // other commands use 1.
      case tf::kOpBuy: s << " " << portName(o[0]) << " " << codeName(c, o[1], true) << " " << tf::readU32(o + 2); break;
      case tf::kOpHold: s << " " << codeName(c, o[0], true) << " " << tf::readU32(o + 1); break;
      case tf::kOpUnlockGood: s << " " << codeName(c, o[0], true); break;
      case tf::kOpDebt:
      case tf::kOpRepay: s << " " << tf::readU32(o); break;
      default: break;
    }
    s << "\n";
  }
  out = s.str();
  return true;
}

// Checks what single lines cannot show: that variables are defined before use, that texts exist,
// and that amounts and placeholders fit. One walk over the commands records what has been defined
// and placed; the texts used are examined afterwards. It stops at the first problem.
bool validate(const Task& task, const Context& c, std::string& error) {
  // A negative command means the index record. Commands are counted from 0 in the code and from 1
  // in the message.
  auto fail = [&](int command, const std::string& what) {
    error = (command < 0 ? std::string("index record") : "command " + std::to_string(command + 1)) + ": " + what;
    return false;
  };
  const tf::ScriptCheck check = tf::checkScript(task.script.data(), task.script.size());
  if (!check.ok) return fail(check.failedCommand, "malformed");
  auto textOk = [&](Table t, uint32_t n) { return n < c.tables[t].texts.size(); };
  if (!textOk(kTitles, task.title)) return fail(-1, "no title #" + std::to_string(task.title));
  if (!textOk(kRewards, task.reward)) return fail(-1, "no reward text #" + std::to_string(task.reward));
  if (task.level > 5) return fail(-1, "levels are chapters 0..5");
  const uint8_t* b = task.script.data();
  size_t at = tf::kScriptHeader;
  // npcs and keys run in parallel: keys[k] is the placement key of npcs[k]. placed may hold a
  // character more than once.
  std::vector<uint8_t> ports, npcs, keys, placed;
  auto has = [](const std::vector<uint8_t>& v, uint8_t x) {
    for (uint8_t y : v)
      if (y == x) return true;
    return false;
  };
  // Turns false at the first command that is no definition; a definition after that is refused.
  bool definitions = true;
  // A later "place" replaces the earlier entry, so the keeper placeholders are judged by the last
  // location.
  std::map<uint8_t, uint8_t> location;                   // character -> location code
  std::vector<std::pair<int, uint16_t>> dialogue, logs;  // command, text
  for (int i = 0; i < check.count; ++i) {
    const uint16_t op = tf::readU16(b + at);
    const uint8_t* o = b + at + tf::kCommandHeader;
    at += tf::kCommandHeader + tf::operandSize(op);
    // The amount of the commands that carry one behind their first operand (or two).
    auto amountAt = [&]() { return op == tf::kOpBuy ? tf::readU32(o + 2) : tf::readU32(o + 1); };
    auto portUsed = [&](uint8_t v) {
      return has(ports, v) || fail(i, "port variable " + portName(v) + " is not defined before");
    };
    auto textUsed = [&](Table t, uint16_t n) {
      return textOk(t, n) || fail(i, "no text #" + std::to_string(n) + " in " + kTableFiles[t]);
    };
    // The operand is looked at only once the opcode is known to be a port definition, as other
    // commands may have none.
    if (i == 0 && (op != tf::kOpDefinePort || o[0] != tf::kStartPortVariable))
      return fail(i, "the first command must define port variable 21 (startport)");
    if (tf::isDefinition(op) && !definitions) return fail(i, "definitions come before every other command");
    if (!tf::isDefinition(op)) definitions = false;
    if (op == 0 || op > tf::kOpcodeCount) return fail(i, "opcode " + std::to_string(op) + " does nothing and stops the task");
    switch (op) {
      case tf::kOpDefinePort: {
        const uint16_t f = tf::readU16(o + 1);
        if ((f & tf::kPortOpen) && (f & tf::kPortClosed)) return fail(i, "a port cannot be open and closed");
        if ((f & tf::kPortMarked) && (f & tf::kPortUnmarked)) return fail(i, "a port cannot be marked and unmarked");
        if ((f & tf::kPortNew) && (f & tf::kPortClosed)) return fail(i, "a new port is drawn among the open ones");
        // Home ports and closed ports are exempt from the search for a matching port.
        if ((f & tf::kPortHome) == 0 && (f & tf::kPortClosed) == 0) {
          bool some = false;
          for (const Context::Port& p : c.ports) {
            // Each term reads "not asked for, or present", and all of them must hold for the same
            // port: a tavern and a bank in two different ports do not satisfy a requirement for
            // both. Either bank bit asks for the one bank flag.
            some = some || ((!(f & tf::kPortTavern) || p.tavern) && (!(f & (tf::kPortBank | tf::kPortBankToo)) || p.bank) &&
                            (!(f & tf::kPortGovernor) || p.governor) && (!(f & tf::kPortLender) || p.lender) &&
                            (!(f & tf::kPortShipyard) || p.shipyard));
          }
          if (!some) return fail(i, "no port has every building the requirement asks for");
        }
        if (has(ports, o[0])) return fail(i, "port variable " + portName(o[0]) + " is defined twice");
        if (ports.size() >= 10) return fail(i, "a task holds at most ten port variables");
        ports.push_back(o[0]);
        break;
      }
      case tf::kOpDefineNpc:
        if (has(npcs, o[0])) return fail(i, "character " + npcName(o[0]) + " is defined twice");
        if (npcs.size() >= 15) return fail(i, "a task holds at most fifteen characters");
        // For the first name and the title, part 0 is an ordinary entry, so only 255 is exempt.
        for (int k : {9, 23})
          if (o[k] != 255 && !textOk(kNames, o[k])) return fail(i, "no name part #" + std::to_string(o[k]));
        // For the nickname and the last name 0 also means none, so it needs no entry in the table.
        for (int k : {17, 22})
          if (o[k] != 255 && o[k] != 0 && !textOk(kNames, o[k])) return fail(i, "no name part #" + std::to_string(o[k]));
        if (o[3] != 255 && o[3] > 6) return fail(i, "race is 0..6 or 255");
        // Both pushes belong together, or the keys would no longer line up with the characters.
        npcs.push_back(o[0]);
        keys.push_back(o[1]);
        break;
      case tf::kOpPlaceNpc: {
        if (!portUsed(o[1])) return false;
        if (o[2] < 1 || o[2] > 8) return fail(i, "location codes are 1..8");
        bool any = false;
        // One command places every character that shares the key: with two characters of key 4,
        // "place 4" gives both the same location.
        for (size_t k = 0; k < keys.size(); ++k)
          if (keys[k] == o[0]) placed.push_back(npcs[k]), location[npcs[k]] = o[2], any = true;
        if (!any) return fail(i, "no character has placement key " + std::to_string(o[0]));
        break;
      }
      case tf::kOpDialogue:
        // Variable 0 is accepted without a definition, here and in "battle".
        if (!has(npcs, o[0]) && o[0] != 0) return fail(i, "character " + npcName(o[0]) + " is not defined");
        if (!textUsed(kDialogue, tf::readU16(o + 1)) || !textUsed(kDialogue, tf::readU16(o + 3))) return false;
        dialogue.push_back({i, tf::readU16(o + 1)});
        dialogue.push_back({i, tf::readU16(o + 3)});
        break;
      case tf::kOpJournal:
        if (!textUsed(kDialogue, tf::readU16(o))) return false;
        dialogue.push_back({i, tf::readU16(o)});
        break;
      case tf::kOpLog:
        if (!textUsed(kLog, tf::readU16(o))) return false;
        logs.push_back({i, tf::readU16(o)});
        break;
      case tf::kOpTalk:
        // Being defined is not enough here: a "place" command must have reached the character
        // earlier in the script.
        if (!has(placed, o[2])) return fail(i, "character " + npcName(o[2]) + " is not placed anywhere to talk to");
        if (!textUsed(kDialogue, tf::readU16(o))) return false;
        dialogue.push_back({i, tf::readU16(o)});
        break;
      case tf::kOpHostile:
      case tf::kOpArrive:
      case tf::kOpOpenPort:
      case tf::kOpMarkPort:
        if (!portUsed(o[0])) return false;
        break;
      case tf::kOpDropJournal:
        if (o[0] > 10) return fail(i, "a journal holds ten lines");
        break;
      case tf::kOpGive:
      case tf::kOpTake: {
        // The limit depends on the code: 65535 for a good, 2,000,000,000 for money. An item has no
        // limit on its amount, but its code must be known.
        const uint32_t a = tf::readU32(o + 1);
        if (tf::goodsIndexOfCode(o[0]) >= 0 && a > 0xFFFF) return fail(i, "a hold counts at most 65535");
        else if (o[0] == tf::kMoneyCode && a > 2000000000) return fail(i, "money goes up to 2,000,000,000");
        else if (tf::goodsIndexOfCode(o[0]) < 0 && o[0] != tf::kMoneyCode && tf::itemForCode(o[0]) < 0)
          return fail(i, "code " + std::to_string(o[0]) + " names no good, money or item");
        break;
      }
      case tf::kOpBattle:
        if (!has(npcs, o[0]) && o[0] != 0) return fail(i, "character " + npcName(o[0]) + " is not defined");
        // A port byte of 0 stands for "here" or "none" and needs no definition.
        if ((o[1] && !portUsed(o[1])) || (o[2] && !portUsed(o[2]))) return false;
        if (!textUsed(kDialogue, tf::readU16(o + 4)) || (tf::readU16(o + 6) && !textUsed(kDialogue, tf::readU16(o + 6))))
          return false;
        dialogue.push_back({i, tf::readU16(o + 4)});
        if (tf::readU16(o + 6)) dialogue.push_back({i, tf::readU16(o + 6)});
        break;
      case tf::kOpChapter:
        if (o[0] > 6) return fail(i, "chapters go up to 6");
        break;
      case tf::kOpDeposit:
        if (!portUsed(o[0])) return false;
        if (amountAt() < 1 || amountAt() > 0x7FFFFFFF) return fail(i, "a deposit counter holds 1..2147483647");
        break;
      case tf::kOpBuy:
      case tf::kOpWithdraw:
        // "buy" and "withdraw" name a port first and then share the amount test with "hold", which
        // has none.
        if (!portUsed(o[0])) return false;
        [[fallthrough]];
      case tf::kOpHold: {
        const uint8_t goods = op == tf::kOpBuy ? o[1] : o[0];
        // "withdraw" is left out because its first operand is a port variable and not a good.
        if (op != tf::kOpWithdraw && tf::goodsIndexOfCode(goods) < 0) return fail(i, "not a good: code " + std::to_string(goods));
        if (amountAt() < 1 || amountAt() > 0x7FFF) return fail(i, "a waited amount is 1..32767");
        break;
      }
      case tf::kOpWinBattles:
        if (o[0] < 1) return fail(i, "at least one battle");
        break;
      case tf::kOpUnlockGood: {
        // These are positions in kGoodsNames. A code that is no good gives a negative index and
        // fails the same test.
        const int g = tf::goodsIndexOfCode(o[0]);
        if (g < 5 || g > 8) return fail(i, "only arms, textiles, tobacco and wine are locked");
        break;
      }
      case tf::kOpRepay: {
        const uint32_t a = tf::readU32(o);
        if (a < 1 || a > 0x7FFF) return fail(i, "an amount to repay is 1..32767");
        break;
      }
      default:
        break;
    }
  }
  // The check above can succeed with bytes left over, so the end it reached is compared with the
  // script size.
  if (check.end != task.script.size()) return fail(-1, "bytes behind the last command");
  // Every placeholder of a text the task shows must be one it fills.
  auto filled = [&](const std::string& token, int count, std::string& why) {
    // Strips the braces: "{bart}" gives "bart". The caller passes closed tokens only, so both
    // braces are there.
    const std::string name = token.substr(1, token.size() - 2);
    // Needs no search, since the first command has been checked to define this port.
    if (name == "startport") return true;
    for (const tf::NamedVariable& v : tf::kPortVariables)
      if (name == v.name) return has(ports, v.variable) || (why = "port variable " + name + " is not defined", false);
    // count is how often the token occurs in the whole text. "{player.lastname}" may stand twice,
    // the others once.
    for (const char* p : tf::kPlayerPlaceholders)
      if (token == p) return count <= (token == "{player.lastname}" ? 2 : 1) || (why = "only the first are filled", false);
    for (const tf::NamePlaceholder& k : tf::kKeeperPlaceholders) {
      if (token != k.token) continue;
      // A keeper belongs to the building where the linked character was placed, so that character
      // needs a location first.
      const auto at = location.find(k.variable);
      // Market and warehouse have no keeper.
      if (at == location.end() || at->second == 4 || at->second == 7)
        return why = "its character is not placed in a building with a keeper", false;
      return count <= k.times || (why = "only the first are filled", false);
    }
    for (const tf::NamePlaceholder& k : tf::kCharacterPlaceholders) {
      if (token != k.token) continue;
      if (!has(npcs, k.variable)) return why = "its character is not defined", false;
      return count <= k.times || (why = "only the first are filled", false);
    }
    return why = "no such placeholder", false;
  };
  // Done after the walk because the keeper placeholders depend on the final locations.
  for (const auto& [uses, table] : {std::pair{&dialogue, kDialogue}, std::pair{&logs, kLog}}) {
    for (const auto& [command, number] : *uses) {
      // Within range, because textUsed accepted each number before it was recorded.
      const std::string& text = c.tables[table].texts[number];
      for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        const size_t close = text.find('}', open);
        const std::string token = close == std::string::npos ? text.substr(open) : text.substr(open, close - open + 1);
        int count = 0;
        // Counts over the whole text and not from the current brace, so a token used too often is
        // reported at its first occurrence.
        for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + 1)) ++count;
        std::string why;
        // An unclosed token never reaches filled, so an empty reason in the message marks exactly
        // that case.
        if (close == std::string::npos || !filled(token, count, why))
          return fail(command, "text '" + c.tables[table].names[number] + "' uses " + token + ": " +
                                   (why.empty() ? "it is not closed" : why));
      }
    }
  }
  // Covers whole tables and not just the texts of this task, so one bad entry fails every task
  // checked with this context. The length test below does the same.
  for (int t : {kTitles, kRewards, kNames})
    for (size_t n = 0; n < c.tables[t].texts.size(); ++n)
      if (c.tables[t].texts[n].find('{') != std::string::npos)
        return error = std::string(kTableFiles[t]) + ": text '" + c.tables[t].names[n] + "' is shown as it is; it cannot hold a placeholder", false;
  // Lengths are taken as written, with placeholders not yet replaced.
  for (int t : {kDialogue, kLog, kTitles, kRewards, kNames})
    for (size_t n = 0; n < c.tables[t].texts.size(); ++n)
      if (c.tables[t].texts[n].size() > kTableLimits[t])
        return error = std::string(kTableFiles[t]) + ": text '" + c.tables[t].names[n] + "' is longer than " +
                       std::to_string(kTableLimits[t]) + " characters",
               false;
  return true;
}

// Produces one script resource per task, then the index, then each text. Tasks may come in any
// order, but each index only once. After a failure out can hold the resources made so far, so the
// result has to be checked first.
bool build(const std::vector<Task>& tasks, const Context& context, std::vector<Resource>& out, std::string& error) {
  out.clear();
  std::vector<uint8_t> index;
  KVAppendBE16(index, tf::kTaskCount);
  // Starts every record as an absent task with level 255. validate allows levels up to 5, so no
  // task given here can look like that.
  for (int i = 0; i < tf::kTaskCount; ++i) index.insert(index.end(), {0, 0xFF, 0, 0, 0});
  std::vector<bool> seen(tf::kTaskCount, false);
  for (const Task& t : tasks) {
    if (t.index < 0 || t.index >= tf::kTaskCount) return error = "task index out of range", false;
    if (seen[size_t(t.index)]) return error = "task " + std::to_string(t.index) + " is given twice", false;
    seen[size_t(t.index)] = true;
    // validate has written its reason into error; the task number is set in front.
    if (!validate(t, context, error)) return error = "task " + std::to_string(t.index) + ": " + error, false;
    // The records follow the count in order of task index, whatever the order of tasks. The record
    // size has to match the five bytes inserted above. The pointer holds only as long as index
    // does not grow.
    uint8_t* r = &index[tf::kScriptHeader + size_t(t.index) * tf::kIndexRecordSize];
    r[0] = t.captainCode, r[1] = t.level, r[2] = t.isMain, r[3] = t.title, r[4] = t.reward;
    static const char* hex = "0123456789ABCDEF";
    // The name ends in the index plus one as two hexadecimal digits: index 9 gives "tT0A" and
    // index 15 gives "tT10". Two digits end at 255, which bounds the number of tasks.
    out.push_back({std::string("tT") + hex[(t.index + 1) >> 4] + hex[(t.index + 1) & 15], 1, t.script});
  }
  // Added after the loop, when the records of all given tasks are filled in.
  out.push_back({"tI00", 1, index});
  for (int table = 0; table < 5; ++table) {
    const TextTable& t = context.tables[table];
    for (size_t n = 0; n < t.texts.size(); ++n) {
      // Resource numbers start at 1, so text 0 gets number 1, and the last number still has to fit
      // in 16 bits.
      if (n + 1 > 0xFFFF) return error = "too many texts", false;
      std::vector<uint8_t> bytes(t.texts[n].begin(), t.texts[n].end());
      // The stored text ends with a zero byte, which the length limits in validate do not count.
      bytes.push_back(0);
      out.push_back({tf::kTextTableTypes[table], uint16_t(n + 1), bytes});
    }
  }
  return true;
}

}  // namespace kvtask
