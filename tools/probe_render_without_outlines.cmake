# Paints a document as it is, without its cell outlines (--no-cell) and without its axes (--no-axes), and checks
# that each option takes away a part of the picture of its own: no two of the pictures are the same.
# cmake -DPROBE=... -DDOCUMENT=... -DOUT=... -P probe_render_without_outlines.cmake
file(MAKE_DIRECTORY ${OUT})
foreach(variant shown no-cell no-axes)
  set(option)
  if(NOT variant STREQUAL "shown")
    set(option --${variant})
  endif()
  execute_process(COMMAND ${PROBE} render ${DOCUMENT} ${option} --size 400x300 -o ${OUT}/${variant}.png
                  RESULT_VARIABLE result OUTPUT_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${variant}: ${output}")
  endif()
endforeach()
foreach(pair "shown;no-cell" "shown;no-axes" "no-cell;no-axes")
  list(GET pair 0 a)
  list(GET pair 1 b)
  execute_process(COMMAND ${PROBE} picture diff ${OUT}/${a}.png ${OUT}/${b}.png OUTPUT_VARIABLE diff)
  if(NOT diff MATCHES "differing ([0-9]+)" OR CMAKE_MATCH_1 LESS 50)
    message(FATAL_ERROR "${a} and ${b} look alike: ${diff}")
  endif()
  message(STATUS "${a} against ${b}: ${diff}")
endforeach()
