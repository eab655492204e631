// Helpers shared by the gadget kinds: a string resource as text, and a text
// moved through the save stream as a u16 count (with the terminating 0) and
// that many 16-bit characters.
#pragma once
#include <cstdint>
#include <string>
#include "core/kv_types.h"

struct KVFStream;

// False (and nothing set) for a missing or empty string.
bool KVFLoadGadgetString(uint16_t stringId, std::u16string& out);

// Writes or counts `current` (none: count 0). On reading a count other than 0
// fills `read` and answers 1; a count of 0 answers 0 and leaves the caller's
// text as it is. A count that does not fit the rest of the stream is refused
// with -10 before anything is allocated.
[[nodiscard]] KVStatus KVFSerializeGadgetText(KVFStream& stream, const std::u16string* current, std::u16string& read);
