# 64-bit Windows.
set(QUENZART_MINGW_TRIPLET x86_64-w64-mingw32)
set(QUENZART_MINGW_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
