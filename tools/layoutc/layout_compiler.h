// The layout compiler: a readable layout source (JSON, one file per form)
// becomes a kFRM resource with exact record lengths plus the kSTR strings it
// names. The dump prints a kFRM back readably. The source format is described
// in content/layouts/README.md.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/kv_layout_format.h"
#include "core/kv_types.h"

struct CompiledLayout {
  uint16_t formId = 0;
  KVFLayout layout;
  std::vector<uint8_t> kfrm;
  // String id -> 8-bit text with its terminating zero byte (a kSTR resource).
  std::map<uint16_t, std::vector<uint8_t>> strings;
};

// The LayoutTable's index names (content/layout_tables/index.json): name -> index.
using LayoutIndexNames = std::map<std::string, uint16_t>;

// Pieces several layouts share (content/layouts/shared/pieces.json): named
// frames (eight blob ids) and title bars (three), written "@name", and named
// styles, sets of fields a form or gadget takes unless it sets them itself.
struct LayoutPiecesData;
struct LayoutPieces {
  std::shared_ptr<const LayoutPiecesData> data;
};

// Reads a pieces source; the error names the file and the piece.
KVStatus ReadLayoutPieces(const std::string& source, const std::string& where, LayoutPieces& out,
                          std::string& error);

// Compiles one source text; `where` names the file in error messages. On
// failure the error names the file, the gadget and the field. With index
// names, indexes may be written "@name", and every index must be a named one.
// With pieces, the layout may name them.
KVStatus CompileLayoutSource(const std::string& source, const std::string& where,
                             CompiledLayout& out, std::string& error,
                             const LayoutIndexNames* indexNames = nullptr,
                             const LayoutPieces* pieces = nullptr);

// Adds the strings of one layout to a set shared by several layouts; the same
// id with another text is an error.
KVStatus MergeLayoutStrings(const CompiledLayout& layout, const std::string& where,
                            std::map<uint16_t, std::vector<uint8_t>>& strings,
                            std::string& error);

// Prints a kFRM readably; a damaged resource prints the reader's complaint.
std::string DumpLayout(const uint8_t* data, size_t size);
