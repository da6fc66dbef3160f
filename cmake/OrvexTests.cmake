# Test layout:
#   tests/unit/<name>.cpp         -> unit_<name>, runs on the host
#   tests/integration/<name>.cpp  -> itest_<name>, every test case runs inside
#                                    its own simulated camera; a first line
#                                    "// simcam: ARGS" gives the sandbox options
#   tests/programs/<name>.cpp     -> <name>, small client programs that the
#                                    integration tests start inside the camera
if(CMAKE_CROSSCOMPILING)
  # The distribution's GoogleTest libraries are built for the host: build it
  # from its packaged sources for the target.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(ORVEX_GTEST gtest gtest_main gmock)
else()
  find_package(GTest REQUIRED)
  set(ORVEX_GTEST GTest::gtest GTest::gtest_main GTest::gmock)
endif()
include(GoogleTest)

set(ORVEX_SIMCAM ${CMAKE_SOURCE_DIR}/sim/simcam)

file(GLOB unit_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
foreach(src ${unit_srcs})
  get_filename_component(name ${src} NAME_WE)
  add_executable(unit_${name} ${src})
  target_link_libraries(unit_${name} PRIVATE orvex_internal ${ORVEX_GTEST})
  target_include_directories(unit_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  gtest_discover_tests(unit_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30
                       PROPERTIES TIMEOUT 120)
endforeach()

file(GLOB prog_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/programs/*.cpp)
foreach(src ${prog_srcs})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE orvex_internal)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endforeach()

# Tests that reach the configuration only the way the media processes do, by
# binding liborvex at run time, and that check the result through the direct
# interface too: they link the shared library, so that both are one copy.
set(ORVEX_SHARED_TESTS config_access image_tuning media_accessors)

file(GLOB itest_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/integration/*.cpp)
foreach(src ${itest_srcs})
  get_filename_component(name ${src} NAME_WE)
  add_executable(itest_${name} ${src})
  if(name IN_LIST ORVEX_SHARED_TESTS)
    target_link_libraries(itest_${name} PRIVATE orvex_shared_internal ${ORVEX_GTEST})
  else()
    target_link_libraries(itest_${name} PRIVATE orvex_internal ${ORVEX_GTEST})
  endif()
  target_include_directories(itest_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  file(STRINGS ${src} simline LIMIT_COUNT 1 REGEX "^// simcam:")
  set(simargs "")
  if(simline)
    string(REGEX REPLACE "^// simcam:[ ]*" "" simargs "${simline}")
    separate_arguments(simargs UNIX_COMMAND "${simargs}")
  endif()
  set_target_properties(itest_${name} PROPERTIES CROSSCOMPILING_EMULATOR
      "${ORVEX_SIMCAM};run;--build;${CMAKE_BINARY_DIR};${simargs};--")
  gtest_discover_tests(itest_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300)
endforeach()

# Tests of the scripts and of the sandbox itself, on the host's own build.
if(NOT CMAKE_CROSSCOMPILING AND NOT ORVEX_SANITIZE)
  if(CMAKE_BINARY_DIR STREQUAL "${CMAKE_SOURCE_DIR}/build")
    add_test(NAME shell_scripts_stdout COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/scripts_stdout.sh)
    set_tests_properties(shell_scripts_stdout PROPERTIES TIMEOUT 600)
  endif()
  # The default catalogue against its committed text (tests/golden/catalogue.txt).
  add_test(NAME shell_catalogue_golden COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/catalogue_golden.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(shell_catalogue_golden PROPERTIES TIMEOUT 120)
  # Includes of src/ point down the layers only; the tools include public
  # headers alone and link the shared library.
  add_test(NAME shell_layers COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/layers.sh ${CMAKE_BINARY_DIR})
  # The README's layout names every folder of the repository, and only those.
  add_test(NAME shell_readme_layout COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/readme_layout.sh)
  add_test(NAME shell_exports COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/exports.sh $<TARGET_FILE:orvex>)
  # An install under another prefix than the configured one, used through pkg-config.
  add_test(NAME shell_install_prefix
           COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/install_prefix.sh ${CMAKE_BINARY_DIR} ${CMAKE_INSTALL_PREFIX})
  set_tests_properties(shell_install_prefix PROPERTIES TIMEOUT 300)
  # Each public header alone in strict C99, strict C11 and C++17.
  add_test(NAME shell_headers COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/headers.sh ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER})
  # Each manual page renders cleanly; each completion offers what --help lists.
  add_test(NAME shell_docs COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/docs.sh ${CMAKE_BINARY_DIR})
  # Each tool's common jobs against the reference outputs of tests/golden.
  add_test(NAME shell_golden COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/golden.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(shell_golden PROPERTIES TIMEOUT 300)
  # A bounded soak run: clients, boot environment writers and ControlCenter
  # killed at random for 20 s (sim/soak runs it for longer).
  add_test(NAME soak_bounded COMMAND ${CMAKE_SOURCE_DIR}/sim/soak --build ${CMAKE_BINARY_DIR} --seconds 20)
  set_tests_properties(soak_bounded PROPERTIES TIMEOUT 300)
  add_test(NAME shell_sandbox COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/sandbox.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(shell_sandbox PROPERTIES TIMEOUT 300)
endif()

# Records cross processors and word sizes: the camera's own build (32-bit
# ARM, under emulation) against the host's stand-ins and tools.
set(ORVEX_HOST_BUILD "" CACHE PATH "A host build whose stand-ins and tools the mixed-processor test uses")
if(CMAKE_CROSSCOMPILING AND ORVEX_HOST_BUILD)
  add_test(NAME shell_mixed_processors
           COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/mixed_processors.sh ${CMAKE_BINARY_DIR} ${ORVEX_HOST_BUILD})
  set_tests_properties(shell_mixed_processors PROPERTIES TIMEOUT 600)
endif()
