# Installs the build into a fresh prefix, as a packager or a player would, and
# runs the installed program from / with nothing but a save folder given: it
# finds its data and its window module from where it is installed, by the
# build's install layout, also in a prefix other than the one it was built for.
# The launcher entry and the metainfo pass their validators, and the manual
# page names every option the program's --help does.
# Run as: cmake -DBUILD=<build dir> -DWORK=<dir> -DSCRIPT=<walk.txt> -DBINDIR=<bin> -DDATA=<data dir>
#   -DMODULE=<module dir> -DDATAROOT=<share> -DDOC=<doc dir> -DMAN=<man dir> -DMETAINFO=<file name>
#   [-DDESKTOP_VALIDATE=<program>] [-DAPPSTREAM=<appstreamcli>] -P install_prefix.cmake
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install ${BUILD} --prefix ${prefix} failed")
endif()

set(missing "")
foreach(f ${BINDIR}/maralto2 ${MODULE}/libkv_platform_sdl.so ${DATA}/maralto2-icon.png
          "${DATA}/Maralto 2-Core.pdb" ${DATA}/maralto2-music.it
          ${DATAROOT}/applications/maralto2.desktop ${DATAROOT}/icons/hicolor/scalable/apps/maralto2.svg
          ${DATAROOT}/icons/hicolor/16x16/apps/maralto2.png ${DATAROOT}/icons/hicolor/256x256/apps/maralto2.png
          ${DATAROOT}/metainfo/${METAINFO} ${MAN}/man6/maralto2.6
          ${DOC}/README.md ${DOC}/LICENSE ${DOC}/NOTICES)
  if(NOT EXISTS "${prefix}/${f}")
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "the prefix lacks: ${missing}")
endif()
file(READ ${prefix}/${DOC}/NOTICES notices)
if(NOT notices MATCHES "DejaVu" OR NOT notices MATCHES "Bitstream Vera")
  message(FATAL_ERROR "the installed NOTICES do not carry the DejaVu fonts' notice")
endif()
file(GLOB stamps ${prefix}/${DATA}/.*)
if(stamps)
  message(FATAL_ERROR "the build's own files were installed: ${stamps}")
endif()

# Nothing points the program at the build: no folder settings in the environment.
set(clean ${CMAKE_COMMAND} -E env --unset=MARALTO2_INSTALLDIR --unset=MARALTO2_SAVEDIR)
execute_process(COMMAND ${clean} ${prefix}/${BINDIR}/maralto2 --version WORKING_DIRECTORY /
                RESULT_VARIABLE code OUTPUT_VARIABLE version ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT code EQUAL 0 OR NOT version MATCHES "^[^\n]*[0-9]$")
  message(FATAL_ERROR "maralto2 --version ended with ${code} and printed '${version}' ${err}")
endif()
file(READ ${SCRIPT} walk)
file(WRITE ${WORK}/walk.txt "${walk}expect-text 1901 ${version}\n")
execute_process(COMMAND ${clean} ${prefix}/${BINDIR}/maralto2 --script ${WORK}/walk.txt --savedir ${WORK}/save
                WORKING_DIRECTORY / RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the installed program's script ended with ${code}:\n${out}${err}")
endif()

# A windowed start finds the window module in the prefix: with a video driver
# that does not exist it gets as far as the display.
execute_process(COMMAND ${clean} SDL_VIDEODRIVER=kv-no-such-driver ${prefix}/${BINDIR}/maralto2 --savedir ${WORK}/save
                WORKING_DIRECTORY / RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT err MATCHES "cannot start the display")
  message(FATAL_ERROR "a windowed start of the installed program did not reach the display (${code}):\n${out}${err}")
endif()

# The launcher entry and the metainfo as a software centre reads them.
if(DESKTOP_VALIDATE)
  execute_process(COMMAND ${DESKTOP_VALIDATE} ${prefix}/${DATAROOT}/applications/maralto2.desktop
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate refuses the launcher entry (${code}):\n${out}${err}")
  endif()
else()
  message(STATUS "desktop-file-validate is not installed: the launcher entry was not validated")
endif()
if(APPSTREAM)
  execute_process(COMMAND ${APPSTREAM} validate --no-net ${prefix}/${DATAROOT}/metainfo/${METAINFO}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "appstreamcli refuses the metainfo (${code}):\n${out}${err}")
  endif()
else()
  message(STATUS "appstreamcli is not installed: the metainfo was not validated")
endif()

# Every option --help lists is in the manual page (where roff writes a
# hyphen as \-).
execute_process(COMMAND ${clean} ${prefix}/${BINDIR}/maralto2 --help RESULT_VARIABLE code OUTPUT_VARIABLE help)
string(REGEX MATCHALL "--[a-z][a-z-]*" options "${help}")
file(READ ${prefix}/${MAN}/man6/maralto2.6 man)
string(REPLACE "\\-" "-" man "${man}")
set(unnamed "")
foreach(option ${options})
  string(FIND "${man}" "${option}" at)
  if(at EQUAL -1)
    list(APPEND unnamed ${option})
  endif()
endforeach()
if(NOT code EQUAL 0 OR NOT options OR unnamed)
  message(FATAL_ERROR "the manual page lacks the options ${unnamed} of --help (${code}):\n${help}")
endif()

file(REMOVE_RECURSE ${WORK})
