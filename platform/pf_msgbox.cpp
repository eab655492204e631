#include "platform/pf_msgbox.h"

#include <cstdio>

#include "platform/pf_backend_impl.h"
#include "platform/pf_utf8.h"
#include "platform/pf_window.h"

namespace pf {

int32_t messageBox(uintptr_t owner, const char16_t* text, const char16_t* caption, uint32_t style) {
  detail::Backend* b = detail::backend();
  if (!b) return 0;
  // A modal box disables its owner while it is up and enables it again when
  // it closes, as on the handheld; the owner restarts its timer on enabling.
  const bool owned = owner != 0 && owner == mainWindow();
  if (owned) sendMessage(owner, kMsgEnable, 0, 0);
  int32_t answer = b->messageBox(text ? text : u"", caption ? caption : u"", style);
  if (owned) sendMessage(owner, kMsgEnable, 1, 0);
  return answer;
}

int32_t tellUser(const std::u16string& text, uint32_t style) {
  std::fprintf(stderr, "maralto2: %s\n", utf8FromUtf16(text.c_str()).c_str());
  return messageBox(0, text.c_str(), kNoticeCaption, style | kBoxToldOnStderr);
}

namespace {

// Lays out one paragraph (no line breaks in it) into out.
void wrapParagraph(std::u16string_view text, size_t width, std::u16string& out) {
  std::u16string line;
  auto finishLine = [&] {
    out += line;
    out += u'\n';
    line.clear();
  };
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == u' ') {
      ++at;
      continue;
    }
    size_t end = text.find(u' ', at);
    if (end == std::u16string_view::npos) end = text.size();
    std::u16string_view word = text.substr(at, end - at);
    at = end;
    if (!line.empty() && line.size() + 1 + word.size() <= width) {
      line += u' ';
      line += word;
      continue;
    }
    if (!line.empty()) finishLine();
    // A word wider than a line is cut after its last '/' that fits, else at the width.
    while (word.size() > width) {
      size_t cut = word.rfind(u'/', width - 1);
      cut = (cut == std::u16string_view::npos || cut == 0) ? width : cut + 1;
      line = word.substr(0, cut);
      finishLine();
      word.remove_prefix(cut);
    }
    line = word;
  }
  out += line;
}

}  // namespace

std::u16string wrapBoxText(std::u16string_view text, size_t width) {
  if (width == 0) width = 1;
  std::u16string out;
  size_t start = 0;
  for (;;) {
    const size_t newline = text.find(u'\n', start);
    wrapParagraph(text.substr(start, newline == std::u16string_view::npos ? std::u16string_view::npos : newline - start),
                  width, out);
    if (newline == std::u16string_view::npos) break;
    out += u'\n';
    start = newline + 1;
  }
  return out;
}

}  // namespace pf
