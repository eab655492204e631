# Installs the build into a fresh prefix, as a packager or a player would, and
# runs the installed program from / with nothing but a save folder given: it
# finds its data and its window module from where it is installed.
# Run as: cmake -DBUILD=<build dir> -DWORK=<dir> -DSCRIPT=<walk.txt> -P install_prefix.cmake
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install ${BUILD} --prefix ${prefix} failed")
endif()

set(missing "")
foreach(f bin/maralto2 lib/maralto2/libkv_platform_sdl.so share/maralto2/maralto2-icon.png
          "share/maralto2/Maralto 2-Core.pdb" share/maralto2/maralto2-music.it
          share/applications/maralto2.desktop share/icons/hicolor/scalable/apps/maralto2.svg
          share/icons/hicolor/16x16/apps/maralto2.png share/icons/hicolor/256x256/apps/maralto2.png
          share/doc/maralto2/README.md)
  if(NOT EXISTS "${prefix}/${f}")
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "the prefix lacks: ${missing}")
endif()
file(GLOB stamps ${prefix}/share/maralto2/.*)
if(stamps)
  message(FATAL_ERROR "the build's own files were installed: ${stamps}")
endif()

# Nothing points the program at the build: no folder settings in the environment.
set(clean ${CMAKE_COMMAND} -E env --unset=MARALTO2_INSTALLDIR --unset=MARALTO2_SAVEDIR)
execute_process(COMMAND ${clean} ${prefix}/bin/maralto2 --version WORKING_DIRECTORY /
                RESULT_VARIABLE code OUTPUT_VARIABLE version ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT code EQUAL 0 OR NOT version MATCHES "^[^\n]*[0-9]$")
  message(FATAL_ERROR "maralto2 --version ended with ${code} and printed '${version}' ${err}")
endif()
file(READ ${SCRIPT} walk)
file(WRITE ${WORK}/walk.txt "${walk}expect-text 1901 ${version}\n")
execute_process(COMMAND ${clean} ${prefix}/bin/maralto2 --script ${WORK}/walk.txt --savedir ${WORK}/save
                WORKING_DIRECTORY / RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the installed program's script ended with ${code}:\n${out}${err}")
endif()

# A windowed start finds the window module in the prefix: with a video driver
# that does not exist it gets as far as the display.
execute_process(COMMAND ${clean} SDL_VIDEODRIVER=kv-no-such-driver ${prefix}/bin/maralto2 --savedir ${WORK}/save
                WORKING_DIRECTORY / RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT err MATCHES "cannot start the display")
  message(FATAL_ERROR "a windowed start of the installed program did not reach the display (${code}):\n${out}${err}")
endif()

file(REMOVE_RECURSE ${WORK})
