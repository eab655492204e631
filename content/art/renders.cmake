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
foreach(state normal pressed focused)
  list(APPEND KV_ART_RENDERS
    button_${state}_left_small ui/button_${state}_left.svg 8 22
    button_${state}_middle_small ui/button_${state}_middle.svg 2 22
    button_${state}_right_small ui/button_${state}_right.svg 8 22
    button_${state}_left_large ui/button_${state}_left.svg 16 44
    button_${state}_middle_large ui/button_${state}_middle.svg 4 44
    button_${state}_right_large ui/button_${state}_right.svg 16 44)
endforeach()
