// Shared by the gadget tests: a headless program start with the game font and
// a blob set of gadget pictures, forms compiled from layout sources, and a
// recorder in place of the browser launcher.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/kv_resource.h"
#include "core/kv_window.h"
#include "form_fixture.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_ui.h"
#include "memory_source.h"
#include "platform/pf_display.h"
#include "platform/pf_headless.h"
#include "platform/pf_launch.h"
#include "tests/framework/headless_forms.h"
#include "tools/kvpack/kv_pack.h"
#include "tools/layoutc/layout_compiler.h"

namespace gadgettest {

constexpr uint16_t N = kKVNoId;

// The pictures of blob set 9.
enum : uint16_t {
  kBoxOff = 1100, kBoxOn, kTrack, kKnob, kUp, kUpPressed, kDown, kDownPressed,
  kSpinLeft, kSpinMiddle, kSpinRight, kSpinLeftPressed, kSpinRightPressed,
  kFieldLeft, kFieldMiddle, kFieldRight, kCaret,
  kKey, kKeyLit, kKeyPressed, kWideKey, kPicture, kTrackFocused, kPicture2,
};

// The gadget pictures have darker borders than the shared default.
inline kvpack::Image box(int w, int h, uint8_t r, uint8_t g, uint8_t b, int border = 0) {
  return formtest::box(w, h, r, g, b, border, 3);
}

inline std::vector<uint8_t> gadgetArt() {
  std::vector<kvpack::Sprite> s = {
      {kBoxOff, box(12, 12, 250, 245, 230, 2)},  {kBoxOn, box(12, 12, 60, 120, 60, 2)},
      {kTrack, box(100, 6, 140, 110, 70, 1)},     {kKnob, box(8, 14, 200, 60, 40, 1)},
      {kUp, box(10, 10, 90, 90, 160, 1)},         {kUpPressed, box(10, 10, 40, 40, 90, 1)},
      {kDown, box(10, 10, 90, 90, 160, 1)},       {kDownPressed, box(10, 10, 40, 40, 90, 1)},
      {kSpinLeft, box(10, 16, 170, 90, 40, 1)},   {kSpinMiddle, box(8, 16, 230, 200, 150)},
      {kSpinRight, box(10, 16, 170, 90, 40, 1)},  {kSpinLeftPressed, box(10, 16, 90, 40, 20, 1)},
      {kSpinRightPressed, box(10, 16, 90, 40, 20, 1)},
      {kFieldLeft, box(4, 16, 100, 80, 60)},      {kFieldMiddle, box(8, 16, 255, 252, 240)},
      {kFieldRight, box(4, 16, 100, 80, 60)},     {kCaret, box(2, 12, 20, 20, 20)},
      {kKey, box(16, 16, 220, 210, 190, 1)},      {kKeyLit, box(16, 16, 250, 220, 120, 1)},
      {kKeyPressed, box(16, 16, 160, 140, 90, 1)}, {kWideKey, box(48, 16, 220, 210, 190, 1)},
      {kPicture, box(32, 20, 40, 110, 170, 3)},   {kTrackFocused, box(100, 6, 200, 150, 60, 1)},
      {kPicture2, box(20, 30, 170, 60, 110, 2)},
  };
  return formtest::blobSetOf(s);
}

// A form as the display shows it, read in form coordinates.
struct ShownForm {
  std::vector<uint16_t> frame;
  int width = 0;
  KVRect content{};
  uint16_t at(int x, int y) const { return frame[size_t(content.y + y) * size_t(width) + size_t(content.x + x)]; }
};

class HeadlessGadgets : public formtest::HeadlessFormsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startForms(9, gadgetArt()));
    pf::setLauncher([this](const std::string& program, const std::string& argument) {
      launches.push_back(program + " " + argument);
      return launchResult;
    });
  }
  void TearDown() override {
    pf::setLauncher(nullptr);
    HeadlessFormsTest::TearDown();
  }
  // Compiles a layout source (its formId is the form's id) into the source.
  void put(const std::string& json) {
    CompiledLayout c;
    std::string error;
    ASSERT_EQ(CompileLayoutSource(json, "test", c, error), kKVOk) << error;
    source->put(kKVTypeFRM, c.formId, c.kfrm);
    for (const auto& [id, bytes] : c.strings) source->putString(id, std::string(bytes.begin(), bytes.end() - 1));
  }
  formtest::LoggingForm* open(uint16_t id) {
    auto* f = new formtest::LoggingForm(log);
    return handler->openForm(id, f, 0) == kKVOk ? f : nullptr;
  }
  formtest::LoggingForm* openJson(const std::string& json, uint16_t id) {
    put(json);
    return open(id);
  }
  // The form drawn (two ticks) and the frame presented.
  ShownForm show(CKVFForm* f) {
    tick();
    tick();
    ShownForm shown;
    int height = 0;
    shown.frame = pf::presentedFrame(&shown.width, &height);
    shown.content = f->getContentRect();
    return shown;
  }
  // A pen action at a point of a gadget (form coordinates + the content origin).
  void pen(CKVFForm* f, int action, int x, int y) {
    const KVRect c = f->getContentRect();
    f->handlePen(action, c.x + x, c.y + y);
  }
  // The gadget events of the log (its lines "form:Gid/kind").
  int gadgetEvents() const {
    int n = 0;
    for (const auto& l : log.lines) n += l.find(":G") != std::string::npos ? 1 : 0;
    return n;
  }
  bool logged(const std::string& line) const {
    for (const auto& l : log.lines)
      if (l == line) return true;
    return false;
  }

  std::vector<std::string> launches;
  int launchResult = 0;
};

// A form 220 wide and 300 high around one gadget source.
inline std::string formWith(uint16_t id, const std::string& gadgets) {
  return R"({"formId": )" + std::to_string(id) +
         R"(, "width": 22, "height": 30, "inset": 0, "background": "#f0e6c8",
             "focusColour": "#ffd65a", "focusAlpha": 160, "gadgets": [)" + gadgets + "]}";
}

}  // namespace gadgettest
