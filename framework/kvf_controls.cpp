/*
 * Turns key codes into readable names and stands between its callers and the hardware-key manager,
 * which answers for button assignments and key states. init creates the manager; without one,
 * events are dropped and key states read 0. To name a button, the methods ask the manager for its
 * keys, and nameKey then picks a string resource, the character itself or a numbered label.
 */
#include "framework/kvf_controls.h"

#include <new>

#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "framework/kvf_application.h"
#include "framework/kvf_resource_manager.h"

namespace {
KVDefaultKeysFn gAppDefaultKeys = nullptr;

constexpr size_t kControlNameLength = 19;  // each name of the joined text is cut to this

uint16_t keyNameString(uint32_t key) {
  switch (key) {
    case 0: return 25;
    case 13: return 14;
    case 37: return 12;
    case 38: return 10;
    case 39: return 13;
    case 40: return 11;
    case 114: return 21;
    case 115: return 22;
    case 117: return 23;
    case 118: return 24;
    // Keys 193 to 198 map to strings 15 to 20 in order, so 195 gives 17; 0 means the key has no
    // string.
    default: return (key >= 193 && key <= 198) ? uint16_t(15 + key - 193) : 0;
  }
}

bool namedByCharacter(uint32_t key) {
  return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

// The name of one key into buffer (capacity characters); string resources
// are read with stringCapacity.
void nameKey(CKVFResourceManager* resources, uint32_t key, bool shortForm, char16_t* buffer, size_t capacity,
             uint16_t stringCapacity) {
  // The string table is asked before the character test, so 114 gets string 21 and not the letter
  // r.
  uint16_t id = keyNameString(key);
  // Only the short form gives 134 the name of key 13; the long form falls through to "Button 134".
  if (shortForm && key == 134) id = 14;
  if (id) {
    if (resources) resources->getString(id, buffer, uint16_t(capacity < stringCapacity ? capacity : stringCapacity));
    return;
  }
  if (namedByCharacter(key)) {
    buffer[0] = char16_t(key);
    buffer[1] = 0;
    return;
  }
  KVFormatString(buffer, capacity, shortForm ? u"Btn %d" : u"Button %d", int(key));
}

CKVFResourceManager* resourcesOf(const CKVFObject& o) {
  auto* app = static_cast<CKVFApplication*>(o.findAncestor(kKVFTypeApplication));
  return app ? app->resourceManager : nullptr;
}
}  // namespace

// init hands this function over once, so it must be set before init to have an effect on that
// manager.
void KVFSetAppDefaultKeys(KVDefaultKeysFn function) { gAppDefaultKeys = function; }
KVDefaultKeysFn KVFGetAppDefaultKeys() { return gAppDefaultKeys; }

CKVFControls::CKVFControls(CKVFObject* parent) : CKVFObject(parent) { setTypeId(kKVFTypeControls, this); }

CKVFControls::~CKVFControls() { shutdown(); }

KVStatus CKVFControls::init(uint8_t keyQueriesAllowed) {
  // Dropping the old manager first lets init be called again without leaking it.
  shutdown();
  m_keyQueriesAllowed = keyQueriesAllowed;
  m_manager = new (std::nothrow) KVWindowsControlsManager();
  if (!m_manager) return KVF_FAIL("kvf_controls", kKVErrNoMemory);
  const KVStatus st = m_manager->init(&KVGetStartupRecord(), gAppDefaultKeys);
  if (st < 0) return KVF_FAIL("kvf_controls", st);
  if ((KVGetPlatform() >> 8) == 3) m_manager->openInput(0);
  return kKVOk;
}

KVStatus CKVFControls::shutdown() {
  if (m_manager) {
    m_manager->shutdown();
    delete m_manager;
    m_manager = nullptr;
  }
  return kKVOk;
}

void CKVFControls::onKeyEvent(uint32_t virtualKey, uint32_t parameter, int32_t down) {
  // Codes of 256 and above stop here, kKeyMenu (261) among them.
  if (m_manager && virtualKey < 256) m_manager->onKeyDown(virtualKey, parameter, down);
}

KVStatus CKVFControls::poll() { return m_manager ? m_manager->poll() : kKVOk; }

void CKVFControls::clearKeyStates() {
  if (m_manager) m_manager->clearKeyStates();
}

uint8_t CKVFControls::getKeyState(uint32_t virtualKey) const {
  // Reserved keys read as up even when queries are allowed.
  if (!m_keyQueriesAllowed || !m_manager || isReservedKey(virtualKey)) return 0;
  return m_manager->getKeyState(virtualKey);
}

bool CKVFControls::isReservedKey(uint32_t k) {
  return k == 115 || k == 131 || k == 132 || k == 145 || k == 176 || k == 177 || k == 179;
}

int32_t CKVFControls::assignKey(uint8_t button, uint8_t virtualKey, int32_t exclusive) {
  if (!m_manager) return 0;
  // A reserved key leaves the assignment untouched, and kKVNotHandled lets the caller tell this
  // from the 0 of an accepted key.
  if (isReservedKey(virtualKey)) return kKVNotHandled;
  m_manager->assignKeyExclusive(button, virtualKey, exclusive);
  return 0;
}

void CKVFControls::getKeyName(char16_t* buffer, uint8_t button) {
  if (!buffer) return;
  // With no manager the key is 0, which nameKey turns into string 25, the same text an unassigned
  // button gets below.
  const uint32_t key = m_manager ? m_manager->getKeyForButton(button) : 0;
  if (!findAncestor(kKVFTypeApplication)) return;
  nameKey(resourcesOf(*this), key, false, buffer, 100, 100);
}

void CKVFControls::getControlKeysText(char16_t* buffer, uint8_t button) {
  if (!buffer) return;
  buffer[0] = 0;
  if (!m_manager || !findAncestor(kKVFTypeApplication)) return;
  CKVFResourceManager* resources = resourcesOf(*this);
  uint16_t keys[5];
  const uint32_t n = m_manager->getKeysForButton(button, 5, keys);
  if (n == 0) {
    if (resources) resources->getString(25, buffer, 20);
    return;
  }
  size_t length = 0;
  // Walks from the last key to the first: keys 65 and 66 give "B/A". The slash follows each name
  // except that of index 0.
  for (uint32_t i = n; i-- > 0;) {
    // Zeroed so that a name left unfilled for want of a resource manager adds no characters.
    char16_t name[kControlNameLength + 1] = {};
    nameKey(resources, keys[i], true, name, kControlNameLength + 1, 20);
    for (size_t k = 0; name[k]; ++k) buffer[length++] = name[k];
    if (i != 0) buffer[length++] = u'/';
  }
  buffer[length] = 0;
}
