// The program's own resources, linked into the executable at build time from
// resources/: the string table and custom resources by four-character type
// name and id. The program installs its table once at start; tests install
// their own.
#pragma once
#include <cstdint>
#include <cstddef>

namespace pf {

struct LinkedString {
  uint16_t id;
  const char16_t* text;   // zero-terminated
};

struct LinkedResource {
  char type[5];           // four-character type name, zero-terminated
  uint16_t id;
  const uint8_t* data;
  uint32_t size;
};

struct LinkedResourceTable {
  const LinkedString* strings = nullptr;
  size_t stringCount = 0;
  const LinkedResource* resources = nullptr;
  size_t resourceCount = 0;
};

// The table's ids and types are indexed here: a table whose entries change
// them is installed again.
void setLinkedResources(const LinkedResourceTable* table);
const LinkedResourceTable* linkedResources();

// nullptr when the string id is not in the table.
const char16_t* findLinkedString(uint16_t id);
// Type names compare without regard to case; nullptr when missing.
const LinkedResource* findLinkedResource(const char* type, uint16_t id);

}  // namespace pf
