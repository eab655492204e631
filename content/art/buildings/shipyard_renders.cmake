# The shipyard's interior in two halves (cut by tools/shipyardart; the
# shipwright is drawn over the left end), at the small size and twice it.
list(APPEND KV_ART_RENDERS
  shipyard_interior_left_small buildings/shipyard_interior_left.svg 109 64
  shipyard_interior_right_small buildings/shipyard_interior_right.svg 109 64
  shipyard_interior_left_large buildings/shipyard_interior_left.svg 218 128
  shipyard_interior_right_large buildings/shipyard_interior_right.svg 218 128)
