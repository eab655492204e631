#include "platform/pf_msgbox.h"

#include <algorithm>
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

using Fits = std::function<bool(std::u16string_view)>;

// The end of the word that begins at at: the next space, or, for a quoted
// name ('"' to the next '"'), the end of the word that closes it, spaces and
// all, so that a name with spaces in it stays whole on one line.
size_t wordEnd(std::u16string_view text, size_t at, const Fits& fits) {
  const size_t space = std::min(text.find(u' ', at), text.size());
  if (text[at] != u'"') return space;
  const size_t close = text.find(u'"', at + 1);
  if (close == std::u16string_view::npos || close < space) return space;
  const size_t end = std::min(text.find(u' ', close), text.size());
  return fits(text.substr(at, end - at)) ? end : space;
}

// Lays out one paragraph (no line breaks in it) into out. The spaces between
// two words on one line stay as the text has them; a line ends at a run of
// spaces, which is then dropped.
void wrapParagraph(std::u16string_view text, const Fits& fits, std::vector<std::u16string>& out) {
  std::u16string line;
  size_t at = 0;
  size_t gap = 0;  // the spaces in front of the next word
  while (at < text.size()) {
    if (text[at] == u' ') {
      ++at;
      ++gap;
      continue;
    }
    const size_t end = wordEnd(text, at, fits);
    std::u16string_view word = text.substr(at, end - at);
    at = end;
    const size_t spaces = gap;
    gap = 0;
    if (!line.empty()) {
      std::u16string joined = line;
      joined.append(spaces, u' ');
      joined += word;
      if (fits(joined)) {
        line = std::move(joined);
        continue;
      }
      out.push_back(std::move(line));
      line.clear();
    }
    // A word wider than a line is cut after its last '/' that fits, else
    // after as many characters as fit (one at the least).
    while (!fits(word)) {
      size_t fit = 1;
      while (fit < word.size() && fits(word.substr(0, fit + 1))) ++fit;
      const size_t slash = word.substr(0, fit).rfind(u'/');
      const size_t cut = (slash != std::u16string_view::npos && slash > 0) ? slash + 1 : fit;
      out.emplace_back(word.substr(0, cut));
      word.remove_prefix(cut);
    }
    line = word;
  }
  out.push_back(std::move(line));
}

}  // namespace

std::vector<std::u16string> wrapBoxLines(std::u16string_view text, const Fits& fits) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (;;) {
    const size_t newline = text.find(u'\n', start);
    wrapParagraph(
        text.substr(start, newline == std::u16string_view::npos ? std::u16string_view::npos : newline - start), fits,
        lines);
    if (newline == std::u16string_view::npos) break;
    start = newline + 1;
  }
  return lines;
}

std::u16string wrapBoxText(std::u16string_view text, size_t width) {
  if (width == 0) width = 1;
  std::u16string out;
  const auto lines = wrapBoxLines(text, [width](std::u16string_view line) { return line.size() <= width; });
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += u'\n';
    out += lines[i];
  }
  return out;
}

}  // namespace pf
