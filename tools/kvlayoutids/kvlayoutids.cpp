// kvlayoutids NAMES LAYOUTS --strings FILE... --out DIR
// Writes DIR/<screen>_ids.h for each names file of the folder NAMES, after
// checking every name against the layouts of LAYOUTS and the string files.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/kvlayoutids/layout_ids.h"
#include "tools/kvlayouttable/layout_tables.h"

namespace {
int usage() {
  std::fprintf(stderr, "usage: kvlayoutids NAMES LAYOUTS --strings FILE... --out DIR\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> folders, strings;
  std::string out;
  bool inStrings = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Also ends a list of string files, so plain words after it count as folders again. Without a
    // value it drops to the test for a leading dash and gets the usage text.
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
      inStrings = false;
    } else if (a == "--strings") {
      inStrings = true;
    } else if (a.empty() || a[0] == '-') {
      return usage();
    } else if (inStrings) {
      strings.push_back(a);
    } else {
      folders.push_back(a);
    }
  }
  // Order matters: the first folder holds the names files, the second the layouts.
  if (folders.size() != 2 || out.empty()) return usage();
  kvli::Defined defined;
  std::string error;
  bool ok = kvli::readLayouts(folders[1], defined, error);
  // ok guards this loop and the later one, so work stops at the first failure and its message
  // survives.
  for (size_t i = 0; ok && i < strings.size(); ++i) ok = kvli::readStringFile(strings[i], defined, error);
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folders[0], ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // ec has to be tested before create_directories below sets it anew.
  if (ok && ec) {
    error = folders[0] + ": cannot be listed";
    ok = false;
  }
  // A directory is listed in no fixed order; sorting makes the same bad file the one reported on
  // each run.
  std::sort(files.begin(), files.end());
  std::filesystem::create_directories(out, ec);
  // Headers are written one by one, so those ahead of a bad names file stay in place.
  for (size_t i = 0; ok && i < files.size(); ++i) {
    kvli::Screen screen;
    ok = kvli::readScreen(files[i].string(), defined, screen, error);
    if (ok && !kvlt::writeIfChanged(out + "/" + screen.name + "_ids.h", kvli::generateHeader(screen))) {
      error = out + ": cannot write " + screen.name + "_ids.h";
      ok = false;
    }
  }
  if (!ok) {
    std::fprintf(stderr, "kvlayoutids: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
