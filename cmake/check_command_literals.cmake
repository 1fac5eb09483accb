# cmake -DROOT=source -P check_command_literals.cmake
# Fails when a file below src/ or tests/ spells a command id of the command table (resources/commands.tsv) as a
# number instead of its name from platform/command_names.h. tools/name_command_ids.py names them. A number that
# only happens to equal an id (a flag bit, a size) is written another way (0x8000, 32 * 1024), so that the check
# needs no list of exceptions.
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${ROOT}/resources/commands.tsv rows REGEX "^[0-9]")
set(ids)
foreach(row IN LISTS rows)
  string(REGEX MATCH "^[0-9]+" id "${row}")
  list(APPEND ids ${id})
endforeach()
set(failures 0)
file(GLOB_RECURSE sources ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp)
foreach(source IN LISTS sources)
  file(READ ${source} content)
  # Runs of word characters that hold five digits: a number glued to a letter, a point or an underscore is not a
  # literal of its own.
  string(REGEX MATCHALL "[0-9A-Za-z_.]*[0-9][0-9][0-9][0-9][0-9][0-9A-Za-z_.]*" words "${content}")
  foreach(word IN LISTS words)
    if(word MATCHES "^([0-9][0-9][0-9][0-9][0-9])[uU]?$" AND CMAKE_MATCH_1 IN_LIST ids)
      file(RELATIVE_PATH shown ${ROOT} ${source})
      message("${shown}: command id ${CMAKE_MATCH_1} spelt as a number")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} command id(s) spelt as numbers; tools/name_command_ids.py names them")
endif()
message("every command id of the table is spelt by its name")
