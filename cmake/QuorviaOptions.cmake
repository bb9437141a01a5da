# One interface target that every Quorvia target links: language standard,
# warnings and the strict Qt defines.
add_library(quorvia_options INTERFACE)
target_compile_features(quorvia_options INTERFACE cxx_std_20)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

target_compile_options(quorvia_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unused-parameter>)
if(QUORVIA_WERROR)
  target_compile_options(quorvia_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Werror>)
endif()

# Line tables only: a backtrace, a sanitizer's report and a debugger's steps
# still name each function, file and line, and a build compiles a fifth faster
# than with the full debug information (types and variables) of a plain -g.
target_compile_options(quorvia_options INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)

# The LLVM linker when it is there (scripts/deps installs it): it links each of
# the many test programs in a fraction of the time of the default one.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QUORVIA_HAVE_LLD)
if(QUORVIA_HAVE_LLD)
  target_link_options(quorvia_options INTERFACE -fuse-ld=lld)
endif()

target_compile_definitions(quorvia_options INTERFACE
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_STRICT_ITERATORS
  QT_NO_FOREACH
  QT_USE_QSTRINGBUILDER
  QT_DISABLE_DEPRECATED_UP_TO=0x060400)

if(QUORVIA_SANITIZE)
  target_compile_options(quorvia_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(quorvia_options INTERFACE -fsanitize=address,undefined)
endif()
