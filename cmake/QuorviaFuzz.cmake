# quorvia_add_fuzz_target(<name> SOURCES <files...> LIBRARIES <libs...>)
#
# Makes the libFuzzer target <name>_fuzz (option QUORVIA_FUZZ). libFuzzer comes
# with clang: a clang build makes the target here; with any other compiler the
# target joins one clang sub-build of this tree, quorvia_fuzz_clang
# (<build>/quorvia-fuzz/bin/<name>_fuzz), made by quorvia_add_fuzz_subbuild().
# scripts/fuzz NAME SECONDS builds one target with clang and runs it.
option(QUORVIA_FUZZ "Build the libFuzzer targets (a clang sub-build when the compiler is not clang)" OFF)

function(quorvia_add_fuzz_target name)
  if(NOT QUORVIA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(FUZZ "" "" "SOURCES;LIBRARIES" ${ARGN})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${name}_fuzz ${FUZZ_SOURCES})
    target_compile_options(${name}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name}_fuzz PRIVATE quorvia_options ${FUZZ_LIBRARIES})
  else()
    set_property(GLOBAL APPEND PROPERTY QUORVIA_FUZZ_SUBBUILD_TARGETS ${name}_fuzz)
  endif()
endfunction()

function(quorvia_add_fuzz_subbuild)
  get_property(_targets GLOBAL PROPERTY QUORVIA_FUZZ_SUBBUILD_TARGETS)
  if(NOT QUORVIA_FUZZ OR NOT _targets)
    return()
  endif()
  find_program(QUORVIA_CLANGXX NAMES clang++ clang++-14 REQUIRED)
  find_program(QUORVIA_CLANG NAMES clang clang-14 REQUIRED)
  include(ExternalProject)
  set(_build_targets)
  foreach(_target IN LISTS _targets)
    list(APPEND _build_targets --target ${_target})
  endforeach()
  ExternalProject_Add(quorvia_fuzz_clang
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/quorvia-fuzz
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${QUORVIA_CLANGXX} -DCMAKE_C_COMPILER=${QUORVIA_CLANG}
               -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVIA_FUZZ=ON
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> ${_build_targets}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    EXCLUDE_FROM_ALL ON)
endfunction()
