/*
 * Owns a form's gadgets in one list and passes input, drawing and saved state on to them. List
 * order matters: later gadgets are offered the pen and typed keys first, and the saved block holds
 * its entries in that order. Navigation keys go to the focused gadget alone, and those it leaves
 * unhandled, except Enter, move the focus along neighbour links. The setters that take an id find
 * the gadget through findEntry and do nothing when it is absent. Loading first walks the block
 * with scratch gadgets, so a changed list is noticed before a real gadget is touched.
 */
#include "framework/kvf_gadget_handler.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "framework/kvf_events.h"
#include "framework/kvf_factory.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_keyboard.h"
#include "framework/kvf_gadget_kinds.h"
#include "framework/kvf_gadget_table.h"
#include "framework/kvf_stream.h"

CKVFGadgetHandler::CKVFGadgetHandler() : CKVFGadgetHandler(nullptr) {}

CKVFGadgetHandler::CKVFGadgetHandler(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kKVFTypeGadgetHandler, this);
  setName("gdtHndlr");
}

CKVFGadgetHandler::~CKVFGadgetHandler() { clear(); }

// Ownership passes with the call: the gadget joins the list only after a successful init, and
// after a failed one the caller's pointer is dead.
KVStatus CKVFGadgetHandler::addGadget(const GadgetDefinition& definition, CKVFGadget* gadget) {
  if (!gadget) return kKVErrGeneral;
  if (std::strcmp(gadget->getName(), "gdtKybd") == 0) m_keyboard = gadget->getSelf();
  gadget->setParent(this);
  const KVStatus st = gadget->init(definition);
  if (st < 0) {
    // The pointer was set before init, so it must be dropped before its gadget is deleted.
    if (m_keyboard == gadget->getSelf()) m_keyboard = nullptr;
    delete gadget;
    return st;
  }
  m_gadgets.push_back(gadget);
  if (!m_focused && gadget->isFocusable()) {
    m_focused = gadget;
    gadget->setFocus(1);
  }
  return st;
}

void CKVFGadgetHandler::removeGadget(uint16_t id) {
  size_t at = 0;
  while (at < m_gadgets.size() && m_gadgets[at]->getId() != id) ++at;
  if (at == m_gadgets.size()) return;
  CKVFGadget* g = m_gadgets[at];
  // Off the list first, so that neither the search for a new focus nor the removal notices reach
  // this gadget. It is deleted last because the notices still read its links and placement.
  m_gadgets.erase(m_gadgets.begin() + long(at));
  if (m_focused == g) {
    m_focused = nullptr;
    for (CKVFGadget* o : m_gadgets) {
      if (o->isFocusable()) {
        m_focused = o;
        o->setFocus(1);
        break;
      }
    }
  }
  uint16_t neighbours[4];
  for (int d = 0; d < 4; ++d) neighbours[d] = g->getNeighbour(d);
  for (CKVFGadget* o : m_gadgets) o->onGadgetRemoved(id, neighbours, g->xPlacement(), g->yPlacement());
  if (m_keyboard == g->getSelf()) m_keyboard = nullptr;
  delete g;
}

void CKVFGadgetHandler::clear() {
  std::vector<CKVFGadget*> gadgets;
  // The list is emptied before the first delete, so a gadget that calls back while being destroyed
  // finds no entries and no focus.
  gadgets.swap(m_gadgets);
  m_focused = nullptr;
  m_keyboard = nullptr;
  for (CKVFGadget* g : gadgets) delete g;
}

// An unknown id leaves the focus where it is. The old gadget is told before the new one, so
// refocusing the same gadget ends with its focus on.
void CKVFGadgetHandler::setFocus(uint16_t id) {
  CKVFGadget* g = findEntry(id);
  if (!g) return;
  if (m_focused) m_focused->setFocus(0);
  g->setFocus(1);
  m_focused = g;
}

uint16_t CKVFGadgetHandler::getFocusId() const { return m_focused ? m_focused->getId() : kKVNoId; }

CKVFGadget* CKVFGadgetHandler::findEntry(uint16_t id) const {
  for (CKVFGadget* g : m_gadgets)
    if (g->getId() == id) return g;
  return nullptr;
}

void CKVFGadgetHandler::setValue(uint16_t id, uint32_t value) {
  if (CKVFGadget* g = findEntry(id)) g->setValue(value);
}

uint32_t CKVFGadgetHandler::getValue(uint16_t id) const {
  CKVFGadget* g = findEntry(id);
  return g ? g->getValue() : 0;
}

void CKVFGadgetHandler::setText(uint16_t id, const char16_t* text) {
  if (CKVFGadget* g = findEntry(id)) g->setText(text);
}

const char16_t* CKVFGadgetHandler::getText(uint16_t id) const {
  CKVFGadget* g = findEntry(id);
  return g ? g->getText() : nullptr;
}

void CKVFGadgetHandler::replaceText(uint16_t id, const char16_t* token, const char16_t* value) {
  if (CKVFGadget* g = findEntry(id)) g->replaceText(token, value);
}

CKVFGadget* CKVFGadgetHandler::getGadget(uint16_t id) const {
  CKVFGadget* g = findEntry(id);
  return g ? g->getSelf() : nullptr;
}

void CKVFGadgetHandler::getGadgetBounds(uint16_t id, KVRect& out) const {
  if (CKVFGadget* g = findEntry(id)) g->getRect(out);
}

uint16_t CKVFGadgetHandler::getNeighbour(uint16_t id, int direction) const {
  CKVFGadget* g = findEntry(id);
  return g ? g->getNeighbour(direction) : kKVNoId;
}

void CKVFGadgetHandler::setGadgetBounds(uint16_t id, const GadgetPlacement& x, const GadgetPlacement& y) {
  CKVFGadget* g = findEntry(id);
  if (!g) return;
  // Everything is invalidated before and after, since layoutAll may move other gadgets too and
  // both the old and the new places need drawing.
  invalidateAll();
  g->setPlacement(x, y);
  layoutAll();
  invalidateAll();
}

CKVFGadget* CKVFGadgetHandler::getByIndex(uint16_t n) const {
  return n < m_gadgets.size() ? m_gadgets[n] : nullptr;
}

void CKVFGadgetHandler::moveToFront(uint16_t n) {
  if (n == 0 || n >= m_gadgets.size()) return;
  // With n = 2 and gadgets A, B, C holding ids 10, 20, 30, the rotation gives C, A, B holding 30,
  // 10, 20. The loop pulls each id one place forward and the last place gets the saved 30, so C,
  // A, B end with 10, 20, 30.
  std::rotate(m_gadgets.begin(), m_gadgets.begin() + n, m_gadgets.begin() + n + 1);
  const uint16_t lastId = m_gadgets[0]->m_id;
  for (uint16_t i = 0; i < n; ++i) m_gadgets[i]->m_id = m_gadgets[i + 1]->m_id;
  m_gadgets[n]->m_id = lastId;
}

uint16_t CKVFGadgetHandler::indexOfId(uint16_t id) const {
  for (size_t i = 0; i < m_gadgets.size(); ++i)
    if (m_gadgets[i]->getId() == id) return uint16_t(i);
  return kKVNoId;
}

// Switches the named gadget on and the rest of its group off in one pass. An id outside the group
// switches the whole group off.
void CKVFGadgetHandler::selectInGroup(uint16_t group, uint16_t id) {
  for (CKVFGadget* g : m_gadgets)
    if (g->getRadioGroup() == group) g->setValue(g->getId() == id ? 1 : 0);
}

void CKVFGadgetHandler::updateAll() {
  for (size_t i = 0; i < m_gadgets.size(); ++i) m_gadgets[i]->update();
}

void CKVFGadgetHandler::renderAll(uint8_t alpha) {
  for (CKVFGadget* g : m_gadgets)
    if (!g->drawnByForm()) g->render(alpha);
}

void CKVFGadgetHandler::invalidateAll() {
  for (CKVFGadget* g : m_gadgets) g->invalidate();
}

void CKVFGadgetHandler::layoutAll() {
  for (CKVFGadget* g : m_gadgets) g->layout();
}

int32_t CKVFGadgetHandler::handleText(const char16_t* text) {
  for (size_t i = 0; i < m_gadgets.size(); ++i) m_gadgets[i]->handleText(text);
  return 0;
}

bool CKVFGadgetHandler::anyNeedsRedraw() const {
  for (CKVFGadget* g : m_gadgets)
    if (g->isDirty()) return true;
  return false;
}

void CKVFGadgetHandler::getBounds(KVRect& out) const {
  out = KVRect{};
  if (m_gadgets.empty()) return;
  // Starting from the extremes lets the first gadget set all four edges. Gadgets reaching from x
  // 10 to 30 and from 25 to 60 give x 10 and width 50.
  int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (CKVFGadget* g : m_gadgets) {
    const KVRect& r = g->rect();
    x0 = std::min<int32_t>(x0, r.x);
    y0 = std::min<int32_t>(y0, r.y);
    x1 = std::max<int32_t>(x1, r.x + r.width);
    y1 = std::max<int32_t>(y1, r.y + r.height);
  }
  out = KVRect{int16_t(x0), int16_t(y0), int16_t(x1 - x0), int16_t(y1 - y0)};
}

void CKVFGadgetHandler::relayoutGadget(uint16_t id) {
  if (CKVFGadget* g = findEntry(id)) g->layout();
}

int32_t CKVFGadgetHandler::handlePen(int32_t action, int16_t x, int16_t y) {
  // Later gadgets lie on top and are asked first.
  for (size_t i = m_gadgets.size(); i-- > 0;) {
    // If the list shrinks from 5 to 2 while gadget 4 is asked, places 3 and 2 are passed over and
    // the walk goes on at 1.
    if (i >= m_gadgets.size()) continue;  // a gadget may remove others while handling
    const int32_t r = m_gadgets[i]->handlePen(action, x, y);
    if (r != kKVNotHandled) return r;
  }
  return kKVNotHandled;
}

// Gadgets that cannot take the focus are passed over but still noted in lastReached, so a failed
// walk tells where it ended. A link to an id that is not in the list ends the walk.
CKVFGadget* CKVFGadgetHandler::walk(CKVFGadget* from, int direction, CKVFGadget** lastReached) const {
  CKVFGadget* at = from;
  if (lastReached) *lastReached = from;
  for (size_t steps = 0; steps < m_gadgets.size(); ++steps) {
    const uint16_t next = at->getNeighbour(direction);
    if (next == kKVNoId) return nullptr;
    CKVFGadget* g = findEntry(next);
    if (!g) return nullptr;
    if (lastReached) *lastReached = g;
    if (g->canFocus()) return g;
    at = g;
  }
  return nullptr;
}

int32_t CKVFGadgetHandler::handleKey(uint32_t code, uint8_t isVirtual) {
  const bool navigation = isVirtual && (code == kKeyUp || code == kKeyDown || code == kKeyLeft ||
                                        code == kKeyRight || code == kKeyEnter || code == kKeyTab ||
                                        code == kKeyBackTab);
  if (!navigation) {
    // Typed characters pass through the on-screen keyboard's shift first.
    if (m_keyboard) code = static_cast<CKVFGadgetKeyboard*>(m_keyboard)->shiftKey(code, isVirtual);
    // Keys that do not navigate are offered to the gadgets whether focused or not, until one
    // handles them.
    for (size_t i = m_gadgets.size(); i-- > 0;) {
      if (i >= m_gadgets.size()) continue;
      const int32_t r = m_gadgets[i]->handleKey(code, isVirtual);
      if (r != kKVNotHandled) return r;
    }
    return kKVNotHandled;
  }
  if (!m_focused) return kKVNotHandled;
  CKVFGadget* focused = m_focused;
  const int32_t answer = focused->handleKey(code, isVirtual);
  if (answer == kKVHandled) return answer;
  if (code == kKeyEnter) return answer;

  auto moveTo = [&](CKVFGadget* g) {
    CKVFGadgetHandler* self = const_cast<CKVFGadgetHandler*>(this);
    self->setFocus(g->getId());
    return kKVHandled;
  };
  int direction = -1;
  if (code == kKeyUp) direction = kDirUp;
  else if (code == kKeyRight) direction = kDirRight;
  else if (code == kKeyDown) direction = kDirDown;
  else if (code == kKeyLeft) direction = kDirLeft;
  if (direction >= 0) {
    CKVFGadget* g = walk(focused, direction, nullptr);
    return g ? moveTo(g) : answer;
  }
  // Tab looks to the right and, if nothing there takes the focus, goes down from the last gadget
  // reached, not from the focused one. If A has the focus, its right link is a label B that cannot
  // take it, and B links down to C, Tab lands on C. Back-tab does the same with left and up.
  const int first = code == kKeyTab ? kDirRight : kDirLeft;
  const int second = code == kKeyTab ? kDirDown : kDirUp;
  CKVFGadget* last = nullptr;
  if (CKVFGadget* g = walk(focused, first, &last)) return moveTo(g);
  if (CKVFGadget* g = walk(last ? last : focused, second, nullptr)) return moveTo(g);
  return answer;
}

namespace {

// The gadget kinds alone (the program's map also holds its forms).
const KVFFactoryMap& gadgetKinds() {
  static const KVFFactoryMap kinds = [] {
    KVFFactoryMap map;
    KVFRegisterGadgetFactories(map);
    return map;
  }();
  return kinds;
}

}  // namespace

struct CKVFGadgetHandler::SavedGadget {
  char name[kKVFObjectNameSize] = {};
  uint32_t begin = 0, end = 0;  // the kind's own fields
};

KVStatus CKVFGadgetHandler::walkSaved(KVFStream& stream, uint16_t count, std::vector<SavedGadget>& saved) const {
  // Every entry holds at least its name.
  const uint32_t rest = stream.position <= stream.size ? stream.size - stream.position : 0;
  // Checked before reserve, so an oversized count is refused before memory is taken for it. A
  // position past the end makes rest 0, and then only a count of 0 passes.
  if (uint32_t(count) * kKVFObjectNameSize > rest) return kKVErrStreamOverrun;
  saved.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    SavedGadget entry;
    KVStatus st = KVFSerializeBytes(stream, kKVFObjectNameSize, reinterpret_cast<uint8_t*>(entry.name));
    if (st < 0) return st;
    // A stored name may fill the whole field without a closing zero, which find and strcmp rely
    // on.
    entry.name[kKVFObjectNameSize - 1] = 0;
    // A kind the factories do not know can only be read by its own gadget.
    if (!gadgetKinds().find(entry.name)) return kKVErrMissingOwner;
    // Made without a parent, the scratch gadget has no form, graphics or
    // fonts: reading it only fills its own fields.
    std::unique_ptr<CKVFObject> object(gadgetKinds().create(entry.name));
    auto* scratch = dynamic_cast<CKVFGadget*>(object.get());
    if (!scratch) return kKVErrNoMemory;
    if (auto* table = dynamic_cast<CKVFGadgetTable*>(scratch)) {
      // Its rows can be read past only against the table they were saved
      // from: the same one in the same place of an unchanged list.
      CKVFGadget* same = count == m_gadgets.size() ? m_gadgets[i] : nullptr;
      auto* from =
          same && std::strcmp(same->getName(), entry.name) == 0 ? dynamic_cast<CKVFGadgetTable*>(same) : nullptr;
      if (!from) return kKVErrMissingOwner;
      table->takeColumnsOf(*from);
    }
    entry.begin = stream.position;
    // The block stores no entry lengths, so reading the fields is how the end of an entry is
    // found.
    st = scratch->serialize(stream);
    if (st < 0) return st;
    entry.end = stream.position;
    saved.push_back(entry);
  }
  return kKVOk;
}

KVStatus CKVFGadgetHandler::takeMatched(KVFStream& stream, const std::vector<SavedGadget>& saved, uint16_t focus) {
  const uint32_t end = stream.position;
  // The saved entries are taken only when the gadgets were just added to: the
  // saved kinds in order are a subsequence of the form's, and in one way
  // alone (the earliest and the latest places each entry could take are the
  // same). Anything else keeps every gadget as the layout made it. An
  // unchanged count never gets here with a match, so no table is read.
  const size_t n = m_gadgets.size();
  // For saved kinds A, B and gadgets A, C, B both passes give places 0 and 2, so the entries are
  // taken. For one saved A and gadgets A, A the first pass gives 0 and the second 1, so the owner
  // is unclear and both gadgets keep their state.
  std::vector<size_t> earliest(saved.size()), latest(saved.size());
  bool embeds = saved.size() <= n;
  for (size_t i = 0, j = 0; embeds && i < saved.size(); ++i, ++j) {
    while (j < n && std::strcmp(m_gadgets[j]->getName(), saved[i].name) != 0) ++j;
    embeds = j < n;
    if (embeds) earliest[i] = j;
  }
  for (size_t i = saved.size(), j = n; embeds && i-- > 0;) {
    while (j > 0 && std::strcmp(m_gadgets[j - 1]->getName(), saved[i].name) != 0) --j;
    embeds = j > 0;
    if (embeds) latest[i] = --j;
  }
  if (embeds && earliest == latest && !saved.empty()) {
    for (size_t i = 0; i < saved.size(); ++i) {
      stream.position = saved[i].begin;
      const KVStatus st = m_gadgets[earliest[i]]->serialize(stream);
      if (st < 0) return KVF_FAIL("kvf_gadget_handler", st);
      // The real gadget must use exactly the bytes its scratch twin did, or the two disagree about
      // the format.
      if (stream.position != saved[i].end) return KVF_FAIL("kvf_gadget_handler", kKVErrFormatRefused);
    }
    layoutAll();
  }
  // Matched or not, reading goes on behind the whole block, so whatever follows it in the stream
  // still lines up.
  stream.position = end;
  // The saved focus may name a gadget the layout no longer has.
  if (CKVFGadget* g = findEntry(focus); g && g->isFocusable()) setFocus(focus);
  return kKVOk;
}

// Writing and reading share these steps: the locals start with the present count and focus, which
// are written out or replaced by the stored ones.
KVStatus CKVFGadgetHandler::serialize(KVFStream& stream) {
  uint16_t count = getCount();
  uint16_t focus = getFocusId();
  KVStatus st = KVFSerializeU16(stream, &count, 1);
  if (st >= 0) st = KVFSerializeU16(stream, &focus, 1);
  if (st < 0) return KVF_FAIL("kvf_gadget_handler", st);
  if (KVFStreamReads(stream)) {
    const uint32_t start = stream.position;
    std::vector<SavedGadget> saved;
    // The trial walk decides the route. Entries that can be walked but differ from the list go to
    // takeMatched, and a failed walk with another count is an error. Otherwise the stream goes
    // back to start and the loop below reads for real.
    const KVStatus walked = walkSaved(stream, count, saved);
    bool same = walked >= 0 && count == getCount();
    for (size_t i = 0; same && i < saved.size(); ++i) same = std::strcmp(saved[i].name, m_gadgets[i]->getName()) == 0;
    if (walked >= 0 && !same) return takeMatched(stream, saved, focus);
    if (walked < 0 && count != getCount()) return KVF_FAIL("kvf_gadget_handler", walked);
    // One for one (or a block only the gadgets themselves can read): each
    // gadget reads its own entry.
    stream.position = start;
  }
  if (count != getCount()) return KVF_FAIL("kvf_gadget_handler", kKVErrMissingOwner);
  for (CKVFGadget* g : m_gadgets) {
    // On reading, the stored name replaces this one and a mismatch ends the load. On writing, the
    // name and its zero padding go out and the comparison holds.
    uint8_t name[kKVFObjectNameSize] = {};
    std::memcpy(name, g->getName(), std::strlen(g->getName()));
    st = KVFSerializeBytes(stream, kKVFObjectNameSize, name);
    if (st < 0) return KVF_FAIL("kvf_gadget_handler", st);
    name[kKVFObjectNameSize - 1] = 0;
    if (std::strcmp(reinterpret_cast<const char*>(name), g->getName()) != 0)
      return KVF_FAIL("kvf_gadget_handler", kKVErrMissingOwner);
    st = g->serialize(stream);
    if (st < 0) return KVF_FAIL("kvf_gadget_handler", st);
    // The fields just read can change the gadget's size, as a picture's id does.
    g->layout();
  }
  if (focus != kKVNoId) setFocus(focus);
  return kKVOk;
}
