# 32-bit Windows.
set(QUENZART_MINGW_TRIPLET i686-w64-mingw32)
set(QUENZART_MINGW_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
