// Message boxes: type bits, caption, text, buttons in; the button pressed out.
// The values are the handheld's own so alert styles pass unchanged.
#pragma once
#include <cstdint>
#include <string>

namespace pf {

enum : uint32_t {
  kBoxOk = 0x0,
  kBoxOkCancel = 0x1,
  kBoxYesNo = 0x4,
  kBoxButtonMask = 0xF,
  kBoxIconStop = 0x10,
  kBoxIconQuestion = 0x20,
  kBoxIconExclamation = 0x30,
  kBoxIconInformation = 0x40,
  kBoxIconMask = 0xF0,
  kBoxTopmost = 0x40000,
  kBoxSetForeground = 0x10000,
};

enum : int32_t { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Shows a modal box and returns kIdOk, kIdCancel, kIdYes or kIdNo
// (0 when it could not be shown). The headless back end records it and
// answers from its queue of answers.
int32_t messageBox(uintptr_t owner, const char16_t* text, const char16_t* caption, uint32_t style);

}  // namespace pf
