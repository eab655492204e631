// kind "layouts": a folder of form layout sources (form_<id>.json, format in
// content/layouts/README.md). Each becomes the form's kFRM; every string the
// layouts define becomes a kSTR (one id, one text across all layouts). An
// optional "pieces" file holds the frames, title bars and styles they share.
#include <algorithm>

#include "tools/kvcc/kinds.h"
#include "tools/kvlayouttable/layout_tables.h"
#include "tools/layoutc/layout_compiler.h"

namespace kvcc {

bool compileLayouts(const nlohmann::json& entry, Context& ctx, std::vector<Resource>& out, std::string& error) {
  if (!checkKeys(entry, {"kind", "source", "layoutTable", "pieces", "comment"}, "layouts", error)) return false;
  // The LayoutTable's sources, whose index names the layouts may use and must keep to.
  LayoutIndexNames names;
  const bool withNames = entry.contains("layoutTable");
  if (withNames) {
    if (!entry["layoutTable"].is_string()) {
      error = "layouts: \"layoutTable\" must name a folder";
      return false;
    }
    const std::filesystem::path tableDir = ctx.resolve(entry["layoutTable"]);
    if (!kvlt::readLayoutIndexNames(tableDir.string(), names, error)) return false;
    ctx.inputs.push_back(tableDir / "index.json");
  }
  // The pieces the layouts share (frames, title bars, styles), named in them.
  LayoutPieces pieces;
  if (entry.contains("pieces")) {
    if (!entry["pieces"].is_string()) {
      error = "layouts: \"pieces\" must name a file";
      return false;
    }
    const std::filesystem::path path = ctx.resolve(entry["pieces"]);
    std::string text;
    if (!readInputText(path, ctx, text, error)) return false;
    if (ReadLayoutPieces(text, path.string(), pieces, error) != kKVOk) return false;
  }
  std::vector<std::filesystem::path> files;
  if (!listSourceFolder(entry, ctx, "layouts", ".json", files, error)) return false;
  std::map<uint16_t, std::vector<uint8_t>> strings;
  std::map<uint16_t, std::string> origins;
  for (const auto& path : files) {
    std::string text;
    if (!readInputText(path, ctx, text, error)) return false;
    CompiledLayout c;
    if (CompileLayoutSource(text, path.string(), c, error, withNames ? &names : nullptr, &pieces) != kKVOk) return false;
    if (MergeLayoutStrings(c, path.string(), strings, error) != kKVOk) return false;
    for (const auto& [id, bytes] : c.strings) origins.emplace(id, path.string());
    Resource r;
    r.type = KV_FOURCC('k', 'F', 'R', 'M');
    r.id = c.formId;
    r.data = std::move(c.kfrm);
    r.origin = path.string();
    out.push_back(std::move(r));
  }
  appendStringResources(strings, origins, out);
  return true;
}

bool validateLayout(const Resource& r, std::string& error) {
  KVFLayout layout;
  KVFLayoutError err;
  if (KVFReadLayout(r.data.data(), r.data.size(), layout, &err) != kKVOk) {
    error = "kFRM " + std::to_string(r.id) + ": byte " + std::to_string(err.offset) + ": " + err.what;
    return false;
  }
  if (layout.records.size() != layout.recordCount) {
    error = "kFRM " + std::to_string(r.id) + ": a record of an unknown kind";
    return false;
  }
  size_t length = kKVFLayoutHeaderSize;
  for (const auto& rec : layout.records) length += KVFRecordLength(rec);
  if (length != r.data.size()) {
    error = "kFRM " + std::to_string(r.id) + ": " + std::to_string(r.data.size() - length) + " bytes after the records";
    return false;
  }
  return true;
}

std::string dumpLayout(const uint8_t* data, size_t size) { return DumpLayout(data, size); }

}  // namespace kvcc
