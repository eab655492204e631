/*
 * Builds SVG text: numbers are formatted through format, and svgDocument puts the opening tag,
 * optional defs and closing tag around a body.
 */
#include "tools/artkit/svg_text.h"

#include <cstdarg>
#include <cstdio>

namespace artkit {

std::string format(const char* fmt, ...) {
  char buf[4096];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

std::string num(double v) { return format("%.2f", v); }

namespace {
// Two decimals at most, and whole sizes as the integers they are.
std::string size(double v) {
  // "12.50" becomes "12.5" and "40.00" becomes "40". The decimal point stops the stripping, so 100
  // keeps its zeros.
  std::string s = num(v);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

std::string svgOpen(double width, double height, double viewX) {
  const std::string w = size(width), h = size(height);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"" + size(viewX) +
         " 0 " + w + " " + h + "\">\n";
}

std::string svgDocument(double width, double height, const std::string& body, const std::string& defs, double viewX) {
  return svgOpen(width, height, viewX) + (defs.empty() ? "" : "<defs>" + defs + "</defs>\n") + body + kSvgClose;
}

}  // namespace artkit
