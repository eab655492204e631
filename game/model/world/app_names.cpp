/*
 * Makes random character names from resource tables. AppGenerateName settles the gender, has each
 * part picked by AppPickNamePart and joins the parts into a full name. A pick draws entries from
 * an index table until one fits the wanted kind, gender and culture, then reads the text with the
 * matching number. The only state kept between calls is that of the random generator.
 */
#include "game/model/world/app_names.h"

#include <new>

#include "core/kv_system.h"
#include "framework/kvf_resource_lock.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_ids.h"

namespace {

// Draws before a fitting entry is searched for in order: the delivered tables
// always fit within a few draws, and damaged ones must not hang the game.
constexpr int kMaxNameDraws = 200;

// 0 on either side fits anything. Otherwise the pair must be listed: with kKinds, code 1 fits kind
// 3 but not kind 2.
bool codeFits(uint8_t code, int32_t wanted, const uint8_t (&pairs)[3][2]) {
  if (code == 0 || wanted == 0) return true;
  for (const auto& p : pairs)
    if (code == p[0] && wanted == p[1]) return true;
  return false;
}

// An entry has four bytes, of which the last three are tested. No code maps to kind 1, so that
// kind gets only entries whose kind byte is 0.
bool entryFits(const uint8_t* entry, int32_t kind, int32_t gender, int32_t culture) {
  static const uint8_t kKinds[3][2] = {{1, 3}, {2, 2}, {3, 4}};
  static const uint8_t kGenders[3][2] = {{1, 1}, {2, 2}, {0, 0}};
  static const uint8_t kCultures[3][2] = {{2, 1}, {3, 2}, {1, 3}};
  return codeFits(entry[3], kind, kKinds) && codeFits(entry[2], gender, kGenders) &&
         codeFits(entry[1], culture, kCultures);
}

}  // namespace

const char16_t* AppPickNamePart(uint32_t textType, uint32_t indexType, int32_t kind, int32_t gender, int32_t culture,
                                char16_t* out, size_t capacity) {
  if (!out || capacity == 0) return out;
  out[0] = 0;
  CKVFResourceLock lock;
  const uint8_t* index = lock.lock(indexType, 1);
  const uint32_t indexSize = lock.size();
  if (!index || indexSize < 2) return out;
  // The count is stored high byte first: bytes 1 and 44 give 300. With a resource of 402 bytes it
  // is then cut to (402 - 2) / 4 = 100.
  uint32_t count = uint32_t(index[0]) << 8 | index[1];
  // A count that claims more entries than the resource holds is cut to it.
  if (count > (indexSize - 2) / 4) count = (indexSize - 2) / 4;
  if (count == 0) return out;
  const uint8_t* entries = index + 2;

  int32_t chosen = -1;
  for (int draw = 0; draw < kMaxNameDraws && chosen < 0; ++draw) {
    const uint32_t r = uint32_t(KVRandom(count));
    if (entryFits(entries + 4 * r, kind, gender, culture)) chosen = int32_t(r);
  }
  // Runs only if the draws found nothing, and takes the first entry that fits; if there is none,
  // out stays empty.
  for (uint32_t r = 0; r < count && chosen < 0; ++r)
    if (entryFits(entries + 4 * r, kind, gender, culture)) chosen = int32_t(r);
  if (chosen < 0) return out;

  // Entry 0 belongs to text 1. The lock is used again here, so the index must not be read after
  // this line.
  const uint8_t* text = lock.lock(textType, uint16_t(chosen + 1));
  const uint32_t textSize = lock.size();
  if (!text) return out;
  uint32_t n = 0;
  while (n < textSize && n + 1 < capacity && text[n] != 0) {
    out[n] = char16_t(text[n]);
    ++n;
  }
  out[n] = 0;
  return out;
}

void AppGenerateName(int32_t kind, int32_t gender, int32_t culture, bool withNickname, char16_t* title,
                     char16_t* firstName, char16_t* nickname, char16_t* surname, char16_t* fullName,
                     int32_t* genderOut) {
  // Kind 5 shares the names of kind 4, as the tables know no code for it.
  if (kind == 5) kind = 4;
  // Drawn once, before the picks, so that the parts and genderOut agree.
  if (gender == 0) gender = KVRandom(2) != 0 ? 1 : 2;
  char16_t* fields[4] = {title, firstName, nickname, surname};
  for (char16_t* f : fields)
    if (f) KVFMemSet(f, kAppNameFieldSize * sizeof(char16_t), 0);
  if (fullName) KVFMemSet(fullName, kAppFullNameSize * sizeof(char16_t), 0);

  // Kind 1 gets no title, and kind 2 gets one for draws of 0 to 70, about 71 times in 100.
  const bool withTitle = !(kind == 1 || (kind == 2 && KVRandom(100) >= 71));
  auto pick = [&](char digit, char16_t* out) {
    const uint32_t textType = KV_FOURCC('n', 'T', '0', digit);
    const uint32_t indexType = KV_FOURCC('n', 'I', '0', digit);
    char16_t part[kAppNamePartSize];
    // Picks even when out is null, so leaving out a field does not change the random draws that
    // follow.
    AppPickNamePart(textType, indexType, kind, gender, culture, part, kAppNamePartSize);
    if (out) KVFWStrCopy(out, kAppNameFieldSize, part);
  };
  if (withTitle) pick('3', title);
  pick('2', firstName);
  if (withNickname) pick('4', nickname);
  pick('1', surname);

  char16_t separator[11] = {};
  // If the allocation fails, the separator stays empty and the parts are joined without one.
  if (auto* names = new (std::nothrow) CKVFResourceManager()) {
    names->getString(kAppStringNameSeparator, separator, 11);
    delete names;
  }
  if (fullName) {
    // The full name is joined from the caller's buffers, so a part whose pointer is null is
    // missing here too.
    if (withTitle && title && title[0]) {
      KVFWStrCat(fullName, kAppFullNameSize, title);
      KVFWStrCat(fullName, kAppFullNameSize, separator);
    }
    if (firstName) KVFWStrCat(fullName, kAppFullNameSize, firstName);
    KVFWStrCat(fullName, kAppFullNameSize, separator);
    if (withNickname && nickname && nickname[0]) {
      KVFWStrCat(fullName, kAppFullNameSize, u"'");
      KVFWStrCat(fullName, kAppFullNameSize, nickname);
      KVFWStrCat(fullName, kAppFullNameSize, u"'");
      KVFWStrCat(fullName, kAppFullNameSize, separator);
    }
    if (surname) KVFWStrCat(fullName, kAppFullNameSize, surname);
  }
  if (genderOut) *genderOut = gender;
}
