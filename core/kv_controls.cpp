/*
 * Turns the pressed state of 256 virtual keys into a mask of up to 32 buttons. Initialisation
 * clears the key map, marks the keys already held and then loads the saved map over the defaults;
 * shutdown saves the map again. Between the two, key-down messages and the per-frame poll share
 * one state byte per key: a message marks a press, and the poll samples the keyboard, builds the
 * mask and moves the last mask to the previous one. Buttons are bit numbers, and 255 in the map
 * stands for a key without a button.
 */
#include "core/kv_controls.h"

#include <cstring>

#include "core/kv_preferences.h"
#include "core/kv_settings.h"
#include "core/kv_system.h"
#include "platform/pf_keys.h"

namespace {
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kAction = 134;

// Keys the poll leaves alone: mouse buttons and cancel, page up, the home
// key, the soft keys, the action key (folded into Enter) and Enter itself.
bool pollSkips(int key) {
  return key <= 4 || key == 33 || key == 91 || key == 112 || key == 113 || key == kAction || key == kEnter;
}
}  // namespace

KVStatus KVControlsManager::init(const KVStartupParameters*, KVDefaultKeysFn defaultKeys) {
  m_defaultKeys = defaultKeys;
  m_deviceKind = detectDevice();
  return kKVOk;
}

KVStatus KVControlsManager::shutdown() { return kKVOk; }

KVStatus KVControlsManager::setDefaultMapping() {
  return m_defaultKeys ? m_defaultKeys(this) : kKVNotHandled;
}

// Call this once per frame: a second call would overwrite the previous mask, and a button that has
// just changed would look as if it had been held.
void KVControlsManager::updateControlStatus(KVButtonMask mask) {
  m_previous = m_current;
  m_current = mask;
}

KVStatus KVWindowsControlsManager::init(const KVStartupParameters* startup, KVDefaultKeysFn defaultKeys) {
  // The base comes first because it stores the default-keys function, which loadMapping below
  // already needs.
  const KVStatus st = KVControlsManager::init(startup, defaultKeys);
  if (st < 0) return st;
  std::memset(m_keyMap, kKVNoButton, sizeof m_keyMap);
  std::memset(m_keyStates, 0, sizeof m_keyStates);
  // The states must be zeroed before this, since snapshotKeys passes over some keys and leaves
  // their bytes as they are.
  snapshotKeys();
  (void)loadMapping();
  return kKVOk;
}

KVStatus KVWindowsControlsManager::shutdown() {
  closeInput(0);
  (void)saveMapping();
  return KVControlsManager::shutdown();
}

KVStatus KVWindowsControlsManager::setDefaultMapping() {
  std::memset(m_keyMap, kKVNoButton, sizeof m_keyMap);
  // Any answer but kKVNotHandled means that the application has mapped its keys, so the built-in
  // defaults are left out. It starts from the empty map set above.
  if (KVControlsManager::setDefaultMapping() != kKVNotHandled) return kKVOk;
  assignKey(pf::kVkUp, 0);
  assignKey(pf::kVkDown, 1);
  assignKey(pf::kVkLeft, 2);
  assignKey(pf::kVkRight, 3);
  assignKey(kEnter, 8);
  const uint16_t family = uint16_t(KVGetPlatform() >> 8);
  if (family == 3) {
    for (uint8_t i = 0; i < 4; ++i) assignKey(uint8_t(pf::kVkApp1 + i), uint8_t(4 + i));
  } else if (family == 4) {
    // A digit's character is also its key code, and its place in the string is the button: '2'
    // gives 0 (up), '8' gives 1 (down), '4' and '6' give 2 and 3, and '5' gives 8 like Enter.
    const char digits[] = "284613795";
    for (uint8_t i = 0; i < 9; ++i) assignKey(uint8_t(digits[i]), i);
  }
  return kKVOk;
}

KVStatus KVWindowsControlsManager::loadMapping() {
  (void)setDefaultMapping();
  // The stored map has no checks of its own: a block of another size is not taken.
  const KVStatus st = KVReadPreferences(kKVPrefsIdControls, true, m_keyMap, sizeof m_keyMap);
  // A size of zero only means that nothing was saved yet; a block that exists but could not be
  // taken is noted as damage.
  if (st != kKVOk && KVGetPreferencesSize(kKVPrefsIdControls, true) != 0) KVNoteSettingsDamage(u"the key map");
  return st == kKVOk ? kKVOk : kKVErrGeneral;
}

KVStatus KVWindowsControlsManager::saveMapping() {
  return KVWritePreferences(kKVPrefsIdControls, true, m_keyMap, sizeof m_keyMap) == kKVOk ? kKVOk : kKVErrGeneral;
}

KVStatus KVWindowsControlsManager::poll() {
  auto follow = [this](int key, bool down) {
    uint8_t& s = m_keyStates[key];
    if (s == kKVKeyHeldAtStart) {
      if (!down) s = kKVKeyUp;
    } else if (s != kKVKeyPressed) {
      // A state of kKVKeyPressed is not touched here, so a tap that began and ended between two
      // polls still reaches the mask.
      s = down ? kKVKeyDown : kKVKeyUp;
    }
  };
  for (int key = 0; key < 256; ++key)
    if (!pollSkips(key)) follow(key, pf::isKeyDown(uint32_t(key)));
  follow(kEnter, pf::isKeyDown(kEnter) || pf::isKeyDown(kAction));
  KVButtonMask mask = 0;
  for (int key = 0; key < 256; ++key) {
    const uint8_t s = m_keyStates[key];
    // The test against 32 keeps out kKVNoButton and any shift wider than the mask. Keys that share
    // a button are joined by the OR.
    if ((s == kKVKeyPressed || s == kKVKeyDown) && m_keyMap[key] < 32) mask |= KVButtonMask(1) << m_keyMap[key];
  }
  updateControlStatus(mask);
  // A message counts for one poll; from the next one on, the sampled key decides whether the
  // button is still down.
  for (uint8_t& s : m_keyStates)
    if (s == kKVKeyPressed) s = kKVKeyDown;
  return kKVOk;
}

uint8_t KVWindowsControlsManager::getDefaultKey(uint32_t index) {
  // This order is not that of the buttons: index 2 is kVkApp1, while button 2 is the left key by
  // default.
  static const uint8_t kKeys[9] = {pf::kVkUp,   pf::kVkDown, pf::kVkApp1,   pf::kVkApp2, pf::kVkApp3,
                                   pf::kVkApp4, kEnter,      pf::kVkLeft,   pf::kVkRight};
  return index < 9 ? kKeys[index] : kKVNoButton;
}

void KVWindowsControlsManager::assignKey(uint8_t key, uint8_t button) {
  m_keyMap[key] = button;
  if (m_phoneKeyMatching) {
    const uint8_t twin = KVGetPhoneKeyForChar(key);
    if (twin) m_keyMap[twin] = button;
  }
}

void KVWindowsControlsManager::assignKeyExclusive(uint8_t button, uint8_t key, int32_t exclusive) {
  // The old keys are cleared before the new one is assigned; the other way round would wipe the
  // new key too.
  if (exclusive)
    for (uint8_t& b : m_keyMap)
      if (b == button) b = kKVNoButton;
  assignKey(key, button);
}

uint8_t KVWindowsControlsManager::getKeyForButton(uint8_t button) {
  // With several keys on one button, the lowest key code is answered.
  for (int key = 0; key < 256; ++key)
    if (m_keyMap[key] == button) return uint8_t(key);
  return 0;
}

uint32_t KVWindowsControlsManager::getKeysForButton(uint8_t button, uint32_t max, uint16_t* keys) {
  uint32_t n = 0;
  for (int key = 0; key < 256 && n < max; ++key)
    if (m_keyMap[key] == button) keys[n++] = uint16_t(key);
  return n;
}

uint8_t KVWindowsControlsManager::getKeyState(uint32_t key) { return key < 256 ? m_keyStates[key] : 0; }

// The desktop has no shell that acts on the hardware keys: nothing to take.
int32_t KVWindowsControlsManager::openInput(int32_t) {
  m_inputOpen = true;
  return 0;
}
int32_t KVWindowsControlsManager::closeInput(int32_t) {
  m_inputOpen = false;
  return 0;
}

uint32_t KVWindowsControlsManager::detectDevice() { return (KVGetPlatform() >> 8) == 4 ? 5u : 4u; }

void KVWindowsControlsManager::onKeyDown(uint32_t key, uint32_t, int32_t down) {
  if (down != 1) return;
  if ((key >= pf::kVkApp1 && key <= pf::kVkApp4) || key == kEnter) m_keyStates[key] = kKVKeyPressed;
}

void KVWindowsControlsManager::snapshotKeys() {
  for (int key = 0; key < 256; ++key) {
    if (key <= 4 || key == 33) continue;
    m_keyStates[key] = pf::isKeyDown(uint32_t(key)) ? kKVKeyHeldAtStart : kKVKeyUp;
  }
  m_current = m_previous = 0;
}

// Unlike snapshotKeys, this does not mark held keys, so a key that is still down counts again at
// the next poll.
void KVWindowsControlsManager::clearKeyStates() { std::memset(m_keyStates, 0, sizeof m_keyStates); }

int32_t KVHasPhoneKeyMatch() { return 0; }
uint8_t KVGetPhoneKeyForChar(uint8_t) { return 0; }

uint32_t KVParseHexValue(const char16_t* text) {
  if (!text) return 0;
  if (text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) text += 2;
  uint32_t v = 0;
  // Stops at the first character that is not a hex digit: "0x1Fz" gives 31. Beyond eight digits,
  // the earliest ones are shifted out.
  for (; *text; ++text) {
    const char16_t c = *text;
    uint32_t d;
    if (c >= u'0' && c <= u'9') d = uint32_t(c - u'0');
    else if (c >= u'a' && c <= u'f') d = uint32_t(c - u'a' + 10);
    else if (c >= u'A' && c <= u'F') d = uint32_t(c - u'A' + 10);
    else break;
    v = (v << 4) | d;
  }
  return v;
}
