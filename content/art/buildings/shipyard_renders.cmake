# The shipyard's pictures: its interior in two halves (the shipwright is
# drawn over the left end) and the shipwright's drawing of each ship a captain can own
# (written by tools/shipyardart), at the small size and twice it.
list(APPEND KV_ART_RENDERS
  shipyard_interior_left_small buildings/shipyard_interior_left.svg 109 64
  shipyard_interior_right_small buildings/shipyard_interior_right.svg 109 64
  shipyard_interior_left_large buildings/shipyard_interior_left.svg 218 128
  shipyard_interior_right_large buildings/shipyard_interior_right.svg 218 128)
foreach(type 754 756 758 760 762 764 766)
  list(APPEND KV_ART_RENDERS
    shipyard_ship_${type}_small buildings/shipyard_ship_${type}.svg 112 48
    shipyard_ship_${type}_large buildings/shipyard_ship_${type}.svg 224 96)
endforeach()
