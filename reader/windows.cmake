# Funnex for Windows: included by CMakeLists.txt beside it, in place of the
# Linux front ends (Qt, console) and libcurl.

# Ed25519 on libgcrypt, linked statically like everything else.
find_library(COMICS_GCRYPT_LIBRARY NAMES libgcrypt.a REQUIRED)
find_library(COMICS_GPG_ERROR_LIBRARY NAMES libgpg-error.a REQUIRED)
target_sources(comics_web PRIVATE core/signature_gcrypt.cpp)
target_link_libraries(comics_web PRIVATE ${COMICS_GCRYPT_LIBRARY} ${COMICS_GPG_ERROR_LIBRARY} ws2_32)

# HTTP through WinInet.
add_library(funnex_http STATIC wininet/http_client_wininet.cpp)
target_link_libraries(funnex_http PUBLIC comics_web PRIVATE wininet ws2_32 Threads::Threads)

# The Win32 progress dialog, its resources and the program.
add_executable(funnex WIN32
  win32/main.cpp
  win32/reader_app.cpp
  win32/reader_dialog.cpp
  win32/win32_run_host.cpp
  win32/funnex.rc)
target_include_directories(funnex PRIVATE ${PROJECT_SOURCE_DIR})
target_include_directories(funnex PRIVATE ${PROJECT_SOURCE_DIR}/resources)
target_compile_definitions(funnex PRIVATE
  COMICS_RC_VERSION=${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0
  COMICS_RC_VERSION_TEXT=${PROJECT_VERSION})
set_target_properties(funnex PROPERTIES OUTPUT_NAME Funnex)
target_link_libraries(funnex PRIVATE funnex_core funnex_http comics_win32_dialog comctl32 shell32
  user32 gdi32 Threads::Threads)
install(TARGETS funnex RUNTIME DESTINATION bin)

if(COMICS_BUILD_TESTS)
  add_subdirectory(tests)
endif()
