/*
 * Turns a text description of scene items and scene lists into byte sets and back, with one
 * in-memory model between the two forms. Compiling runs parse, check and encode in that order:
 * parsing looks at the shape and range of single lines, checking then covers ids, references,
 * jumps and totals, and encoding relies on both when it narrows counts to bytes. The way back
 * fills the same model from bytes, records and lists separately, and the formatter prints it in
 * the parser's syntax. Source line numbers travel in the model, so a late check can still point at
 * its line.
 */
#include "tools/kvset/kvset_scenery.h"

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include "core/kv_bytes.h"

namespace kvset {

namespace {

constexpr const char* kFile = "scenery.txt";
constexpr uint8_t kOpMove = 1, kOpGraphic = 2, kOpJump = 3, kOpWait = 4;
constexpr int64_t kMaxSeconds = 300;

bool failAt(std::string& error, int line, const std::string& why) {
  error = std::string(kFile) + ":" + std::to_string(line) + ": " + why;
  return false;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The whole word must be a number: "12x" converts but leaves a character unused and is refused,
// while non-numbers and overflow arrive as exceptions. An out-of-range value is still stored in
// out, so out counts only after a true result.
bool number(const std::string& word, int64_t min, int64_t max, int64_t& out) {
  if (word.empty()) return false;
  size_t used = 0;
  try {
    out = std::stoll(word, &used, 10);
  } catch (...) {
    return false;
  }
  return used == word.size() && out >= min && out <= max;
}

// Stripping \r as well lets sources with CRLF line ends parse the same way. Text of blanks alone
// gives "".
std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// One step of a sequence line: "move X Y", "move X Y over S", "show SET
// FRAMES", "hide", "jump SEQ", "wait TICKS".
bool parseStep(const std::string& text, int line, SceneryStep& step, std::string& error) {
  const std::vector<std::string> w = words(text);
  // Starting from a fresh step leaves the fields an operation does not use at 0; later code reads
  // meaning from that, for instance c == 0 in a move.
  step = SceneryStep();
  step.line = line;
  int64_t v[3] = {};
  auto bad = [&](const std::string& why) { return failAt(error, line, "step \"" + trim(text) + "\": " + why); };
  if (w.empty()) return bad("empty step");
  if (w[0] == "move") {
    if ((w.size() != 3 && w.size() != 5) || (w.size() == 5 && w[3] != "over"))
      return bad("write move X Y or move X Y over SECONDS");
    if (!number(w[1], -32768, 32767, v[0]) || !number(w[2], -32768, 32767, v[1])) return bad("x and y are 16-bit numbers");
    // Seconds start at 1 because 0 is how the model stores a move without "over", which takes
    // place at once.
    if (w.size() == 5 && !number(w[4], 1, kMaxSeconds, v[2])) return bad("seconds 1.." + std::to_string(kMaxSeconds));
    step.op = kOpMove;
    step.a = int16_t(v[0]);
    step.b = int16_t(v[1]);
    step.c = int16_t(v[2]);
  } else if (w[0] == "show") {
    // Set 0 is refused here because a graphic step with a == 0 means hide.
    if (w.size() != 3 || !number(w[1], 1, 32767, v[0]) || !number(w[2], 1, 255, v[1]))
      return bad("write show SET FRAMES (set 1..32767, frames 1..255)");
    step.op = kOpGraphic;
    step.a = int16_t(v[0]);
    step.d = uint8_t(v[1]);
  } else if (w[0] == "hide") {
    if (w.size() != 1) return bad("hide takes nothing");
    step.op = kOpGraphic;
    step.d = 1;
  } else if (w[0] == "jump") {
    if (w.size() != 2 || !number(w[1], -32768, 32767, v[0])) return bad("write jump SEQUENCE");
    step.op = kOpJump;
    step.a = int16_t(v[0]);
  } else if (w[0] == "wait") {
    if (w.size() != 2 || !number(w[1], 0, 32767, v[0])) return bad("write wait TICKS (0 parks the item)");
    step.op = kOpWait;
    step.a = int16_t(v[0]);
  } else {
    return bad("unknown step; steps are move, show, hide, jump and wait");
  }
  return true;
}

// Encoded size of a step: the op byte, 2 bytes for each 16-bit field and 1 for d, so a move takes
// 1 + 2 + 2 + 2 = 7 and a graphic 1 + 2 + 1 = 4. It must change together with encodeScenery, or
// the size check in checkScenery measures something other than what is written.
size_t stepBytes(uint8_t op) { return op == kOpMove ? 7 : op == kOpGraphic ? 4 : op == 5 ? 5 : 3; }

// The result points into item.sequences and holds only while that vector is unchanged; null when
// the item has no such id.
const ScenerySequence* findSequence(const SceneryItem& item, int16_t id) {
  for (const ScenerySequence& s : item.sequences)
    if (s.id == id) return &s;
  return nullptr;
}

// A move with c == 0 does not count, since it takes no time; a wait counts whatever its ticks, 0
// included.
bool stops(const SceneryStep& s) { return s.op == kOpWait || (s.op == kOpMove && s.c > 0); }

// Jumps that a sequence reaches from its start without passing a wait or a
// timed move; a cycle of them would run without end within one tick.
bool checkCycles(const SceneryItem& item, std::string& error) {
  std::map<int16_t, int> state;  // 0 new, 1 on the path, 2 done
  // Depth-first walk over the jumps. With sequence 1 "jump 2" and sequence 2 "jump 1", visiting 1
  // marks it as on the path, the jump leads to 2, and its jump back finds 1 still marked, which is
  // the cycle.
  std::function<bool(const ScenerySequence&)> visit = [&](const ScenerySequence& s) {
    state[s.id] = 1;
    for (const SceneryStep& step : s.steps) {
      // Jumps behind a stop cannot be part of a cycle within one tick, so the rest of the sequence
      // is left out.
      if (stops(step)) break;
      if (step.op != kOpJump) continue;
      const ScenerySequence* t = findSequence(item, step.a);
      if (!t) continue;
      if (state[t->id] == 1)
        return failAt(error, step.line,
                      "item " + std::to_string(item.id) + ": the jump to sequence " + std::to_string(t->id) +
                          " closes a cycle without a wait or a timed move");
      if (state[t->id] == 0 && !visit(*t)) return false;
    }
    state[s.id] = 2;
    return true;
  };
  // Each sequence serves as a root because it may be reached only after a stop or from a list.
  // Jumps land on a sequence's first step, so walking from the starts is enough.
  for (const ScenerySequence& s : item.sequences)
    if (state[s.id] == 0 && !visit(s)) return false;
  return true;
}

// From a start sequence: the first move places the item at once, and a
// picture is shown before the first wait.
bool checkStart(const SceneryItem& item, const ScenerySequence& start, const SceneEntry& entry, std::string& error) {
  const ScenerySequence* s = &start;
  size_t k = 0;
  bool moved = false, shown = false;
  // checkCycles has already run, so a walk without a stop enters a sequence at most once and needs
  // no more than 50 * 50 = 2500 steps. The budget bounds the loop at that number.
  for (int budget = 0; budget < int(kMaxSequences * kMaxSteps); ++budget) {
    if (k >= s->steps.size()) return true;
    const SceneryStep& step = s->steps[k];
    if (step.op == kOpMove && !moved) {
      if (step.c != 0)
        return failAt(error, entry.line,
                      "item " + std::to_string(item.id) + " starting with sequence " + std::to_string(start.id) +
                          " makes its first move a timed one; place it at once first");
      moved = true;
    } else if (step.op == kOpGraphic && step.a != 0) {
      // Only a graphic step with a set counts as a picture; hide has a == 0 and falls through to
      // the next step.
      shown = true;
    } else if (step.op == kOpWait) {
      if (!shown || !moved)
        return failAt(error, entry.line,
                      "item " + std::to_string(item.id) + " starting with sequence " + std::to_string(start.id) +
                          " waits before it is placed with a picture");
      return true;
    } else if (step.op == kOpJump) {
      // The target exists because checkScenery has tested the item's jumps before it looks at
      // lists. The continue skips ++k, so the target begins at its first step.
      s = findSequence(item, step.a);
      k = 0;
      continue;
    }
    if (stops(step)) return true;
    ++k;
  }
  return true;
}

// Size of the record set without building it: 3 bytes for an item (id and sequence count), 3 for a
// sequence (id and step count), plus the steps. An item with the one sequence "move 1 2; show 5 3;
// wait 0" comes to 3 + 3 + 7 + 4 + 3 = 20. Lists are separate sets and do not count.
size_t recordBytes(const Scenery& s) {
  size_t n = 0;
  for (const SceneryItem& item : s.items) {
    n += 3;
    for (const ScenerySequence& q : item.sequences) {
      n += 3;
      for (const SceneryStep& step : q.steps) n += stepBytes(step.op);
    }
  }
  return n;
}


// A cursor with bounds checks. A read that does not fit returns false and changes neither the
// position nor the target. It keeps a reference, so the bytes must outlive it.
struct Reader {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  bool u8(uint8_t& v) {
    if (at + 1 > bytes.size()) return false;
    v = bytes[at++];
    return true;
  }
  bool i16(int16_t& v) {
    if (at + 2 > bytes.size()) return false;
    // Low byte first; FE FF gives 0xFFFE, which becomes -2.
    v = int16_t(bytes[at] | bytes[at + 1] << 8);
    at += 2;
    return true;
  }
};

}  // namespace

bool parseScenery(const std::string& text, Scenery& out, std::string& error) {
  out = Scenery();
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  // At most one of item and list is set, and it decides what the following lines may be. Both
  // point into vectors that can move their elements when they grow, so the pointer is taken anew
  // after each push_back.
  SceneryItem* item = nullptr;
  SceneList* list = nullptr;
  while (std::getline(in, raw)) {
    ++line;
    // A # starts a comment anywhere in a line. Lines left empty are skipped but still counted,
    // which keeps the reported numbers right.
    const std::string body = trim(raw.substr(0, raw.find('#')));
    if (body.empty()) continue;
    const std::vector<std::string> w = words(body);
    int64_t v = 0, v2 = 0;
    if (w[0] == "item") {
      if (w.size() < 2 || !number(w[1], 1, 65535, v)) return failAt(error, line, "write item ID [NAME], id 1..65535");
      out.items.push_back(SceneryItem{uint16_t(v), w.size() > 2 ? w[2] : "", {}, line});
      item = &out.items.back();
      list = nullptr;
    } else if (w[0] == "list") {
      if (w.size() < 2 || !number(w[1], kFirstSceneList, kLastSceneList, v))
        return failAt(error, line,
                      "write list ID [NAME], id " + std::to_string(kFirstSceneList) + ".." + std::to_string(kLastSceneList));
      out.lists.push_back(SceneList{uint16_t(v), w.size() > 2 ? w[2] : "", {}, line});
      list = &out.lists.back();
      item = nullptr;
    } else if (w[0] == "seq") {
      if (!item) return failAt(error, line, "a sequence belongs to an item");
      const size_t colon = body.find(':');
      if (colon == std::string::npos) return failAt(error, line, "write seq ID: STEP; STEP ...");
      const std::vector<std::string> head = words(body.substr(0, colon));
      if (head.size() != 2 || !number(head[1], -32768, 32767, v)) return failAt(error, line, "a sequence id is a 16-bit number");
      ScenerySequence seq{int16_t(v), {}, line};
      std::string rest = body.substr(colon + 1);
      size_t start = 0;
      while (start <= rest.size()) {
        const size_t end = rest.find(';', start);
        const std::string part = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty part is passed on, and refused by parseStep, only when a ';' follows it. So
        // "wait 1;" is one step, while "wait 1;; wait 2" is an error. A sequence with nothing
        // after the colon gets no steps here and is refused by checkScenery.
        if (!trim(part).empty() || end != std::string::npos) {
          SceneryStep step;
          if (!parseStep(part, line, step, error)) return false;
          seq.steps.push_back(step);
        }
        if (end == std::string::npos) break;
        start = end + 1;
      }
      item->sequences.push_back(std::move(seq));
    } else if (list) {
      // The start sequence is read as unsigned, while sequence ids are signed: a list names
      // sequence -1 as 65535.
      if (w.size() != 2 || !number(w[0], 1, 65535, v) || !number(w[1], 0, 65535, v2))
        return failAt(error, line, "a list entry is ITEM SEQUENCE");
      list->entries.push_back(SceneEntry{uint16_t(v), uint16_t(v2), line});
    } else {
      return failAt(error, line, "expected item, seq or list");
    }
  }
  return true;
}

bool checkScenery(const Scenery& s, std::string& error) {
  std::map<uint16_t, const SceneryItem*> byId;
  uint16_t previous = 0;
  for (const SceneryItem& item : s.items) {
    const std::string what = "item " + std::to_string(item.id);
    // As previous starts at 0, an item id of 0 fails here too.
    if (item.id <= previous) return failAt(error, item.line, what + ": ids must ascend without repeats");
    previous = item.id;
    byId[item.id] = &item;
    if (item.sequences.empty() || item.sequences.size() > kMaxSequences)
      return failAt(error, item.line, what + ": 1.." + std::to_string(kMaxSequences) + " sequences");
    std::set<int16_t> ids;
    for (const ScenerySequence& q : item.sequences) {
      if (!ids.insert(q.id).second)
        return failAt(error, q.line, what + ": sequence " + std::to_string(q.id) + " twice");
      if (q.steps.empty() || q.steps.size() > kMaxSteps)
        return failAt(error, q.line, what + ": a sequence holds 1.." + std::to_string(kMaxSteps) + " steps");
    }
    // This must come before checkCycles, which passes over unknown targets, and before checkStart,
    // which follows a jump without testing for null.
    for (const ScenerySequence& q : item.sequences)
      for (const SceneryStep& step : q.steps)
        if (step.op == kOpJump && !findSequence(item, step.a))
          return failAt(error, step.line, what + ": no sequence " + std::to_string(step.a) + " to jump to");
    if (!checkCycles(item, error)) return false;
  }
  std::set<uint16_t> listIds;
  for (const SceneList& list : s.lists) {
    const std::string what = "list " + std::to_string(list.id);
    // Lists are stored by id when encoded, so a second list with the same id would replace the
    // first.
    if (!listIds.insert(list.id).second) return failAt(error, list.line, what + " twice");
    if (list.entries.empty() || list.entries.size() > kMaxSceneEntries)
      return failAt(error, list.line, what + ": 1.." + std::to_string(kMaxSceneEntries) + " entries");
    for (const SceneEntry& e : list.entries) {
      const auto it = byId.find(e.item);
      if (it == byId.end()) return failAt(error, e.line, what + ": no item " + std::to_string(e.item));
      // The cast brings the unsigned list value back to the signed id, 65535 to -1.
      const ScenerySequence* start = findSequence(*it->second, int16_t(e.sequence));
      if (!start)
        return failAt(error, e.line,
                      what + ": item " + std::to_string(e.item) + " has no sequence " + std::to_string(e.sequence));
      if (!checkStart(*it->second, *start, e, error)) return false;
    }
  }
  for (uint16_t id = kFirstSceneList; id <= kLastSceneList; ++id)
    if (!listIds.count(id)) return failAt(error, 0, "list " + std::to_string(id) + " is missing");
  if (s.items.size() != kSceneryRecordCount)
    return failAt(error, 0,
                  std::to_string(s.items.size()) + " items; the program has " + std::to_string(kSceneryRecordCount));
  const size_t bytes = recordBytes(s);
  // The size must match exactly, so a step added in one place has to be made up for elsewhere in
  // the records.
  if (bytes != kSceneryRecordBytes)
    return failAt(error, 0,
                  "the records come to " + std::to_string(bytes) + " bytes; the program expects " +
                      std::to_string(kSceneryRecordBytes));
  return true;
}

// Needs a model that passed checkScenery: counts are written as single bytes, which the limits of
// 50 sequences, 50 steps and 34 entries keep in range. Sets already present under the same ids are
// emptied first, and others in out stay.
void encodeScenery(const Scenery& s, DataSets& out) {
  std::vector<uint8_t>& r = out[kSceneryRecordSet];
  r.clear();
  for (const SceneryItem& item : s.items) {
    KVAppendLE16(r, item.id);
    r.push_back(uint8_t(item.sequences.size()));
    for (const ScenerySequence& q : item.sequences) {
      KVAppendLE16(r, q.id);
      r.push_back(uint8_t(q.steps.size()));
      for (const SceneryStep& step : q.steps) {
        // The order of fields is op, a, then what the op adds; decodeSceneryRecords reads them in
        // the same order.
        r.push_back(step.op);
        KVAppendLE16(r, step.a);
        if (step.op == kOpMove || step.op == 5) KVAppendLE16(r, step.b);
        if (step.op == kOpMove) KVAppendLE16(r, step.c);
        if (step.op == kOpGraphic) r.push_back(step.d);
      }
    }
  }
  for (const SceneList& list : s.lists) {
    std::vector<uint8_t>& l = out[list.id];
    l.clear();
    l.push_back(uint8_t(list.entries.size()));
    for (const SceneEntry& e : list.entries) {
      KVAppendLE16(l, e.item);
      KVAppendLE16(l, e.sequence);
    }
  }
}

bool decodeSceneryRecords(const std::vector<uint8_t>& bytes, Scenery& out, std::string& error) {
  Reader in{bytes};
  // Only the items are replaced, so lists decoded earlier into the same model are kept.
  out.items.clear();
  // The set carries no item count; records follow one another until the bytes end, and leftover
  // bytes too few for a record are an error.
  while (in.at < bytes.size()) {
    SceneryItem item;
    int16_t id = 0;
    uint8_t n = 0;
    const std::string at = "record at byte " + std::to_string(in.at);
    if (!in.i16(id) || !in.u8(n)) return error = at + " is cut short", false;
    item.id = uint16_t(id);
    for (uint8_t i = 0; i < n; ++i) {
      ScenerySequence q;
      uint8_t m = 0;
      if (!in.i16(q.id) || !in.u8(m)) return error = at + " (item " + std::to_string(item.id) + ") is cut short", false;
      for (uint8_t k = 0; k < m; ++k) {
        SceneryStep step;
        bool ok = in.u8(step.op) && in.i16(step.a);
        // The op decides how many bytes follow, so reading cannot go on past an unknown one.
        // Testing ok first keeps a truncated step from being reported as a bad op.
        if (ok && step.op < kOpMove) return error = at + ": op 0 is not used by the records", false;
        if (ok && step.op > kOpWait) return error = at + ": op " + std::to_string(step.op) + " is not used by the records", false;
        if (ok && step.op == kOpMove) ok = in.i16(step.b) && in.i16(step.c);
        if (ok && step.op == kOpGraphic) ok = in.u8(step.d);
        if (!ok) return error = at + " (item " + std::to_string(item.id) + ") is cut short", false;
        q.steps.push_back(step);
      }
      item.sequences.push_back(std::move(q));
    }
    out.items.push_back(std::move(item));
  }
  return true;
}

bool decodeSceneList(uint16_t id, const std::vector<uint8_t>& bytes, Scenery& out, std::string& error) {
  Reader in{bytes};
  uint8_t n = 0;
  // A count byte and 4 bytes for each entry: 3 entries need exactly 13 bytes, and surplus bytes
  // are refused like missing ones.
  if (!in.u8(n) || bytes.size() != 1 + size_t(n) * 4)
    return error = "list " + std::to_string(id) + " has " + std::to_string(bytes.size()) + " bytes for its count", false;
  SceneList list{id, "", {}, 0};
  for (uint8_t i = 0; i < n; ++i) {
    int16_t item = 0, seq = 0;
    (void)in.i16(item);  // the size was checked above
    (void)in.i16(seq);
    list.entries.push_back(SceneEntry{uint16_t(item), uint16_t(seq), 0});
  }
  // Appends without clearing, so repeated calls gather several lists in one model.
  out.lists.push_back(std::move(list));
  return true;
}

bool compileScenery(const std::string& text, DataSets& out, std::string& error) {
  Scenery s;
  // Encoding comes last, so out is untouched when parsing or checking fails.
  if (!parseScenery(text, s, error) || !checkScenery(s, error)) return false;
  encodeScenery(s, out);
  return true;
}

std::string formatScenery(const Scenery& s) {
  std::ostringstream o;
  for (const SceneryItem& item : s.items) {
    o << "item " << item.id << (item.name.empty() ? "" : " " + item.name) << "\n";
    for (const ScenerySequence& q : item.sequences) {
      o << "  seq " << q.id << ":";
      const char* sep = " ";
      for (const SceneryStep& step : q.steps) {
        o << sep;
        sep = "; ";
        switch (step.op) {
          case kOpMove:
            o << "move " << step.a << " " << step.b;
            // Leaving out "over 0" matters for reading back, since the parser accepts seconds only
            // from 1.
            if (step.c) o << " over " << step.c;
            break;
          case kOpGraphic:
            // A set of 0 has to print as hide because the parser refuses "show 0". In the other
            // branch d is cast to int, as a uint8_t would print as a character.
            if (step.a == 0) o << "hide";
            else o << "show " << step.a << " " << int(step.d);
            break;
          case kOpJump: o << "jump " << step.a; break;
          default: o << "wait " << step.a; break;
        }
      }
      o << "\n";
    }
  }
  for (const SceneList& list : s.lists) {
    o << "list " << list.id << (list.name.empty() ? "" : " " + list.name) << "\n";
    for (const SceneEntry& e : list.entries) o << "  " << e.item << " " << e.sequence << "\n";
  }
  return o.str();
}

}  // namespace kvset
