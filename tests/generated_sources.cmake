# A generator in tools/*/ writes sources that are committed (layouts, layout
# table entries, SVG pictures). This runs one of them, as its comment says to
# (from the repository root), in a copy of content/ and fails when any file
# it writes differs from the committed one, or is not committed at all.
# Run as: cmake -DPYTHON=<python3> -DSOURCE_DIR=<repo> -DSCRIPT=<tools/x/x.py> -DWORK=<dir> -P generated_sources.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SOURCE_DIR}/content DESTINATION ${WORK})
execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/${SCRIPT} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE failed
                ERROR_VARIABLE errors)
if(failed)
  message(FATAL_ERROR "${SCRIPT} failed:\n${errors}")
endif()
file(GLOB_RECURSE written RELATIVE ${WORK} ${WORK}/*)
set(stale "")
foreach(f ${written})
  if(NOT EXISTS ${SOURCE_DIR}/${f})
    list(APPEND stale "${f} (not committed)")
    continue()
  endif()
  file(SHA256 ${WORK}/${f} now)
  file(SHA256 ${SOURCE_DIR}/${f} committed)
  if(NOT now STREQUAL committed)
    list(APPEND stale ${f})
  endif()
endforeach()
if(stale)
  list(JOIN stale "\n  " lines)
  message(FATAL_ERROR "${SCRIPT} writes other files than the committed ones; run it from the repository root "
                      "and commit what it writes:\n  ${lines}")
endif()
file(REMOVE_RECURSE ${WORK})
