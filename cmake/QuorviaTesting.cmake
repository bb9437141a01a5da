# quorvia_add_test(<name> SOURCES <files...> LIBRARIES <targets...> [ENVIRONMENT <k=v...>] [TIMEOUT <s>]
#                  [POSTGRESQL] [BOTH_ENGINES])
#
# Builds one QtTest executable and registers it with ctest. Every test runs
# offscreen, with a config and data dir of its own and a fixed locale, so that
# no test sees the user's registry store or another test's files.
# POSTGRESQL: the test also needs the throw-away PostgreSQL server that the
# suite starts (scripts/pgtestserver); QUORVIA_TEST_PG names its connection file.
# BOTH_ENGINES: the same executable runs a second time as <name>_pg with
# QUORVIA_TEST_ENGINE=postgresql, its databases on the test server.

# Qt's test library would compile its build and source folders into every test
# (for QFINDTESTDATA, which no test uses): the tests find their files through
# QUORVIA_SOURCE_DIR and QUORVIA_BUILD_DIR instead, so that a clone in another
# folder compiles them to the same objects and the compiler cache serves them.
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)

function(quorvia_add_test name)
  cmake_parse_arguments(ARG "POSTGRESQL;BOTH_ENGINES" "TIMEOUT" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quorvia_options Qt6::Test ${ARG_LIBRARIES})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  _quorvia_register_test(${name} ${name} ${ARG_TIMEOUT} "${ARG_POSTGRESQL}" "${ARG_ENVIRONMENT}")
  if(ARG_BOTH_ENGINES)
    _quorvia_register_test(${name}_pg ${name} ${ARG_TIMEOUT} TRUE "QUORVIA_TEST_ENGINE=postgresql;${ARG_ENVIRONMENT}")
  endif()
endfunction()

function(_quorvia_register_test test executable timeout postgresql environment)
  set(_home ${CMAKE_BINARY_DIR}/testhome/${test})
  add_test(NAME ${test} COMMAND ${executable})
  set(_fixtures quorvia_test_home)
  if(postgresql)
    list(APPEND _fixtures quorvia_pg_server)
    list(APPEND environment "QUORVIA_TEST_PG=${QUORVIA_TEST_PG_STATE}/connection")
  endif()
  set_tests_properties(${test} PROPERTIES
    TIMEOUT ${timeout}
    FIXTURES_REQUIRED "${_fixtures}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;TZ=UTC;QUORVIA_CONFIG_DIR=${_home}/config;XDG_CONFIG_HOME=${_home}/xdg-config;XDG_DATA_HOME=${_home}/xdg-data;XDG_RUNTIME_DIR=${_home}/runtime;QUORVIA_BUILD_DIR=${CMAKE_BINARY_DIR};QUORVIA_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUORVIA_DESIGNS_DIR=${_home}/designs;${environment}")
endfunction()

# Each test gets a clean home: the fixture wipes the test homes before any test runs.
add_test(NAME quorvia_test_home_setup
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/testhome)
set_tests_properties(quorvia_test_home_setup PROPERTIES FIXTURES_SETUP quorvia_test_home)

# The throw-away PostgreSQL server of the tests that name POSTGRESQL: started
# before the first of them, stopped after the last.
set(QUORVIA_TEST_PG_STATE ${CMAKE_BINARY_DIR}/testpg)
add_test(NAME quorvia_pg_server_start
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/pgtestserver start ${QUORVIA_TEST_PG_STATE})
set_tests_properties(quorvia_pg_server_start PROPERTIES FIXTURES_SETUP quorvia_pg_server TIMEOUT 120)
add_test(NAME quorvia_pg_server_stop
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/pgtestserver stop ${QUORVIA_TEST_PG_STATE})
set_tests_properties(quorvia_pg_server_stop PROPERTIES FIXTURES_CLEANUP quorvia_pg_server TIMEOUT 120)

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

# The days on which a test that reads the clock is most likely to go wrong: a
# one-digit day, both sides of the half-year and of the year turn, a leap day,
# and a day in the last half of December.
set(QUORVIA_TEST_DATES
  "2027-01-02 09:00:00" "2027-06-30 16:00:00" "2027-07-01 08:00:00"
  "2027-12-31 23:30:00" "2028-02-29 12:00:00" "2026-12-20 12:00:00")

# libfaketime moves the clock of a whole test process (the program, its
# libraries and SQLite alike). It cannot be preloaded beside the sanitizers'
# runtime, so the sanitizer build leaves these runs out.
find_library(QUORVIA_FAKETIME_LIBRARY NAMES libfaketime.so.1 faketime
  PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/faketime /usr/lib/faketime /usr/local/lib/faketime)

# quorvia_add_test_dates(<name> [LOCALE <locale>])
#
# Runs the test <name> once more on each of QUORVIA_TEST_DATES, its clock
# started at that date and time, as test <name>@<date> with the label "dates".
function(quorvia_add_test_dates name)
  cmake_parse_arguments(ARG "" "LOCALE" "" ${ARGN})
  if(QUORVIA_SANITIZE)
    return()
  endif()
  if(NOT QUORVIA_FAKETIME_LIBRARY)
    message(WARNING "libfaketime not found: ${name} is not run on the edge dates (scripts/deps installs it)")
    return()
  endif()
  set(_locale C.UTF-8)
  set(_suffix "")
  if(ARG_LOCALE)
    set(_locale ${ARG_LOCALE})
    set(_suffix "-${ARG_LOCALE}")
  endif()
  foreach(_when IN LISTS QUORVIA_TEST_DATES)
    string(REGEX REPLACE "^([0-9-]+) ([0-9]+):([0-9]+).*$" "\\1T\\2\\3" _label "${_when}")
    set(_test ${name}${_suffix}@${_label})
    set(_home ${CMAKE_BINARY_DIR}/testhome/${_test})
    add_test(NAME ${_test} COMMAND ${name})
    set_tests_properties(${_test} PROPERTIES
      TIMEOUT 300
      LABELS dates
      FIXTURES_REQUIRED quorvia_test_home
      ENVIRONMENT "LD_PRELOAD=${QUORVIA_FAKETIME_LIBRARY};FAKETIME=@${_when};FAKETIME_DONT_FAKE_MONOTONIC=1;FAKETIME_DONT_RESET=1;QT_QPA_PLATFORM=offscreen;LC_ALL=${_locale};LANG=${_locale};TZ=UTC;QUORVIA_CONFIG_DIR=${_home}/config;XDG_CONFIG_HOME=${_home}/xdg-config;XDG_DATA_HOME=${_home}/xdg-data;XDG_RUNTIME_DIR=${_home}/runtime;QUORVIA_BUILD_DIR=${CMAKE_BINARY_DIR};QUORVIA_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUORVIA_DESIGNS_DIR=${_home}/designs")
  endforeach()
endfunction()
