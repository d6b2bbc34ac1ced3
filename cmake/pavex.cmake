# pavex_library(NAME SOURCES... [PUBLIC_LIBS ...]) : one library per subsystem folder.
function(pavex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE pavex_warnings)
endfunction()

# pavex_test(NAME SOURCES... LIBS ... [GUI]) : a GoogleTest executable registered with CTest.
# GUI tests are left out of the sanitizer build and run on the offscreen platform.
function(pavex_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_GUI AND NOT PAVEX_GUI)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main pavex_warnings)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE
    PAVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    PAVEX_NETWORK_DIR="${PAVEX_NETWORK_DIR}"
    PAVEX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()
