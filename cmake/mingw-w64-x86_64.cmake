# 64-bit Windows: the same sources, for running the tests under 64-bit Wine on
# hosts whose kernel can't run 32-bit programs (and so has no 32-bit Wine).
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(COMICS_MINGW_TRIPLE x86_64-w64-mingw32)
set(COMICS_WINE /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
