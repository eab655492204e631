# The pictures rendered from the SVG sources in art/: NAME SOURCE WIDTH HEIGHT.
# Each becomes ${KV_CONTENT_GEN}/art/NAME.png, read by the manifest as
# "gen:art/NAME.png". Small sizes serve modes C, D, E; large ones J and K.
set(KV_ART_RENDERS
  chart_C loadscreen/chart_square.svg 240 240
  chart_D loadscreen/chart_portrait.svg 240 320
  chart_E loadscreen/chart_landscape.svg 320 240
  chart_J loadscreen/chart_portrait.svg 480 640
  chart_K loadscreen/chart_landscape.svg 640 480
  bar_full_small loadscreen/bar_full_small.svg 210 60
  bar_empty_small loadscreen/bar_empty_small.svg 210 60
  bar_full_large loadscreen/bar_full_large.svg 448 106
  bar_empty_large loadscreen/bar_empty_large.svg 448 106
  minimise_small ui/minimise_small.svg 14 14
  minimise_pressed_small ui/minimise_pressed_small.svg 14 14
  minimise_large ui/minimise_large.svg 28 28
  minimise_pressed_large ui/minimise_pressed_large.svg 28 28
)
foreach(piece corner top bottom left right)
  list(APPEND KV_ART_RENDERS frame_${piece}_small ui/frame_${piece}.svg 6 6 frame_${piece}_large ui/frame_${piece}.svg 12 12)
endforeach()
# The frame again in 4- and 8-pixel pieces for the sheets as wide as the
# display: every display's width less two of them is a whole number of tiles.
foreach(piece corner top bottom left right)
  list(APPEND KV_ART_RENDERS frame_${piece}_sheet_small ui/frame_${piece}.svg 4 4 frame_${piece}_sheet_large ui/frame_${piece}.svg 8 8)
endforeach()
foreach(state normal pressed focused)
  list(APPEND KV_ART_RENDERS
    button_${state}_left_small ui/button_${state}_left.svg 8 22
    button_${state}_middle_small ui/button_${state}_middle.svg 2 22
    button_${state}_right_small ui/button_${state}_right.svg 8 22
    button_${state}_left_large ui/button_${state}_left.svg 16 44
    button_${state}_middle_large ui/button_${state}_middle.svg 4 44
    button_${state}_right_large ui/button_${state}_right.svg 16 44
    slot_${state}_left_small ui/slot_${state}_left.svg 4 35
    slot_${state}_middle_small ui/slot_${state}_middle.svg 2 35
    slot_${state}_right_small ui/slot_${state}_right.svg 4 35
    slot_${state}_left_large ui/slot_${state}_left.svg 8 70
    slot_${state}_middle_large ui/slot_${state}_middle.svg 4 70
    slot_${state}_right_large ui/slot_${state}_right.svg 8 70)
endforeach()

# The front door's pieces: title bars, check boxes, sliders, list arrows, text
# fields and keypad keys (in sprite set 1 beside the frames and buttons), at the
# small size and at twice it.
foreach(entry
    "titlebar_l;8;14"
    "titlebar_m;4;14"
    "titlebar_r;8;14"
    "check_off;14;14"
    "check_on;14;14"
    "check_off_focus;14;14"
    "check_on_focus;14;14"
    "slider_track;100;10"
    "slider_track_focus;100;10"
    "slider_knob;8;14"
    "arrow_up;12;12"
    "arrow_down;12;12"
    "arrow_left;12;12"
    "arrow_right;12;12"
    "entry_l;4;16"
    "entry_m;2;16"
    "entry_r;4;16"
    "entry_focus_l;4;16"
    "entry_focus_m;2;16"
    "entry_focus_r;4;16"
    "caret;2;12"
    "key;20;20"
    "key_focus;20;20"
    "key_pressed;20;20"
    "key_shift;60;20"
    "key_space;80;20"
    "key_back;60;20"
    "key_shift_focus;60;20"
    "key_space_focus;80;20"
    "key_back_focus;60;20"
    "key_shift_pressed;60;20"
    "key_space_pressed;80;20"
    "key_back_pressed;60;20"
    "menu_tab;44;16"
    "menu_tab_pressed;44;16"
    "portrait_frame;56;64"
)
  list(GET entry 0 piece)
  list(GET entry 1 w)
  list(GET entry 2 h)
  math(EXPR w2 "${w} * 2")
  math(EXPR h2 "${h} * 2")
  list(APPEND KV_ART_RENDERS ${piece}_small ui/${piece}.svg ${w} ${h} ${piece}_large ui/${piece}.svg ${w2} ${h2})
endforeach()
# The title's name cartouche, blob 400 of sprite set 5: as wide and high as
# the load screen's bar, whose place it takes on the title. The large one is
# drawn to its own proportions (twice 224 x 53), so that nothing is stretched
# and its words stay centred.
list(APPEND KV_ART_RENDERS cartouche_small title/cartouche.svg 210 60 cartouche_large title/cartouche_large.svg 448 106)
# The in-game panel (art/hud/): its frame pieces, date and money panels, its
# buttons (300-308), the building tooltip's strip and the buildings' icons, in
# blob set 1 beside the front door's pieces, at the small size and twice it.
foreach(entry
    "frame_bottom;240;3"
    "frame_top;240;14"
    "date_panel;105;18"
    "landscape_bottom;320;3"
    "side_left;40;240"
    "side_right;40;240"
    "button_normal_left;8;12"
    "button_normal_middle;2;12"
    "button_normal_right;8;12"
    "button_pressed_left;8;12"
    "button_pressed_middle;2;12"
    "button_pressed_right;8;12"
    "button_focused_left;8;12"
    "button_focused_middle;2;12"
    "button_focused_right;8;12"
    "tip_strip;4;14"
    "tip_end;15;14"
    "icon_lender;20;20"
    "icon_shipyard;20;20"
    "icon_tavern;20;20"
    "icon_warehouse;20;20"
    "icon_market;20;20"
    "icon_governor;20;20"
    "icon_bank;20;20"
)
  list(GET entry 0 piece)
  list(GET entry 1 w)
  list(GET entry 2 h)
  math(EXPR w2 "${w} * 2")
  math(EXPR h2 "${h} * 2")
  list(APPEND KV_ART_RENDERS hud_${piece}_small hud/${piece}.svg ${w} ${h} hud_${piece}_large hud/${piece}.svg ${w2} ${h2})
endforeach()
# The purse's back: the amounts' column and the next box leave it 60 pixels
# at the small size and 118 at the large (drawn to its own proportions), so
# the widest amount keeps a clear pixel (two) inside its outline.
list(APPEND KV_ART_RENDERS hud_money_back_small hud/money_back.svg 60 24 hud_money_back_large hud/money_back_large.svg 118 48)
# The trading screens' pictures (sprite sets 12 and 30012): the row tags, the
# quantity keypad's word keys (normal, under the cursor, pressed), and the guns
# and shot of the shipyard.
foreach(entry
    "tag_normal_l;5;14" "tag_normal_m;2;14" "tag_normal_r;5;14"
    "tag_pressed_l;5;14" "tag_pressed_m;2;14" "tag_pressed_r;5;14"
    "tag_focused_l;5;14" "tag_focused_m;2;14" "tag_focused_r;5;14"
    "key_most;40;20" "key_deal;40;20" "key_erase;20;20"
    "key_most_focus;40;20" "key_deal_focus;40;20" "key_erase_focus;20;20"
    "key_most_pressed;40;20" "key_deal_pressed;40;20" "key_erase_pressed;20;20"
    "cannon;28;28" "fire_pot;28;28" "chain_shot;28;28" "voodoo_doll;28;28")
  list(GET entry 0 piece)
  list(GET entry 1 w)
  list(GET entry 2 h)
  math(EXPR w2 "${w} * 2")
  math(EXPR h2 "${h} * 2")
  # The large font's lines are taller than twice the small one's: the large
  # tags get room to centre their caption.
  if(piece MATCHES "^tag_")
    set(h2 30)
  endif()
  list(APPEND KV_ART_RENDERS ${piece}_small trade/${piece}.svg ${w} ${h} ${piece}_large trade/${piece}.svg ${w2} ${h2})
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/pictures/renders.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/buildings/bank_renders.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/buildings/tavern_renders.cmake)
# The pictures of the outcome pages (victory, defeat, loading over a running
# game): blobs 2910..2912 of set 1.
foreach(outcome victory defeat load)
  list(APPEND KV_ART_RENDERS outcome_${outcome}_small ui/outcome_${outcome}.svg 96 64
                             outcome_${outcome}_large ui/outcome_${outcome}.svg 192 128)
endforeach()
