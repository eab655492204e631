/*
 * Pages through the captain's log, a fixed ring of dated entries. showNewest finds the start of
 * the latest page from the ring's next write position, previousPage and nextPage move on from the
 * page now shown, and showPage writes the lines and dates and works out the last entry. m_first,
 * m_last and m_lines carry the page from one call to the next. Two signs mark the ends of the log:
 * an empty entry, and an entry dated earlier than the one before it, where the newest entry meets
 * the oldest.
 */
#include "game/screens/info/app_form_log.h"

#include "framework/kvf_events.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_log.h"
#include "game/screens/port/app_running_game.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr int16_t kRing = COBJLog::kEntryCount;
constexpr size_t kDateSize = COBJDate::kTextCapacity;

// Brings an index into the ring from either side: with 50 entries, 52 gives 2 and -3 gives (-3 +
// 50) % 50 = 47.
int16_t wrap(int32_t index) { return int16_t(((index % kRing) + kRing) % kRing); }

// An entry counts as unwritten when its day suffix id is zero; text and date are not looked at.
bool isEmpty(const COBJLog::Entry& e) { return e.daySuffixId == 0; }

// Chronological order: year, then month, then day.
bool isEarlier(const COBJLog::Entry& a, const COBJLog::Entry& b) {
  if (a.year != b.year) return a.year < b.year;
  if (a.month != b.month) return a.month < b.month;
  return a.day < b.day;
}
}  // namespace

CAppLogForm::CAppLogForm() = default;
CAppLogForm::~CAppLogForm() = default;

const COBJLog* CAppLogForm::log() const {
  const CAppGameForm* g = AppRunningGame(this);
  return g ? g->m_log : nullptr;
}

int32_t CAppLogForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) showNewest();
  return kKVHandled;
}

void CAppLogForm::showNewest() {
  const COBJLog* l = log();
  if (!l) return;
  // A position outside the ring (never written so) reads as the ring's start.
  int16_t first = int16_t(l->m_nextIndex < kRing ? l->m_nextIndex : 0) - kLines;
  // Next index 20 starts the page at 13. Next index 3 gives -4, which becomes 46 in a ring of 50,
  // so the page runs over 46..49 and then 0..2.
  if (first < 0) {
    first = int16_t(first + kRing);
    // The ring has not been filled once: its oldest entry is entry 0.
    if (isEmpty(l->m_entries[first])) first = 0;
  }
  m_lines = kLines;
  showPage(first);
}

// Needs an existing log and an index inside the ring, both of which showPage sees to; without a
// game or calendar the text stays empty.
void CAppLogForm::formatEntryDate(int16_t index, char16_t* out, size_t capacity) const {
  const COBJLog::Entry& e = log()->m_entries[index];
  const CAppGameForm* g = AppRunningGame(this);
  out[0] = 0;
  if (g && g->getCalendar()) g->getCalendar()->formatDate(e.day, e.month, e.year, e.daySuffixId, out, capacity);
}

void CAppLogForm::showPage(int16_t first) {
  const COBJLog* l = log();
  if (!l) return;
  m_first = wrap(first);
  if (m_lines > kLines) m_lines = kLines;
  char16_t firstDate[kDateSize] = {};
  if (!isEmpty(l->m_entries[m_first])) {
    formatEntryDate(m_first, firstDate, kDateSize);
    setGadgetText(kFirstDate, firstDate);
  }
  bool found = false;
  // Searches backwards from the page's last line, so empty entries at its end are passed over:
  // with only entries 0..3 written and the page starting at 0, m_last becomes 3. If every line is
  // empty, m_last keeps its former value.
  for (int16_t k = int16_t(m_lines - 1); k >= 0 && !found; --k) {
    const int16_t index = wrap(m_first + k);
    if (!isEmpty(l->m_entries[index])) {
      m_last = index;
      found = true;
    }
  }
  char16_t lastDate[kDateSize] = {};
  if (found) formatEntryDate(m_last, lastDate, kDateSize);
  // One date serves a page whose entries share it.
  setGadgetText(kLastDate, KVFWStrCompare(lastDate, firstDate) == 0 ? u" " : lastDate);
  for (int16_t k = 0; k < kLines; ++k) {
    const COBJLog::Entry& e = l->m_entries[wrap(m_first + k)];
    // Lines past m_lines are blanked even when their entry holds text, because on a short last
    // page those entries belong to the oldest end of the ring.
    const bool shown = k < m_lines && !isEmpty(e);
    setGadgetText(uint16_t(kFirstLine + k), shown ? e.text : u" ");
  }
}

void CAppLogForm::previousPage() {
  const COBJLog* l = log();
  if (!l) return;
  int16_t c = int16_t(m_first - kLines);
  if (c < 0 && isEmpty(l->m_entries[kRing - 1])) {
    // Never wrapped: the first page begins at entry 0.
    m_lines = kLines;
    showPage(0);
    return;
  }
  if (c < 0) {
    c = int16_t(c + kRing);
    if (isEmpty(l->m_entries[c])) c = 0;
  }
  // Equal dates count as newer, so the mark moves on through entries of one day. In a full ring
  // whose newest entry is 11, paging back to c = 10 marks 11; entry 12, if dated earlier, then
  // becomes the page's start.
  int16_t newest = c;
  for (int16_t k = 1; k < kLines; ++k) {
    const int16_t index = wrap(c + k);
    if (!isEarlier(l->m_entries[index], l->m_entries[newest])) newest = index;
  }
  // The entry after the newest is older only where the ring's oldest entry
  // lies: the page starts there and paging back goes no further.
  const int16_t after = wrap(newest + 1);
  m_lines = kLines;
  showPage(isEarlier(l->m_entries[after], l->m_entries[newest]) ? after : c);
}

void CAppLogForm::nextPage() {
  const COBJLog* l = log();
  if (!l) return;
  int16_t p = m_last;
  uint8_t n = kLines;
  // Walks on while the next entry is written and not earlier than the one before. If three follow,
  // the loop stops at k = 4 with n = 3 and the new page has three lines; if none follow, p stays
  // at m_last and the same page is drawn again.
  for (int16_t k = 1; k <= kLines; ++k) {
    const COBJLog::Entry& e = l->m_entries[wrap(m_last + k)];
    if (isEmpty(e) || isEarlier(e, l->m_entries[p])) {
      n = uint8_t(k - 1);
      break;
    }
    p = wrap(m_last + k);
  }
  if (p != m_last) {
    m_first = wrap(m_last + 1);
    m_last = p;
    m_lines = n;
  }
  showPage(m_first);
}

int32_t CAppLogForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  switch (event.gadgetId) {
    case kOk: markClosing(); return kKVHandled;
    case kPrevious: previousPage(); return kKVHandled;
    case kNext: nextPage(); return kKVHandled;
    default: return kKVNotHandled;
  }
}

int32_t CAppLogForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }
