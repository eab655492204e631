# The information screens' pictures (one blob set each, 206..235) and the goods'
# icons (set 200): NAME SOURCE WIDTH HEIGHT, small for modes C, D and E, large
# for J and K. Included by ../renders.cmake.
foreach(picture
    item_ring
    item_fitting
    item_letter
    item_sword
    item_doll
    item_chest
    item_pendant
    item_compass
    item_credit
    item_jewel
    item_ledger
    item_map
    item_woman
    item_man
    item_lady
    item_cargo
    goods_wine
    goods_arms
    goods_cocoa
    goods_textiles
    goods_gems
    goods_fish
    goods_sugar
    goods_cotton
    goods_tobacco
    goods_timber
    weapon_idol
    weapon_cannonballs
    weapon_firepot
)
  list(APPEND KV_ART_RENDERS picture_${picture}_small pictures/${picture}.svg 48 48
                             picture_${picture}_large pictures/${picture}.svg 96 96)
endforeach()
foreach(good fish cotton timber cocoa sugar arms textiles tobacco wine gems)
  list(APPEND KV_ART_RENDERS icon_${good}_small pictures/goods_${good}.svg 20 20
                             icon_${good}_large pictures/goods_${good}.svg 40 40)
endforeach()
