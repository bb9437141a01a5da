# quorvia_add_test(<name> SOURCES <files...> LIBRARIES <targets...> [ENVIRONMENT <k=v...>] [TIMEOUT <s>])
#
# Builds one QtTest executable and registers it with ctest. Every test runs
# offscreen, with a config and data dir of its own and a fixed locale, so that
# no test sees the user's registry store or another test's files.
function(quorvia_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quorvia_options Qt6::Test ${ARG_LIBRARIES})
  set(_home ${CMAKE_BINARY_DIR}/testhome/${name})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    FIXTURES_REQUIRED quorvia_test_home
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;TZ=UTC;QUORVIA_CONFIG_DIR=${_home}/config;XDG_CONFIG_HOME=${_home}/xdg-config;XDG_DATA_HOME=${_home}/xdg-data;XDG_RUNTIME_DIR=${_home}/runtime;QUORVIA_BUILD_DIR=${CMAKE_BINARY_DIR};QUORVIA_SOURCE_DIR=${CMAKE_SOURCE_DIR};${ARG_ENVIRONMENT}")
endfunction()

# Each test gets a clean home: the fixture wipes the test homes before any test runs.
add_test(NAME quorvia_test_home_setup
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/testhome)
set_tests_properties(quorvia_test_home_setup PROPERTIES FIXTURES_SETUP quorvia_test_home)

# quorvia_add_test_locale(<name> <locale>)
#
# Runs the test <name> once more under another locale (for example en_US.UTF-8
# or de_DE.UTF-8), as test <name>-<locale>. Qt reads the locale's formats
# from LC_ALL / LANG with its own locale data, so no system locale is needed.
function(quorvia_add_test_locale name locale)
  set(_test ${name}-${locale})
  set(_home ${CMAKE_BINARY_DIR}/testhome/${_test})
  add_test(NAME ${_test} COMMAND ${name})
  set_tests_properties(${_test} PROPERTIES
    TIMEOUT 300
    FIXTURES_REQUIRED quorvia_test_home
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=${locale};LANG=${locale};TZ=UTC;QUORVIA_CONFIG_DIR=${_home}/config;XDG_CONFIG_HOME=${_home}/xdg-config;XDG_DATA_HOME=${_home}/xdg-data;XDG_RUNTIME_DIR=${_home}/runtime;QUORVIA_BUILD_DIR=${CMAKE_BINARY_DIR};QUORVIA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
