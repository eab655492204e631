// The pictures of the information screens: blob sets 1206..1235, one picture
// each, for the ten goods, the item kinds and the special weapons. A screen
// loads the set, shows the set's first picture and gives the set back when it
// closes. Set 1200 holds the goods again as small icons (one per goods index,
// in order) for screens that list goods in rows.
#pragma once
#include <cstdint>

constexpr uint16_t kAppPictureNone = 0xFFFF;
constexpr uint16_t kAppBlobSetGoodsIcons = 1200;
constexpr uint16_t kAppBlobGoodsIconFirst = 1840;  // + goods index 0..9
constexpr uint16_t kAppPictureSetDoll = 1210;

// Goods 614..623; none for any other id.
constexpr uint16_t AppGoodsPictureSet(int32_t goodsId) {
  constexpr uint16_t kSets[10] = {1227, 1229, 1231, 1224, 1228, 1223, 1225, 1230, 1222, 1226};
  return goodsId >= 614 && goodsId <= 623 ? kSets[goodsId - 614] : kAppPictureNone;
}

// Item kinds 1..18; kinds 10 (passengers) and 11 (curses) and any other have none.
constexpr uint16_t AppItemPictureSet(uint32_t kind) {
  constexpr uint16_t kSets[19] = {kAppPictureNone, 1221, 1215, 1219, 1218, 1208, 1211, 1220, 1212, 1217,
                                  kAppPictureNone, kAppPictureNone, 1206, 1213, 1210, 1214, 1209, 1216, 1207};
  return kind < 19 ? kSets[kind] : kAppPictureNone;
}

// Weapons 768..771 (cannonball and chain shot share one); none for any other id.
constexpr uint16_t AppWeaponPictureSet(int32_t weaponId) {
  constexpr uint16_t kSets[4] = {1233, 1235, 1233, 1232};
  return weaponId >= 768 && weaponId <= 771 ? kSets[weaponId - 768] : kAppPictureNone;
}
