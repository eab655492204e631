// Shared by the form tests: an in-memory resource source with layouts and
// strings, a layout table, and an application with a UI and form handler.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/kv_resource.h"
#include "memory_source.h"
#include "framework/kvf_application.h"
#include "framework/kvf_display_mode.h"
#include "framework/kvf_form.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_layout.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_ui.h"

namespace formtest {

// Every index i of the table holds 10 * i, so layouts read plainly.
inline const LayoutTable* testTable() {
  // The arrays are static because the pointer handed out must stay valid after the call. Each call
  // writes the same numbers again: index 6 gives 60, and the last index, 63, gives 630.
  static int16_t values[64];
  static LayoutTable table{values, 64};
  for (int i = 0; i < 64; ++i) values[i] = int16_t(10 * i);
  return &table;
}

// Both arguments are indexes into the layout table, not sizes: with testTable() the defaults 10
// and 6 stand for 100 and 60.
inline KVFLayout plainLayout(uint16_t widthIndex = 10, uint16_t heightIndex = 6) {
  KVFLayout l;
  l.header.widthIndex = widthIndex;
  l.header.heightIndex = heightIndex;
  return l;
}

// Records the events every form of a test receives, as "id:event".
struct EventLog {
  std::vector<std::string> lines;
  void add(uint16_t id, const std::string& what) { lines.push_back(std::to_string(id) + ":" + what); }
  std::string str() const {
    std::string s;
    // The space goes in front of each entry but the first, so "1:F3" and "1:K5" join as "1:F3
    // 1:K5" and an empty log gives "".
    for (const auto& l : lines) s += (s.empty() ? "" : " ") + l;
    return s;
  }
};

// The form keeps a reference to the log, so the log must outlive it.
class LoggingForm : public CKVFForm {
 public:
  explicit LoggingForm(EventLog& log) : m_log(log) {}
  int32_t onFormEvent(const FormEvent& e) override {
    // Claim-cells events stay out of the log. Type 9 also carries its parameter: parameter 2 sent
    // to form 1000 is logged as "1000:F9/2".
    if (e.type != kFormEventClaimCells) m_log.add(m_id, "F" + std::to_string(e.type) + (e.type == 9 ? "/" + std::to_string(e.parameter) : ""));
    // The hook runs after the opening is logged, so events it sets off come later in the log.
    if (e.type == kFormEventOpened && onOpened) onOpened(*this);
    return kKVNotHandled;
  }
  int32_t onGadgetEvent(const GadgetEvent& e) override {
    m_log.add(m_id, "G" + std::to_string(e.gadgetId) + "/" + std::to_string(e.kind));
    return kKVHandled;
  }
  int32_t onKey(const KeyEvent& e) override {
    m_log.add(m_id, "K" + std::to_string(e.code));
    return kKVNotHandled;
  }
  int32_t onPen(const PenEvent& e, int16_t x, int16_t y) override {
    m_log.add(m_id, "P" + std::to_string(e.action) + "@" + std::to_string(x) + "," + std::to_string(y));
    return kKVNotHandled;
  }
  KVStatus load(uint16_t formId, uint32_t argument) override {
    // The id is set before the base class loads, so an event arriving during the load is logged
    // under this form and not under 0.
    m_id = formId;
    return CKVFForm::load(formId, argument);
  }
  std::function<void(LoggingForm&)> onOpened;

 private:
  EventLog& m_log;
  uint16_t m_id = 0;
};

// Keeps what is reported to it.
class RecordingApp : public CKVFApplication {
 public:
  void reportError(const char* source, int32_t, KVStatus status) override {
    reports.push_back(std::string(source) + " " + std::to_string(status));
  }
  KVStatus afterTick() override { return afterTickAnswer; }
  std::vector<std::string> reports;
  KVStatus afterTickAnswer = 0;
};

class FormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_resources = std::make_unique<kvtest::MemoryResources>();
    KVFSetLayoutTable(testTable());
    m_ui = new CKVFUI(&m_app);
    m_app.ui = m_ui;
    ASSERT_EQ(m_ui->init(), kKVOk);
    handler = m_ui->getFormHandler();
  }
  // The UI goes first, while the resources and the layout table are still in place. Clearing the
  // table keeps it from leaking into the next test.
  void TearDown() override {
    m_ui->shutdown();
    delete m_ui;
    m_app.ui = nullptr;
    m_resources.reset();
    KVFSetLayoutTable(nullptr);
  }
  void addLayout(uint16_t id, const KVFLayout& layout) {
    std::vector<uint8_t> bytes;
    // A failed assertion leaves only this helper: nothing is stored, and the calling test runs on.
    ASSERT_EQ(KVFWriteLayout(layout, bytes), kKVOk);
    m_resources->source->put(kKVTypeFRM, id, bytes);
  }
  // These bytes bypass KVFWriteLayout, so a test can store a record that the writer would not
  // produce.
  void addRaw(uint16_t id, std::vector<uint8_t> bytes) { m_resources->source->put(kKVTypeFRM, id, std::move(bytes)); }
  void addString(uint16_t id, const std::string& text) { m_resources->source->putString(id, text); }
  // The result is null when openForm answers anything but kKVOk, so check it before use.
  LoggingForm* open(uint16_t id, uint32_t argument = 0) {
    auto* f = new LoggingForm(log);
    return handler->openForm(id, f, argument) == kKVOk ? f : nullptr;
  }

  RecordingApp m_app;
  CKVFUI* m_ui = nullptr;
  std::unique_ptr<kvtest::MemoryResources> m_resources;
  CKVFFormHandler* handler = nullptr;
  EventLog log;
};

// Forms whose gadgets find every service: graphics, fonts and resources
// (none of them drawing here).
class ServicedFormFixture : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    m_app.graphics = new CKVFGraphics(&m_app);
    m_app.fontManager = new CKVFFontManager(&m_app);
    m_app.resourceManager = new CKVFResourceManager();
  }
  void TearDown() override {
    // The base class takes the UI down first, so the services still exist while it shuts down.
    FormFixture::TearDown();
    delete m_app.graphics;
    delete m_app.fontManager;
    delete m_app.resourceManager;
    m_app.graphics = nullptr;
    m_app.fontManager = nullptr;
    m_app.resourceManager = nullptr;
  }
};

}  // namespace formtest
