// A framework without a display for the fuzz targets that restore saved form
// stacks: a save folder of its own, every layout id answering with two
// labels (so gadget blocks get read), the gadget factories and the forms the
// target registers.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/kv_database.h"
#include "core/kv_resource.h"
#include "core/kv_settings.h"
#include "fuzz/fuzz_bytes_source.h"
#include "framework/kvf_application.h"
#include "framework/kvf_factory.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget_kinds.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_layout.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_ui.h"
#include "platform/pf_folders.h"

namespace fuzzworld {

constexpr uint32_t kCreator = KV_FOURCC('K', 'v', 'M', '2');
constexpr uint32_t kUser = KV_FOURCC('U', 'S', 'E', 'R');
constexpr uint32_t kKfrm = KV_FOURCC('K', 'f', 'r', 'm');

class LayoutSource : public FuzzBytesSource {
 public:
  LayoutSource() {
    KVFLayout l;
    l.header.widthIndex = 0;
    for (uint16_t id : {1, 2}) {
      KVFLayoutRecord r;
      r.id = id;
      r.kind = 3;
      r.fields[kLblText] = 0xFFFF;
      r.fields[kLblFixedWidth] = 0xFFFF;
      r.fields[kLblFixedHeight] = 0xFFFF;
      l.records.push_back(r);
    }
    // Hostile input may be refused; only crashes count.
    (void)KVFWriteLayout(l, bytes);
    data = bytes.data();
    size = bytes.size();
  }
  std::vector<uint8_t> bytes;

 protected:
  bool serves(uint32_t type, uint16_t) const override { return type == KV_FOURCC('k', 'F', 'R', 'M'); }
};

inline int16_t gTable[64];
inline LayoutTable gLayout{gTable, 64};

struct World {
  std::string dir;
  CKVFApplication app;
  CKVFUI* ui = nullptr;
  explicit World(void (*registerForms)(KVFFactoryMap&)) {
    char tmpl[] = "/tmp/kvfuzzforms-XXXXXX";
    const char* p = ::mkdtemp(tmpl);
    dir = p ? p : "/tmp";
    pf::setFolderOverride("SaveDir", dir);
    pf::setFolderOverride("InstallDir", "");
    KVGetResourceManager().reset();
    KVGetResourceManager().addSource(std::make_unique<LayoutSource>());
    for (int i = 0; i < 64; ++i) gTable[i] = int16_t(10 * i);
    KVFSetLayoutTable(&gLayout);
    app.graphics = new CKVFGraphics(&app);
    app.fontManager = new CKVFFontManager(&app);
    app.resourceManager = new CKVFResourceManager();
    KVFRegisterGadgetFactories(app.factoryMap);
    registerForms(app.factoryMap);
    ui = new CKVFUI(&app);
    app.ui = ui;
    (void)ui->init();
  }
  CKVFFormHandler* forms() const { return ui->getFormHandler(); }
};

inline void putChecksum(std::vector<uint8_t>& record) {
  const uint32_t sum = KVComputeRecordChecksum(record.data(), uint32_t(record.size()));
  for (int i = 0; i < 4; ++i) record[size_t(i)] = uint8_t(sum >> (24 - 8 * i));
}

// A well-formed Kfrm record of the form (id, object name) over the two
// labels: no focus, no menu, argument 0, then the form's own bytes.
inline std::vector<uint8_t> formRecord(CKVFFormHandler* handler, uint16_t formId, const char* name,
                                       const std::vector<uint8_t>& own) {
  std::vector<uint8_t> r(20 + 4 + 2 * 12 + 6, 0);
  r[5] = 2;  // version
  r[6] = uint8_t(formId >> 8), r[7] = uint8_t(formId);
  std::memcpy(&r[8], name, std::strlen(name) < 10 ? std::strlen(name) : 10);
  r[18] = uint8_t(handler->getLanguage() >> 8);
  r[19] = uint8_t(handler->getLanguage());
  size_t at = 20;
  r[at + 1] = 2;                       // two gadgets
  r[at + 2] = 0xFF, r[at + 3] = 0xFF;  // no focus
  at += 4;
  for (int i = 0; i < 2; ++i, at += 12) std::memcpy(&r[at], "gdtLbl", 6);  // text length 0
  r[at] = 0xFF, r[at + 1] = 0xFF;      // no menu
  r.insert(r.end(), own.begin(), own.end());
  r.insert(r.end(), 2, 0);             // the two bytes no state uses
  putChecksum(r);
  return r;
}

// Writes the user database "Fuzz-ML2User" from (type, id, bytes) records.
struct Record {
  uint32_t type;
  uint16_t id;
  std::vector<uint8_t> bytes;
};
inline bool writeUserDatabase(const std::vector<Record>& records) {
  CKVResourceDatabaseWin32 db;
  if (db.openNew(u"Fuzz-ML2User", kCreator, kUser) != kKVOk) return false;
  for (const Record& r : records)
    if (!r.bytes.empty()) (void)db.addResource(r.type, r.id, uint32_t(r.bytes.size()), r.bytes.data());
  return db.close() == kKVOk;
}

}  // namespace fuzzworld
