# Shared by the generators that turn a table of ids and names into a header of named constants.

# Checks one table row's id and name against the rows before it: ids rise, a name is used once. The caller's
# `previous` and `names` carry that state from row to row.
macro(named_ids_take_row table line_number id name)
  if(NOT "${id}" GREATER previous)
    message(FATAL_ERROR "${table}:${line_number}: id ${id} is not above the id before it (${previous})")
  endif()
  if("${name}" IN_LIST names)
    message(FATAL_ERROR "${table}:${line_number}: the name ${name} is taken by another id")
  endif()
  list(APPEND names ${name})
  set(previous ${id})
endmacro()

# Writes the header holding `body` in namespace `space`, leaving an unchanged header untouched so that nothing
# including it is rebuilt.
function(named_ids_write_header out space table body)
  set(text "#pragma once\n\n// Generated from ${table} at build time; edit the table, not this file.\n#include <cstdint>\n\n")
  string(APPEND text "namespace ${space} {\n\n${body}\n} // namespace ${space}\n")
  if(EXISTS ${out})
    file(READ ${out} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${out} "${text}")
endfunction()
