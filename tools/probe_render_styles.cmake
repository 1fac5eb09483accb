# Paints a document in each of the six model styles through lumenic-probe render and checks that the model
# covers a good part of every picture and that no two styles give the same picture.
# cmake -DPROBE=... -DDOCUMENT=... -DOUT=... -P probe_render_styles.cmake
file(MAKE_DIRECTORY ${OUT})
foreach(style RANGE 1 6)
  execute_process(COMMAND ${PROBE} render ${DOCUMENT} --style ${style} --size 800x600 -o ${OUT}/style${style}.png
                  RESULT_VARIABLE result OUTPUT_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "style ${style}: ${output}")
  endif()
  execute_process(COMMAND ${PROBE} picture stats ${OUT}/style${style}.png OUTPUT_VARIABLE stats)
  if(NOT stats MATCHES "size 800x600 area 480000 background #[0-9a-f]+ other ([0-9]+)")
    message(FATAL_ERROR "style ${style}: ${stats}")
  endif()
  # At least 0.5 % of the picture, some 2,400 pixels: the thinnest style, the wire frame, shows lines only.
  if(CMAKE_MATCH_1 LESS 2400)
    message(FATAL_ERROR "style ${style} draws too little: ${stats}")
  endif()
  message(STATUS "style ${style}: ${stats}")
endforeach()
foreach(a RANGE 1 5)
  math(EXPR first "${a} + 1")
  foreach(b RANGE ${first} 6)
    execute_process(COMMAND ${PROBE} picture diff ${OUT}/style${a}.png ${OUT}/style${b}.png OUTPUT_VARIABLE diff)
    if(NOT diff MATCHES "differing ([0-9]+)" OR CMAKE_MATCH_1 LESS 1000)
      message(FATAL_ERROR "styles ${a} and ${b} look alike: ${diff}")
    endif()
  endforeach()
endforeach()
