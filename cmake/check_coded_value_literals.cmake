# cmake -DROOT=source -P check_coded_value_literals.cmake
# Fails when a coded value that has a name is spelt as a number where code chooses by it:
# - a command id of the command table (resources/commands.tsv) anywhere below src/ or tests/, instead of its name
#   from platform/command_names.h; tools/name_command_ids.py names them. A number that only happens to equal an id
#   (a flag bit, a size) is written another way (0x8000, 32 * 1024), so that the check needs no list of exceptions;
# - a model style compared with, assigned to or chosen by a structure's `model` code, or handed to SetModelStyle
#   (ModelStyle, model/model_style.h);
# - a cloud type compared with or assigned to `cloudSphereType` (QNTypes::SurfaceStyle, prefs/pref_types.h);
# - a document kind handed to ChangeDocType, CreateNewDocument or FindDocTemplate, or returned as a dialog's
#   DocumentType (DocKind, app/doc_kind.h);
# - a string id handed to a function that loads, logs or shows a string of the table, below src/ (StringIds,
#   platform/string_names.h, generated from resources/string_names.tsv). Tests may ask for a string by number.
# Exception severities and depth-sort kinds need no line here: their types refuse a number at compile time.
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${ROOT}/resources/commands.tsv rows REGEX "^[0-9]+")
set(ids)
foreach(row IN LISTS rows)
  string(REGEX MATCH "^[0-9]+" id "${row}")
  list(APPEND ids ${id})
endforeach()

# name|regular expression: a use of a coded value spelt as a number.
set(everywhere
  "model style|(->|\\.)model *(==|!=) *[0-9]+"
  "model style|(->|\\.)model *= *[0-9]+ *[^ 0-9+*/-]"
  "model style|SetModelStyle\\( *[0-9]+"
  "model style|switch \\([^)\n]*model\\) *{[^}]*case [0-9]+"
  "cloud type|cloudSphereType *(==|!=) *[0-9]+"
  "cloud type|cloudSphereType *= *[0-9]+ *[^ 0-9+*/-]"
  "cloud type|switch \\([^)\n]*cloudSphereType\\) *{[^}]*case [0-9]+"
  "document kind|(ChangeDocType|CreateNewDocument)\\( *[1-9]"
  "document kind|FindDocTemplate\\([^,\n]*[?:] *[0-9]+"
  "document kind|DocumentType\\(\\) const[^{,]*{ *return [0-9]+")
set(in_sources
  "string id|(LoadResString|HasResString|SendLogString[A-Za-z]*Res|ModelLogRes|SetStatusSubtitle|StatusSetText|Status[A-Za-z]*Res|Popup)\\( *[0-9]+"
  "string id|(CStatus|CProgress<[^>\n]*>) +[A-Za-z_]+[({] *[0-9]+")

set(failures 0)
file(GLOB_RECURSE sources ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp)
foreach(source IN LISTS sources)
  file(READ ${source} content)
  file(RELATIVE_PATH shown ${ROOT} ${source})
  # Runs of word characters that hold five digits: a number glued to a letter, a point or an underscore is not a
  # literal of its own.
  string(REGEX MATCHALL "[0-9A-Za-z_.]*[0-9][0-9][0-9][0-9][0-9][0-9A-Za-z_.]*" words "${content}")
  foreach(word IN LISTS words)
    if(word MATCHES "^([0-9][0-9][0-9][0-9][0-9])[uU]?$" AND CMAKE_MATCH_1 IN_LIST ids)
      message("${shown}: command id ${CMAKE_MATCH_1} spelt as a number")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
  set(rules ${everywhere})
  if(shown MATCHES "^src/")
    list(APPEND rules ${in_sources})
  endif()
  # A semicolon would split a match in two list items.
  string(REPLACE ";" "," content "${content}")
  foreach(rule IN LISTS rules)
    string(REGEX MATCH "^([^|]*)\\|(.*)$" parts "${rule}")
    set(kind "${CMAKE_MATCH_1}")
    string(REGEX MATCHALL "${CMAKE_MATCH_2}" found "${content}")
    foreach(use IN LISTS found)
      string(REGEX REPLACE "\n.*" " ..." use "${use}")
      message("${shown}: ${kind} spelt as a number: ${use}")
      math(EXPR failures "${failures} + 1")
    endforeach()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} coded value(s) spelt as numbers; use their names (see the list above this check)")
endif()
message("every coded value that has a name is spelt by it")
