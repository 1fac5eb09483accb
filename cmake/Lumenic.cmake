# lumenic_module(NAME DEPS dep... [PRIVATE dep...]): the static library lumenic_NAME from every .cpp below the
# module's folder. DEPS are used by the module's headers and reach its users; PRIVATE ones only its sources.
#
# A module sees only its own headers and those of the modules it links: each library's include folder holds
# one link, NAME, to src/NAME, and linking a module brings its folder along. An include of a module that is
# not a dependency fails to compile instead of hiding a dependency that runs the wrong way.
function(lumenic_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(lumenic_${name} STATIC ${sources})
  set(include_root ${PROJECT_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${include_root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${name} ${include_root}/${name} SYMBOLIC)
  target_include_directories(lumenic_${name} PUBLIC ${include_root})
  target_link_libraries(lumenic_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE})
  set_property(GLOBAL APPEND PROPERTY LUMENIC_LIBRARIES lumenic_${name})
endfunction()

# lumenic_tests(MODULE [CONSOLE_ALERTS] [OWN_MAIN] [DEPS dep...] [LABELS label...]): one test executable per
# module, its tests labelled with the module's name and any further labels given. CONSOLE_ALERTS writes alerts to
# standard error for the whole run instead of showing dialogs that nobody would answer. OWN_MAIN: the tests bring
# their own main() (one that makes another application object) instead of the shared one.
function(lumenic_tests module)
  cmake_parse_arguments(ARG "CONSOLE_ALERTS;OWN_MAIN" "" "DEPS;LABELS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(test_${module} ${sources})
  target_include_directories(test_${module} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(ARG_OWN_MAIN)
    target_link_libraries(test_${module} PRIVATE lumenic_${module} ${ARG_DEPS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(test_${module} PRIVATE lumenic_${module} ${ARG_DEPS} GTest::gtest GTest::gmock lumenic_test_main)
  endif()
  target_compile_definitions(test_${module} PRIVATE LUMENIC_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(ARG_CONSOLE_ALERTS)
    target_sources(test_${module} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/console_alerts.cpp)
  endif()
  gtest_discover_tests(test_${module} PROPERTIES LABELS "${module};${ARG_LABELS}" DISCOVERY_TIMEOUT 120
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
