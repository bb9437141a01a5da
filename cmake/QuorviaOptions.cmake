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
