# Paints a document through lumenic-probe render and checks that it shows a model in colour on a background
# that is not black: a document whose display settings were left unset paints every pixel black. COLOURS, a list
# of RRGGBB apart by commas, names the atoms' colours: each must show, lit and shaded, over a good number of pixels.
# cmake -DPROBE=... -DDOCUMENT=... -DOUT=... [-DCOLOURS=cac600,14ff0e] -P probe_render_colours.cmake
execute_process(COMMAND ${PROBE} render ${DOCUMENT} --size 400x300 -o ${OUT} RESULT_VARIABLE result
                OUTPUT_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "render: ${output}")
endif()
execute_process(COMMAND ${PROBE} picture stats ${OUT} OUTPUT_VARIABLE stats)
if(NOT stats MATCHES "background #([0-9a-f]+) other ([0-9]+) colours ([0-9]+)")
  message(FATAL_ERROR "stats: ${stats}")
endif()
message(STATUS "${stats}")
# The model covers a good part of the picture (some 1 %), in more than a couple of shades.
if(CMAKE_MATCH_1 STREQUAL "000000" OR CMAKE_MATCH_2 LESS 1200 OR CMAKE_MATCH_3 LESS 10)
  message(FATAL_ERROR "the picture shows no model in colour: ${stats}")
endif()
string(REPLACE "," ";" colours "${COLOURS}")
foreach(colour IN LISTS colours)
  execute_process(COMMAND ${PROBE} picture shades ${OUT} ${colour} OUTPUT_VARIABLE shades)
  if(NOT shades MATCHES "shades ([0-9]+)")
    message(FATAL_ERROR "shades of #${colour}: ${shades}")
  endif()
  message(STATUS "#${colour}: ${CMAKE_MATCH_1} pixels")
  # An atom of some 20 pixels across covers about 300.
  if(CMAKE_MATCH_1 LESS 300)
    message(FATAL_ERROR "the picture hardly shows the colour #${colour}: ${shades}")
  endif()
endforeach()
