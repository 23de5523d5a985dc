# One place for warnings and definitions shared by every target of the project.
add_library(vornik_options INTERFACE)
target_compile_options(vornik_options INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual>
  $<$<CXX_COMPILER_ID:MSVC>:/W4 /permissive->)
target_compile_definitions(vornik_options INTERFACE
  QT_NO_KEYWORDS
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  VORNIK_VERSION_MAJOR=${VORNIK_VERSION_MAJOR}
  VORNIK_DEFAULT_PRODUCT_SITE="${VORNIK_PRODUCT_SITE}"
  VORNIK_DEFAULT_VIDEO_SITE="${VORNIK_VIDEO_SITE}")
