# Keeps the layers above platform/ off the machine: no SDL, no C library
# random numbers, clock or exit (KVRandom, KVGetTicks and the stop sequence
# stand for them), and no wchar_t anywhere (text is char16_t).
# Run as: cmake -DSOURCE_DIR=<repo> -P forbidden_symbols.cmake
set(layers core framework audio game)
set(found "")
foreach(layer ${layers})
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.h)
  # The process entry reads the command line and may end the process.
  list(REMOVE_ITEM files ${SOURCE_DIR}/game/main.cpp)
  # The header that forbids the names at compile time names them.
  list(REMOVE_ITEM files ${SOURCE_DIR}/core/kv_forbidden.h)
  foreach(f ${files})
    file(READ ${f} text)
    # Comments and string literals may name anything.
    string(REGEX REPLACE "//[^\n]*" "" text "${text}")
    string(REGEX REPLACE "\"([^\"\\\\\n]|\\\\.)*\"" "\"\"" text "${text}")
    string(REGEX MATCHALL "(^|[^A-Za-z0-9_.>])(rand|srand|time|exit|_exit|quick_exit)[ \t]*\\(" calls "${text}")
    string(REGEX MATCHALL "#[ \t]*include[ \t]*[<\"]SDL[^>\"]*[>\"]" sdl "${text}")
    string(REGEX MATCHALL "(^|[^A-Za-z0-9_])(wchar_t|SDL_[A-Za-z]+)" names "${text}")
    foreach(m ${calls} ${sdl} ${names})
      string(STRIP "${m}" m)
      list(APPEND found "${f}: ${m}")
    endforeach()
  endforeach()
endforeach()
# wchar_t is 32-bit here: the platform layer must not use it either.
file(GLOB_RECURSE files ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/platform/*.h)
foreach(f ${files})
  file(READ ${f} text)
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_])wchar_t" names "${text}")
  foreach(m ${names})
    string(STRIP "${m}" m)
    list(APPEND found "${f}: ${m}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " lines)
  message(FATAL_ERROR "forbidden symbols:\n  ${lines}")
endif()
