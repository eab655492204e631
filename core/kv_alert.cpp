/*
 * Turns status codes and linked strings into message boxes and their answers. KVOnError offers a
 * status to the application's hook first; if that declines, KVAlertForStatus picks a string id,
 * KVAlert loads the string and KVShowAlertText splits it at '|' and shows it. An id of 0, a
 * missing string or too few fields end that path without a box. The other boxes take their text
 * from the caller or build it here and go straight to the platform.
 */
#include "core/kv_alert.h"

#include <algorithm>
#include <new>
#include <string>

#include "core/kv_app_hooks.h"
#include "core/kv_core_state.h"
#include "core/kv_font.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "platform/pf_msgbox.h"
#include "platform/pf_resources.h"

uint16_t KVAlertForStatus(KVStatus status, int32_t* result) {
  int32_t r = 1;
  uint16_t id = 0;
  switch (status) {
    case kKVErrNoScreenMode: id = kKVAlertNoScreenMode; break;
    // Both end without a box: id 0 makes KVOnError skip KVAlert, and the result stays 1. Only the
    // default case gives 2.
    case kKVErrOtherInstance:
    case kKVErrQuit: id = 0; break;
    case kKVErrStreamOverrun: id = kKVAlertNoStorage; break;
    case kKVErrNoMemory: id = kKVAlertNoMemory; break;
    case kKVErrGraphicsDatabase: id = kKVAlertGraphicsDatabase; break;
    case kKVErrListFull: id = kKVAlertListFull; break;
    default: id = kKVAlertGeneral; r = 2; break;
  }
  if (result) *result = r;
  return id;
}

int32_t KVOnError(KVStatus status) {
  // Any answer but kKVNotHandled means the application dealt with the status, so no box follows.
  if (AppOnError(status) != kKVNotHandled) return 1;
  int32_t result = 1;
  uint16_t id = KVAlertForStatus(status, &result);
  // A typeface missing at start is the player's to mend: the box names it
  // and its package instead of calling it an internal error.
  std::u16string face = id == kKVAlertGeneral ? KVFontStartProblem() : std::u16string();
  if (!face.empty()) {
    std::replace(face.begin(), face.end(), u'|', u'/');  // the alert's own separator
    // The words around the name take 23 and 5 characters, so 900 make at most 928. A text cut at
    // 1000 could lose its last field, and then no box would show at all.
    if (face.size() > 900) face.resize(900);            // an alert holds 1000 characters
    (void)KVShowAlertText((u"ERROR|Typeface missing|" + face + u"|Exit").c_str());
    return result;
  }
  if (id) KVAlert(id);
  return result;
}

int32_t KVLoadString(uint16_t id, char16_t* buffer, int32_t capacity) {
  if (!buffer || capacity <= 0) return 0;
  // Terminated before the lookup, so that id 0 or a missing string leaves an empty text.
  buffer[0] = 0;
  const char16_t* text = id ? pf::findLinkedString(id) : nullptr;
  if (!text) return 0;
  return int32_t(KVStrCopy(buffer, size_t(capacity), text));
}

char16_t* KVLoadStringCopy(uint16_t id) {
  char16_t buffer[256];
  // KVLoadString gives 0 for a missing and for an empty string alike. This lookup tells them
  // apart: an empty string still gets a buffer, of one character.
  if (!pf::findLinkedString(id)) return nullptr;
  int32_t n = KVLoadString(id, buffer, 256);
  char16_t* copy = new (std::nothrow) char16_t[size_t(n) + 1];
  if (!copy) return nullptr;
  KVStrCopy(copy, size_t(n) + 1, buffer);
  return copy;
}

namespace {

bool equalsNoCase(const char16_t* a, const char16_t* b) { return KVStrCompareNoCase(a, b) == 0; }

}  // namespace

uint16_t KVShowAlertText(const char16_t* alert) {
  if (!alert) return kKVAlertNone;
  // Four fields separated by '|'; a run of separators counts as one, so an
  // empty field leaves too few fields.
  char16_t work[1001];
  // Works on a copy, since the split writes terminators over the separators.
  KVStrCopy(work, 1001, alert);
  const char16_t* fields[4] = {};
  int count = 0;
  char16_t* p = work;
  // "ERROR||Text|Exit" yields three fields and shows nothing. Whatever follows a fourth field's
  // separator is ignored.
  while (count < 4) {
    while (*p == u'|') ++p;
    if (!*p) break;
    fields[count++] = p;
    while (*p && *p != u'|') ++p;
    if (*p) *p++ = 0;
  }
  if (count < 4) return kKVAlertNone;

  // An unknown type adds no icon and an unknown button word, such as Exit, no button flag; the box
  // still shows.
  uint32_t style = pf::kBoxSetForeground;
  if (equalsNoCase(fields[0], u"CONFIRMATION")) style |= pf::kBoxIconQuestion;
  else if (equalsNoCase(fields[0], u"WARNING")) style |= pf::kBoxIconExclamation;
  else if (equalsNoCase(fields[0], u"ERROR")) style |= pf::kBoxIconStop;
  else if (equalsNoCase(fields[0], u"INFORMATION")) style |= pf::kBoxIconInformation;
  if (equalsNoCase(fields[3], u"OKCancel")) style |= pf::kBoxOkCancel;
  else if (equalsNoCase(fields[3], u"YesNo")) style |= pf::kBoxYesNo;

  const int32_t answer = pf::messageBox(gKVShell.mainWindow, fields[2], fields[1], style);
  if (answer == pf::kIdOk || answer == pf::kIdYes) return kKVAlertOk;
  if (answer == pf::kIdCancel || answer == pf::kIdNo) return kKVAlertCancel;
  return kKVAlertNone;
}

uint16_t KVAlert(uint16_t id) {
  // The program carries no dialog resources, so every alert is its string.
  char16_t text[1001];
  if (KVLoadString(id, text, 1001) == 0) return kKVAlertNone;
  return KVShowAlertText(text);
}

uint16_t KVShowAlert(uint16_t id) { return KVAlert(id); }

bool KVAskApplicationQuestion(const char16_t* text) {
  return pf::messageBox(0, text ? text : u"", u"Application Message",
                        pf::kBoxYesNo | pf::kBoxIconQuestion | pf::kBoxSetForeground | pf::kBoxTopmost) == pf::kIdYes;
}

void KVShowApplicationMessage(const char16_t* text) {
  pf::messageBox(0, text ? text : u"", u"Application Message",
                 pf::kBoxOk | pf::kBoxSetForeground | pf::kBoxTopmost);
}

int32_t KVShowBuildDetails(const char16_t* applicationDate, const char16_t* applicationTime) {
  char16_t date[32], time[32], text[256];
  // The compiler stamps these when it compiles this source file; the application's own date and
  // time come from the caller.
  KVStrCopyAscii(date, 32, __DATE__);
  KVStrCopyAscii(time, 32, __TIME__);
  KVFormatString(text, 256, u"KCL Build:\n%s\n%s\n\nApplication Build:\n%s\n%s", time, date,
                 applicationTime ? applicationTime : u"", applicationDate ? applicationDate : u"");
  return pf::messageBox(0, text, u"Build Details", pf::kBoxOk | pf::kBoxTopmost);
}

KVStatus KVCheckPlatform() {
  const uint16_t platform = KVGetPlatform();
  // Accepts 0x0300 to 0x03FF except kKVPlatformPalmSize; anything else shows the platform alert
  // and then fails.
  if ((platform >> 8) == 3 && platform != kKVPlatformPalmSize) return kKVOk;
  KVAlert(kKVAlertPlatform);
  return kKVErrGeneral;
}

int32_t KVRunDialog(const char16_t*) {
  // No dialog resources exist in this program.
  return -1;
}
