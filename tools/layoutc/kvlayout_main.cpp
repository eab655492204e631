// kvlayout: compiles layout sources into kFRM and kSTR resource files, and
// dumps a kFRM readably.
//   kvlayout compile OUTDIR [--table DIR] [--pieces FILE] SOURCE.json...
//                                            writes OUTDIR/kFRM_<id>.bin, OUTDIR/kSTR_<id>.bin
//   kvlayout dump FILE
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "tools/kvlayouttable/layout_tables.h"
#include "tools/layoutc/layout_compiler.h"
#include "tools/tool_files.h"

namespace {


}  // namespace

// Runs one of two modes and returns 0 on success, 1 when a file or source is refused, and 2 with
// the usage text when the arguments fit neither mode. A compile goes through its sources in order
// and stops at the first error, so kFRM files of earlier sources are already on disk by then,
// while no kSTR file is written until the last source has passed.
int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "dump") {
    std::string data;
    if (!toolfiles::readFile(argv[2], data)) {
      std::cerr << argv[2] << ": cannot read\n";
      return 1;
    }
    std::cout << DumpLayout(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    return 0;
  }
  if (argc >= 4 && std::string(argv[1]) == "compile") {
    const std::filesystem::path outDir = argv[2];
    std::filesystem::create_directories(outDir);
    std::map<uint16_t, std::vector<uint8_t>> strings;
    std::map<uint16_t, std::string> forms;
    int first = 3;
    LayoutIndexNames names;
    bool withNames = false;
    LayoutPieces pieces;
    // Options count only before the first source, and each takes two arguments. A second --pieces
    // replaces the first, because ReadLayoutPieces clears its output before reading.
    while (first + 1 < argc && (std::string(argv[first]) == "--table" || std::string(argv[first]) == "--pieces")) {
      std::string src, error;
      const std::string option = argv[first], path = argv[first + 1];
      if (option == "--table") {
        withNames = kvlt::readLayoutIndexNames(path, names, error);
        if (!withNames && error.empty()) error = path + ": cannot read the layout table's names";
      } else if (!toolfiles::readFile(path, src)) {
        error = path + ": cannot read";
      } else {
        ReadLayoutPieces(src, path, pieces, error);
      }
      if (!error.empty()) {
        std::cerr << error << "\n";
        return 1;
      }
      first += 2;
    }
    for (int i = first; i < argc; ++i) {
      std::string src, error;
      if (!toolfiles::readFile(argv[i], src)) {
        std::cerr << argv[i] << ": cannot read\n";
        return 1;
      }
      CompiledLayout c;
      // The strings map is shared by the whole run, so two sources may define the same string id
      // only with the same bytes.
      if (CompileLayoutSource(src, argv[i], c, error, withNames ? &names : nullptr, &pieces) != kKVOk ||
          MergeLayoutStrings(c, argv[i], strings, error) != kKVOk) {
        std::cerr << error << "\n";
        return 1;
      }
      // A refused emplace leaves the earlier entry in place, so forms still holds the source that
      // claimed the id first and the message can name both.
      if (!forms.emplace(c.formId, argv[i]).second) {
        std::cerr << argv[i] << ": form id " << c.formId << " also in " << forms[c.formId] << "\n";
        return 1;
      }
      if (!toolfiles::writeFile(outDir / ("kFRM_" + std::to_string(c.formId) + ".bin"), c.kfrm)) return 1;
    }
    for (const auto& [id, text] : strings)
      if (!toolfiles::writeFile(outDir / ("kSTR_" + std::to_string(id) + ".bin"), text)) return 1;
    return 0;
  }
  std::cerr << "usage: kvlayout compile OUTDIR [--table DIR] [--pieces FILE] SOURCE.json... | kvlayout dump FILE\n";
  return 2;
}
