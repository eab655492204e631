// What the text drawing asks of the rest of the core.
#pragma once
#include <cstdint>

uint16_t KVColourIndexTo565(int32_t colourIndex);
// A string resource into buffer (capacity characters, terminated); false when missing.
bool KVLoadStringForText(uint16_t stringId, char16_t* buffer, int32_t capacity);
