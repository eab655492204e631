// The pictures of the information screens: blob sets 206..235, one picture
// each, for the ten goods, the item kinds and the special weapons. A screen
// loads the set, shows the set's first picture and gives the set back when it
// closes. Set 460 holds the goods again as small icons (one per goods index,
// in order) for screens that list goods in rows.
#pragma once
#include <cstdint>
#include "core/kv_types.h"
#include "game/model/app_world_ids.h"

constexpr uint16_t kAppPictureNone = kKVNoId;
constexpr uint16_t kAppBlobSetGoodsIcons = 460;
constexpr uint16_t kAppBlobGoodsIconFirst = 1840;  // + goods index 0..9
constexpr uint16_t kAppPictureSetDoll = 210;

// Goods 614..623; none for any other id.
constexpr uint16_t AppGoodsPictureSet(int32_t goodsId) {
  constexpr uint16_t kSets[10] = {227, 229, 231, 224, 228, 223, 225, 230, 222, 226};
  return goodsId >= kAppGoodFirst && goodsId <= kAppGoodLast ? kSets[goodsId - kAppGoodFirst] : kAppPictureNone;
}

// Item kinds 1..18; kinds 10 (passengers) and 11 (curses) and any other have none.
constexpr uint16_t AppItemPictureSet(uint32_t kind) {
  constexpr uint16_t kSets[19] = {kAppPictureNone, 221, 215, 219, 218, 208, 211, 220, 212, 217, kAppPictureNone,
                                  kAppPictureNone, 206, 213, 210, 214, 209, 216, 207};
  return kind < 19 ? kSets[kind] : kAppPictureNone;
}

// Weapons 768..771 (cannonball and chain shot share one); none for any other id.
constexpr uint16_t AppWeaponPictureSet(int32_t weaponId) {
  constexpr uint16_t kSets[4] = {233, 235, 233, 232};
  return weaponId >= 768 && weaponId <= 771 ? kSets[weaponId - 768] : kAppPictureNone;
}
