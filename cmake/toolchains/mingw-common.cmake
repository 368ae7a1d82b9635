# Shared by the two Windows toolchain files, which set QUENZART_MINGW_TRIPLET
# first. The win32-thread compilers: their runtime imports nothing newer than
# Windows XP, where the posix-thread one's threads library needs Vista
# (GetTickCount64). Everything links statically so that the programs import
# only Windows' own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${QUENZART_MINGW_PROCESSOR})

set(CMAKE_C_COMPILER ${QUENZART_MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${QUENZART_MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${QUENZART_MINGW_TRIPLET}-windres)

# GoogleTest built for this target lives in a prefix of its own (see
# scripts/setup.sh); CMAKE_PREFIX_PATH names it.
set(CMAKE_FIND_ROOT_PATH /usr/${QUENZART_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests run under Wine, in the prefix that the caller sets in WINEPREFIX,
# their output going through a file (see wine-run.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)

# The same bytes from every link: the PE header's time stamp stays zero
# rather than the time of the link.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--no-insert-timestamp")
