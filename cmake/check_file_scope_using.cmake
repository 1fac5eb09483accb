# cmake -DROOT=source -P check_file_scope_using.cmake
# Fails when a file below src/ has a using-directive outside any function: in a unity batch it reaches every file
# compiled after it, so names one file brought in could clash with, or quietly resolve, the names of another.
# Qualify the names or put a using-declaration inside the function that needs it; tools/qualify_using_namespace.py
# does the first for a whole file. A directive at namespace scope starts its line (clang-format does not indent
# namespaces); one inside a function is indented.
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE sources ${ROOT}/src/*.h ${ROOT}/src/*.cpp)
set(failures 0)
foreach(source IN LISTS sources)
  file(READ ${source} content)
  string(REGEX MATCHALL "(^|\n)using namespace [A-Za-z_:]+" found "${content}")
  foreach(use IN LISTS found)
    string(STRIP "${use}" use)
    file(RELATIVE_PATH shown ${ROOT} ${source})
    message("${shown}: ${use} at file scope")
    math(EXPR failures "${failures} + 1")
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} file-scope using-directive(s) below src/")
endif()
message("no file-scope using-directive below src/")
