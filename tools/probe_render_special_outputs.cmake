# lumenic-probe render refuses an output that is no regular file, as the program's own writers do: a pipe (whose
# open would wait for a reader for good) and a device (/dev/full, which would take the picture and lose it). The
# pipe is still a pipe afterwards. A render that hangs on the pipe is ended after a minute and fails the test.
# cmake -DPROBE=... -DDOCUMENT=... -DFOLDER=... -P probe_render_special_outputs.cmake
set(pipe ${FOLDER}/render_output.fifo)
file(REMOVE ${pipe})
execute_process(COMMAND mkfifo ${pipe} RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "mkfifo ${pipe} failed: ${made}")
endif()
foreach(out IN ITEMS ${pipe} /dev/full)
  execute_process(COMMAND ${PROBE} render ${DOCUMENT} --size 64x48 -o ${out} RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 60)
  message(STATUS "${out}: ${result}: ${output}")
  if(NOT result EQUAL 1 OR NOT output MATCHES "cannot write ${out}: Invalid argument\n")
    message(FATAL_ERROR "render -o ${out} was not refused as no regular file")
  endif()
endforeach()
execute_process(COMMAND test -p ${pipe} RESULT_VARIABLE still_a_pipe)
file(REMOVE ${pipe})
if(NOT still_a_pipe EQUAL 0)
  message(FATAL_ERROR "the pipe was replaced")
endif()
