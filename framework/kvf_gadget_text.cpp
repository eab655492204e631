/*
 * Copies string resources into owned text and moves a single text through a save stream in either
 * direction, the stream itself deciding which.
 */
#include "framework/kvf_gadget_text.h"

#include "core/kv_resource.h"
#include "framework/kvf_stream.h"

bool KVFLoadGadgetString(uint16_t stringId, std::u16string& out) {
  KVResourceLock lock;
  const uint16_t n = lock.lockStringLength(stringId);
  if (n == 0) return false;
  const KVChar* text = lock.lockString(stringId);
  if (!text) return false;
  out.assign(text, n);
  return true;
}

KVStatus KVFSerializeGadgetText(KVFStream& stream, const std::u16string* current, std::u16string& read) {
  const bool reading = KVFStreamReads(stream);
  uint16_t count = 0;
  // The terminating 0 is counted, so "abc" gives 4 and an empty text 1, while 0 is left to mean no
  // text. Longer texts are cut to 65534 characters.
  if (!reading && current) count = uint16_t(std::min<size_t>(current->size() + 1, 0xFFFF));
  KVStatus st = KVFSerializeU16(stream, &count, 1);
  if (st < 0) return st;
  if (count == 0) return kKVOk;
  if (reading) {
    if (stream.position > stream.size || uint32_t(count) * 2 > stream.size - stream.position) {
      // The position moves past the end although nothing is read, so code that subtracts it from
      // the size must compare them first.
      stream.position += uint32_t(count) * 2;
      return kKVErrStreamOverrun;
    }
    std::u16string buffer(count, u'\0');
    st = KVFSerializeWChars(stream, count, buffer.data());
    if (st < 0) return st;
    // The text ends at its first 0 character (the stored one is the last).
    const size_t end = buffer.find(u'\0');
    read.assign(buffer, 0, end == std::u16string::npos ? buffer.size() : end);
    return 1;
  }
  std::u16string buffer = current->substr(0, count - 1);
  buffer.push_back(u'\0');
  return KVFSerializeWChars(stream, count, buffer.data());
}
