// A user database's Kfrm records over arbitrary bytes: the input becomes
// record 1 above a good record 0, its checksum made right unless the first
// byte says otherwise (so the fuzzer reaches what lies behind the checksum),
// and the form stack is restored from it.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/kv_database.h"
#include "core/kv_resource.h"
#include "core/kv_settings.h"
#include "fuzz/fuzz_bytes_source.h"
#include "framework/kvf_application.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget_kinds.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_layout.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_ui.h"
#include "platform/pf_folders.h"

namespace {

constexpr uint32_t kCreator = KV_FOURCC('K', 'v', 'M', '2');
constexpr uint32_t kUser = KV_FOURCC('U', 'S', 'E', 'R');
constexpr uint32_t kKfrm = KV_FOURCC('K', 'f', 'r', 'm');

// Every layout id answers with two labels, so gadget blocks get read.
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
    KVFWriteLayout(l, bytes);
    data = bytes.data();
    size = bytes.size();
  }
  std::vector<uint8_t> bytes;

 protected:
  bool serves(uint32_t type, uint16_t) const override { return type == KV_FOURCC('k', 'F', 'R', 'M'); }
};

class FuzzForm : public CKVFForm {
 public:
  FuzzForm() {
    setName("frmuser");
    setRestoreDespiteLanguage(true);
  }
  KVStatus serialize(KVFStream& s) override {
    KVStatus st = KVFSerializeU8(s, &flag, 1);
    if (st >= 0) st = KVFSerializeU32(s, &value, 1);
    return st;
  }
  uint8_t flag = 0;
  uint32_t value = 0;
};

int16_t gTable[64];
LayoutTable gLayout{gTable, 64};

struct World {
  std::string dir;
  CKVFApplication app;
  CKVFUI* ui = nullptr;
  World() {
    char tmpl[] = "/tmp/kvfuzzuser-XXXXXX";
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
    app.factoryMap.insert("frmuser", []() -> CKVFObject* { return new FuzzForm; });
    ui = new CKVFUI(&app);
    app.ui = ui;
    ui->init();
  }
};

World& world() {
  static World w;
  return w;
}

std::vector<uint8_t> goodRecord(CKVFFormHandler* handler) {
  std::vector<uint8_t> r(20 + 4 + 2 * (10 + 2) + 8 + 5, 0);
  r[5] = 2;                                    // version
  r[6] = 1190 >> 8, r[7] = 1190 & 0xFF;        // form id
  std::memcpy(&r[8], "frmuser", 7);
  r[18] = uint8_t(handler->getLanguage() >> 8);
  r[19] = uint8_t(handler->getLanguage());
  size_t at = 20;
  r[at + 1] = 2;                               // two gadgets
  r[at + 2] = 0xFF, r[at + 3] = 0xFF;          // no focus
  at += 4;
  for (int i = 0; i < 2; ++i, at += 12) std::memcpy(&r[at], "gdtLbl", 6);  // text length 0
  r[at] = 0xFF, r[at + 1] = 0xFF;              // no menu
  const uint32_t sum = KVComputeRecordChecksum(r.data(), uint32_t(r.size()));
  for (int i = 0; i < 4; ++i) r[size_t(i)] = uint8_t(sum >> (24 - 8 * i));
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = world();
  CKVFFormHandler* handler = w.ui->getFormHandler();
  std::vector<uint8_t> record(data, data + size);
  if (record.size() >= 4 && (record[0] & 1) == 0) {
    const uint32_t sum = KVComputeRecordChecksum(record.data(), uint32_t(record.size()));
    for (int i = 0; i < 4; ++i) record[size_t(i)] = uint8_t(sum >> (24 - 8 * i));
  }
  {
    CKVResourceDatabaseWin32 db;
    if (db.openNew(u"Fuzz-ML2User", kCreator, kUser) != kKVOk) return 0;
    const std::vector<uint8_t> first = goodRecord(handler);
    db.addResource(kKfrm, 0, uint32_t(first.size()), first.data());
    if (!record.empty()) db.addResource(kKfrm, 1, uint32_t(record.size()), record.data());
    if (db.close() != kKVOk) return 0;
  }
  handler->restoreForms(kCreator, u"Fuzz-ML2User", true, 1190);
  handler->closeAllForms();
  handler->tickForms();
  return 0;
}
