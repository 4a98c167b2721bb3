# 32-bit Windows, the programs' target: MinGW-w64 from Debian, posix threads.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(COMICS_MINGW_TRIPLE i686-w64-mingw32)
set(COMICS_WINE /usr/lib/wine/wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
