// A user database's Kfrm records over arbitrary bytes: the input becomes
// record 1 above a good record 0, its checksum made right unless the first
// byte says otherwise (so the fuzzer reaches what lies behind the checksum),
// and the form stack is restored from it.
#include <cstdint>
#include <vector>

#include "framework/kvf_form.h"
#include "framework/kvf_stream.h"
#include "fuzz/fuzz_form_world.h"
#include "game/model/app_ids.h"

namespace {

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

fuzzworld::World& world() {
  static fuzzworld::World w([](KVFFactoryMap& map) {
    map.insert("frmuser", []() -> CKVFObject* { return new FuzzForm; });
  });
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzworld::World& w = world();
  CKVFFormHandler* handler = w.forms();
  std::vector<uint8_t> record(data, data + size);
  if (record.size() >= 4 && (record[0] & 1) == 0) fuzzworld::putChecksum(record);
  const std::vector<uint8_t> first =
      fuzzworld::formRecord(handler, kAppFormUser, "frmuser", std::vector<uint8_t>(5, 0));
  if (!fuzzworld::writeUserDatabase({{fuzzworld::kKfrm, 0, first}, {fuzzworld::kKfrm, 1, record}})) return 0;
  // Hostile input may be refused; only crashes count.
  (void)handler->restoreForms(fuzzworld::kCreator, u"Fuzz-ML2User", true, kAppFormUser);
  handler->closeAllForms();
  handler->tickForms();
  return 0;
}
