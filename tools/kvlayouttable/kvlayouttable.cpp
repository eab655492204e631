// kvlayouttable DIR --header FILE --source FILE
// Writes the game's LayoutTables and their index constants from DIR.
#include <cstdio>
#include <string>

#include "tools/kvlayouttable/layout_tables.h"

// Turns a folder of layout tables into a C++ header and source, reading and checking the whole
// folder before it writes either file, and exits with 2 for wrong usage and 1 for a failed read or
// write.
int main(int argc, char** argv) {
  std::string folder, header, source;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--header" && i + 1 < argc) header = argv[++i];
    else if (a == "--source" && i + 1 < argc) source = argv[++i];
    else if (folder.empty() && a[0] != '-') folder = a;
    else {
      std::fprintf(stderr, "usage: kvlayouttable DIR --header FILE --source FILE\n");
      return 2;
    }
  }
  if (folder.empty() || header.empty() || source.empty()) {
    std::fprintf(stderr, "usage: kvlayouttable DIR --header FILE --source FILE\n");
    return 2;
  }
  kvlt::LayoutTables tables;
  std::string error;
  if (!kvlt::readLayoutTables(folder, tables, error)) {
    std::fprintf(stderr, "kvlayouttable: %s\n", error.c_str());
    return 1;
  }
  // The header goes first, and a failure there skips the source; a file whose text is already
  // right counts as written.
  if (!kvlt::writeIfChanged(header, kvlt::generateHeader(tables)) ||
      !kvlt::writeIfChanged(source, kvlt::generateSource(tables))) {
    std::fprintf(stderr, "kvlayouttable: cannot write the outputs\n");
    return 1;
  }
  return 0;
}
