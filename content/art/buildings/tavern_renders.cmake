# The tavern and the travelling trader's screens (sprite set 24; J and K 30024):
# the tavern's room and the trader's stall between two faces, and the slip
# behind each row of dolls. NAME SOURCE WIDTH HEIGHT; included by ../renders.cmake.
list(APPEND KV_ART_RENDERS
  tavern_room_small buildings/tavern_room.svg 104 64
  tavern_room_large buildings/tavern_room.svg 208 128
  trader_stall_small buildings/trader_stall.svg 104 64
  trader_stall_large buildings/trader_stall.svg 208 128
  trader_slip_small buildings/trader_slip.svg 218 32
  trader_slip_large buildings/trader_slip.svg 436 64)
