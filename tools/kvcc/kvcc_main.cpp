// kvcc: the content compiler.
//   kvcc build MANIFEST OUTDIR [--gen DIR] [--stamp FILE]   build every database of the manifest
//   kvcc dump FILE.pdb...                                    list header, entries, sizes and contents
//   kvcc check FILE.pdb...                                   validate databases and their resources
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/kvcc/kvcc.h"
#include "tools/tool_files.h"

namespace {

int usage() {
  std::cerr << "usage: kvcc build MANIFEST OUTDIR [--gen DIR] [--stamp FILE]\n"
               "       kvcc dump FILE.pdb...\n"
               "       kvcc check FILE.pdb...\n";
  return 2;
}

// Returns 0 on success, 1 when a file or the build fails, and 2 through usage() for a command line
// it cannot use. The first test guarantees that argv[2] exists below.
int run(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string cmd = argv[1];
  if (cmd == "dump" || cmd == "check") {
    // One bad file sets the status to 1 and the loop goes on, so a single run reports on all the
    // files named.
    int status = 0;
    for (int i = 2; i < argc; ++i) {
      std::vector<uint8_t> file;
      if (!toolfiles::readFile(argv[i], file)) {
        std::cerr << argv[i] << ": cannot read\n";
        status = 1;
        continue;
      }
      std::string out;
      if (cmd == "dump") {
        // The heading appears from two files up: argc is 3 with one file and 4 with two.
        if (argc > 3) std::cout << "== " << argv[i] << "\n";
        bool ok = kvcc::dumpDatabase(file, out);
        // Printed before ok is looked at, so text gathered ahead of a failure is still shown.
        std::cout << out;
        if (!ok) status = 1;
      } else if (!kvcc::checkDatabase(file, out)) {
        std::cerr << argv[i] << ": " << out << "\n";
        status = 1;
      }
    }
    return status;
  }
  if (cmd == "build" && argc >= 4) {
    std::filesystem::path gen, stamp;
    for (int i = 4; i < argc; ++i) {
      std::string a = argv[i];
      // A flag in last place has no value to take, so it falls through to usage() like an unknown
      // word.
      if (a == "--gen" && i + 1 < argc) gen = argv[++i];
      else if (a == "--stamp" && i + 1 < argc) stamp = argv[++i];
      else return usage();
    }
    std::vector<std::string> written;
    std::vector<std::filesystem::path> inputs;
    std::string error;
    if (!kvcc::buildManifest(argv[2], argv[3], gen, written, inputs, error)) {
      std::cerr << "kvcc: " << error << "\n";
      return 1;
    }
    // Reached only after a successful build; a failed one leaves an earlier stamp untouched.
    if (!stamp.empty()) {
      std::ofstream s(stamp, std::ios::trunc);
      for (const std::string& w : written) s << w << "\n";
    }
    return 0;
  }
  return usage();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "kvcc: " << e.what() << "\n";
    return 1;
  }
}
