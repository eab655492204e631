/*
 * Keeps a table of platform font handles, one selected handle and a stack of earlier selections,
 * and measures and draws text with the selected font. KVStartFont must run first, because it
 * allocates the table that the create, delete and select calls check for. The table owns the
 * handles; the selection and the stack merely refer to them, so deleting a font also clears it
 * there. KVSetFont saves the earlier selection for KVRestoreFont, while KVSwitchFont replaces it
 * without saving.
 */
#include "core/kv_font.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "core/kv_font_platform.h"
#include "core/kv_plane.h"
#include "core/kv_screen.h"
#include "platform/pf_text.h"

namespace {
pf::FontHandle* gFonts = nullptr;  // the table, kKVFontCount slots
pf::FontHandle gStack[kKVFontCount] = {};
int16_t gDepth = 0;
pf::FontHandle gSelected = 0;      // what the draw context holds
bool gStartFailed = false;         // the last KVStartFont made not all its fonts

const char16_t kDefaultFace[] = u"Tahoma";
struct DefaultFont {
  int32_t height;
  bool bold;
};
// Plain and bold alternate. The last four repeat the first four at twice the height, which is what
// the step of 4 in KVSetFont relies on.
constexpr DefaultFont kDefaults[8] = {{14, false}, {14, true}, {18, false}, {18, true},
                                      {28, false}, {28, true}, {36, false}, {36, true}};

bool inTable(int32_t index) { return gFonts && index >= 0 && index < kKVFontCount; }

// A font going away must not stay selected or saved.
void forget(pf::FontHandle font) {
  // Saved entries are zeroed but gDepth stays, so later KVRestoreFont calls still match their
  // KVSetFont calls.
  if (!font) return;
  if (gSelected == font) gSelected = 0;
  for (auto& saved : gStack)
    if (saved == font) saved = 0;
}

size_t textLength(const char16_t* text) {
  size_t n = 0;
  while (text && text[n]) ++n;
  return n;
}
}  // namespace

void KVFindFontsAhead() { pf::findTypefaceAhead(kDefaultFace); }

KVStatus KVStartFont() {
  // Releases the fonts of an earlier start, whose table pointer would otherwise be overwritten.
  KVStopFont();
  gStartFailed = false;
  gFonts = new (std::nothrow) pf::FontHandle[kKVFontCount]();
  if (!gFonts) return kKVErrNoMemory;
  gDepth = 0;
  std::fill(std::begin(gStack), std::end(gStack), pf::FontHandle(0));
  // A failure here does not undo the start: the table stays in use with the fonts that could be
  // made.
  const KVStatus status = KVCreateDefaultFonts();
  gStartFailed = status < 0;
  // The draw context starts with a plain font, as a device context does.
  gSelected = gFonts[0];
  return status;
}

std::u16string KVFontStartProblem() { return gStartFailed ? pf::typefaceProblem() : std::u16string(); }

KVStatus KVStopFont() {
  if (gFonts) {
    for (int32_t i = 0; i < kKVFontCount; ++i) pf::deleteFont(gFonts[i]);
    delete[] gFonts;
    gFonts = nullptr;
  }
  gSelected = 0;
  gDepth = 0;
  std::fill(std::begin(gStack), std::end(gStack), pf::FontHandle(0));
  return kKVOk;
}

KVStatus KVCreateDefaultFonts() {
  KVStatus first = kKVOk;
  for (int32_t i = 0; i < 8; ++i) {
    const KVStatus s = KVCreateFont(i, kDefaultFace, kDefaults[i].height, kDefaults[i].bold, 0);
    // Later fonts are still tried after a failure; the first error is the one reported.
    if (s < 0 && first == kKVOk) first = s;
  }
  return first;
}

KVStatus KVCreateFont(int32_t index, const char16_t* face, int32_t height, int32_t bold, int32_t italic) {
  if (!inTable(index)) return kKVErrListFull;
  // The old font goes first, so a failed creation leaves the slot empty. If it was selected,
  // nothing is selected until the next select call.
  KVDeleteFont(index);
  const pf::FontHandle font = pf::createFont(face ? face : kDefaultFace, height, bold != 0, italic != 0);
  if (!font) return kKVErrGeneral;
  gFonts[index] = font;
  return kKVOk;
}

KVStatus KVCreateFontIndirect(int32_t index, const KVLogicalFont* logicalFont) {
  if (!logicalFont) return kKVErrGeneral;
  char16_t face[33] = {};
  std::memcpy(face, logicalFont->face, sizeof(logicalFont->face));
  // A negative height names the character height; the cell is near 1.16 times it.
  int32_t height = logicalFont->height;
  // Adding 50 rounds to the nearest unit: -12 gives (1392 + 50) / 100 = 14.
  if (height < 0) height = (-height * 116 + 50) / 100;
  return KVCreateFont(index, face[0] ? face : kDefaultFace, height, logicalFont->weight >= 700,
                      logicalFont->italic);
}

KVStatus KVDeleteFont(int32_t index) {
  if (!inTable(index)) return kKVErrListFull;
  // Must come before the slot is cleared, since it searches by the handle.
  forget(gFonts[index]);
  pf::deleteFont(gFonts[index]);
  gFonts[index] = 0;
  return kKVOk;
}

KVStatus KVSetFont(int32_t index) {
  // On wide screens callers keep using 0..3 and get slots 4..7. KVSwitchFont takes its index as it
  // is.
  if (KVGetScreenWidth() > 320) index += 4;
  if (!inTable(index)) return kKVErrListFull;
  // Saved even when the slot turns out empty, so a successful call is matched by one
  // KVRestoreFont.
  const pf::FontHandle previous = gSelected;
  // An empty slot selects nothing, as the device context refuses it.
  if (gFonts[index]) gSelected = gFonts[index];
  if (gDepth >= kKVFontCount) return kKVErrGeneral;
  gStack[gDepth++] = previous;
  return kKVOk;
}

KVStatus KVSwitchFont(int32_t index) {
  if (!inTable(index)) return kKVErrListFull;
  if (gFonts[index]) gSelected = gFonts[index];
  return kKVOk;
}

KVStatus KVRestoreFont() {
  if (gDepth == 0) return kKVOk;
  --gDepth;
  // A zero entry, from a deleted font or from no selection, leaves the current font in place.
  if (gStack[gDepth]) gSelected = gStack[gDepth];
  return kKVOk;
}

// The height of one "*" stands for the height of the selected font.
int16_t KVGetFontHeight() { return int16_t(pf::measureText(gSelected, u"*", 1).height); }

uintptr_t KVGetSelectedFont() { return gSelected; }
uintptr_t KVGetFontHandle(int32_t index) { return inTable(index) ? gFonts[index] : 0; }
int32_t KVGetFontDepth() { return gDepth; }

KVTextSize KVMeasureText(const char16_t* text) {
  const pf::TextExtent e = pf::measureText(gSelected, text, int(textLength(text)));
  return KVTextSize{e.width, e.height};
}

KVStatus KVDrawText(const char16_t* text, int32_t x, int32_t y, int32_t align, int32_t colourIndex) {
  const int length = int(textLength(text));
  const pf::TextExtent e = pf::measureText(gSelected, text, length);
  int32_t left = x;
  // With x = 100 and a width of 31, centred text starts at 85 and right-aligned text at 69. Other
  // align values start at x.
  if (align == 1) left = x - e.width / 2;
  if (align == 2) left = x - e.width;
  KVPlane* target = KVGetDrawPlane();
  if (!target || !target->pixels || length == 0) return kKVOk;
  pf::drawText(gSelected, text, length, target->pixels, target->rowLength, target->width, target->height, left, y,
               KVColourIndexTo565(colourIndex));
  return kKVOk;
}

KVStatus KVDrawStringResource(uint16_t stringId, int32_t x, int32_t y, int32_t align, int32_t colourIndex) {
  char16_t buffer[1024];
  if (!KVLoadStringForText(stringId, buffer, 1024)) return kKVErrResourceNotFound;
  return KVDrawText(buffer, x, y, align, colourIndex);
}

// The buffer must hold 1024 characters, because that capacity is passed on whatever its real size.
KVStatus KVLoadStringToBuffer(char16_t* buffer, uint16_t stringId) {
  if (!buffer) return kKVErrGeneral;
  return KVLoadStringForText(stringId, buffer, 1024) ? kKVOk : kKVErrResourceNotFound;
}
