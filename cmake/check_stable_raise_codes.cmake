# Fails when a source names __LINE__: a raise site's code in the error reference must not move with edits.
# cmake -DROOT=... -P check_stable_raise_codes.cmake
file(GLOB_RECURSE sources ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h)
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "__LINE__")
  if(lines)
    list(APPEND found ${source})
  endif()
endforeach()
if(found)
  list(JOIN found "\n  " listed)
  message(FATAL_ERROR "__LINE__ in:\n  ${listed}")
endif()
