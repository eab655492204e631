// Start-failure alerts, alert strings and the fixed message boxes.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

// Start-up alert string ids of the program's string table.
enum : uint16_t {
  kKVAlertListFull = 4005,
  kKVAlertGeneral = 4006,
  kKVAlertNoMemory = 4007,
  kKVAlertNoStorage = 4008,
  kKVAlertGraphicsDatabase = 4009,
  kKVAlertNoScreenMode = 4010,
  kKVAlertPlatform = 4022,
};

// Answers of KVAlert.
enum : uint16_t { kKVAlertOk = 0, kKVAlertCancel = 1, kKVAlertNone = 0xFFFF };

// The alert id KVOnError shows for a status (0: none) and whether it
// returns 1 or 2.
uint16_t KVAlertForStatus(KVStatus status, int32_t* result = nullptr);

int32_t KVOnError(KVStatus status);
uint16_t KVAlert(uint16_t id);
uint16_t KVShowAlert(uint16_t id);
// Shows an alert text "TYPE|caption|text|buttons" (KVAlert after loading).
uint16_t KVShowAlertText(const char16_t* alert);
void KVShowApplicationMessage(const char16_t* text);
// Asks a question with Yes and No; true for Yes.
bool KVAskApplicationQuestion(const char16_t* text);
int32_t KVShowBuildDetails(const char16_t* applicationDate, const char16_t* applicationTime);
[[nodiscard]] KVStatus KVCheckPlatform();
int32_t KVRunDialog(const char16_t* name);

// A copy of string resource id (at most 255 characters) in a new buffer the
// caller frees with delete[]; nullptr when the string is missing.
char16_t* KVLoadStringCopy(uint16_t id);
// The program's string id into buffer (capacity characters with the
// terminator); the length copied, 0 when missing (buffer then empty).
int32_t KVLoadString(uint16_t id, char16_t* buffer, int32_t capacity);
