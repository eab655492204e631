// Free functions through which the framework and the game reach texts,
// numbers, memory, message boxes, time and the core's system services.
//
// Every function that writes text into a caller's buffer takes the buffer's
// capacity in characters (terminator included), never writes past it and
// always terminates when the capacity is at least 1.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/kv_system.h"
#include "core/kv_types.h"

// Platform and device.
int32_t KVFGetPlatform();
uint32_t KVFGetDeviceCode();
uint32_t KVFGetCompanyId();
uint32_t KVFGetFreeMemory();
uint32_t KVFGetCreatorId();
uint32_t KVFGetLanguage();
void KVFSetLanguage(uint32_t language);

// 0..n-1 from the core's generator; 0 when n is 0.
uint32_t KVFRandom(uint32_t n);

// Memory. Note the count-before-value order of KVFMemSet.
void KVFMemSet(void* destination, size_t count, int value);
void KVFMemMove(void* destination, const void* source, size_t count);

// 16-bit texts.
uint16_t KVFWStrLen(const char16_t* text);
char16_t* KVFWStrCopy(char16_t* destination, size_t capacity, const char16_t* source);
// Copies at most n characters, and at most capacity - 1; always terminates.
char16_t* KVFWStrNCopy(char16_t* destination, size_t capacity, const char16_t* source, size_t n);
char16_t* KVFWStrCat(char16_t* destination, size_t capacity, const char16_t* source);
int32_t KVFWStrCompare(const char16_t* a, const char16_t* b);
const char16_t* KVFWStrStr(const char16_t* text, const char16_t* part);
char16_t* KVFWStrStr(char16_t* text, const char16_t* part);
void KVFWStrUpper(char16_t* text);
int32_t KVFWStrToInt(const char16_t* text);
// Replaces the first occurrence of part in text (a buffer of capacity
// characters); a result that does not fit is cut. 1 replaced, 0 when part
// does not occur (or any argument is missing), -9 without memory.
[[nodiscard]] KVStatus KVFWStrReplace(char16_t* text, size_t capacity, const char16_t* part, const char16_t* replacement);

// 8-bit texts.
uint16_t KVFStrLen(const char* text);
char* KVFStrNCopy(char* destination, size_t capacity, const char* source, size_t n);
int16_t KVFStrCompare(const char* a, const char* b);

// Numbers to decimal text; a buffer too small for the whole number receives
// an empty text rather than a cut one. Each returns the buffer.
char16_t* KVFIntToWStr(char16_t* buffer, size_t capacity, int32_t value);
char16_t* KVFInt64ToWStr(char16_t* buffer, size_t capacity, int64_t value);
char16_t* KVFUInt64ToWStr(char16_t* buffer, size_t capacity, uint64_t value);
// printf-style formatting on 16-bit texts: flags - + space 0 #, width and
// precision (also *), length h l ll I64, conversions d i u x X o c s S p %.
// As on the handheld, %s takes a 16-bit text and %S an 8-bit one, and %ld
// takes a 32-bit value (use %lld or %I64d for 64 bits).
char16_t* KVFSPrintF(char16_t* buffer, size_t capacity, const char16_t* format, ...);
// "first-current" when the current year differs from firstYear, else the current year.
char16_t* KVFMakeYearRange(char16_t* buffer, size_t capacity, const char16_t* firstYear);

// Message boxes; the program goes on after each is closed.
void KVFShowMessage(const char16_t* text);
// A question with Yes and No; true for Yes.
bool KVFAskYesNo(const char16_t* text);
void KVFShowMessageF(const char16_t* format, ...);  // cut to 1023 characters
int32_t KVFShowBuildDetails(const char16_t* date, const char16_t* time);

// Time, power and the input panel (forwards to the core).
void KVFSleep(uint32_t tenMilliseconds);
int32_t KVFGetPowerStatus(KVBatteryStatus* record);
uint32_t KVFGetBatteryLevel();  // percent
bool KVFIsCharging();
int32_t KVFGetLocalTime(KVDateTime* record);
int32_t KVFFormatNow(char16_t* date, char16_t* time, size_t dateCapacity, size_t timeCapacity, int32_t withSeconds);
int32_t KVFFormatTimeNow(char16_t* text, size_t capacity, int32_t withSeconds);
int32_t KVFFormatDateNow(char16_t* text, size_t capacity);
int32_t KVFFormatDateTime(char16_t* date, char16_t* time, size_t dateCapacity, size_t timeCapacity,
                          int32_t withSeconds, const KVDateTime& when);
int32_t KVFFormatTime(char16_t* text, size_t capacity, int32_t withSeconds, const KVDateTime& when);
int32_t KVFFormatDate(char16_t* text, size_t capacity, const KVDateTime& when);
int32_t KVFShowInputPanel(uint32_t mode);

// Fixed scale factors: multiply gives x * k in 32 bits; divide gives a 16-bit
// result, by arithmetic shift for 128, 64 and 32 (toward minus infinity) and
// by a quotient truncated toward zero for the others.
int32_t KVFMul128(int32_t x);
int32_t KVFMul117(int32_t x);
int32_t KVFMul94(int32_t x);
int32_t KVFMul86(int32_t x);
int32_t KVFMul64(int32_t x);
int32_t KVFMul43(int32_t x);
int32_t KVFMul35(int32_t x);
int32_t KVFMul32(int32_t x);
int32_t KVFMul20(int32_t x);
int16_t KVFDiv128(int32_t x);
int16_t KVFDiv117(int32_t x);
int16_t KVFDiv94(int32_t x);
int16_t KVFDiv86(int32_t x);
int16_t KVFDiv64(int32_t x);
int16_t KVFDiv43(int32_t x);
int16_t KVFDiv35(int32_t x);
int16_t KVFDiv32(int32_t x);
int16_t KVFDiv20(int32_t x);
