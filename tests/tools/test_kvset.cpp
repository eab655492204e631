// kvset: the delivered sources compile to sets of the program's sizes, the
// validator refuses each kind of broken source, and the dump reads a
// compiled set back or names what is wrong with it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tools/kvset/kvset.h"

namespace {

using nlohmann::json;

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. A failed
// load is therefore recorded, and the caller still goes on with whatever was read. The sources
// come back by value, so a test may change its own set freely.
kvset::Sources delivered() {
  kvset::Sources s;
  std::string error;
  EXPECT_TRUE(kvset::loadSources(std::string(KV_SOURCE_DIR) + "/resources/data", s, error)) << error;
  return s;
}

// Finds an item by position, which relies on the list starting at id 624 and running without a
// gap: item 694 is element 70. The reference lets a case edit the source in place. The id has to
// be in the list, since the non-const operator[] of nlohmann::json grows an array when the index
// is past its end.
json& item(kvset::Sources& s, int id) { return s.items["items"][size_t(id - 624)]; }

// Replaces the cell at column, row of the map's grid lines (after the comments).
void setCell(kvset::Sources& s, int column, int row, char c) {
  size_t at = 0;
  // Starts at -1 so that the first line that is not a comment becomes row 0.
  int gridRow = -1;
  while (at < s.map.size()) {
    const size_t end = s.map.find('\n', at);
    // The order of the two conditions matters: a comment line fails the first, so the increment is
    // skipped and the line does not count as a row.
    if (s.map[at] != ';' && ++gridRow == row) {
      // The column is not checked against the row's length. Column 99 is the last cell of a
      // 100-cell row, and a larger one would overwrite the newline or reach into the next line.
      s.map[at + size_t(column)] = c;
      return;
    }
    at = end + 1;
  }
}

TEST(Kvset, DeliveredSourcesCompileToTheProgramsSizesAndDumpBack) {
  kvset::Sources s = delivered();
  kvset::DataSets sets;
  std::string error;
  ASSERT_TRUE(kvset::compile(s, sets, error)) << error;
  // 57 sets in all. The last term is the scenery: the records in 4106 and the 25 scene lists 4107
  // to 4131.
  EXPECT_EQ(sets.size(), 6u + 20u + 5u + 26u);
  for (const auto& [id, bytes] : sets) {
    // Scene lists are as long as their entries.
    if (id < 4107 || id > 4131) {
      EXPECT_EQ(bytes.size(), kvset::expectedSize(id)) << id;
    }
    std::string text;
    EXPECT_TRUE(kvset::dump(id, bytes, text, error)) << id << ": " << error;
  }
  std::string text;
  ASSERT_TRUE(kvset::dump(4155, sets[4155], text, error));
  // The newline between the two parts matters: it requires item 624 to come straight after the
  // count.
  EXPECT_NE(text.find("76 items\nitem 624\n"), std::string::npos);
  EXPECT_NE(text.find("item 694\n"), std::string::npos);
  // One search string over four lines, so the fields must also stand next to each other in this
  // order and with this indentation. Separate searches could be met by lines from different items.
  EXPECT_NE(text.find("  effect: hold (1) +20%\n  timer mode: 3\n  timer: 10\n  price: 20 thousand\n"),
            std::string::npos);
  ASSERT_TRUE(kvset::dump(4132, sets[4132], text, error));
  EXPECT_NE(text.find("  name: \"Great Cayman\"\n  scene: 607\n"), std::string::npos);
}

TEST(Kvset, RefusesBrokenSources) {
  struct Case {
    const char* what;
    // Breaks a fresh copy of the delivered sources, so a case states only its difference from a
    // valid set.
    std::function<void(kvset::Sources&)> change;
    // A part of the expected message, not all of it. Where the record matters the text includes
    // it, as in "item 690: field 'effects'".
    const char* error;
  };
  // Some cases lean on the delivered data. Item 690 must already have two effects for one more to
  // make three. One effect on item 624 is valid in itself, but adds four bytes, 51704 against
  // 51700, so only the size check can refuse it. A newline put at column 99 leaves 99 cells in
  // that row. The wall around Freeport turns ten cells to land and spares the port at column 36,
  // row 10 and the sea cell above it, so the rule about the cell above still holds and the
  // reachability check has to find the fault.
  const Case cases[] = {
      {"three effects", [](kvset::Sources& s) { item(s, 690)["effects"].push_back("hold 5"); },
       "item 690: field 'effects': an item has at most two effects"},
      {"unknown modifier", [](kvset::Sources& s) { item(s, 624)["effects"] = {"luck +5%"}; },
       "unknown modifier 'luck'"},
      {"value out of 16 bits", [](kvset::Sources& s) { item(s, 624)["effects"] = {"hold 40000"}; },
       "does not fit 16 bits"},
      {"timer 0", [](kvset::Sources& s) { item(s, 694)["timer"] = 0; }, "item 694: field 'timer': 0 is outside 1..255"},
      {"renewal without timer", [](kvset::Sources& s) { item(s, 707)["renewal"] = 5; },
       "item 707: field 'renewal': only a timed item can be renewed"},
      {"renewal without price", [](kvset::Sources& s) { item(s, 706)["renewal"] = 0; },
       "item 706: field 'renewal': only a priced item"},
      {"price without offer", [](kvset::Sources& s) { item(s, 708).erase("offer"); },
       "item 708: field 'offer': a priced item needs its offer text"},
      {"offer without price", [](kvset::Sources& s) { item(s, 624)["offer"] = "Cheap!"; },
       "item 624: field 'offer': only a priced item has an offer text"},
      {"price of 300 thousand", [](kvset::Sources& s) { item(s, 708)["price"] = "300 thousand"; },
       "the number must be 1..255"},
      {"price in pieces", [](kvset::Sources& s) { item(s, 708)["price"] = "5 pieces"; }, "'thousand' or 'million'"},
      {"unknown kind", [](kvset::Sources& s) { item(s, 624)["kind"] = "barrel"; }, "item 624: field 'kind'"},
      {"41-character name", [](kvset::Sources& s) { item(s, 624)["name"] = std::string(41, 'a'); },
       "item 624: field 'name': has 41 characters, the field holds 40"},
      {"'*' in a text", [](kvset::Sources& s) { item(s, 624)["description"] = "five * stars"; },
       "'*' cannot appear in a text"},
      {"not ASCII", [](kvset::Sources& s) { s.goods["goods"][0]["name"] = "Fisch\xC3\xA9"; },
       "goods record 1: field 'name': only printable ASCII"},
      {"items out of order", [](kvset::Sources& s) { std::swap(item(s, 624), item(s, 625)); },
       "item 624: 'id' must be 624"},
      {"an item missing", [](kvset::Sources& s) { s.items["items"].erase(size_t(3)); }, "expected 118 items, found 117"},
      {"an effect more than the size allows", [](kvset::Sources& s) { item(s, 624)["effects"] = {"hold +20%"}; },
       "data set 4155 comes to 51704 bytes; the program expects 51700"},
      {"unknown field", [](kvset::Sources& s) { s.ships["ships"][0]["sails"] = 3; }, "unknown field 'sails'"},
      {"goods ids with a gap", [](kvset::Sources& s) { s.goods["goods"][1]["id"] = 616; }, "ids must run 614, 615"},
      {"spread past the maximum", [](kvset::Sources& s) { s.goods["goods"][0]["priceSpread"] = 91; },
       "minimum price + price spread passes the maximum"},
      {"hit chance 101", [](kvset::Sources& s) { s.ships["ships"][0]["hitChance"] = 101; },
       "ship record 1: field 'hitChance': 101 is outside 0..100"},
      {"ship kind", [](kvset::Sources& s) { s.ships["ships"][0]["kind"] = "galley"; }, "not one of battery|ship"},
      {"missing field", [](kvset::Sources& s) { s.ships["ships"][2].erase("hold"); }, "field 'hold': missing"},
      {"row 60", [](kvset::Sources& s) { s.ports["ports"][0]["row"] = 60; }, "port 6: field 'row': 60 is outside 0..59"},
      {"region 8", [](kvset::Sources& s) { s.ports["ports"][0]["region"] = 8; }, "field 'region': 8 is outside 1..7"},
      {"a shared scene", [](kvset::Sources& s) { s.ports["ports"][1]["scene"] = 607; }, "port 7: its scene belongs"},
      {"a port off its mark", [](kvset::Sources& s) { s.ports["ports"][0]["column"] = 26; },
       "port 6 stands at column 26, row 25, which is not marked"},
      {"a mark without port", [](kvset::Sources& s) { setCell(s, 50, 40, 'o'); }, "the mark at column 50, row 40"},
      {"a short row", [](kvset::Sources& s) { setCell(s, 99, 10, '\n'); }, "a row has 100 cells, this one 99"},
      {"sea on the border", [](kvset::Sources& s) { setCell(s, 50, 0, '.'); }, "the top and bottom rows must be land"},
      {"an unknown cell", [](kvset::Sources& s) { setCell(s, 50, 40, '~'); }, "'~' is not one of # . @ o"},
      {"a port cut off",
       [](kvset::Sources& s) {
         // A wall around Freeport and the sea cell above it.
         for (int dc = -1; dc <= 1; ++dc)
           for (int dr = -2; dr <= 1; ++dr)
             if (dc || dr > 0 || dr < -1) setCell(s, 36 + dc, 10 + dr, '#');
       },
       "port 18 cannot be reached by sea from port 6"},
      {"a sea port marked on land", [](kvset::Sources& s) { setCell(s, 27, 25, '@'); },
       "port 6 stands on sea: its cell at column 27, row 25 must be marked o"},
      {"a land port marked on sea", [](kvset::Sources& s) { setCell(s, 25, 15, 'o'); },
       "port 24 stands on land: its cell at column 25, row 15 must be marked @"},
      {"land where a voyage starts", [](kvset::Sources& s) { setCell(s, 92, 41, '#'); },
       "port 10: the cell above it, where its voyages start and end, must be sea"},
      {"home port without warehouse", [](kvset::Sources& s) { s.captains["captains"][0]["homePort"] = 10; },
       "captain 0: field 'homePort': the home port must have a warehouse"},
      {"fitting that is no fitting", [](kvset::Sources& s) { s.captains["captains"][1]["shipFitting"] = 624; },
       "captain 1: field 'shipFitting': not a ship fitting"},
      {"an enemy ship", [](kvset::Sources& s) { s.captains["captains"][2]["shipType"] = 755; },
       "captain 2: field 'shipType': not a ship a captain can sail"},
      {"too many cannons", [](kvset::Sources& s) { s.captains["captains"][3]["cannons"] = 7; },
       "captain 3: field 'cannons': more than the ship carries"},
      {"locked without text", [](kvset::Sources& s) { s.captains["captains"][4].erase("lockedText"); },
       "captain 4: field 'lockedText': a locked captain needs it"},
      {"money past 16 bits", [](kvset::Sources& s) { s.captains["captains"][0]["money"] = 70000; },
       "field 'money': 70000 is outside 0..65535"},
  };
  // Loaded once and copied for each case, which saves reading the files again and keeps one case's
  // damage out of the next.
  const kvset::Sources good = delivered();
  for (const Case& c : cases) {
    kvset::Sources s = good;
    c.change(s);
    kvset::DataSets sets;
    // Declared inside the loop, so a message left by an earlier case cannot satisfy the search
    // below.
    std::string error;
    EXPECT_FALSE(kvset::compile(s, sets, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    // A refusal must leave no sets behind, even when the fault shows only in a finished set's
    // size, as with the 51704 bytes. A caller can then never take half a result for a whole one.
    EXPECT_TRUE(sets.empty()) << c.what;
  }
}

TEST(Kvset, DumpRefusesDamagedSets) {
  kvset::DataSets sets;
  std::string error, text;
  ASSERT_TRUE(kvset::compile(delivered(), sets, error)) << error;
  // Item 624 is the first record of 4155: its effect count is at offset
  // 643 and its price bytes follow the count and the timer mode.
  struct Case {
    const char* what;
    uint16_t id;
    // Edits the compiled bytes directly, since the compiler would refuse to produce such a set
    // from sources.
    std::function<void(std::vector<uint8_t>&)> change;
    const char* error;
  };
  // The offsets are those of the delivered item 624 and move if its record changes length. After
  // the count at 643 and the timer mode at 644 come the price bytes 645 and 646, and 647 already
  // belongs to the id of the next record, so clearing it breaks the run of ids. Dropping the last
  // byte of 4154 leaves 467 of 468.
  const Case cases[] = {
      {"one byte short", 4154, [](std::vector<uint8_t>& b) { b.pop_back(); }, "has 467 bytes, expected 468"},
      {"three effects", 4155, [](std::vector<uint8_t>& b) { b[643] = 3; }, "item 624 claims 3 effects"},
      {"both price bytes", 4155, [](std::vector<uint8_t>& b) { b[645] = 1, b[646] = 1; },
       "item 624 has both price bytes set"},
      {"ids out of order", 4155, [](std::vector<uint8_t>& b) { b[647] = 0; }, "does not follow 624"},
      {"not a data set", 4099, [](std::vector<uint8_t>&) {}, "not one of the game's data sets"},
  };
  for (const Case& c : cases) {
    // count is asked first because operator[] on the map would insert an empty set for an unknown
    // id. 4099 is not among the compiled sets, so it gets ten zero bytes, and the dump has to
    // refuse it by its id.
    std::vector<uint8_t> bytes = sets.count(c.id) ? sets[c.id] : std::vector<uint8_t>(10);
    c.change(bytes);
    EXPECT_FALSE(kvset::dump(c.id, bytes, text, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

TEST(Kvset, TextTablesAndTheirIndexes) {
  kvset::Sources s = delivered();
  std::vector<kvset::TableResource> out;
  std::string error;
  ASSERT_TRUE(kvset::compileTables(s, out, error)) << error;
  // Groups pointers into out, so out must not grow or be reassigned while byType is in use. Within
  // a type the order of out is kept, which lets the checks below take element 10 as the eleventh
  // text.
  std::map<std::string, std::vector<const kvset::TableResource*>> byType;
  for (const kvset::TableResource& r : out) byType[r.type].push_back(&r);
  for (const char* type : {"nT01", "nT02", "nT03", "nT04", "bT01", "bT07", "vT00"}) {
    std::string index = type;
    index[1] = 'I';
    ASSERT_EQ(byType[index].size(), 1u) << index;
    const std::vector<uint8_t>& b = byType[index][0]->bytes;
    // The count is stored high byte first in two bytes, so 0, 11 means eleven texts.
    const size_t count = size_t(b[0] << 8 | b[1]);
    EXPECT_EQ(count, byType[type].size()) << type;
    // Tables whose type starts with n have four bytes for each text after the count, so eleven
    // texts would need 46 bytes. The other indexes checked here hold the count alone.
    EXPECT_EQ(b.size(), 2 + (type[0] == 'n' ? 4 * count : 0)) << index;
    // A text ends in a zero byte, which back() can only read if the resource is not empty.
    for (const kvset::TableResource* t : byType[type]) EXPECT_EQ(t->bytes.back(), 0) << type << " " << t->id;
  }
  // "any female noble | Dame" is the eleventh title.
  const std::vector<uint8_t>& titles = byType["nI03"][0]->bytes;
  // Entry eleven starts at 2 + 4 * 10 = 42. Its first byte is the text's number counted from 1,
  // and the other three are the codes for the words before the bar.
  EXPECT_EQ(std::vector<uint8_t>(titles.begin() + 2 + 40, titles.begin() + 2 + 44), (std::vector<uint8_t>{11, 0, 2, 1}));
  // Element 10 is the same eleventh title, so the index and the texts are seen to agree in their
  // order.
  EXPECT_EQ(byType["nT03"][10]->bytes, (std::vector<uint8_t>{'D', 'a', 'm', 'e', 0}));

  struct Case {
    const char* what;
    std::function<void(kvset::Sources&)> change;
    const char* error;
  };
  const Case cases[] = {
      {"no Spanish woman's first name",
       [](kvset::Sources& t) { t.tables["nT02"] = "english male any | John\nenglish female any | Mary\nspanish male any | Juan\nfrench any any | Dominique\n"; },
       "tables/nT02.txt: no name fits kind 1, gender female, culture spanish"},
      {"no epithet", [](kvset::Sources& t) { t.tables["nT03"] = "any any noble | Lord\nany any address | Mister\n"; },
       "tables/nT03.txt: no name fits kind 4"},
      {"a bad culture", [](kvset::Sources& t) { t.tables["nT01"] = "dutch any any | Van Dam\n"; }, "tables/nT01.txt:1: culture 'dutch'"},
      {"no bar", [](kvset::Sources& t) { t.tables["nT01"] = "# surnames\nany any any Blake\n"; }, "tables/nT01.txt:2: expected"},
      {"a long name part", [](kvset::Sources& t) { t.tables["nT01"] = "any any any | " + std::string(40, 'x') + "\n"; },
       "has 40 characters, the field holds 39"},
      {"a missing table", [](kvset::Sources& t) { t.tables.erase("bT05"); }, "tables/bT05.txt: missing"},
      {"an unknown table", [](kvset::Sources& t) { t.tables["bT08"] = "Lighthouse\n"; }, "tables/bT08.txt: not a table"},
      {"one ship name", [](kvset::Sources& t) { t.tables["vT00"] = "Lonely\n"; }, "at least two texts"},
      {"an empty table", [](kvset::Sources& t) { t.tables["bT04"] = "# nothing\n"; }, "tables/bT04.txt: the table has no texts"},
  };
  for (const Case& c : cases) {
    // A fresh copy, because several cases replace or erase a whole table and the next case needs
    // it back.
    kvset::Sources t = s;
    c.change(t);
    std::vector<kvset::TableResource> none;
    EXPECT_FALSE(kvset::compileTables(t, none, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace

namespace {

TEST(Kvset, GameTextsWithTheirCodesAndPlaceholders) {
  kvset::Sources s = delivered();
  std::vector<kvset::TableResource> out;
  std::string error;
  ASSERT_TRUE(kvset::compileTables(s, out, error)) << error;
  std::map<std::string, std::vector<const kvset::TableResource*>> byType;
  for (const kvset::TableResource& r : out) byType[r.type].push_back(&r);
  size_t tables = 0;
  for (const auto& [type, texts] : byType) {
    // Keeps only the game text tables, whose types start with sT. Their indexes start with sI and
    // are reached through the table they belong to.
    if (type[0] != 's' || type[1] != 'T') continue;
    ++tables;
    std::string index = type;
    index[1] = 'I';
    // If the index is missing, operator[] adds an empty list to the map being looped over. That
    // does not disturb the loop, since inserting into a std::map leaves iterators and references
    // valid, and the size check then reports the gap.
    ASSERT_EQ(byType[index].size(), 1u) << index;
    EXPECT_TRUE(kvset::checkGameTextIndex(byType[index][0]->bytes, texts.size(), error)) << index << ": " << error;
    for (const kvset::TableResource* t : texts) EXPECT_EQ(t->bytes.back(), 0) << type << " " << t->id;
  }
  // Without a lower bound the loop above would also pass if no game text table had been compiled.
  EXPECT_GE(tables, 58u);
  // Codes as the service reads them: character 4 is captain code 5; character
  // 0 is code 2 and port 6 is port code 8 (sT02's seventh text).
  for (size_t e = 0; e < byType["sT19"].size(); ++e) EXPECT_EQ(byType["sI19"][0]->bytes[2 + 4 * e + 1], 5) << e;
  const std::vector<uint8_t>& greetings = byType["sI02"][0]->bytes;
  // The seventh entry starts at 2 + 4 * 6 = 26. It reads as text 7, captain code 2, port code 8,
  // and a last byte of 0.
  EXPECT_EQ(std::vector<uint8_t>(greetings.begin() + 2 + 24, greetings.begin() + 2 + 28),
            (std::vector<uint8_t>{7, 2, 8, 0}));
  EXPECT_EQ(byType["sT57"].size(), 8u);

  struct Case {
    const char* what;
    const char* type;
    // A std::string and not a char pointer, because some cases join their text from pieces and the
    // temporary would be gone before the loop runs.
    std::string text;  // the whole table
    const char* error;
  };
  // The raw text after the bar has 110 + 1 + 6 = 117 characters, which is within the 124 kept. It
  // can only be refused if the check counts the room a filled-in port name takes, not the
  // placeholder as written.
  const std::string longLog = "any any | " + std::string(110, 'x') + " {port}\n";
  // The coverage cases show the order in which gaps are looked for, captain first and then port. A
  // text for port 6 alone leaves character 0 in port 7 as the first gap, while one for character 0
  // alone leaves character 1 in port 6. The sources use character numbers 0 to 4, so '5' is
  // refused although 5 is the code that character 4 gets in the compiled index.
  const Case cases[] = {
      {"a keeper placeholder", "sT02", "any any | Hello, {npc}.\n", "tables/sT02.txt:1: {npc} is not filled in sT02"},
      {"a placeholder twice", "sT03", "any any | {port}, fair {port}.\n", "{port} is filled once but appears 2 times"},
      {"a tip placeholder three times", "sT07", "any any | {good} {good} {good} in {tipport} in {month}.\n",
       "{good} is filled twice but appears 3 times"},
      {"a '{' left open", "sT04", "any any | Hello {player\n", "a '{' without its '}'"},
      {"the composed captain by its own code", "sT06", "5 any | Hello.\nany any | Hello.\n",
       "captain '5' is not any or a character 0..4"},
      {"a port that does not exist", "sT06", "any 26 | Hello.\nany any | Hello.\n", "port '26' is not any or a port id"},
      {"no bar", "sT06", "any any Hello.\n", "tables/sT06.txt:1: expected \"captain port | text\""},
      {"codes where none are read", "sT49", "any 6 | Won {goldcount}.\n", "drawn without its codes"},
      {"the general placeholders where none are filled", "sT51", "any any | {port} is taken.\n",
       "{port} is not filled in sT51"},
      {"the bank's refusal not for its captain", "sT19", "3 any | No.\n", "no text serves character 4 in port 6"},
      {"a greeting for one port only", "sT02", "any 6 | Hello.\n", "no text serves character 0 in port 7"},
      {"a captain's own greeting only", "sT02", "0 any | Hello.\n", "no text serves character 1 in port 6"},
      {"a log entry too long", "sT57", longLog, "at most 124 are kept"},
      {"a caption too long", "sT61", "any any | " + std::string(25, 'x') + "\n", "at most 24 are kept"},
      {"gems apart from their count", "sT50", "any any | {gemcount} fine gems and {goldcount} gold.\n",
       "the first \"gems\" must follow"},
      {"gems without their count", "sT50", "any any | Gems and {goldcount} gold.\n", "names them with {gemcount}"},
      {"an empty text", "sT10", "any any | \n", "the text is empty"},
      {"a table the game does not read", "sT99", "any any | Hello.\n", "tables/sT99.txt: not a game text table"},
  };
  for (const Case& c : cases) {
    kvset::Sources t = s;
    // Replaces a delivered table, or adds one where the type is new: sT99 is not among the
    // delivered tables, which is what that case needs.
    t.tables[c.type] = c.text;
    std::vector<kvset::TableResource> none;
    EXPECT_FALSE(kvset::compileTables(t, none, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
  kvset::Sources missing = s;
  // Erased and not emptied, since a table that is absent has its own message, apart from the one
  // for an empty text.
  missing.tables.erase("sT57");
  std::vector<kvset::TableResource> none;
  EXPECT_FALSE(kvset::compileTables(missing, none, error));
  EXPECT_NE(error.find("tables/sT57.txt: missing"), std::string::npos) << error;

  // Damaged compiled indexes are named.
  const struct {
    // An index as raw bytes: a two-byte count, high byte first, then four bytes for each text with
    // its number, captain code and port code at the front. A single 0 is too short for the count.
    // A count of 2 needs 10 bytes, so 6 are refused even when two texts exist. In the last case
    // the first entry carries number 2 where 1 belongs.
    std::vector<uint8_t> bytes;
    // How many texts the table really has, which the count in the index must equal.
    size_t texts;
    const char* error;
  } damaged[] = {
      {{0}, 0, "no count"},
      {{0, 2, 1, 0, 0, 0}, 1, "counts 2 texts of 1"},
      {{0, 2, 1, 0, 0, 0}, 2, "has 6 bytes"},
      {{0, 1, 1, 6, 0, 0}, 1, "captain code 6"},
      {{0, 1, 1, 0, 21, 0}, 1, "port code 21"},
      {{0, 1, 2, 0, 0, 0}, 1, "the number of another text"},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.error);
    EXPECT_FALSE(kvset::checkGameTextIndex(d.bytes, d.texts, error));
    EXPECT_NE(error.find(d.error), std::string::npos) << error;
  }
}

}  // namespace
