// A label that counts down in real time: the count (hundredths of a second)
// drops by each frame's time, is shown in whole units through a template in
// which a placeholder is replaced by the number, and a timer event goes to
// the form when it reaches 0.
#pragma once
#include <cstdint>
#include <string>
#include "framework/kvf_gadget_label.h"

class CKVFMetrics;

class CKVFGadgetTimer : public CKVFGadgetLabel {
 public:
  static constexpr const char* kTypeName = "gdtTmr";

  CKVFGadgetTimer();
  explicit CKVFGadgetTimer(CKVFObject* parent);
  ~CKVFGadgetTimer() override;

  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  [[nodiscard]] KVStatus init(const GadgetDefinition& definition) override;
  void update() override;
  // Starts counting down from that many hundredths (a value of 0 stays stopped).
  void setValue(uint32_t hundredths) override;
  // Replaces the template; the shown text follows at the next running tick.
  void setText(const char16_t* text) override;
  void replaceText(const char16_t* token, const char16_t* value) override;

  void setPlaceholder(const char16_t* text);
  bool isRunning() const { return m_running != 0; }
  int32_t getCount() const { return m_count; }
  const std::u16string& getTemplate() const { return m_template; }

 private:
  void showCount();

  CKVFMetrics* m_metrics = nullptr;
  uint8_t m_running = 0;
  int32_t m_count = 0;
  int32_t m_end = 0;
  std::u16string m_template = u"#TIMER#";
  std::u16string m_placeholder = u"#TIMER#";
};

CKVFObject* CreateGadgetTimer();
