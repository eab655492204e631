// Saved gadget state on arbitrary bytes: a gadget handler holding one gadget
// of every kind restores from the input. It must refuse or read, never
// overrun; whatever it read must save and restore again.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "framework/kvf_application.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_kinds.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_metrics.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_stream.h"
#include "tests/support/gadget_records.h"

namespace {

struct Rig {
  CKVFApplication app;
  CKVFForm* form = nullptr;
  CKVFGadgetHandler* handler = nullptr;
  Rig() {
    app.graphics = new CKVFGraphics(&app);
    app.fontManager = new CKVFFontManager(&app);
    app.resourceManager = new CKVFResourceManager();
    app.metrics = new CKVFMetrics(&app);
    form = new CKVFForm();
    form->setParent(&app);
    handler = new CKVFGadgetHandler(form);
    KVFLayoutResolver resolver;
    const int16_t table[4] = {0, 20, 40, 60};
    resolver.table = table;
    resolver.tableSize = 4;
    for (uint8_t kind = 1; kind <= 13; ++kind) {
      const KVFLayoutRecord r = gadgetrecords::plainRecord(kind, kind);
      GadgetDefinition d;
      KVFResolveRecord(resolver, r, 200, 0, 0, 0, 127, d);
      // Hostile input may be refused; only crashes count.
      (void)handler->addGadget(d, KVFCreateGadgetOfKind(kind, form));
    }
  }
};

KVStatus move(CKVFGadgetHandler* h, uint32_t mode, uint8_t* data, size_t size) {
  KVFStream s;
  s.mode = mode;
  s.buffer = data;
  s.size = uint32_t(size > kKVFStreamLimit ? kKVFStreamLimit : size);
  return h->serialize(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Rig* rig = new Rig();
  if (rig->handler->getCount() != 13) std::abort();
  std::vector<uint8_t> input(data, data + size);
  if (move(rig->handler, kKVFStreamReadMemory, input.data(), input.size()) < 0) return 0;
  // Sized by counting: the stream's limit is far larger than any state.
  KVFStream counter;
  counter.size = kKVFStreamLimit;
  if (rig->handler->serialize(counter) < 0) std::abort();
  std::vector<uint8_t> saved(counter.position);
  if (move(rig->handler, kKVFStreamWriteMemory, saved.data(), saved.size()) < 0) std::abort();
  if (move(rig->handler, kKVFStreamReadMemory, saved.data(), saved.size()) < 0) std::abort();
  return 0;
}
