// The port's building rules: the kind of a scene picture, the keypad links
// of every port's buildings, the screen each building opens, and the checks
// of hold, guns and due items before sailing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/model/app_ids.h"
#include "game/screens/port/app_port_buildings.h"

namespace {

// N plays two parts below: a keypad direction that leads nowhere, and, in the due-item cases, no
// information screen to show.
constexpr uint16_t N = kKVNoId;
constexpr uint16_t M = port::kPortMenuButton;

// The cases take the first and the last set of each range, so a border moved by one fails. Sets
// outside 100 to 197 come out as kBank too (99, 198, 0 and 65535), so that result alone does not
// prove the picture is a bank.
TEST(PortBuildings, KindFollowsTheSpriteSetsRange) {
  const struct {
    uint16_t set;
    port::Kind kind;
  } cases[] = {{100, port::kBank},     {113, port::kBank},     {114, port::kGovernor}, {128, port::kGovernor},
               {129, port::kMarket},   {143, port::kMarket},   {144, port::kLender},   {159, port::kLender},
               {160, port::kShipyard}, {175, port::kShipyard}, {176, port::kTavern},   {192, port::kTavern},
               {193, port::kWarehouse}, {197, port::kWarehouse}, {99, port::kBank},    {198, port::kBank},
               {0, port::kBank},       {65535, port::kBank}};
  for (const auto& c : cases) EXPECT_EQ(port::kindOfSpriteSet(c.set), c.kind) << c.set;
}

struct LinkCase {
  const char* what;
  // Signed and unchecked, so a case can pass ids that are no port at all. Counted from port 6, -14
  // is 20 below and 46 is 40 above; both are multiples of the 20 ports, so a bare remainder would
  // take either for port 6.
  int16_t port;
  uint8_t kind;
  std::vector<uint8_t> buttons;  // kinds of buttons 30, 31, ...
  std::vector<uint16_t> links;   // up, right, down, left
};

// The plan names kinds, and each kind is then looked up among the buttons. Port 6's bank has "1 3
// 5 1"; with buttons {0, 1, 3, 5} kind 1 is at index 1, kind 3 at index 2 and kind 5 at index 3,
// which gives 31, 32, 33, 31. When a kind stands twice the lower index wins: with {5, 4, 5, 3} the
// tavern is 30, not 32. The menu link needs no entry in the list.
TEST(PortBuildings, KeypadLinksResolveToTheFirstButtonOfEachKind) {
  const LinkCase cases[] = {
      {"bank of port 6: governor, lender, tavern, governor", 6, port::kBank, {0, 1, 3, 5}, {31, 32, 33, 31}},
      {"a kind the port lacks links nowhere", 6, port::kBank, {0, 1, 5}, {31, N, 32, 31}},
      {"the menu button", 6, port::kGovernor, {0, 1, 6}, {M, 30, 32, N}},
      {"two taverns: the first one", 7, port::kShipyard, {5, 4, 5, 3}, {30, 33, M, 30}},
      {"an empty cell", 6, port::kShipyard, {0, 1, 2, 3, 4, 5, 6}, {N, N, N, N}},
      {"last port", 25, port::kTavern, {2, 5, 1}, {32, N, M, 30}},
      {"no buttons at all", 8, port::kWarehouse, {}, {N, N, N, N}},
      {"a port id below the ports", 5, port::kBank, {0, 1, 2}, {N, N, N, N}},
      {"a port id above the ports", 26, port::kBank, {0, 1, 2}, {N, N, N, N}},
      {"an id a remainder would fold onto port 6", 46, port::kBank, {0, 1, 2}, {N, N, N, N}},
      {"a negative id", -14, port::kBank, {0, 1, 2}, {N, N, N, N}},
      {"a kind beyond the buildings", 6, 7, {0, 1, 2}, {N, N, N, N}},
  };
  for (const LinkCase& c : cases) {
    uint8_t kinds[port::kMaxButtons];
    // Slots past the listed buttons must hold kNoKind. The array starts uninitialised, and a stray
    // byte there could pass for a building and turn an expected N into a button.
    for (int i = 0; i < port::kMaxButtons; ++i) kinds[i] = i < int(c.buttons.size()) ? c.buttons[i] : uint8_t(port::kNoKind);
    uint16_t out[4];
    // The array is not preset, so the call has to write all four links even when it refuses the
    // port or the kind.
    port::neighbours(c.port, c.kind, kinds, out);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 4), c.links) << c.what;
  }
}

// The keypad links of every port and kind as the port plans give them: up,
// right, down, left; a digit is a building kind, M the port-menu button, -
// nothing; an empty cell links nowhere. Each building kind k stands as
// button 30 + k, so a kind link reads as that button.
TEST(PortBuildings, EveryPortsKeypadLinksAreThoseOfThePortPlans) {
  // Kinds: bank, governor, market, lender, shipyard, tavern, warehouse.
  const char* const plans[20][port::kKindCount] = {
      {"1 3 5 1", "M 0 6 -", "0 3 M 5", "1 - 2 0", "", "1 2 M 6", "1 5 M -"},
      {"", "M 5 6 -", "1 5 M 6", "", "5 3 M 5", "1 4 M 2", "1 2 M -"},
      {"1 1 6 5", "M - 0 5", "5 6 M 5", "", "6 - M 6", "1 0 2 -", "0 4 4 2"},
      {"", "M - 2 3", "1 - M 5", "1 1 6 -", "", "3 2 M 6", "3 5 M -"},
      {"1 1 2 -", "M 5 0 0", "0 4 M 0", "", "5 - M 2", "1 - 4 1", ""},
      {"1 - 2 5", "M 0 5 -", "0 - M 4", "", "5 2 M -", "1 0 4 1", ""},
      {"1 - 2 2", "M 5 5 -", "1 0 4 5", "", "5 5 M -", "1 2 4 1", ""},
      {"1 - 2 5", "M 5 5 -", "5 0 M 3", "5 2 M -", "", "1 0 2 1", ""},
      {"1 - M 5", "M - 0 3", "3 5 M -", "1 1 2 -", "", "1 0 M 2", ""},
      {"5 - M 2", "M 0 5 -", "5 0 M 5", "", "", "1 2 2 -", ""},
      {"M 1 2 -", "M - 5 0", "0 5 M -", "", "", "1 - M 2", ""},
      {"1 2 5 5", "M 0 0 -", "1 6 M 0", "", "", "0 0 M -", "1 - 2 2"},
      {"1 1 2 -", "M 3 5 0", "0 5 4 4", "1 - 4 5", "2 2 M -", "1 3 4 2", ""},
      {"1 1 2 -", "M - 5 0", "0 5 4 4", "1 - 4 5", "2 2 M -", "1 3 4 2", ""},
      {"1 1 4 5", "M - 0 3", "5 4 M -", "M 5 5 -", "5 0 M 2", "3 0 2 3", ""},
      {"", "M 3 2 -", "1 4 M -", "1 - 4 1", "3 - M 2", "", ""},
      {"", "M 3 4 -", "3 - M 3", "1 2 2 4", "1 3 M -", "", ""},
      {"M - 5 1", "M 0 2 -", "1 5 M 1", "", "", "0 - M 2", ""},
      {"1 - 2 2", "M 0 2 5", "1 0 M 5", "", "", "1 2 2 -", ""},
      {"M 1 2 -", "M - 5 0", "0 5 M -", "", "", "1 - M 2", ""},
  };
  uint8_t kinds[port::kMaxButtons];
  // All seven kinds get a button here, also those the port lacks. No link to a kind can then fall
  // back to N, and a wrong digit in a plan shows up as a wrong button.
  for (int i = 0; i < port::kMaxButtons; ++i) kinds[i] = i < port::kKindCount ? uint8_t(i) : uint8_t(port::kNoKind);
  for (int16_t p = 6; p <= 25; ++p)
    for (uint8_t k = 0; k < port::kKindCount; ++k) {
      // Row 0 belongs to port 6, so port 25 reads row 19, the last one.
      const std::string cell = plans[p - 6][k];
      std::vector<uint16_t> want(4, N);
      // Links are single characters with a blank between them, hence index 2 * i: "1 3 5 1" is
      // read at 0, 2, 4 and 6 and gives 31, 33, 35, 31. A cell that is not empty must therefore be
      // seven characters long. An empty one skips the loop and keeps its four N.
      for (size_t i = 0; i < 4 && !cell.empty(); ++i) {
        const char c = cell[2 * i];
        want[i] = c == 'M' ? M : c == '-' ? N : uint16_t(30 + (c - '0'));
      }
      uint16_t out[4];
      port::neighbours(p, k, kinds, out);
      EXPECT_EQ(std::vector<uint16_t>(out, out + 4), want) << "port " << p << ", kind " << int(k);
    }
}

// Every link the table gives, in every port where each kind has a button,
// leads to a building the port has or to the menu button, and every
// building can be left towards the menu button by some path.
TEST(PortBuildings, EveryPortsLinksStayAmongItsButtons) {
  for (int16_t p = 6; p <= 25; ++p) {
    uint8_t kinds[port::kMaxButtons];
    for (int i = 0; i < port::kMaxButtons; ++i) kinds[i] = i < port::kKindCount ? uint8_t(i) : uint8_t(port::kNoKind);
    // Keyed by button id. A building without any link gets no entry in this pass, so it is not
    // asked to reach the menu button.
    std::map<uint16_t, std::vector<uint16_t>> edges;
    for (uint8_t k = 0; k < port::kKindCount; ++k) {
      uint16_t out[4];
      port::neighbours(p, k, kinds, out);
      for (uint16_t link : out) {
        EXPECT_TRUE(link == N || link == M || (link >= 30 && link < 37)) << p << " " << int(k) << " " << link;
        if (link != N) edges[uint16_t(30 + k)].push_back(link);
      }
    }
    for (const auto& [from, to] : edges) {
      // Plans contain loops: in port 6 the bank links up to the governor and the governor links
      // right to the bank. The seen list keeps a button from being queued twice, so the walk ends.
      std::vector<uint16_t> seen{from}, todo{from};
      bool reaches = false;
      while (!todo.empty() && !reaches) {
        const uint16_t at = todo.back();
        todo.pop_back();
        // Indexing adds an empty list for a button that has no links. std::map keeps its iterators
        // valid on insertion, so the outer loop over the same map can go on.
        for (uint16_t next : edges[at]) {
          if (next == M) reaches = true;
          if (std::find(seen.begin(), seen.end(), next) == seen.end()) seen.push_back(next), todo.push_back(next);
        }
      }
      EXPECT_TRUE(reaches) << "port " << p << " button " << from;
    }
  }
}

// The numbers in the list are used directly as indexes into the unlocked flags, so they must lie
// within that array; the cases use 0 to 9.
port::Visit visit(std::vector<int> unlocked, bool home, uint32_t capacity) {
  port::Visit v;
  for (int g : unlocked) v.unlocked[g] = 1;
  v.atHomePort = home;
  v.warehouseCapacity = capacity;
  return v;
}

// For the market the highest unlocked index among 5 to 8 picks the form, whatever the order of the
// list: {6, 5} opens kAppFormMarketUpTo6. Index 9 does not count, so {5, 9} stays at UpTo5, and
// with none of 5 to 8 the form is UpTo4. The warehouse looks at the port first, then at the
// capacity, and only then at the goods: away from home a capacity of 500 changes nothing, and at
// home 0 opens the contract form.
TEST(PortBuildings, EachBuildingOpensItsScreen) {
  const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const struct {
    const char* what;
    uint8_t kind;
    port::Visit visit;
    // Only the form varies with the visit; sound and tip texts stay the same for all forms of one
    // kind.
    uint16_t form, sound, title, text;
  } cases[] = {
      {"bank", port::kBank, visit(all, true, 10), kAppFormBank, 4001, 3069, 3062},
      {"governor", port::kGovernor, visit(all, true, 10), kAppFormGovernor, 4022, 3067, 3060},
      {"lender", port::kLender, visit(all, true, 10), kAppFormMoneyLender, 4019, 3070, 3063},
      {"shipyard", port::kShipyard, visit(all, true, 10), kAppFormShipyard, 4025, 3072, 3065},
      {"tavern", port::kTavern, visit(all, true, 10), kAppFormTavern, 4000, 3071, 3064},
      {"market, wine", port::kMarket, visit({8}, false, 0), kAppFormMarket, 4018, 3068, 3061},
      {"market, tobacco", port::kMarket, visit({0, 7}, false, 0), kAppFormMarketUpTo7, 4018, 3068, 3061},
      {"market, textiles", port::kMarket, visit({6, 5}, false, 0), kAppFormMarketUpTo6, 4018, 3068, 3061},
      {"market, arms", port::kMarket, visit({5, 9}, false, 0), kAppFormMarketUpTo5, 4018, 3068, 3061},
      {"market, the first five", port::kMarket, visit({0, 1, 2, 3, 4, 9}, false, 0), kAppFormMarketUpTo4, 4018, 3068,
       3061},
      {"warehouse elsewhere", port::kWarehouse, visit(all, false, 500), kAppFormWarehouseAway, 4029, 3073, 3066},
      {"warehouse at home, none bought", port::kWarehouse, visit(all, true, 0), kAppFormWarehouseContract, 4029, 3073,
       3066},
      {"warehouse at home, wine", port::kWarehouse, visit(all, true, 100), kAppFormWarehouse, 4029, 3073, 3066},
      {"warehouse at home, tobacco", port::kWarehouse, visit({7}, true, 100), kAppFormWarehouseUpTo7, 4029, 3073, 3066},
      {"warehouse at home, textiles", port::kWarehouse, visit({6}, true, 100), kAppFormWarehouseUpTo6, 4029, 3073,
       3066},
      {"warehouse at home, arms", port::kWarehouse, visit({5}, true, 100), kAppFormWarehouseUpTo5, 4029, 3073, 3066},
      {"warehouse at home, the first five", port::kWarehouse, visit({}, true, 100), kAppFormWarehouseUpTo4, 4029, 3073,
       3066},
      {"the trader has no building", 7, visit(all, true, 10), 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const port::BuildingScreen s = port::screenOf(c.kind, c.visit);
    EXPECT_EQ(s.formId, c.form) << c.what;
    EXPECT_EQ(s.sound, c.sound) << c.what;
    EXPECT_EQ(s.tipTitle, c.title) << c.what;
    EXPECT_EQ(s.tipText, c.text) << c.what;
  }
}

// The capacity is the modifier divided by 100 and cut towards zero. 10099 gives 100, so a load of
// 100 sails and 101 is refused; -99 gives 0, which an empty hold still fits, while -100 gives -1
// and refuses even that. A full hold or a full set of guns is allowed, since only exceeding the
// limit counts.
TEST(PortBuildings, HoldAndGunsDecideWhetherTheShipMaySail) {
  const struct {
    const char* what;
    int32_t load;
    int64_t modifier;
    uint8_t cannons, maxCannons;
    // Message id of the refusal, 0 when the ship may sail. Just one is returned, and the hold is
    // tested before the guns.
    uint16_t refusal;
  } cases[] = {
      {"room to spare", 50, 10000, 4, 8, 0},
      {"exactly full", 100, 10000, 8, 8, 0},
      {"hundredths are cut", 100, 10099, 0, 0, 0},
      {"one over", 101, 10099, 0, 0, 2791},
      {"a negative capacity", 0, -100, 0, 0, 2791},
      {"a negative capacity under a hundredth reads as 0", 0, -99, 0, 0, 0},
      {"too many guns", 10, 10000, 9, 8, 2792},
      {"an overfull hold is told first", 200, 10000, 9, 8, 2791},
  };
  for (const auto& c : cases) EXPECT_EQ(port::sailRefusal(c.load, c.modifier, c.cannons, c.maxCannons), c.refusal) << c.what;
}

struct Slots {
  uint16_t ids[50];
  int8_t timers[50];
  Slots(std::vector<std::pair<uint16_t, int8_t>> filled) {
    // An empty slot has no id and a timer of -1. Due means exactly 0, so -1 also serves for a held
    // item whose timer never runs out.
    for (int i = 0; i < 50; ++i) ids[i] = kKVNoId, timers[i] = -1;
    for (size_t i = 0; i < filled.size(); ++i) ids[i] = filled[i].first, timers[i] = filled[i].second;
  }
};

// Items 624.. renewable (kind 3 for 624, else 1); 700 and up cannot be renewed.
port::ItemFacts facts(uint16_t id, void* asked) {
  // Each lookup is noted so that the test can tell which items were asked about, not just what
  // came out.
  static_cast<std::vector<uint16_t>*>(asked)->push_back(id);
  if (id >= 700) return {0, 1};
  // The kind selects the message title: 3 leads to 3003 and 1 to 3002. A first value of 0, as
  // returned above, marks an item that cannot be renewed.
  return {uint16_t(100), uint8_t(id == 624 ? 3 : 1)};
}

// One due item that cannot be renewed replaces all messages, even those of earlier slots: with
// 625, 710 and 624 due, the result is 710 and no messages. Timers are judged by the first slot
// holding an id. {626, 2}, {626, 0} is not due, while {626, 0}, {626, 5} is due and gives a
// message for both slots, though the second timer is at 5.
TEST(PortBuildings, DueItemsGiveTheirMessagesOrOneInformationScreen) {
  const struct {
    const char* what;
    Slots slots;
    uint16_t info;
    std::vector<uint16_t> items, titles;
  } cases[] = {
      {"nothing held", Slots({}), N, {}, {}},
      {"no timers run out", Slots({{624, -1}, {625, 3}}), N, {}, {}},
      {"two renewable items due", Slots({{625, 0}, {630, 2}, {624, 0}}), N, {625, 624}, {3002, 3003}},
      {"one that cannot be renewed comes first", Slots({{625, 0}, {710, 0}, {624, 0}}), 710, {}, {}},
      {"the first slot of an id decides", Slots({{626, 2}, {626, 0}}), N, {}, {}},
      {"every slot of a due id gives a message", Slots({{626, 0}, {626, 5}}), N, {626, 626}, {3002, 3002}},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so lookups made for one set of slots do not count against the next.
    std::vector<uint16_t> asked;
    const port::DueItems due = port::dueItems(c.slots.ids, c.slots.timers, facts, &asked);
    EXPECT_EQ(due.infoItem, c.info) << c.what;
    // Only the first messageCount entries are compared; items and titles are parallel, one title
    // for each item in slot order.
    EXPECT_EQ(std::vector<uint16_t>(due.messageItems, due.messageItems + due.messageCount), c.items) << c.what;
    EXPECT_EQ(std::vector<uint16_t>(due.messageTitles, due.messageTitles + due.messageCount), c.titles) << c.what;
    for (uint16_t id : asked) EXPECT_NE(id, 630) << c.what << ": an item not due is not looked up";
  }
}

}  // namespace
