// Measuring, wrapping and drawing a 625-character text (the load screen's
// longest) in the generated game font, on a headless start at 480 x 640.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/kv_app_hooks.h"
#include "core/kv_startup.h"
#include "core/kv_window.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_application.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_graphics.h"
#include "platform/pf_backend.h"
#include "platform/pf_folders.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"

namespace {

// The characters handed to the font's init. The space is not among them; GameFont gives its width
// through getSpaceWidth.
const KVChar kGameMap[] =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$'-,.?:;/+()={}@%abcdefghijklmnopqrstuvwxyz";

class BenchApp : public CKVFApplication {
 public:
  static inline const DisplayMode kModes[] = {{'D', 16, 240, 320, 0, {}}, {'J', 16, 480, 640, 0, {}}};
  static inline const int16_t kValues[1] = {};
  static inline const LayoutTable kLayout{kValues, 1};
  uint16_t getDisplayModes(const DisplayMode** table) override {
    *table = kModes;
    // Has to match the number of rows in kModes, since the caller gets only a bare pointer to
    // them.
    return 2;
  }
  const LayoutTable* createLayoutTable(uint16_t) override { return &kLayout; }
};

class GameFont : public CKVFFontManager {
 public:
  using CKVFFontManager::CKVFFontManager;
  int16_t getCharSpacing(uint16_t) override { return 2; }
  int16_t getSpaceWidth(uint16_t) override { return 6; }
};

// The start-up record in Session names these two ids, and the 2 in kTable has to follow the number
// of strings here.
const pf::LinkedString kStrings[] = {{7420, u"Bench"}, {7421, u"bench"}};
const pf::LinkedResourceTable kTable = {kStrings, 2, nullptr, 0};

// One copy of the text is 148 characters long, so four give 592 and the fifth 740, which is then
// cut to exactly 625.
std::u16string text625() {
  const std::u16string words =
      u"The trade winds carry news of a fleet gathering off Santo Domingo, and the "
      u"merchants of Port Royal pay well for sugar, rum and tobacco this season. ";
  std::u16string t;
  while (t.size() < 625) t += words;
  t.resize(625);
  return t;
}

// One program start for all benchmarks of this file.
struct Session {
  CKVFApplication* app = nullptr;
  // Set only when the start got as far as a usable app with graphics. Each early return leaves it
  // null, so testing font alone covers app and graphics too.
  GameFont* font = nullptr;
  Session() {
    const auto dir = std::filesystem::temp_directory_path() / ("kvbench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Folders and strings are registered before the backend and the instance start, so that
    // lookups made during the start already find them.
    pf::setFolderOverride("SaveDir", dir.string());
    pf::setFolderOverride("InstallDir", std::string(KV_BUILD_DIR) + "/data");
    pf::setLinkedResources(&kTable);
    std::string error;
    if (!pf::startBackend(pf::BackendKind::Headless, pf::BackendOptions(), &error)) return;
    KVAppHooks hooks;
    hooks.getStartupParameters = [](KVStartupParameters* r) -> int32_t {
      r->titleStringId = 7420;
      r->windowClassStringId = 7421;
      r->creator = KV_FOURCC('K', 'v', 'M', '2');
      r->blobMapSize = 4000;
      return 1;
    };
    // This copies the whole table over the old one, so it has to come before the bridge, which
    // fills in its forwarding hooks; the other way round would wipe them out.
    KVSetAppHooks(hooks);
    KVFInstallAppBridge([]() -> CKVFApplication* { return new BenchApp; });
    KVPrepareStartup(1);
    if (KVInitInstance(1, 1) != kKVOk) return;
    app = KVFGetApplication();
    if (!app || !app->graphics) return;
    font = new GameFont(app);
    font->init(kGameMap);
    // The tests check the statuses; this only times the work.
    (void)app->graphics->loadBlobSet(0, 0);
  }
};

Session& session() {
  // Built on the first call and kept for the whole process, so a later benchmark pays for no start
  // and a failed start is not tried again.
  static Session s;
  return s;
}

void BM_MeasureWrapped625(benchmark::State& state) {
  Session& s = session();
  if (!s.font) {
    state.SkipWithError("no headless start (content databases missing?)");
    return;
  }
  const std::u16string text = text625();
  KVRect size{};
  int16_t longest = 0, lines = 0;
  for (auto _ : state) {
    s.font->measureWrapped(text.c_str(), 0, 480, &size, &longest, &lines);
    benchmark::DoNotOptimize(size);
  }
  state.counters["lines"] = lines;
}
BENCHMARK(BM_MeasureWrapped625)->Unit(benchmark::kMicrosecond);

// Queues every glyph and executes the pipe into the screen plane.
void BM_DrawWrapped625(benchmark::State& state) {
  Session& s = session();
  if (!s.font) {
    state.SkipWithError("no headless start (content databases missing?)");
    return;
  }
  const std::u16string text = text625();
  CKVFGraphics& g = *s.app->graphics;
  g.setFullRedraw();
  for (auto _ : state) {
    s.font->drawWrappedText(text.c_str(), 0, 0, 480, 640, 1, 0, 255);
    // Flushed in each pass, so that the time covers the drawing itself and queued glyphs do not
    // pile up from pass to pass.
    g.flushPipe();
  }
}
BENCHMARK(BM_DrawWrapped625)->Unit(benchmark::kMicrosecond);

}  // namespace
