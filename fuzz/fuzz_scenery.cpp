// The scenery records on arbitrary bytes: a load reads only within the data
// set and keeps at most 50 sequences of at most 50 steps.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "game/model/data/app_data_scenery_item.h"
#include "game/model/data/app_data_scenery_position.h"
#include "platform/pf_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pf::LinkedResource sets[] = {{"kSET", 4106, data, uint32_t(size)}};
  const pf::LinkedResourceTable table = {nullptr, 0, sets, 1};
  pf::setLinkedResources(&table);
  CDataSceneryItem item(nullptr);
  // The first record's id, one that is missing, and one picked by the bytes.
  const uint16_t picked = size > 1 ? uint16_t(data[size - 1] | data[size - 2] << 8) : 26;
  for (uint16_t id : {uint16_t(size > 1 ? data[0] | data[1] << 8 : 0), uint16_t(65535), picked}) {
    (void)item.load(id);  // any status; only what is kept counts
    if (item.sequenceCount() > CDataSceneryItem::kMaxSequences) std::abort();
    for (int i = 0; i < item.sequenceCount(); ++i)
      if (!item.sequence(i) || item.sequence(i)->stepCount() > CDataSceneryPosition::kMaxSteps) std::abort();
  }
  pf::setLinkedResources(nullptr);
  return 0;
}
