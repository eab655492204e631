/*
 * Keeps a count that update() lowers by the frame time and turns into text from a stored template.
 * init() takes the start value and both texts from the definition, setValue() restarts the count,
 * and serialize() carries count, state and texts. The template is kept apart from the text on
 * show, because every running tick rebuilds that text from it.
 */
#include "framework/kvf_gadget_timer.h"

#include <climits>
#include <new>
#include <string>

#include "framework/kvf_application.h"
#include "framework/kvf_form.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_text.h"
#include "framework/kvf_metrics.h"
#include "framework/kvf_stream.h"

namespace {

// Hundredths held within the signed count; a start value too large for it
// runs for the longest time the count can hold instead of wrapping.
int32_t clampCount(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

}  // namespace

CKVFGadgetTimer::CKVFGadgetTimer() { setName(kTypeName); }

CKVFGadgetTimer::CKVFGadgetTimer(CKVFObject* parent) : CKVFGadgetLabel(parent) { setName(kTypeName); }

CKVFGadgetTimer::~CKVFGadgetTimer() = default;

CKVFObject* CreateGadgetTimer() { return new (std::nothrow) CKVFGadgetTimer(); }

KVStatus CKVFGadgetTimer::init(const GadgetDefinition& d) {
  const KVStatus st = CKVFGadget::init(d);
  if (st < 0) return KVF_FAIL("kvf_gadget_timer", st);
  m_metrics = m_application ? m_application->metrics : nullptr;
  if (!m_metrics) return KVF_FAIL("kvf_gadget_timer", kKVErrMissingOwner);
  takeCommon(d, false);
  m_fixedWidth = d.u16(kTmrFixedWidth);
  m_fixedHeight = d.u16(kTmrFixedHeight);
  m_font = d.u16(kTmrFont);
  if (const char16_t* t = d.text(kTmrTemplate)) setText(t);
  if (const char16_t* t = d.text(kTmrToken)) setPlaceholder(t);
  // The start value is in whole units, the count in hundredths: 30 becomes 3000. The product is
  // formed in 64 bits, so 30000000 gives 3000000000 and is cut to 2147483647.
  m_count = clampCount(int64_t(d.fields[kTmrStartValue]) * 100);
  m_end = 0;
  m_running = m_count != m_end ? 1 : 0;
  if (!m_template.empty() && !m_placeholder.empty()) showCount();
  CKVFGadgetLabel::layout();
  return kKVOk;
}

void CKVFGadgetTimer::showCount() {
  // The division drops the remainder: 1999 shows 19, and 0 is on show for the last 99 hundredths.
  const std::string number = std::to_string(m_count / 100);
  const std::u16string value(number.begin(), number.end());
  // The base class is named in both calls because this class's own setText() and replaceText()
  // change the template; through them the placeholder would be gone after the first tick.
  CKVFGadget::setText(m_template.c_str());
  CKVFGadget::replaceText(m_placeholder.c_str(), value.c_str());
}

void CKVFGadgetTimer::setValue(uint32_t hundredths) {
  m_count = clampCount(int64_t(hundredths));
  m_end = 0;
  m_running = m_count != m_end ? 1 : 0;
  CKVFGadgetLabel::layout();
}

void CKVFGadgetTimer::setText(const char16_t* text) {
  if (text) m_template = text;
}

void CKVFGadgetTimer::setPlaceholder(const char16_t* text) {
  if (text) m_placeholder = text;
}

void CKVFGadgetTimer::replaceText(const char16_t* token, const char16_t* value) {
  invalidate();
  if (!getText() || !token || !*token) return;
  const size_t at = m_template.find(token);
  if (at != std::u16string::npos)
    m_template.replace(at, std::char_traits<char16_t>::length(token), value ? value : u"");
}

void CKVFGadgetTimer::update() {
  if (!m_running) return;
  // The tick that reaches the end just shows 0; the event goes out on a later one.
  if (m_count == m_end) {
    // The event waits while a menu or another form covers this one.
    if (!m_form || !m_form->isActive()) return;
    // Cleared before the event, so a form that answers with setValue() starts a new run that is
    // not stopped again here.
    m_running = 0;
    GadgetEvent e;
    e.gadgetId = m_id;
    e.kind = kGadgetEventTimer;
    m_form->onGadgetEvent(e);
    return;
  }
  const uint32_t delta = m_metrics ? m_metrics->frameDelta() : 0;
  // Worked in 64 bits and held at the end: a count of 5 and a delta of 7 give -2, which becomes 0.
  int64_t next = int64_t(m_count) - int64_t(delta);
  if (next < m_end) next = m_end;
  m_count = clampCount(next);
  if (!m_template.empty() && !m_placeholder.empty()) {
    invalidate();
    showCount();
    if (auto* handler = static_cast<CKVFGadgetHandler*>(findAncestor(kKVFTypeGadgetHandler))) handler->layoutAll();
  }
}

KVStatus CKVFGadgetTimer::serialize(KVFStream& stream) {
  KVStatus st = KVFSerializeU32(stream, reinterpret_cast<uint32_t*>(&m_count), 1);
  if (st >= 0) st = KVFSerializeU32(stream, reinterpret_cast<uint32_t*>(&m_end), 1);
  if (st >= 0) st = KVFSerializeU8(stream, &m_running, 1);
  if (st < 0) return KVF_FAIL("kvf_gadget_timer", st);
  if (KVFStreamReads(stream) && m_running > 1) m_running = 1;
  std::u16string text;
  st = KVFSerializeGadgetText(stream, &m_template, text);
  if (st < 0) return KVF_FAIL("kvf_gadget_timer", st);
  // setText() copies, so the same buffer can take the placeholder next.
  if (st == 1) setText(text.c_str());
  st = KVFSerializeGadgetText(stream, &m_placeholder, text);
  if (st < 0) return KVF_FAIL("kvf_gadget_timer", st);
  if (st == 1) setPlaceholder(text.c_str());
  return kKVOk;
}
