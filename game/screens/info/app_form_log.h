// The captain's log (form 3660, from the port menu): the ring of fifty dated
// entries shown seven to a page, with the dates of the page's first and last
// entries and buttons for the page before and after. Paging back stops at
// the oldest entry, paging on at the newest.
#pragma once
#include "framework/kvf_form.h"
#include "game/layout_ids/log_ids.h"

class COBJLog;

class CAppLogForm : public CKVFForm {
 public:
  static constexpr int16_t kLines = 7;
  enum Gadget : uint16_t {
    kOk = layout_ids::log::kOk,
    kFirstDate = layout_ids::log::kFirstDate,
    kLastDate = layout_ids::log::kLastDate,
    kFirstLine = layout_ids::log::kFirstLine,  // .. 4058
    kPrevious = layout_ids::log::kPrevious,
    kNext = layout_ids::log::kNext,
  };

  CAppLogForm();
  ~CAppLogForm() override;

  // Shows the newest page on opening.
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;

  // Writes the two dates and the seven lines for the page starting at ring
  // index first, and finds the page's last entry.
  void showPage(int16_t first);
  void showNewest();
  void previousPage();
  void nextPage();

  int16_t first() const { return m_first; }
  int16_t last() const { return m_last; }
  uint8_t lines() const { return m_lines; }

 private:
  const COBJLog* log() const;
  // The date of a ring entry as the calendar writes dates.
  void formatEntryDate(int16_t index, char16_t* out, size_t capacity) const;

  int16_t m_first = 0;
  int16_t m_last = 0;
  uint8_t m_lines = kLines;
};
