/*
 * Keeps the player's user list and display options and moves them through a stream. The names fill
 * the front of a fixed array, and the count and the current index refer to it, so adding, deleting
 * and clearing change all three together. Name checks guard every name entering the list through
 * the add and set calls, and they rely on the name being unique when added. The free functions
 * find the preferences from an object in the application's tree and turn a user name into a
 * database name.
 */
#include "game/model/app_preferences.h"

#include <cstring>

#include "core/kv_dbfolders.h"
#include "framework/kvf_application.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_services.h"

namespace {
size_t lengthOf(const char16_t* s) {
  // A null text counts as length 0, which is how the name checks below refuse null without testing
  // for it.
  size_t n = 0;
  while (s && s[n]) ++n;
  return n;
}
}  // namespace

CAppPreferences::CAppPreferences(CKVFObject* parent) : CKVFPreferences(parent, kPrefsId, 1) { setDefaults(); }

CAppPreferences::~CAppPreferences() = default;

void CAppPreferences::setDefaults() {
  m_reserved8 = 0;
  m_reserved16 = 0;
  m_reserved32 = 0;
  std::memset(m_names, 0, sizeof m_names);
  m_currentUser = -1;
  m_userCount = 0;
  m_weather = 1;
  m_tips = 1;
}

KVStatus CAppPreferences::serializeFields(KVFStream& stream) {
  const bool reading = KVFStreamReads(stream);
  // The count, the current user and the name pass through locals, so a read that fails midway
  // leaves the user list as it was.
  int16_t count = m_userCount;
  int16_t current = m_currentUser;
  KVStatus st = KVFSerializeU8(stream, &m_reserved8, 1);
  // The order of these calls is the stored layout; reading and writing share it, and the first
  // failure skips the rest.
  if (st >= 0) st = KVFSerializeU16(stream, &m_reserved16, 1);
  if (st >= 0) st = KVFSerializeU32(stream, &m_reserved32, 1);
  if (st >= 0) st = KVFSerializeU16(stream, reinterpret_cast<uint16_t*>(&count), 1);
  if (st >= 0) st = KVFSerializeU16(stream, reinterpret_cast<uint16_t*>(&current), 1);
  // The stored numbers index the name list: refuse them before they do.
  if (st >= 0 && reading && (count < 0 || count > kMaxUsers || current < -1 || current >= count))
    st = kKVErrNoStoredData;
  char16_t name[kNameSize] = {};
  // With no current user, slot 0 stands in so that a name field is still written and the block
  // keeps its shape. The upper bound matters when writing, since setCurrentUser accepts any index.
  const int slot = current >= 0 && current < kMaxUsers ? current : 0;
  if (st >= 0 && !reading) std::memcpy(name, m_names[slot], sizeof name);
  if (st >= 0) st = KVFSerializeWChars(stream, kNameSize, name);
  if (st >= 0) st = KVFSerializeU8(stream, &m_weather, 1);
  if (st >= 0) st = KVFSerializeU8(stream, &m_tips, 1);
  if (st < 0) return KVF_FAIL("app_preferences", st);
  if (reading) {
    // Stored characters may lack a terminator, and the list's readers depend on one.
    name[kNameSize - 1] = 0;
    m_userCount = count;
    m_currentUser = current;
    std::memcpy(m_names[slot], name, sizeof name);
  }
  return kKVOk;
}

int32_t CAppPreferences::getUserName(int32_t index, char16_t* out) const {
  if (!isValidUser(index) || !out) return 0;
  std::memcpy(out, m_names[index], sizeof m_names[index]);
  return 1;
}

int32_t CAppPreferences::setUserName(int32_t index, const char16_t* name) {
  if (!isValidUser(index) || !isStorableUserName(name)) return 0;
  // Clearing the whole slot first supplies the terminator and removes the tail of a longer old
  // name.
  std::memset(m_names[index], 0, sizeof m_names[index]);
  std::memcpy(m_names[index], name, lengthOf(name) * sizeof(char16_t));
  return 1;
}

int32_t CAppPreferences::getUserFileName(int32_t index, char16_t* out) const {
  if (!isValidUser(index) || !out) return 0;
  // A listed name has at most 10 characters and the suffix 8, so with the terminator 19 of the 32
  // places are used.
  KVFWStrCopy(out, kFileNameSize, m_names[index]);
  KVFWStrCat(out, kFileNameSize, kUserSuffix);
  return 1;
}

int32_t CAppPreferences::findUser(const char16_t* name) const {
  if (!name) return -1;
  for (int16_t i = 0; i < m_userCount; ++i)
    if (KVFWStrCompare(m_names[i], name) == 0) return i;
  return -1;
}

int32_t CAppPreferences::addUser(const char16_t* name, int16_t* outIndex) {
  // A full list or a name already present is refused, which keeps findUser's answer unique. On
  // success the new user also becomes the current one.
  if (!isStorableUserName(name) || m_userCount >= kMaxUsers || findUser(name) >= 0) return 0;
  const int16_t index = m_userCount;
  std::memset(m_names[index], 0, sizeof m_names[index]);
  std::memcpy(m_names[index], name, lengthOf(name) * sizeof(char16_t));
  if (outIndex) *outIndex = index;
  m_currentUser = index;
  ++m_userCount;
  return 1;
}

int32_t CAppPreferences::deleteUser(int32_t index) {
  if (!isValidUser(index) || m_userCount > kMaxUsers) return 0;
  // Closes the gap so that the list stays contiguous. With three users and the third current
  // (index 2), deleting index 0 moves names 1 and 2 to 0 and 1, and the current index drops to 1,
  // still the same user.
  for (int32_t i = index; i + 1 < m_userCount; ++i) std::memcpy(m_names[i], m_names[i + 1], sizeof m_names[i]);
  std::memset(m_names[m_userCount - 1], 0, sizeof m_names[0]);
  if (m_currentUser > index) --m_currentUser;
  --m_userCount;
  return 1;
}

int32_t CAppPreferences::clearUsers() {
  std::memset(m_names, 0, sizeof m_names);
  m_currentUser = -1;
  m_userCount = 0;
  return 1;
}

bool CAppPreferences::isStorableUserName(const char16_t* name) {
  const size_t n = lengthOf(name);
  if (n < 1 || n >= size_t(kNameSize)) return false;
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = name[i];
    if (c < 0x20 || c == 0x7F || c > 0xFF || c == u'/' || c == u'\\') return false;
    // A single dot is accepted; only two in a row are refused, as they could act as a parent
    // folder in a path.
    if (c == u'.' && i + 1 < n && name[i + 1] == u'.') return false;
  }
  return true;
}

bool CAppPreferences::userNameFromDatabase(const char16_t* databaseName, char16_t* out) {
  const size_t n = lengthOf(databaseName);
  const size_t suffix = lengthOf(kUserSuffix);
  // At least one character must precede the suffix: "Anna-ML2User" has 12 characters, less 8
  // leaves the 4 of "Anna".
  if (n <= suffix || KVFWStrCompare(databaseName + (n - suffix), kUserSuffix) != 0) return false;
  const size_t length = n - suffix;
  if (length >= size_t(kNameSize)) return false;
  std::memcpy(out, databaseName, length * sizeof(char16_t));
  out[length] = 0;
  return true;
}

CAppPreferences* AppPreferencesOf(const CKVFObject* obj) {
  const CKVFApplication* app = AppApplicationOf(obj);
  // The cast gives null when the application keeps preferences of another class.
  return app ? dynamic_cast<CAppPreferences*>(app->getPreferences()) : nullptr;
}

bool AppUserDatabaseName(const char16_t* userName, char16_t* out, size_t capacity) {
  if (!out || capacity == 0) return false;
  // Emptied before any check, so that each later refusal leaves an empty text.
  out[0] = 0;
  if (!userName || !userName[0]) return false;
  char16_t name[kKVDatabaseNameMax + 1] = {};
  KVFWStrCopy(name, kKVDatabaseNameMax + 1, userName);
  KVFWStrCat(name, kKVDatabaseNameMax + 1, u"-ML2User");
  // A name cut to fit is a different name: refuse it rather than open another user's file.
  if (KVFWStrLen(name) != KVFWStrLen(userName) + 8 || !KVIsSafeDatabaseName(name) || KVFWStrLen(name) >= capacity)
    return false;
  KVFWStrCopy(out, capacity, name);
  return true;
}
