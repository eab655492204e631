// Random names for the people of the world: the port's keepers, the customs
// officer, the travelling trader, a task's characters and the captain the
// player composes. Each part (title, first name, nickname, surname) is drawn
// from a text table with an index table that says whom an entry fits.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kAppNamePartSize = 1000;  // a drawn part and its terminator
inline constexpr int kAppNameFieldSize = 40;   // each part of a name
inline constexpr int kAppFullNameSize = 100;   // the name as shown

// One random name part fitting kind, gender and culture, into out (capacity
// characters); empty when the tables are missing or damaged. Returns out.
const char16_t* AppPickNamePart(uint32_t textType, uint32_t indexType, int32_t kind, int32_t gender, int32_t culture,
                                char16_t* out, size_t capacity);

// Kind 1 no title, 2 a form of address in 71 of 100 names, 3 a noble title,
// 4 and 5 an epithet; gender 1 male, 2 female, 0 drawn; culture 1 Spanish,
// 2 French, 3 English, 0 any. Buffers: kAppNameFieldSize characters each, the
// full name kAppFullNameSize; any may be none.
void AppGenerateName(int32_t kind, int32_t gender, int32_t culture, bool withNickname, char16_t* title,
                     char16_t* firstName, char16_t* nickname, char16_t* surname, char16_t* fullName,
                     int32_t* genderOut);
