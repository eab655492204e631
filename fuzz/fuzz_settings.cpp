// The settings blocks over arbitrary bytes, each through the reader the
// program uses: the first byte picks the block (its low bits) and whether
// its checks are made right first (bit 7 clear), so the fuzzer reaches what
// lies behind a checksum; the rest is the block. The display-mode records
// an application hands the mode choice are read the same way.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/kv_controls.h"
#include "core/kv_core_state.h"
#include "core/kv_graphics_mode.h"
#include "core/kv_highscore.h"
#include "core/kv_preferences.h"
#include "core/kv_settings.h"
#include "core/kv_startup.h"
#include "game/model/app_preferences.h"
#include "platform/pf_folders.h"

namespace {

bool openSettings() {
  static const bool open = [] {
    char tmpl[] = "/tmp/kvfuzzsettings-XXXXXX";
    const char* p = ::mkdtemp(tmpl);
    pf::setFolderOverride("SaveDir", p ? p : "/tmp");
    pf::setFolderOverride("InstallDir", "");
    std::memcpy(gKVShell.title, u"Fuzz", 4 * sizeof(char16_t));
    gKVStartup.creator = KV_FOURCC('K', 'v', 'M', '2');
    gKVStartup.highscoreVersion = 1;
    return KVOpenPreferences() == kKVOk;
  }();
  return open;
}

void libraryBlocks(bool saved, const std::vector<uint8_t>& bytes, bool madeRight) {
  std::vector<uint8_t> block(bytes);
  // The reader takes only blocks of its own size.
  if (madeRight) block.resize(saved ? sizeof(KVLibrarySettings) : sizeof(KVLibraryState));
  // Hostile input may be refused; only crashes count.
  (void)KVWritePreferences(kKVPrefsIdLibrary, saved, block.data(), uint32_t(block.size()));
  (void)KVLoadLibraryPreferences();
}

void highScores(const std::vector<uint8_t>& bytes, bool madeRight) {
  constexpr uint16_t kPrefsId = uint16_t(('h' << 8) | 's');
  const uint16_t count = bytes.size() >= 2 ? uint16_t((bytes[0] << 8 | bytes[1]) % 64) : 5;
  if (madeRight) {
    // A table of that count holding the bytes, its checksum right, stored
    // scrambled as the writer stores it.
    KVHighscoreTable* table = KVCreateHighscoreTable(count, uint8_t(bytes.empty() ? 0 : bytes[0] & 1));
    if (!table) std::abort();
    const uint32_t size = KVHighscoreTableSize(count);
    if (!bytes.empty()) std::memcpy(table, bytes.data(), bytes.size() < size ? bytes.size() : size);
    table->header.count = count;
    table->header.marker = 0xFFFF;
    table->header.checksum = KVComputeHighscoreChecksum(table);
    (void)KVWriteHighscoreTable(table, kPrefsId);
    std::free(table);
  } else {
    (void)KVWritePreferences(kPrefsId, true, bytes.data(), uint32_t(bytes.size()));
  }
  KVHighscoreTable* read = KVCreateHighscoreTable(count, 0);
  if (!read) std::abort();
  if (KVReadHighscoreTable(read, kPrefsId) == kKVOk && read->header.count != count) std::abort();
  std::free(read);
}

void keyMap(const std::vector<uint8_t>& bytes, bool madeRight) {
  std::vector<uint8_t> block(bytes);
  if (madeRight) block.resize(256);
  (void)KVWritePreferences(kKVPrefsIdControls, true, block.data(), uint32_t(block.size()));
  KVWindowsControlsManager controls;
  (void)controls.loadMapping();
  uint16_t keys[256];
  for (uint8_t button = 0; button < 40; ++button) {
    controls.getKeyForButton(button);
    if (controls.getKeysForButton(button, 256, keys) > 256) std::abort();
  }
}

void gamePreferences(const std::vector<uint8_t>& bytes, bool madeRight) {
  CAppPreferences prefs;
  if (madeRight) {
    std::vector<uint8_t> block(bytes);
    block.resize(size_t(prefs.expectedSize()));
    (void)KVWriteCheckedPreferences(CAppPreferences::kPrefsId, true, block.data(), uint32_t(block.size()), true);
  } else {
    (void)KVWritePreferences(CAppPreferences::kPrefsId, true, bytes.data(), uint32_t(bytes.size()));
  }
  if (prefs.load() == kKVOk) {
    // What was taken must be a list the game can walk.
    if (prefs.getUserCount() < 0 || prefs.getUserCount() > CAppPreferences::kMaxUsers) std::abort();
    char16_t name[CAppPreferences::kFileNameSize];
    for (int16_t i = 0; i < prefs.getUserCount(); ++i) prefs.getUserFileName(i, name);
    if (prefs.save() != kKVOk || prefs.load() != kKVOk) std::abort();
  }
}

void displayModes(const std::vector<uint8_t>& bytes) {
  const size_t count = bytes.size() / sizeof(DisplayMode);
  std::vector<DisplayMode> table(count);
  if (count) std::memcpy(table.data(), bytes.data(), count * sizeof(DisplayMode));
  KVModeContext context;
  context.displayWidth = bytes.size() > 0 ? bytes[0] * 4 : 480;
  context.displayHeight = bytes.size() > 1 ? bytes[1] * 4 : 640;
  context.canRotate = bytes.size() > 2 && (bytes[2] & 1);
  context.isAvailable = [](int16_t id) { return id % 2 == 0; };
  int32_t modeId, index, firstSupported, firstAvailable, shape;
  (void)KVChooseGraphicsMode(context, int32_t(count), table.data(), &modeId, &index, &firstSupported, &firstAvailable,
                       &shape);
  if (modeId != kKVNoMode && (index < 0 || size_t(index) >= count)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || !openSettings()) return 0;
  const bool madeRight = (data[0] & 0x80) == 0;
  const std::vector<uint8_t> bytes(data + 1, data + size);
  switch (data[0] & 7) {
    case 0: libraryBlocks(false, bytes, madeRight); break;
    case 1: libraryBlocks(true, bytes, madeRight); break;
    case 2: highScores(bytes, madeRight); break;
    case 3: keyMap(bytes, madeRight); break;
    case 4: gamePreferences(bytes, madeRight); break;
    default: displayModes(bytes); break;
  }
  return 0;
}
