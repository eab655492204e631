// The game texts sTnn and their index tables sInn. Each source line is
// "captain port | text": captain "any" or a character 0..4, port "any" or a
// port id 6..25. The index entry of a text carries its number, the captain
// code (0 any; 1..5 the characters 1, 0, 2, 3, 4), the port code (0 any;
// 1..20 the ports in kPortOrder) and a flag byte of 0.
//
// Each table the game reads has a rule: whether the random-text service
// reads its codes (and for which captains the game asks it), and which
// placeholders are filled in its texts and how often. A placeholder the
// game does not fill, or fills only once but the text holds twice, would
// show as written, so the validator refuses it.
#include <algorithm>
#include <sstream>

#include "tools/kvset/kvset.h"

namespace kvset {

namespace {

using json = nlohmann::json;

constexpr int kPortOrder[20] = {19, 18, 10, 15, 7, 20, 17, 6, 8, 16, 24, 9, 13, 25, 21, 22, 23, 11, 12, 14};
constexpr int kCaptainOrder[5] = {1, 0, 2, 3, 4};
constexpr size_t kMaxText = 622;
// A captain's and a ship's names fill 40-character fields.
constexpr size_t kNameWidth = 40;
// The captain's log keeps 124 characters of an entry.
constexpr size_t kLogText = 124;
// An OK button's caption.
constexpr size_t kCaption = 24;

const char* const kGeneral[] = {"{player}", "{player.lastname}", "{player.firstname}", "{shipname}", "{port}"};

struct TextRule {
  const char* type;
  // Codes read by the random-text service; the others draw any text, so
  // their texts must serve every captain and port.
  bool coded;
  // The service fills the general placeholders, each at its first occurrence.
  bool general;
  // Further placeholders the caller fills: "{name}N" for N occurrences.
  const char* extra;
  // The characters the game asks the table for (5 the composed captain).
  const char* captains;
  // Longest text with its placeholders at their widest; 0 the tables' limit.
  size_t longest;
  // Texts read by number whose placeholders are filled elsewhere.
  bool unchecked = false;
};

const char* const kAll = "012345";
const char* const kVictory = "{goldcount}1 {player}1 {victoryport}1 {player.lastname}2";

const TextRule kRules[] = {
    {"sT02", true, true, "", kAll, 0},  // tavern: greeting
    {"sT03", true, true, "", kAll, 0},  // the barkeep's talk
    {"sT04", true, true, "", kAll, 0},  // no money for a round
    {"sT06", true, true, "", kAll, 0},  // a round without a tip
    {"sT07", true, true, "{tipport}2 {month}2 {good}2", kAll, 0},  // a good will be cheap
    {"sT08", true, true, "{tipport}2 {month}2 {good}2", kAll, 0},  // a good will be dear
    {"sT09", true, true, "{contraport}2 {contramonth}2 {contragood}2", kAll, 0},  // contraband next month
    {"sT10", true, true, "", kAll, 0},  // governor: a task is offered
    {"sT14", true, true, "", kAll, 0},  // governor in free trade
    {"sT15", true, true, "", kAll, 0},  // governor of a port without tasks
    {"sT16", true, true, "", kAll, 0},  // governor with no task left
    {"sT17", true, true, "", "01235", 0},  // bank: first visit
    {"sT18", true, true, "", "01235", 0},  // modest savings and money
    {"sT19", true, true, "", "4", 0},      // the bank refuses its one captain
    {"sT20", true, true, "", "01235", 0},  // modest savings, much money
    {"sT21", true, true, "", "01235", 0},  // great savings
    {"sT22", true, true, "", "01235", 0},  // nothing at all
    {"sT23", true, true, "", "01235", 0},  // deposit beyond the purse
    {"sT24", true, true, "", "01235", 0},  // small deposit
    {"sT25", true, true, "", "01235", 0},  // large deposit
    {"sT26", true, true, "", "01235", 0},  // small withdrawal
    {"sT27", true, true, "", "01235", 0},  // large withdrawal
    {"sT28", true, true, "", "01235", 0},  // all the savings withdrawn
    {"sT29", true, true, "", kAll, 0},     // money lender: ordinary
    {"sT30", true, true, "", kAll, 0},     // first visit
    {"sT31", true, true, "", kAll, 0},     // no debt and an empty purse
    {"sT33", true, true, "", kAll, 0},     // a debt the purse could pay
    {"sT34", true, true, "", kAll, 0},     // a rich captain
    {"sT35", true, true, "", kAll, 0},     // repaying more than the debt
    {"sT36", true, true, "", kAll, 0},     // part repaid
    {"sT37", true, true, "", kAll, 0},     // debt paid in full
    {"sT38", true, true, "", kAll, 0},     // a second loan refused
    {"sT39", true, true, "", kAll, 0},     // small loan
    {"sT40", true, true, "", kAll, 0},     // large loan
    {"sT41", true, true, "", kAll, 0},     // shipyard
    {"sT42", true, true, "", kAll, 0},     // travelling trader: greeting
    {"sT43", true, true, "", kAll, 0},     // buy screen
    {"sT44", true, true, "", kAll, 0},     // nothing left to buy
    {"sT45", true, true, "", kAll, 0},     // after a purchase
    {"sT46", true, true, "", kAll, 0},     // sell screen
    {"sT47", true, true, "", kAll, 0},     // nothing to sell
    {"sT49", false, false, kVictory, kAll, 0},                  // victory at sea
    {"sT50", false, false, "{goldcount}1 {player}1 {victoryport}1 {player.lastname}2 {gemcount}1", kAll, 0},
    {"sT51", false, false, kVictory, kAll, 0},                  // a port taken without gems
    {"sT52", true, true, "{goldcount}1 {duration}1 {rank}1", kAll, 0},  // defeat
    {"sT54", true, true, "", kAll, 0},                          // a storm outrun
    {"sT55", true, true, "", kAll, 0},                          // a week lost in a storm
    {"sT56", true, true, "{lostport}1", kAll, 0},               // blown to another port
    {"sT57", true, true, "", kAll, kLogText},                   // log: arrival and the first entry
    {"sT58", true, true, "", kAll, 0},                          // customs: always found
    {"sT59", true, true, "", kAll, 0},                          // customs: not found
    {"sT60", true, true, "", kAll, 0},                          // customs: caught
    {"sT61", true, true, "", kAll, kCaption},                   // their OK buttons
    {"sT62", true, true, "", kAll, kCaption},
    {"sT63", true, true, "", kAll, kCaption},
    {"sT66", true, true, "", kAll, kLogText},  // log: a gun lost in battle
    {"sT67", true, true, "", kAll, kLogText},  // log: escaped at sea
    {"sT68", true, true, "", kAll, kLogText},  // log: escaped from a fortress
    // The tasks' texts, read by number; their placeholders are the tasks'.
    {"sT71", false, false, "", kAll, 0, true},
    {"sT72", false, false, "", kAll, 0, true},
    {"sT73", false, false, "", kAll, 0, true},
    {"sT74", false, false, "", kAll, 0, true},
    {"sT75", false, false, "", kAll, 0, true},
};

const TextRule* ruleOf(const std::string& type) {
  for (const TextRule& r : kRules)
    if (type == r.type) return &r;
  return nullptr;
}

bool fail(std::string& error, const std::string& text) {
  error = text;
  return false;
}

struct Entry {
  int captain = 0, port = 0;  // codes
};

// "any" or a number among the listed ones, as its code (position + 1).
template <size_t N>
int codeOf(const std::string& word, const int (&order)[N]) {
  if (word == "any") return 0;
  if (word.empty() || word.size() > 3 || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
  const int n = std::stoi(word);
  for (size_t i = 0; i < N; ++i)
    if (order[i] == n) return int(i + 1);
  return -1;
}

bool fits(const Entry& e, int character, int port) {
  return (e.captain == 0 || kCaptainOrder[e.captain - 1] == character) &&
         (e.port == 0 || kPortOrder[e.port - 1] == port);
}

size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

struct Allowed {
  std::string name;
  size_t most;
  size_t width;
};

// The placeholders a table's texts may hold, with their widest values.
std::vector<Allowed> allowedOf(const TextRule& rule, size_t portWidth) {
  std::vector<Allowed> out;
  if (rule.general)
    for (const char* g : kGeneral) out.push_back({g, 1, std::string(g) == "{port}" ? portWidth : kNameWidth});
  std::istringstream words(rule.extra);
  std::string word;
  while (words >> word) {
    const size_t close = word.find('}');
    const std::string name = word.substr(0, close + 1);
    const size_t most = size_t(std::stoi(word.substr(close + 1)));
    auto same = std::find_if(out.begin(), out.end(), [&](const Allowed& a) { return a.name == name; });
    const size_t width = name.find("port") != std::string::npos || name == "{player}" || name == "{player.lastname}"
                             ? std::max(portWidth, kNameWidth)
                             : kNameWidth;
    if (same != out.end())
      same->most = std::max(same->most, most);
    else
      out.push_back({name, most, width});
  }
  return out;
}

bool checkPlaceholders(const TextRule& rule, const std::vector<Allowed>& allowed, const std::string& text,
                       const std::string& where, std::string& error) {
  size_t widest = 0;
  for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
    const size_t close = text.find('}', at);
    if (close == std::string::npos) return fail(error, where + "a '{' without its '}'");
    const std::string name = text.substr(at, close - at + 1);
    auto a = std::find_if(allowed.begin(), allowed.end(), [&](const Allowed& x) { return x.name == name; });
    if (a == allowed.end()) return fail(error, where + name + " is not filled in " + rule.type);
  }
  for (const Allowed& a : allowed) {
    const size_t n = occurrences(text, a.name);
    if (n > a.most)
      return fail(error, where + a.name + " is filled " + (a.most == 1 ? "once" : "twice") + " but appears " +
                             std::to_string(n) + " times");
    widest += n * a.width;
    widest -= n * a.name.size();
  }
  if (rule.longest && text.size() + widest > rule.longest)
    return fail(error, where + "with its placeholders filled at their widest it comes to " +
                           std::to_string(text.size() + widest) + " characters; at most " +
                           std::to_string(rule.longest) + " are kept");
  // One gem is named with the word for a single gem in place of the first "gems".
  if (std::string(rule.type) == "sT50") {
    const size_t gem = text.find("{gemcount}");
    if (gem == std::string::npos) return fail(error, where + "a victory with gems names them with {gemcount}");
    if (text.find("gems") != gem + std::string("{gemcount} ").size())
      return fail(error, where + "the first \"gems\" must follow \"{gemcount} \", so that one gem reads right");
  }
  return true;
}

size_t longestPortName(const Sources& sources) {
  size_t widest = 0;
  if (sources.ports.is_object() && sources.ports.contains("ports") && sources.ports["ports"].is_array())
    for (const json& p : sources.ports["ports"])
      if (p.is_object() && p.contains("name") && p["name"].is_string())
        widest = std::max(widest, p["name"].get<std::string>().size());
  return widest ? widest : kNameWidth;
}

}  // namespace

std::vector<std::pair<int, std::string>> tableLines(const std::string& source) {
  std::vector<std::pair<int, std::string>> lines;
  std::istringstream in(source);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') lines.emplace_back(number, line);
  }
  return lines;
}

bool isGameTextTable(const std::string& type) {
  return type.size() == 4 && type[0] == 's' && type[1] == 'T';
}

bool compileGameTexts(const Sources& sources, std::vector<TableResource>& out, std::string& error) {
  const size_t portWidth = longestPortName(sources);
  for (const auto& [type, source] : sources.tables) {
    if (!isGameTextTable(type)) continue;
    const std::string file = "tables/" + type + ".txt";
    const TextRule* rule = ruleOf(type);
    if (!rule) return fail(error, file + ": not a game text table the game reads");
    const std::vector<Allowed> allowed = allowedOf(*rule, portWidth);
    std::vector<std::string> texts;
    std::vector<Entry> entries;
    for (const auto& [lineNumber, line] : tableLines(source)) {
      const std::string where = file + ":" + std::to_string(lineNumber) + ": ";
      const size_t bar = line.find(" | ");
      if (bar == std::string::npos) return fail(error, where + "expected \"captain port | text\"");
      std::istringstream words(line.substr(0, bar));
      std::string captain, port, extra;
      words >> captain >> port;
      const Entry e{codeOf(captain, kCaptainOrder), codeOf(port, kPortOrder)};
      if (e.captain < 0) return fail(error, where + "captain '" + captain + "' is not any or a character 0..4");
      if (e.port < 0) return fail(error, where + "port '" + port + "' is not any or a port id 6..25");
      if (words >> extra) return fail(error, where + "expected two words before the '|'");
      if (!rule->coded && (e.captain || e.port))
        return fail(error, where + type + " is drawn without its codes, so its texts must serve any captain and port");
      const std::string text = line.substr(bar + 3);
      if (text.empty()) return fail(error, where + "the text is empty");
      if (text.size() > kMaxText)
        return fail(error, where + "has " + std::to_string(text.size()) + " characters, at most " +
                               std::to_string(kMaxText));
      for (char c : text)
        if (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E) return fail(error, where + "only printable ASCII characters are allowed");
      if (!rule->unchecked && !checkPlaceholders(*rule, allowed, text, where, error)) return false;
      texts.push_back(text);
      entries.push_back(e);
    }
    if (texts.empty()) return fail(error, file + ": the table has no texts");
    if (texts.size() > 255) return fail(error, file + ": at most 255 texts");
    // Every captain the game asks the table for finds a text in every port.
    if (rule->coded)
      for (const char* c = rule->captains; *c; ++c)
        for (int port = 6; port <= 25; ++port) {
          const int character = *c - '0';
          if (std::none_of(entries.begin(), entries.end(), [&](const Entry& e) { return fits(e, character, port); }))
            return fail(error, file + ": no text serves character " + std::to_string(character) + " in port " +
                                   std::to_string(port));
        }
    std::string indexType = type;
    indexType[1] = 'I';
    TableResource index{indexType, 1, {uint8_t(texts.size() >> 8), uint8_t(texts.size() & 0xFF)}};
    for (size_t i = 0; i < texts.size(); ++i) {
      TableResource r{type, uint16_t(i + 1), std::vector<uint8_t>(texts[i].begin(), texts[i].end())};
      r.bytes.push_back(0);
      out.push_back(std::move(r));
      index.bytes.insert(index.bytes.end(),
                         {uint8_t((i + 1) & 0xFF), uint8_t(entries[i].captain), uint8_t(entries[i].port), 0});
    }
    out.push_back(std::move(index));
  }
  for (const TextRule& r : kRules)
    if (!r.unchecked && !sources.tables.count(r.type))
      return fail(error, std::string("tables/") + r.type + ".txt: missing");
  return true;
}

bool checkGameTextIndex(const std::vector<uint8_t>& index, size_t texts, std::string& error) {
  if (index.size() < 2) return fail(error, "the index has no count");
  const size_t count = size_t(index[0]) << 8 | index[1];
  if (count != texts) return fail(error, "the index counts " + std::to_string(count) + " texts of " + std::to_string(texts));
  if (index.size() != 2 + 4 * count) return fail(error, "the index has " + std::to_string(index.size()) + " bytes");
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = &index[2 + 4 * i];
    if (e[0] != uint8_t(i + 1)) return fail(error, "entry " + std::to_string(i) + " has the number of another text");
    if (e[1] > 5) return fail(error, "entry " + std::to_string(i) + " has captain code " + std::to_string(e[1]));
    if (e[2] > 20) return fail(error, "entry " + std::to_string(i) + " has port code " + std::to_string(e[2]));
  }
  return true;
}

}  // namespace kvset
