# Shared part of the MinGW-w64 toolchain files. The including file sets
# COMICS_MINGW_TRIPLE and COMICS_WINE (the Wine loader that runs its programs).
#
# Everything is linked -static, so the programs need no MinGW DLL beside them.

set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${COMICS_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${COMICS_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${COMICS_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${COMICS_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Release programs carry no symbols, which are most of a static program's size.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# Tests and test discovery run the programs under Wine, in a prefix of the
# build directory's own (see run-under-wine.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh ${COMICS_WINE})
