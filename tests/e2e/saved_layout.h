// The named fields of the records a user's database holds: the screens'
// Kfrm records with the game body, the battle and its outcome screens, and
// the save slots. A byte offset of a record is looked up to the field it lies
// in, so a difference from a kept file says which field moved or changed.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace savedbytes {

// One named run of bytes, from start up to but not including start + size, counted from the
// beginning of the record.
struct Field {
  uint32_t start = 0;
  uint32_t size = 0;
  std::string name;
};

// A cursor that lays fields end to end. The order of the calls is the layout: each one starts
// where the last ended, so a missing field or a wrong size shifts the names of everything after
// it.
class Layout {
 public:
  void field(const std::string& name, uint32_t size) {
    // An empty field holds no byte and is left out of the list, which lets callers pass a computed
    // size of 0.
    if (size) fields_.push_back({at_, size, path_ + name});
    at_ += size;
  }
  void fields(const std::string& name, int count, uint32_t size) {
    for (int i = 0; i < count; ++i) field(name + " " + std::to_string(i), size);
  }
  // The fields f adds are named within NAME.
  template <class F>
  void block(const std::string& name, F&& f) {
    // Blocks add only a prefix and no bytes. Restoring the outer path lets them nest, as in "port
    // 0 / ship for sale / ship-type record / hull".
    const std::string outer = path_;
    path_ += name + " / ";
    f();
    path_ = outer;
  }
  // Bytes laid out so far, which is also the start of the next field; the variable-size parts are
  // computed from it.
  uint32_t at() const { return at_; }
  // The field holding byte OFFSET, with the byte's place in it.
  std::string nameAt(uint32_t offset) const {
    // Fields do not overlap, so the first match is the only one.
    for (const Field& f : fields_)
      if (offset >= f.start && offset < f.start + f.size)
        return f.name + " (byte " + std::to_string(offset - f.start) + " of " + std::to_string(f.size) + ")";
    return "no field (past the record's layout)";
  }
  const std::vector<Field>& all() const { return fields_; }

 private:
  std::vector<Field> fields_;
  std::string path_;
  uint32_t at_ = 0;
};

constexpr uint32_t kText = 80;  // 40 16-bit characters

// Takes 62 bytes. The layers are listed in the order of the record, not by number, so sorting them
// would misname the bytes.
inline void portrait(Layout& l) {
  l.block("portrait", [&] {
    l.fields("blob of layer", 11, 2);
    for (int layer = 6; layer <= 13; ++layer) l.field("set of layer " + std::to_string(layer), 2);
    for (const char* f : {"gender", "class", "group", "variant", "colour"}) l.field(f, 1);
    for (const char* f : {"set of layer 3", "set of layer 4", "set of layer 5", "set of layer 1", "set of layer 2",
                          "blob of layer 13", "set of layer 0", "blob of layer 11", "blob of layer 12"})
      l.field(f, 2);
    l.field("fixed picture", 1);
  });
}

// Takes 464 bytes: five texts of 80, the gender and a portrait of 62.
inline void character(Layout& l, const std::string& name) {
  l.block(name, [&] {
    for (const char* f : {"first name", "surname", "title", "nickname", "full name"}) l.field(f, kText);
    l.field("gender", 2);
    portrait(l);
  });
}

// Takes 18 bytes. It opens its own block, so its hull is told apart from the captain's own hull
// field.
inline void shipType(Layout& l) {
  l.block("ship-type record", [&] {
    l.field("id", 2);
    l.field("kind", 1);
    l.field("third byte", 1);
    l.field("hull", 2);
    for (const char* f : {"cannons", "reload rating", "required score", "loot", "hit chance", "space per cannon"})
      l.field(f, 1);
    for (const char* f : {"hold", "lowest price", "highest price"}) l.field(f, 2);
  });
}

// Takes 3541 bytes, most of them the six characters. The slot is the position in the record; the
// port's id is a field of its own.
inline void port(Layout& l, int slot) {
  l.block("port " + std::to_string(slot), [&] {
    l.field("port id", 2);
    l.field("open", 1);
    l.field("hostile", 1);
    l.field("port name", kText);
    for (const char* b : {"bank", "money lender", "shipyard", "warehouse", "tavern", "governor", "market"})
      l.field(std::string(b) + "'s name", kText);
    l.field("ship-for-sale name", kText);
    for (const char* k : {"governor", "bank keeper", "money lender", "shipwright", "tavern keeper", "sixth keeper"})
      character(l, k);
    l.block("ship for sale", [&] { shipType(l); });
    l.field("ship-for-sale upgrade", 2);
    l.field("ship-for-sale price", 4);
    for (const char* f : {"tavern", "bank", "governor", "money lender", "warehouse", "shipyard"})
      l.field(std::string(f) + " flag", 1);
    l.field("offered task", 2);
    l.field("task mark", 1);
  });
}

// Ten goods' quantities, average prices and the low 32 bits of their totals.
inline void cargo(Layout& l, const std::string& name) {
  // Ten bytes for each good, 100 in all.
  for (int i = 0; i < 10; ++i)
    l.block(name + " " + std::to_string(i), [&] {
      l.field("quantity", 2);
      l.field("average price", 4);
      l.field("total paid", 4);
    });
}

inline void captain(Layout& l) {
  l.block("captain", [&] {
    l.field("character id", 2);
    l.field("current port", 2);
    for (const char* f : {"first name", "surname", "full name", "formal name", "ship name"}) l.field(f, kText);
    shipType(l);
    l.field("hull", 2);
    cargo(l, "hold");
    for (int i = 0; i < 50; ++i)
      l.block("item slot " + std::to_string(i), [&] {
        l.field("item id", 2);
        l.field("timer", 1);
      });
    for (const char* f : {"money", "savings", "debt"}) l.field(f, 8);
    l.field("home port", 2);
    l.field("chapter", 1);
    portrait(l);
    l.field("ship type", 2);
    for (const char* f : {"cannons", "fire pots", "chain shots", "voodoo dolls", "hit chance", "reload rating"})
      l.field(f, 1);
    l.field("combat rating", 2);
    l.field("ship value", 4);
    l.field("base maximum hull", 2);
  });
}

// Takes 1726 bytes: 16 for the contraband ports, then ten lists of 171, each a port id and ten
// goods of 17 bytes.
inline void market(Layout& l) {
  l.block("market", [&] {
    l.fields("contraband port", 8, 2);
    for (int list = 0; list < 10; ++list)
      l.block("goods list " + std::to_string(list), [&] {
        l.field("port id", 1);
        for (int g = 0; g < 10; ++g)
          l.block("good " + std::to_string(g), [&] {
            l.field("good id", 2);
            l.field("dear month", 1);
            l.field("cheap month", 1);
            l.field("further byte 1", 1);
            l.field("further byte 2", 1);
            for (const char* f : {"price", "minimum", "maximum", "step", "range"}) l.field(f, 2);
            l.field("contraband", 1);
          });
      });
  });
}

// The game body from the layout's position up to END (where its tasks end).
inline void gameBody(Layout& l, uint32_t end) {
  l.block("game", [&] {
    l.field("game mode", 1);
    l.field("start screen", 2);
    l.fields("ship-class flag", 7, 1);
    for (const char* f : {"first reserved byte", "intro due", "bank visited", "lender visited", "turn parity"})
      l.field(f, 1);
    l.fields("goods flag", 10, 1);
    l.fields("tip shown", 10, 1);
    for (const char* f : {"sail tip due", "map tip due", "port tip due", "second reserved byte"}) l.field(f, 1);
    l.block("log", [&] {
      l.field("next index", 2);
      for (int i = 0; i < 50; ++i)
        l.block("entry " + std::to_string(i), [&] {
          l.field("text", 125);
          l.field("month", 1);
          l.field("day", 1);
          l.field("day suffix", 2);
          l.field("year", 2);
        });
    });
    for (int slot = 0; slot < 10; ++slot) port(l, slot);
    captain(l);
    market(l);
    l.block("trader", [&] {
      l.fields("stock", 3, 2);
      character(l, "trader");
    });
    l.block("calendar", [&] {
      l.field("month", 1);
      l.field("day", 1);
      l.field("day suffix", 2);
      l.field("year", 2);
    });
    l.block("warehouse", [&] {
      l.field("port", 2);
      l.field("capacity", 2);
      l.field("value", 4);
      cargo(l, "goods");
    });
    l.block("tasks", [&] {
      // The size of what follows the running tasks: 20 offered and 100 completed tasks of two
      // bytes each and the countdown byte, 241 in all. It must change together with those fields.
      constexpr uint32_t kAfterRunning = 2 * 20 + 2 * 100 + 1;
      l.field("running count", 1);
      // The only part of the body whose size varies, so it gets what is left before the fixed
      // tail. At position 1000 with END at 1251 that is 10 bytes. The test comes before the
      // subtraction because the unsigned result would wrap; a size of 0 adds no field.
      l.field("running tasks", end > l.at() + kAfterRunning ? end - l.at() - kAfterRunning : 0);
      l.fields("offered task", 20, 2);
      l.fields("completed task", 100, 2);
      l.field("main task countdown", 1);
    });
  });
}

// Reads the high byte first, so 01 02 gives 258. Past the end the result is 0, which a caller
// cannot tell from a stored 0.
inline uint16_t u16At(const std::vector<uint8_t>& r, uint32_t at) {
  return at + 1 < r.size() ? uint16_t(r[at] << 8 | r[at + 1]) : 0;
}

// A form's saved state from the layout's position: its gadget block of
// GADGETS bytes, the menu id and the argument.
inline void formHead(Layout& l, uint32_t gadgets) {
  // The menu id and the argument make up the 6 that the size calculations for battle and victory
  // records add to the gadget block.
  l.field("gadget block", gadgets);
  l.field("menu id", 2);
  l.field("argument", 4);
}

inline void combatShip(Layout& l, int slot) {
  l.block("ship " + std::to_string(slot), [&] {
    l.field("cannon count", 1);
    l.field("side", 1);
    l.field("overlay base", 2);
    l.field("hull", 2);
    l.field("maximum hull", 2);
    for (const char* f : {"bob offset", "bob direction", "bob range", "reload rating", "hit chance", "sunk", "frame"})
      l.field(f, 1);
    for (const char* f : {"type", "picture set", "first picture"}) l.field(f, 2);
    for (const char* f : {"damage frame", "overlay frame 0", "overlay frame 1", "overlay frame count", "animated"})
      l.field(f, 1);
    l.field("sink start tick", 4);
    l.field("aimed slot", 1);
    l.field("animation tick", 4);
    l.field("animation direction", 1);
  });
}

// The sum of the fields in combatShip. battleRecord works out positions from it, so a field added
// there must be counted here too.
constexpr uint32_t kCombatShipSize = 36;
// The 38 are two bars of 5 bytes and the 28 bytes from the assault flag to the fleeing flag.
constexpr uint32_t kBattleFixed = 5 + 1 + 38;  // panel, ship count, the fields after the ships
// The loot takes two bytes and the assault flag one.
constexpr uint32_t kVictoryState = 3;

// The battle form's record from its state on: the ship count tells its size,
// and the gadget block is what is left before it.
inline void battleRecord(Layout& l, const std::vector<uint8_t>& r) {
  const uint32_t size = uint32_t(r.size());
  uint32_t gadgets = 0, ships = 0;
  for (uint32_t n = 1; n <= 6; ++n) {
    const uint32_t state = kBattleFixed + kCombatShipSize * n;
    // Room is needed for the head of 6, the state, 2 spare bytes and a gadget block of at least 4.
    // A higher count needs still more, so the search can stop; the check also keeps the
    // subtraction below from wrapping.
    if (size < l.at() + 6 + state + 2 + 4) break;
    const uint32_t g = size - l.at() - 6 - state - 2;
    // The ship count lies behind the gadget block, the 6 bytes of the head and the 5 panel bytes.
    // With the state's head at 20, a record of 148 bytes and n = 2, the state takes 116, g is 4
    // and the byte at 35 must be 2.
    if (r[l.at() + g + 6 + 5] == n) {
      gadgets = g;
      ships = n;
      break;
    }
  }
  // Without a fitting count the rest becomes one field that reaches the record's end, and the
  // caller's spare field is then empty.
  if (!ships) return l.field("battle form's state (no ship count fits the record)", size - l.at());
  formHead(l, gadgets);
  l.block("battle", [&] {
    for (const char* f : {"panel: gadgets made", "panel: title", "panel: port", "panel: map", "panel: battle"})
      l.field(f, 1);
    l.field("ship count", 1);
    for (uint32_t i = 0; i < ships; ++i) combatShip(l, int(i));
    for (const char* bar : {"player bar", "enemy bar"})
      l.block(bar, [&] {
        l.field("maximum", 2);
        l.field("value", 2);
        l.field("percentage", 1);
      });
    l.field("assault", 1);
    l.field("reserved u32", 4);
    l.field("reserved u16 1", 2);
    l.field("reserved u16 2", 2);
    l.field("player slot", 1);
    l.fields("assault picture set", 2, 2);
    l.fields("fortress picture", 2, 2);
    l.field("over", 1);
    l.field("gems", 1);
    l.field("fleet factor", 1);
    l.field("sky tick", 4);
    l.field("loot", 2);
    l.field("fleeing", 1);
  });
}

// The layout of a Kfrm record as the form stack writes it.
inline Layout formRecord(const std::vector<uint8_t>& r) {
  Layout l;
  const uint32_t size = uint32_t(r.size());
  l.field("checksum", 4);
  l.field("version", 2);
  l.field("form id", 2);
  l.field("class name", 10);
  l.field("language", 2);
  // Anything shorter cannot hold the menu id, the argument and the spare bytes. Past this check
  // the class name can be copied without reading beyond the record.
  if (size < l.at() + 8) return l;
  // The eleventh byte stays 0 and ends a name that fills all ten.
  char name[11] = {};
  std::memcpy(name, r.data() + 8, 10);
  const std::string cls = name;
  const uint32_t spareAt = size - 2;
  // Only a game form whose next two bytes are zero is laid out in full; otherwise it goes to the
  // general branch at the end.
  if (cls == "frmgame" && u16At(r, l.at()) == 0) {
    formHead(l, 4);
    gameBody(l, spareAt);
  } else if (cls == "frmCombat") {
    battleRecord(l, r);
  } else if (cls == "frmComWon" && size >= l.at() + 6 + kVictoryState + 2) {
    // The state has a fixed size at the end of the record, so the gadget block is found by
    // counting back from the spare bytes. The length check above keeps this from going below 0.
    formHead(l, spareAt - kVictoryState - l.at() - 6);
    l.block("victory", [&] {
      l.field("loot", 2);
      l.field("assault", 1);
    });
  } else if (cls == "frmComDef" && size >= l.at() + 8) {
    // This form has no state of its own: everything before the menu id is gadget block.
    formHead(l, spareAt - l.at() - 6);
  } else {
    l.field("gadget block and state of " + cls, spareAt > l.at() ? spareAt - l.at() : 0);
  }
  l.field("spare bytes", size - l.at());
  return l;
}

// The layout of a save slot's record: its head, then the game form's state.
inline Layout slotRecord(const std::vector<uint8_t>& r) {
  Layout l;
  const uint32_t size = uint32_t(r.size());
  l.field("checksum", 4);
  // 0xFFFF in the first two bytes marks the long form of the size field. The description then
  // starts at byte 10 instead of 6.
  const bool large = u16At(r, 4) == 0xFFFF;
  l.field("game size", large ? 6 : 2);
  l.field("description", 200);
  // A record that ends with its description has no game state to lay out.
  if (size <= l.at()) return l;
  formHead(l, 4);
  // The last two bytes are kept out of the body, as the running tasks would otherwise take them
  // in.
  gameBody(l, size - 2);
  l.field("spare bytes", size - l.at());
  return l;
}

}  // namespace savedbytes
