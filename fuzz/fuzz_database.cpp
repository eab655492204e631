// The database reader over arbitrary bytes: the table parser in memory, the
// real open/load path through a file, and the resource manager's kRIL and
// kGML readers over the same bytes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/kv_database.h"
#include "core/kv_resource.h"
#include "fuzz/fuzz_bytes_source.h"
#include "platform/pf_folders.h"

namespace {

class MemorySource : public FuzzBytesSource {
 protected:
  bool serves(uint32_t type, uint16_t id) const override {
    return (type == kKVTypeRIL && id == 1) || (type == kKVTypeGML && id == 0) || type == kKVTypeSTR;
  }
};

struct TempFolder {
  std::string dir;
  ~TempFolder() {
    if (dir != "/tmp") ::rmdir(dir.c_str());
  }
};

std::string folder() {
  static TempFolder tmp{[] {
    char tmpl[] = "/tmp/kvfuzzdb-XXXXXX";
    const char* p = ::mkdtemp(tmpl);
    std::string d = p ? p : "/tmp";
    pf::setFolderOverride("SaveDir", d);
    pf::setFolderOverride("InstallDir", "");
    return d;
  }()};
  return tmp.dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  volatile uint32_t sink = 0;
  for (bool resource : {true, false}) {
    for (bool mend : {false, true}) {
      KVPdbHeader h;
      std::vector<KVPdbEntryInfo> entries;
      KVPdbRepair repair;
      if (KVParsePdb(data, size, size, resource, h, entries, mend ? &repair : nullptr) == kKVOk)
        for (const KVPdbEntryInfo& e : entries)
          for (uint32_t i = 0; i < e.size; i += 64) sink = sink + data[e.offset + i];
    }
  }

  // The file path: open (full and lazy), load, edit and write back.
  const std::string path = folder() + "/Fuzz.pdb";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const uint32_t type = size >= 64 ? (uint32_t(data[60]) << 24 | data[61] << 16 | data[62] << 8 | data[63]) : 0;
    const uint32_t creator = size >= 68 ? (uint32_t(data[64]) << 24 | data[65] << 16 | data[66] << 8 | data[67]) : 0;
    {
      CKVResourceDatabaseWin32 lazy;
      if (lazy.open(u"Fuzz", creator, type, true, true) == kKVOk) {
        // Hostile input may be refused; only crashes count.
        (void)lazy.loadAll();
        for (uint16_t i = 0; i < lazy.getResourceCount(); ++i) {
          uint32_t t = 0, s = 0;
          uint16_t id = 0;
          (void)lazy.getResourceInfo(i, t, id, s);
          s = lazy.getResourceSize(t, id);  // a repeated (type, id) answers with its first entry
          if (const uint8_t* p = lazy.getResource(t, id); p && s) sink = sink + p[s - 1];
        }
      }
    }
    for (bool mend : {false, true}) {
      CKVResourceDatabaseWin32 full;
      full.repairTables(mend);  // as user databases are read
      if (full.open(u"Fuzz", creator, type, false, true) == kKVOk) {
        (void)full.addResource(1, 1, 4, "edit");
        (void)full.close();
      }
    }
    CKVRecordDatabaseWin32 rec;
    if (rec.open(u"Fuzz", creator, type, true) == kKVOk)
      for (uint16_t i = 0; i < rec.getRecordCount(); ++i)
        if (uint32_t s = rec.getRecordSize(i)) sink = sink + rec.getRecord(i)[s - 1];
    std::remove(path.c_str());
  }

  // The same bytes as a remap list, a mode list and a string.
  CKVResourceManager m;
  auto src = std::make_unique<MemorySource>();
  src->data = size ? data : nullptr;
  src->size = size;
  m.addSource(std::move(src));
  (void)m.setGraphicsMode('J', 1036);
  if (KVResourceHandle s = m.getString(1)) sink = sink + s->getTextLength();
  (void)sink;
  return 0;
}
