/*
 * Checks how keys become buttons and how keys are named on screen. A controls manager takes its
 * key map from the platform, an application callback or the stored block at init; each poll then
 * turns key states and key-down messages into a mask with one bit per button, and the mask before
 * it stays readable as the previous one. The CKVFControls service wraps such a manager and adds
 * key names from string resources and a set of reserved keys. Key states, the platform type and
 * the settings are shared outside the managers, so the fixture sets them before each test and
 * undoes them after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../core/db_test_support.h"
#include "../core/settings_fixture.h"
#include "core/kv_controls.h"
#include "core/kv_settings.h"
#include "core/kv_startup.h"
#include "framework/kvf_application.h"
#include "framework/kvf_controls.h"
#include "framework/kvf_resource_manager.h"
#include "memory_source.h"
#include "platform/pf_keys.h"
#include "platform/pf_sysinfo.h"

namespace {

// Starts from a fresh override record, so only the platform type is set. Call it before a
// manager's init, which picks the built-in key map by platform.
void setPlatform(const char* type) {
  pf::SystemOverrides o;
  o.platformType = type;
  pf::setSystemOverrides(o);
}

// A settings database in a fresh folder, no key down, Pocket PC platform.
class Controls : public kvtest::OpenSettingsTest {
 protected:
  void SetUp() override {
    pf::clearKeyStates();
    setPlatform("PocketPC");
    kvtest::OpenSettingsTest::SetUp();
  }
  void TearDown() override {
    // The application's default keys, the key states and the overrides are not held by the
    // fixture, so they would carry over into the next test if left set.
    KVFSetAppDefaultKeys(nullptr);
    pf::clearKeyStates();
    pf::resetSystemOverrides();
    kvtest::OpenSettingsTest::TearDown();
  }
};

}  // namespace

// A key already down at init is marked as held and stays out of the mask until a poll has seen it
// up. The poll after the release is therefore needed: it clears the mark, and the next press then
// sets bit 0, the button of the up key.
TEST_F(Controls, KeyHeldAtStartCountsOnlyAfterRelease) {
  pf::setKeyDown(pf::kVkUp, true);
  KVWindowsControlsManager m;
  ASSERT_EQ(m.init(&KVGetStartupRecord(), nullptr), kKVOk);
  EXPECT_EQ(m.getKeyState(pf::kVkUp), kKVKeyHeldAtStart);
  EXPECT_GE(m.poll(), 0);
  EXPECT_EQ(m.current(), 0u);
  pf::setKeyDown(pf::kVkUp, false);
  EXPECT_GE(m.poll(), 0);
  EXPECT_EQ(m.current(), 0u);
  pf::setKeyDown(pf::kVkUp, true);
  EXPECT_GE(m.poll(), 0);
  EXPECT_EQ(m.current(), 1u);  // button 0
  EXPECT_EQ(m.previous(), 0u);
}

TEST_F(Controls, ShortPressLandsInExactlyOneMask) {
  KVWindowsControlsManager m;
  EXPECT_GE(m.init(&KVGetStartupRecord(), nullptr), 0);
  // Pressed and released between two polls: only the key-down message saw it.
  m.onKeyDown(pf::kVkApp2, 0, 1);
  EXPECT_GE(m.poll(), 0);
  // The key-down message is kept until the next poll, which reports it once as button 5, mask 32.
  // The poll after that finds the key up and moves the bit to the previous mask.
  EXPECT_EQ(m.current(), 1u << 5);
  EXPECT_GE(m.poll(), 0);
  EXPECT_EQ(m.current(), 0u);
  EXPECT_EQ(m.previous(), 1u << 5);
  // Two keys on one button: down while either is down.
  m.assignKey('A', 0);
  pf::setKeyDown('A', true);
  EXPECT_GE(m.poll(), 0);
  EXPECT_EQ(m.current(), 1u);
  // Enter follows the action key too; a button of 32 or more never shows.
  pf::setKeyDown('A', false);
  pf::setKeyDown(pf::kVkAction, true);
  m.assignKey('B', 40);
  pf::setKeyDown('B', true);
  EXPECT_GE(m.poll(), 0);
  EXPECT_EQ(m.current(), 1u << 8);
}

// A map entry of 255 means that the key has no button. Each row needs a new manager made after the
// platform is set, because the map is chosen at init.
TEST_F(Controls, DefaultsPerPlatformAndTheApplicationsOwn) {
  struct Case {
    const char* platform;
    uint8_t key;
    uint8_t button;
  };
  const Case cases[] = {
      {"PocketPC", pf::kVkApp1, 4}, {"PocketPC", pf::kVkApp4, 7}, {"PocketPC", 0x0D, 8}, {"PocketPC", '5', 255},
      {"SmartPhone", '2', 0},       {"SmartPhone", '9', 7},       {"SmartPhone", '5', 8}, {"SmartPhone", pf::kVkApp1, 255},
      {"SmartPhone", pf::kVkLeft, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    setPlatform(c.platform);
    KVWindowsControlsManager m;
    EXPECT_GE(m.init(&KVGetStartupRecord(), nullptr), 0);
    EXPECT_EQ(m.keyMap()[c.key], c.button) << c.platform << " key " << int(c.key);
    EXPECT_EQ(m.deviceKind(), std::string(c.platform) == "SmartPhone" ? 5u : 4u);
  }
  KVWindowsControlsManager m;
  // The callback given to init fills the map itself, so Q is on button 6 and the built-in keys are
  // absent.
  EXPECT_GE(m.init(&KVGetStartupRecord(), [](KVControlsManager* manager) -> int32_t {
    manager->assignKey('Q', 6);
    return 0;
  }), 0);
  EXPECT_EQ(m.keyMap()[int('Q')], 6);
  EXPECT_EQ(m.keyMap()[pf::kVkUp], 255);  // the application's map replaces the built-in one
  // The two lookups answer differently when there is nothing to find: getDefaultKey gives 255,
  // getKeyForButton gives 0.
  EXPECT_EQ(m.getDefaultKey(9), 255);
  EXPECT_EQ(m.getDefaultKey(2), pf::kVkApp1);
  EXPECT_EQ(m.getKeyForButton(3), 0);
  m.assignKey('R', 4);
  m.assignKey('S', 4);
  // An exclusive assignment first takes the button's other keys away, so R and S are gone and T is
  // the one key left. Its arguments are button then key, while assignKey takes key then button.
  m.assignKeyExclusive(4, 'T', 1);
  uint16_t keys[4];
  ASSERT_EQ(m.getKeysForButton(4, 4, keys), 1u);
  EXPECT_EQ(keys[0], 'T');
  // Hex digits of either case are read after the 0x, and the comma ends the number: 0x1AF is 431.
  EXPECT_EQ(KVParseHexValue(u"0x1aF,3"), 0x1AFu);
}

// The first manager saves its map at shutdown and a second one picks it up in init. Giving button
// 0 to W alone removes the up key, so finding 255 there later proves that the stored map was used
// and not the defaults.
TEST_F(Controls, KeyMapRoundTripsThroughTheCMBlock) {
  {
    KVWindowsControlsManager m;
    EXPECT_EQ(m.init(&KVGetStartupRecord(), nullptr), kKVOk);
    EXPECT_EQ(m.loadMapping(), kKVErrGeneral);  // nothing stored yet
    m.assignKeyExclusive(0, 'W', 1);
    m.shutdown();  // saves
  }
  // One byte for each of the 256 key codes, holding its button.
  EXPECT_EQ(KVGetPreferencesSize(kKVPrefsIdControls, true), 256u);
  KVWindowsControlsManager m;
  EXPECT_GE(m.init(&KVGetStartupRecord(), nullptr), 0);
  EXPECT_EQ(m.keyMap()[int('W')], 0);
  EXPECT_EQ(m.keyMap()[pf::kVkUp], 255);
  // A block of another size is not taken: the defaults stay.
  const uint8_t small[10] = {};
  EXPECT_GE(KVWritePreferences(kKVPrefsIdControls, true, small, 10), 0);
  KVWindowsControlsManager d;
  EXPECT_GE(d.init(&KVGetStartupRecord(), nullptr), 0);
  EXPECT_EQ(d.keyMap()[pf::kVkUp], 0);
}

// Each special key is named by its own string; letters and digits by
// themselves, anything else by its number (key 134 only in the short form
// by the Enter key's string).
TEST_F(Controls, EveryKeyIsNamedByItsOwnString) {
  kvtest::MemoryResources resources;
  const struct {
    uint32_t key;
    uint16_t string;
  } named[] = {{13, 14},  {37, 12},  {38, 10},  {39, 13},  {40, 11},  {114, 21}, {115, 22}, {117, 23},
               {118, 24}, {193, 15}, {194, 16}, {195, 17}, {196, 18}, {197, 19}, {198, 20}};
  // Each string spells its own id, so a shown name tells which resource it came from.
  for (uint16_t id = 10; id <= 25; ++id) resources.source->putString(id, "S" + std::to_string(id));
  CKVFApplication app;
  CKVFResourceManager rm;
  app.resourceManager = &rm;
  CKVFControls c(&app);
  ASSERT_EQ(c.init(0), kKVOk);
  char16_t text[100];
  // Narrowing each UTF-16 unit to a char is enough here because the expected names are all ASCII.
  const auto shown = [&](bool shortForm) {
    if (shortForm) c.getControlKeysText(text, 6);
    else c.getKeyName(text, 6);
    const std::u16string t(text);
    return std::string(t.begin(), t.end());
  };
  for (const auto& n : named) {
    SCOPED_TRACE("key " + std::to_string(n.key));
    // Exclusive, so that button 6 has one key at a time; with several, the short form would join
    // their names with a slash.
    c.getManager()->assignKeyExclusive(6, n.key, 1);
    EXPECT_EQ(shown(false), "S" + std::to_string(n.string));
    EXPECT_EQ(shown(true), "S" + std::to_string(n.string));
  }
  const struct {
    uint32_t key;
    const char* name;
    const char* shortName;
  } others[] = {{'7', "7", "7"}, {'q', "q", "q"}, {'Q', "Q", "Q"}, {134, "Button 134", "S14"},
                {144, "Button 144", "Btn 144"}, {199, "Button 199", "Btn 199"}};
  for (const auto& o : others) {
    SCOPED_TRACE("key " + std::to_string(o.key));
    c.getManager()->assignKeyExclusive(6, o.key, 1);
    EXPECT_EQ(shown(false), o.name);
    EXPECT_EQ(shown(true), o.shortName);
  }
  // A button with no key.
  c.getKeyName(text, 21);
  EXPECT_EQ(std::u16string(text), u"S25");
  c.shutdown();
  // rm is declared after app and so is destroyed first; clearing the pointer keeps app from
  // holding a dead manager.
  app.resourceManager = nullptr;
}

TEST_F(Controls, ServiceNamesAndReservedKeys) {
  kvtest::MemoryResources resources;
  resources.source->putString(10, "Up");
  resources.source->putString(25, "None");
  CKVFApplication app;
  CKVFResourceManager rm;
  app.resourceManager = &rm;
  CKVFControls c(&app);
  ASSERT_EQ(c.init(0), kKVOk);
  EXPECT_TRUE(c.getManager()->inputOpen());  // Pocket PC
  EXPECT_TRUE(c.isReservedKey(131));
  EXPECT_TRUE(c.isReservedKey(132));
  for (uint32_t k : {130u, 133u, 178u, 180u}) EXPECT_FALSE(c.isReservedKey(k)) << k;
  // The service refuses key 176 and leaves the map untouched, so the key still has no button.
  EXPECT_EQ(c.assignKey(4, 176, 1), kKVNotHandled);
  EXPECT_EQ(c.getManager()->keyMap()[176], 255);
  c.getManager()->assignKeyExclusive(6, 65, 1);
  c.getManager()->assignKey(38, 6);
  char16_t text[100];
  // The short form lists every key of the button, here 65 before 38, the order in which they were
  // assigned.
  c.getControlKeysText(text, 6);
  EXPECT_EQ(std::u16string(text), u"A/Up");
  c.getControlKeysText(text, 20);
  EXPECT_EQ(std::u16string(text), u"None");
  c.getManager()->assignKeyExclusive(7, 0x90, 1);
  c.getKeyName(text, 7);
  EXPECT_EQ(std::u16string(text), u"Button 144");
  // Key 37 is named by string 12, which these resources lack: the name
  // already in the buffer stays; key 38's string 10 replaces it.
  c.getManager()->assignKeyExclusive(8, 37, 1);
  c.getKeyName(text, 8);
  EXPECT_EQ(std::u16string(text), u"Button 144") << "a missing name leaves the buffer unchanged";
  c.getManager()->assignKeyExclusive(9, 38, 1);
  c.getKeyName(text, 9);
  EXPECT_EQ(std::u16string(text), u"Up");
  c.getControlKeysText(text, 7);
  EXPECT_EQ(std::u16string(text), u"Btn 144");
  // The game starts the service with key queries not allowed.
  pf::setKeyDown('A', true);
  c.getManager()->poll();
  EXPECT_EQ(c.getKeyState('A'), 0);
  c.shutdown();
  app.resourceManager = nullptr;
}
