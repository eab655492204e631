// The data-set records on arbitrary bytes: every reader must refuse or read
// within the set, never past its end, and an item's effect slots must match
// its effect count after any load.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "game/model/data/app_data_character.h"
#include "game/model/data/app_data_goods_item.h"
#include "game/model/data/app_data_items.h"
#include "game/model/data/app_data_port.h"
#include "game/model/data/app_data_ships.h"
#include "platform/pf_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The same bytes stand for every data set; the first byte picks the ids asked for.
  const pf::LinkedResource sets[] = {{"kSET", 4100, data, uint32_t(size)}, {"kSET", 4132, data, uint32_t(size)},
                                     {"kSET", 4153, data, uint32_t(size)}, {"kSET", 4154, data, uint32_t(size)},
                                     {"kSET", 4155, data, uint32_t(size)}, {"kSET", 4156, data, uint32_t(size)}};
  const pf::LinkedResourceTable table = {nullptr, 0, sets, 6};
  pf::setLinkedResources(&table);
  const int pick = size ? data[0] : 0;
  CDataCharacter(nullptr).load(0);
  CDataPort(nullptr).load(6);
  CDataGoodsItem(nullptr).load(614 + pick % 10);
  CDataShips(nullptr).load(742 + pick % 26);
  CDataItem item(nullptr);
  for (int id : {624 + pick % 76, 700 + pick % 42, 624}) {
    const KVStatus st = item.load(id);
    if (st == kKVOk) {
      for (int e = 0; e < CDataItem::kMaxEffects; ++e)
        if ((item.effects[e] != nullptr) != (e < item.effectCount)) std::abort();
    } else if (item.effects[0] || item.effects[1]) {
      std::abort();
    }
  }
  pf::setLinkedResources(nullptr);
  return 0;
}
