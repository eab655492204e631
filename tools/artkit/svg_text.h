// The text every generated picture begins and ends with, and the two ways
// the generators write numbers into it.
#pragma once
#include <string>

namespace artkit {

// printf into a string; a piece of a picture is short (at most 4095 bytes).
__attribute__((format(printf, 1, 2))) std::string format(const char* fmt, ...);

// A coordinate with two decimals.
std::string num(double v);

// The opening tag of a picture width x height pixels showing the same size
// of drawing from viewX across, and the whole document around a drawing
// (its defs, when there are any, first).
std::string svgOpen(double width, double height, double viewX = 0);
constexpr const char* kSvgClose = "</svg>\n";
std::string svgDocument(double width, double height, const std::string& body, const std::string& defs = "",
                        double viewX = 0);

}  // namespace artkit
