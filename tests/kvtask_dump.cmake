# Every compiled task script of the build reads back through `kvtask dump`:
# the dump names the task by its index, its title and reward by their text
# names (the index beside the script is read), and has a line per command.
# Run with -DKVTASK=... -DTASKS=resources/tasks -DDATA=resources/data
# -DBUILT=<build>/resources/tasks.
file(GLOB scripts ${BUILT}/tT*_1.bin)
list(LENGTH scripts count)
if(count LESS 1)
  message(FATAL_ERROR "no compiled task scripts in ${BUILT}")
endif()
foreach(script ${scripts})
  get_filename_component(name ${script} NAME)
  string(SUBSTRING ${name} 2 2 hex)
  math(EXPR index "0x${hex} - 1")
  execute_process(COMMAND ${KVTASK} dump ${TASKS} ${DATA} ${script}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: kvtask dump failed: ${err}")
  endif()
  if(NOT text MATCHES "^task ${index}\n")
    message(FATAL_ERROR "${name}: the dump does not begin with 'task ${index}':\n${text}")
  endif()
  if(text MATCHES "\ntitle #" OR text MATCHES "\nreward #")
    message(FATAL_ERROR "${name}: the dump names its title or reward by number:\n${text}")
  endif()
  if(NOT text MATCHES "\nport startport ")
    message(FATAL_ERROR "${name}: the dump has no definition of startport:\n${text}")
  endif()
endforeach()
message(STATUS "${count} task scripts dumped")
