# Keeps the game's rooms in their order. The world (game/model) is the room
# the others build on: it includes nothing of the application, the screens,
# the battle, the scene or the screens' shared parts. Those shared parts
# (game/ui: screen support, the in-game panel, the voyage as the battle sees
# it) are the room the screens and the battle both build on: it includes only
# the world. The scene, drawn under the port screen and the battle, includes
# only the world too. The screens and the battle include neither each other:
# a screen opens the battle by its form id, the battle finds the map through
# game/ui/app_battle_voyage.h. The screens, the battle and the scene reach the
# application through the services of game/model/app_services.h; only the
# user screens below, whose requests the application carries out, include
# game/app/ (they are named by file name, wherever their folder is).
# Run as: cmake -DSOURCE_DIR=<repo> -P game_rooms.cmake
cmake_policy(SET CMP0057 NEW)
set(user_screens app_form_user_setup.cpp app_form_create_user.cpp app_form_delete_user.cpp
    app_form_rename_user.cpp app_form_select_user.cpp)
set(found "")
function(check_includes folder pattern allowed)
  file(GLOB_RECURSE files ${SOURCE_DIR}/game/${folder}/*.cpp ${SOURCE_DIR}/game/${folder}/*.h)
  foreach(f ${files})
    get_filename_component(name ${f} NAME)
    if(name IN_LIST allowed)
      continue()
    endif()
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"game/(${pattern})/")
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${f})
    foreach(line ${lines})
      string(STRIP "${line}" line)
      list(APPEND found "${shown}: ${line}")
    endforeach()
  endforeach()
  set(found ${found} PARENT_SCOPE)
endfunction()
check_includes(model "app|screens|battle|scene|ui" "")
check_includes(ui "app|screens|battle|scene" "")
check_includes(scene "screens|battle|ui" "")
check_includes(screens "battle" "")
check_includes(battle "screens" "")
foreach(room screens battle scene)
  check_includes(${room} "app" "${user_screens}")
endforeach()
if(found)
  list(JOIN found "\n  " lines)
  message(FATAL_ERROR "includes against the game's rooms:\n  ${lines}")
endif()
