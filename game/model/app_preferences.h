// The game's preferences: the user list (up to five names), the current
// user and the two display options, kept in the saved block 'pr'. Only the
// current user's name is stored; the list is rebuilt at every start from the
// user databases found ("<name>-ML2User").
#pragma once
#include <cstddef>
#include <cstdint>
#include "framework/kvf_preferences.h"

class CAppPreferences : public CKVFPreferences {
 public:
  static constexpr int kMaxUsers = 5;
  static constexpr int kNameSize = 11;      // 10 characters and the terminator
  static constexpr int kFileNameSize = 32;  // a database name and its terminator
  static constexpr uint16_t kPrefsId = uint16_t(('p' << 8) | 'r');
  static constexpr const char16_t* kUserSuffix = u"-ML2User";

  explicit CAppPreferences(CKVFObject* parent = nullptr);
  ~CAppPreferences() override;

  void setDefaults() override;
  // A stored user count or current user out of range fails the read, so
  // the block's defaults stay.
  [[nodiscard]] KVStatus serializeFields(KVFStream& stream) override;

  bool isValidUser(int32_t index) const { return index >= 0 && index < m_userCount; }
  int16_t getUserCount() const { return m_userCount; }
  int16_t getCurrentUser() const { return m_currentUser; }
  void setCurrentUser(int16_t index) { m_currentUser = index; }
  // out holds kNameSize characters.
  int32_t getUserName(int32_t index, char16_t* out) const;
  int32_t setUserName(int32_t index, const char16_t* name);
  // out holds kFileNameSize characters.
  int32_t getUserFileName(int32_t index, char16_t* out) const;
  int32_t findUser(const char16_t* name) const;
  int32_t addUser(const char16_t* name, int16_t* outIndex);
  int32_t deleteUser(int32_t index);
  int32_t clearUsers();

  uint8_t weatherEffects() const { return m_weather; }
  void setWeatherEffects(uint8_t on) { m_weather = on ? 1 : 0; }
  uint8_t tips() const { return m_tips; }
  void setTips(uint8_t on) { m_tips = on ? 1 : 0; }

  // A name a user database can be named after: 1 to 10 characters that
  // survive the database's 8-bit name field, no control character, no path
  // separator and no "..".
  static bool isStorableUserName(const char16_t* name);
  // The user's name in front of the suffix "-ML2User" ending a database
  // name; false when the name does not end with it.
  static bool userNameFromDatabase(const char16_t* databaseName, char16_t* out);

 private:
  uint8_t m_reserved8 = 0;
  uint16_t m_reserved16 = 0;
  uint32_t m_reserved32 = 0;
  char16_t m_names[kMaxUsers][kNameSize] = {};
  int16_t m_currentUser = -1;
  int16_t m_userCount = 0;
  uint8_t m_weather = 1;
  uint8_t m_tips = 1;
};

// The game's preferences, kept by the application above obj (or obj itself
// when it is the application); none when there is none.
CAppPreferences* AppPreferencesOf(const CKVFObject* obj);

// The user database's name: the user's name followed by "-ML2User". False
// (and an empty text) when the name is empty or would not make a safe file
// name: user names are typed by the player and become part of a path.
bool AppUserDatabaseName(const char16_t* userName, char16_t* out, size_t capacity);
